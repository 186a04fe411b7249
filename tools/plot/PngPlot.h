/*
 * Renders response plots into an in-memory white RGB canvas and saves it as a PNG built byte by
 * byte. plotResponses lays ResponsePanel values out in a grid, converts each panel's frequencies
 * and dB values to pixel positions, and draws grid lines, frame, labels and curves through line
 * and text, which both end in the clipping set. writePng then serialises the pixel vector: each
 * row gets a filter byte, and the rows are wrapped in stored deflate blocks inside a zlib stream
 * with an Adler-32 trailer. That stream goes into IHDR, IDAT and IEND chunks, each with its
 * CRC-32. Drawing order matters only where strokes overlap, since a later stroke overwrites
 * earlier pixels.
 */
#pragma once

// A small plotting canvas for response plots: log-frequency / dB panels with grid lines, curves
// and 5×7 block-letter labels, written as an uncompressed RGB PNG (stored deflate blocks, CRC-32
// and Adler-32 computed here), so no image library is needed.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace sarvane::plot
{

struct Rgb
{
    std::uint8_t r, g, b;
};

class PngCanvas
{
public:
    // Starts all white, with widthToUse × heightToUse pixels in row-major order.
    PngCanvas (int widthToUse, int heightToUse)
        : width (widthToUse)
        , height (heightToUse)
        , pixels (static_cast<std::size_t> (widthToUse * heightToUse), Rgb{ 255, 255, 255 })
    {
    }

    // Coordinates outside the canvas are ignored, so line and text clip silently at the edges.
    void set (int x, int y, Rgb c)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<std::size_t> (y * width + x)] = c;
    }

    void line (double x0, double y0, double x1, double y1, Rgb c, int thickness = 1)
    {
        // One step per pixel along the longer axis, plus one; since i runs from 0 to steps, both
        // end points are drawn. For example, (0,0) to (10,3) takes 11 steps and draws 12 points.
        const int steps = static_cast<int> (std::max (std::abs (x1 - x0), std::abs (y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i)
        {
            const double t = static_cast<double> (i) / steps;
            const int x = static_cast<int> (std::lround (x0 + t * (x1 - x0)));
            const int y = static_cast<int> (std::lround (y0 + t * (y1 - y0)));
            // Thickness grows to the right and down from each point rather than around it.
            for (int dx = 0; dx < thickness; ++dx)
                for (int dy = 0; dy < thickness; ++dy)
                    set (x + dx, y + dy, c);
        }
    }

    /** Upper-case letters, digits and a few signs, 5×7 cells scaled by `scale`. */
    void text (int x, int y, const std::string& s, Rgb c, int scale = 2)
    {
        for (char ch : s)
        {
            // Lower-case letters are drawn with their upper-case glyph; characters without a glyph
            // leave a blank cell.
            const auto it = font().find (static_cast<char> (std::toupper (static_cast<unsigned char> (ch))));
            if (it != font().end())
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (it->second[static_cast<std::size_t> (row)][static_cast<std::size_t> (col)] == '#')
                            for (int dx = 0; dx < scale; ++dx)
                                for (int dy = 0; dy < scale; ++dy)
                                    set (x + col * scale + dx, y + row * scale + dy, c);
            // Each character advances 6 cells (5 wide plus 1 gap), so at scale 1 an 11-character
            // label is 66 pixels wide.
            x += 6 * scale;
        }
    }

    bool writePng (const std::string& path) const
    {
        std::vector<std::uint8_t> raw;
        // Each row is one filter byte plus 3 bytes per pixel.
        raw.reserve (static_cast<std::size_t> ((3 * width + 1) * height));
        for (int y = 0; y < height; ++y)
        {
            raw.push_back (0); // filter: none
            for (int x = 0; x < width; ++x)
            {
                const auto& p = pixels[static_cast<std::size_t> (y * width + x)];
                raw.insert (raw.end(), { p.r, p.g, p.b });
            }
        }

        // zlib stream of stored deflate blocks.
        std::vector<std::uint8_t> z = { 0x78, 0x01 };
        // The raw.empty() test lets a zero-height canvas still write one empty final block, since
        // a deflate stream needs a final block.
        for (std::size_t pos = 0; pos < raw.size() || raw.empty();)
        {
            // A stored block holds at most 65535 bytes. A 1380 × 700 canvas gives 2898700 raw
            // bytes, so 44 full blocks and a final one of 15160.
            const std::size_t n = std::min<std::size_t> (65535, raw.size() - pos);
            const bool last = pos + n == raw.size();
            // Block header byte: the final-block bit is set only on the last block, and the block
            // type is 0 (stored).
            z.push_back (last ? 1 : 0);
            // LEN in little-endian order, followed by its ones' complement NLEN.
            z.push_back (static_cast<std::uint8_t> (n & 0xff));
            z.push_back (static_cast<std::uint8_t> (n >> 8));
            z.push_back (static_cast<std::uint8_t> (~n & 0xff));
            z.push_back (static_cast<std::uint8_t> ((~n >> 8) & 0xff));
            z.insert (z.end(), raw.begin() + static_cast<std::ptrdiff_t> (pos), raw.begin() + static_cast<std::ptrdiff_t> (pos + n));
            pos += n;
            if (last)
                break;
        }
        // Adler-32 over the uncompressed bytes, taken modulo 65521 at each step so both sums stay
        // under 16 bits; the zlib trailer stores it big-endian.
        std::uint32_t a = 1, b = 0;
        for (auto v : raw)
        {
            a = (a + v) % 65521;
            b = (b + a) % 65521;
        }
        appendBigEndian (z, (b << 16) | a);

        std::vector<std::uint8_t> header;
        appendBigEndian (header, static_cast<std::uint32_t> (width));
        appendBigEndian (header, static_cast<std::uint32_t> (height));
        // After bit depth 8 and colour type 2 come the compression, filter and interlace methods,
        // all 0.
        header.insert (header.end(), { 8, 2, 0, 0, 0 }); // 8-bit RGB

        std::vector<std::uint8_t> file = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        chunk (file, "IHDR", header);
        chunk (file, "IDAT", z);
        chunk (file, "IEND", {});
        // Returns false if the file could not be opened or the write failed.
        std::ofstream out (path, std::ios::binary);
        out.write (reinterpret_cast<const char*> (file.data()), static_cast<std::streamsize> (file.size()));
        return static_cast<bool> (out);
    }

    // Public so layout code can read it; plotResponses uses height to place the legend.
    const int width, height;

private:
    std::vector<Rgb> pixels;

    static void appendBigEndian (std::vector<std::uint8_t>& v, std::uint32_t x)
    {
        v.insert (v.end(), { static_cast<std::uint8_t> (x >> 24), static_cast<std::uint8_t> (x >> 16), static_cast<std::uint8_t> (x >> 8), static_cast<std::uint8_t> (x) });
    }

    static void chunk (std::vector<std::uint8_t>& file, const char* type, const std::vector<std::uint8_t>& data)
    {
        // The length counts the data only, while the CRC below covers the 4-byte type and the
        // data.
        appendBigEndian (file, static_cast<std::uint32_t> (data.size()));
        std::vector<std::uint8_t> body (type, type + 4);
        body.insert (body.end(), data.begin(), data.end());
        file.insert (file.end(), body.begin(), body.end());
        std::uint32_t crc = 0xffffffffu;
        for (auto byte : body)
        {
            crc ^= byte;
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        appendBigEndian (file, crc ^ 0xffffffffu);
    }

    // Built on first use and shared by every canvas; each glyph is 7 rows of 5 characters, with
    // '#' marking a filled cell.
    static const std::map<char, std::array<const char*, 7>>& font()
    {
        static const std::map<char, std::array<const char*, 7>> glyphs = {
            { '0', { " ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### " } },
            { '1', { "  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### " } },
            { '2', { " ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####" } },
            { '3', { "#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### " } },
            { '4', { "   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # " } },
            { '5', { "#####", "#    ", "#### ", "    #", "    #", "#   #", " ### " } },
            { '6', { "  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### " } },
            { '7', { "#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   " } },
            { '8', { " ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### " } },
            { '9', { " ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  " } },
            { 'A', { " ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #" } },
            { 'B', { "#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### " } },
            { 'C', { " ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### " } },
            { 'D', { "#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### " } },
            { 'E', { "#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####" } },
            { 'F', { "#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    " } },
            { 'G', { " ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####" } },
            { 'H', { "#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #" } },
            { 'I', { " ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### " } },
            { 'J', { "  ###", "    #", "    #", "    #", "    #", "#   #", " ### " } },
            { 'K', { "#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #" } },
            { 'L', { "#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####" } },
            { 'M', { "#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #" } },
            { 'N', { "#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #" } },
            { 'O', { " ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### " } },
            { 'P', { "#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    " } },
            { 'Q', { " ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #" } },
            { 'R', { "#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #" } },
            { 'S', { " ####", "#    ", "#    ", " ### ", "    #", "    #", "#### " } },
            { 'T', { "#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  " } },
            { 'U', { "#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### " } },
            { 'V', { "#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  " } },
            { 'W', { "#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # " } },
            { 'X', { "#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #" } },
            { 'Y', { "#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  " } },
            { 'Z', { "#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####" } },
            { '-', { "     ", "     ", "     ", "#####", "     ", "     ", "     " } },
            { '.', { "     ", "     ", "     ", "     ", "     ", " ##  ", " ##  " } },
            { '=', { "     ", "     ", "#####", "     ", "#####", "     ", "     " } },
            { '/', { "    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    " } },
            { ' ', { "     ", "     ", "     ", "     ", "     ", "     ", "     " } },
        };
        return glyphs;
    }
};

/** One panel of magnitude curves against log frequency. */
struct ResponsePanel
{
    struct Curve
    {
        // Frequencies and levels, point by point; db needs at least as many entries as hz, since
        // plotResponses indexes db by hz's positions.
        std::vector<double> hz, db;
        Rgb colour;
        std::string label;
    };
    std::string title;
    // dbMax must exceed dbMin, since fy divides by their difference.
    double dbMin, dbMax;
    std::vector<Curve> curves;
};

/** Draws panels in a grid, `columns` wide, 20 Hz … 20 kHz, gridlines every 10 dB and at each
    1-2-5 frequency; legend text at the bottom. */
inline bool plotResponses (const std::string& path, const std::vector<ResponsePanel>& panels, int columns, const std::string& legend)
{
    const int panelW = 460, panelH = 330, margin = 50;
    // Rows are rounded up: 6 panels in 3 columns give 2 rows and a 1380 × 700 canvas, with the
    // extra 40 pixels holding the legend.
    const int rows = (static_cast<int> (panels.size()) + columns - 1) / columns;
    PngCanvas canvas (columns * panelW, rows * panelH + 40);
    const Rgb grid{ 215, 215, 215 }, axis{ 60, 60, 60 };
    for (std::size_t i = 0; i < panels.size(); ++i)
    {
        const auto& p = panels[i];
        // Panel i sits in column i % columns and row i / columns; x0 and y0 are the top-left
        // corner of its plot area inside the margins.
        const int x0 = static_cast<int> (i % static_cast<std::size_t> (columns)) * panelW + margin;
        const int y0 = static_cast<int> (i / static_cast<std::size_t> (columns)) * panelH + 30;
        // The plot area is 395 × 260 pixels.
        const int w = panelW - margin - 15, h = panelH - 70;
        const auto fx = [&] (double hz)
        { return x0 + w * std::log10 (hz / 20.0) / 3.0; };
        const auto fy = [&] (double db)
        { return y0 + h * (p.dbMax - std::clamp (db, p.dbMin, p.dbMax)) / (p.dbMax - p.dbMin); };
        for (double decade : { 10.0, 100.0, 1000.0, 10000.0 })
            for (double m : { 1.0, 2.0, 5.0 })
                if (decade * m >= 20.0 && decade * m <= 20000.0)
                    canvas.line (fx (decade * m), y0, fx (decade * m), y0 + h, grid);
        // Starts at the first multiple of 10 not below dbMin: -45 gives lines at -40, -30, -20,
        // -10 and 0.
        for (double db = std::ceil (p.dbMin / 10.0) * 10.0; db <= p.dbMax; db += 10.0)
        {
            canvas.line (x0, fy (db), x0 + w, fy (db), grid);
            canvas.text (x0 - 40, static_cast<int> (fy (db)) - 4, std::to_string (static_cast<int> (db)), axis, 1);
        }
        // The grid is drawn first, then the frame, labels and curves, so later strokes paint over
        // it.
        canvas.line (x0, y0, x0, y0 + h, axis);
        canvas.line (x0, y0 + h, x0 + w, y0 + h, axis);
        canvas.line (x0, y0, x0 + w, y0, axis);
        canvas.line (x0 + w, y0, x0 + w, y0 + h, axis);
        for (auto [hz, label] : { std::pair{ 100.0, "100" }, std::pair{ 1000.0, "1K" }, std::pair{ 10000.0, "10K" } })
            canvas.text (static_cast<int> (fx (hz)) - 8, y0 + h + 6, label, axis, 1);
        canvas.text (x0, y0 - 22, p.title, axis, 2);
        int labelY = y0 + 6;
        for (const auto& c : p.curves)
        {
            // Legend entries are right-aligned at the plot's right edge and stacked 10 pixels
            // apart, starting at the top.
            canvas.text (x0 + w - 6 * static_cast<int> (c.label.size()) - 6, labelY, c.label, c.colour, 1);
            labelY += 10;
        }
        for (const auto& c : p.curves)
            for (std::size_t k = 1; k < c.hz.size(); ++k)
                canvas.line (fx (c.hz[k - 1]), fy (c.db[k - 1]), fx (c.hz[k]), fy (c.db[k]), c.colour, 2);
    }
    // The legend at scale 2 is 14 pixels tall and starts 26 pixels above the canvas bottom.
    canvas.text (10, canvas.height - 26, legend, axis, 2);
    return canvas.writePng (path);
}

} // namespace sarvane::plot
