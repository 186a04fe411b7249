// Draws every image of the editor at one and two times its logical size and writes them, coded
// for fast decoding (resources/artwork/PixelCodec.h), into one artwork file that the build links
// into the plug-in; optionally also a contact sheet of every image, as PNG. The output depends
// only on the program and the two font files named on the command line: the same bytes on every
// run.
//
// usage: sarvane_artwork_generator --font REGULAR.ttf --font-bold BOLD.ttf
//                                  [--contact-sheet SHEET.png] OUTPUT.pack

#include "Painters.h"
#include "PngEncoder.h"

#include <artwork/PixelCodec.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace sarvane::artwork;

// Reads the whole font file into memory and builds a typeface from those bytes. It throws on an
// empty path, an unreadable file or zero bytes, and treats a null typeface or one with an empty
// name as not a font. Both exceptions end in main's catch, which exits with 1.
juce::Typeface::Ptr loadTypeface (const std::string& path)
{
    juce::MemoryBlock data;
    if (path.empty() || !juce::File (path).loadFileAsData (data) || data.getSize() == 0)
        throw std::runtime_error ("cannot read the font file '" + path + "'");
    auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    if (typeface == nullptr || typeface->getName().isEmpty())
        throw std::runtime_error ("'" + path + "' is not a font file");
    return typeface;
}

// The frames are stacked vertically in one image. For example, a 20×30 frame with 5 frames at
// scale 2 gives a 40×300 image, created already cleared. The scale transform comes first, so
// painters work in logical units at either scale.
juce::Image draw (Id id, int scale, const Fonts& fonts)
{
    const auto& e = entry (id);
    juce::Image image (juce::Image::ARGB, e.frameWidth * scale, e.frameHeight * e.frames * scale, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
    for (int frame = 0; frame < e.frames; ++frame)
    {
        // Each frame saves state, moves the origin down one logical frame height and clips to one
        // frame. Without the clip, a painter could spill into the next frame of the strip.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (0, frame * e.frameHeight);
        g.reduceClipRegion (0, 0, e.frameWidth, e.frameHeight);
        paintFrame (id, frame, { g, fonts, scale });
    }
    return image;
}

/** Hands every row of an ARGB image to the encoder. */
void addRows (pixels::Encoder& encoder, const juce::Image& image)
{
    // One row buffer is reused for every line. Rows are handed over top to bottom, which is the
    // order the encoder receives for a whole image.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    std::vector<std::uint32_t> row (static_cast<std::size_t> (data.width));
    for (int y = 0; y < data.height; ++y)
    {
        // The cast relies on the image being ARGB, as every caller creates it.
        const auto* line = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
        for (std::size_t x = 0; x < row.size(); ++x)
            row[x] = line[x].getNativeARGB();
        encoder.addRow (row);
    }
}

/** The pixels of one frame of an image at a scale, for copies between frames; 0 for one frame. */
std::uint32_t frameWords (Id id, int scale)
{
    const auto& e = entry (id);
    // For example, a 20×30 frame at scale 2 gives 40 × 60 = 2400 words.
    return e.frames > 1 ? static_cast<std::uint32_t> (e.frameWidth * scale * e.frameHeight * scale) : 0;
}

std::vector<std::uint8_t> encode (const juce::Image& image, Id id, int scale)
{
    // The encoder takes the frame length in words from frameWords, so it can tell where one frame
    // ends and the next begins.
    pixels::Encoder encoder (image.getWidth(), image.getHeight(), frameWords (id, scale));
    addRows (encoder, image);
    return encoder.finish();
}

/** A microphone strip drawn frame by frame into one reused frame image and coded as it goes: the
    strips are tall (up to 16,000 rows at scale 2). */
std::vector<std::uint8_t> drawStrip (Id id, int scale, const Fonts& fonts, std::vector<juce::Image>& keptFrames)
{
    // The encoder is told the full strip height, but rows are fed one frame at a time. They arrive
    // in the same order draw() would have stacked them, so the coded result has the same layout
    // without the tall image ever existing.
    const auto& e = entry (id);
    pixels::Encoder encoder (e.frameWidth * scale, e.frameHeight * e.frames * scale, frameWords (id, scale));
    juce::Image frameImage (juce::Image::ARGB, e.frameWidth * scale, e.frameHeight * scale, true, juce::SoftwareImageType());
    for (int frame = 0; frame < e.frames; ++frame)
    {
        // The frame image is reused, so it must be cleared first. Otherwise the previous frame's
        // pixels would show through transparent parts.
        frameImage.clear (frameImage.getBounds());
        {
            // The Graphics lives in its own scope so it is gone before addRows reads the pixels.
            juce::Graphics g (frameImage);
            g.addTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
            paintFrame (id, frame, { g, fonts, scale });
        }
        addRows (encoder, frameImage);
        // At scale 1, frames 0, 8, 16 and so on are kept for the preview and contact sheet, whose
        // frame choices all fall on these indices. createCopy is needed because a juce::Image copy
        // shares pixels, and the next pass clears frameImage.
        if (scale == 1 && frame % 8 == 0)
            keptFrames[static_cast<std::size_t> (frame)] = frameImage.createCopy();
    }
    return encoder.finish();
}

// There is one Drawn per image and scale. coded is filled for every slot. image is filled only for
// images other than microphone strips at scale 1, and keptFrames only for strips at scale 1.
struct Drawn
{
    juce::Image image;                   // the scale 1 image, for the contact sheet
    std::vector<juce::Image> keptFrames; // microphone strips: every eighth frame at scale 1
    std::vector<std::uint8_t> coded;

    // Returns the image holding a frame and sets source to the frame's rectangle within it. For a
    // strip, index must be a multiple of 8 or the kept image is empty. Otherwise the rectangle is
    // offset by index × frameHeight rows. It is only meaningful on the scale 1 slot.
    juce::Image frame (Id id, int index, juce::Rectangle<int>& source) const
    {
        const auto& e = entry (id);
        if (isMicrophoneStrip (id))
        {
            source = { 0, 0, e.frameWidth, e.frameHeight };
            return keptFrames[static_cast<std::size_t> (index)];
        }
        source = { 0, index * e.frameHeight, e.frameWidth, e.frameHeight };
        return image;
    }
};

/** Draws and encodes the images with the given ids on `threads` threads; results by position. */
void drawAll (const std::vector<Id>& ids, const Fonts& fonts, unsigned threads, std::vector<std::array<Drawn, 2>>& out)
{
    // Each thread takes the next work index atomically, so each (image, scale) pair is done by
    // exactly one thread. i / scales.size() picks the id and i % scales.size() picks the scale.
    // With scales 1 and 2, i = 5 gives ids[2] at scale 2.
    std::atomic<std::size_t> next{ 0 };
    auto work = [&]
    {
        for (std::size_t i = next++; i < ids.size() * scales.size(); i = next++)
        {
            const Id id = ids[i / scales.size()];
            const int scale = scales[i % scales.size()];
            // The slot is found by id value, not by position in ids. Two calls with disjoint ids
            // can therefore fill one out, which must already hold count entries.
            auto& slot = out[static_cast<std::size_t> (id)][static_cast<std::size_t> (scale - 1)];
            if (isMicrophoneStrip (id))
            {
                // drawStrip indexes keptFrames by frame number, so the vector is sized before the
                // call.
                slot.keptFrames.resize (static_cast<std::size_t> (entry (id).frames));
                slot.coded = drawStrip (id, scale, fonts, slot.keptFrames);
                continue;
            }
            auto image = draw (id, scale, fonts);
            slot.coded = encode (image, id, scale);
            if (scale == 1)
                slot.image = image;
        }
    };
    // The pool gets threads − 1 extra workers and the caller works too. With threads of 1 (or 0),
    // everything runs on the calling thread.
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back (work);
    work();
    for (auto& t : pool)
        t.join();
}

// Low byte first: 0x01020304 appends 04 03 02 01.
void appendLittleEndian (std::vector<std::uint8_t>& v, std::uint32_t x)
{
    v.insert (v.end(), { static_cast<std::uint8_t> (x), static_cast<std::uint8_t> (x >> 8), static_cast<std::uint8_t> (x >> 16), static_cast<std::uint8_t> (x >> 24) });
}

// The layout is magic, the image count, then one (offset, size) pair per image in id order with
// scale 1 before scale 2, then the coded data in that same order. The first offset is headerBytes
// + indexBytes.
std::vector<std::uint8_t> packFile (const std::vector<std::array<Drawn, 2>>& drawn)
{
    std::vector<std::uint8_t> file (pack::magic.begin(), pack::magic.end());
    appendLittleEndian (file, static_cast<std::uint32_t> (count));
    std::size_t offset = pack::headerBytes + pack::indexBytes;
    for (const auto& both : drawn)
        for (const auto& d : both)
        {
            appendLittleEndian (file, static_cast<std::uint32_t> (offset));
            appendLittleEndian (file, static_cast<std::uint32_t> (d.coded.size()));
            offset += d.coded.size();
        }
    for (const auto& both : drawn)
        for (const auto& d : both)
            file.insert (file.end(), d.coded.begin(), d.coded.end());
    // Every offset is smaller than the final size, so this one check after assembly also covers
    // the earlier 32-bit casts of offsets and sizes.
    if (file.size() > 0xffffffffu)
        throw std::runtime_error ("the artwork file outgrew its 32-bit index");
    return file;
}

void writeFile (const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // A failed open and a failed write both leave the stream failed, so a single test after
    // writing catches either.
    std::ofstream out (path, std::ios::binary);
    out.write (reinterpret_cast<const char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));
    if (!out)
        throw std::runtime_error ("cannot write '" + path + "'");
}

/** The panel put together from the 1x images at the window's positions, with the controls at
    middle settings: how the pieces look next to each other. */
void drawPanelPreview (juce::Graphics& g, const std::vector<std::array<Drawn, 2>>& drawn, juce::Point<int> at)
{
    // Draws a frame of the scale 1 image into the given destination rectangle, offset by at. The
    // image is stretched when the destination size differs from the frame.
    auto put = [&] (Id id, int frame, int x, int y, int w, int h)
    {
        juce::Rectangle<int> src;
        const auto image = drawn[static_cast<std::size_t> (id)][0].frame (id, frame, src);
        g.drawImage (image, at.x + x, at.y + y, w, h, src.getX(), src.getY(), src.getWidth(), src.getHeight());
    };
    put (Id::background, 0, 0, 0, 650, 500);
    put (Id::topBar, 0, 0, 0, 650, 30);
    put (Id::smallKnob, 30, 59, 3, 26, 26);
    put (Id::inputMeter, 6, 89, 9, 43, 12);
    put (Id::fileButton, 0, 140, 6, 27, 18);
    put (Id::presetPrevious, 0, 309, 7, 14, 16);
    put (Id::presetNext, 1, 323, 7, 14, 16);
    put (Id::abButton, 0, 344, 5, 47, 20);
    put (Id::copyAToB, 0, 394, 5, 47, 20);
    put (Id::gateSwitch, 1, 450, 14, 32, 12);
    for (int i = 0; i < 3; ++i)
        put (Id::gateKnob, 10 + 15 * i, 487 + 24 * i, 13, 15, 15);
    put (Id::cabPanelButton, 1, 559, 6, 29, 18);
    put (Id::hiqButton, 0, 592, 5, 29, 19);
    put (Id::bypassButton, 0, 626, 5, 21, 21);
    put (Id::powerSwitch, 1, 33, 97, 76, 48);
    const struct
    {
        Id id;
        int x, y, w;
    } knobs[] = { { Id::gainKnob, 109, 85, 48 }, { Id::bassKnob, 157, 85, 47 }, { Id::middleKnob, 204, 85, 46 }, { Id::trebleKnob, 252, 85, 46 }, { Id::presenceKnob, 299, 85, 46 }, { Id::masterKnob, 347, 85, 44 }, { Id::speedKnob, 449, 84, 46 }, { Id::depthKnob, 497, 84, 46 }, { Id::reverbKnob, 545, 84, 46 } };
    int k = 0;
    // Knob frames step by 8: the first knob uses 20 and the ninth uses 84.
    for (const auto& kn : knobs)
        put (kn.id, 20 + 8 * k++, kn.x, kn.y, kn.w, 50);
    put (Id::modelSwitch, 1, 393, 79, 13, 34);
    put (Id::channelSwitch, 1, 393, 119, 13, 24);
    put (Id::fxSyncButton, 0, 596, 89, 14, 13);
    put (Id::fxOnButton, 1, 596, 109, 14, 14);
    // The cabinet panel, open.
    const int cx = 32, cy = 160;
    put (Id::cabOnButton, 1, cx + 7, cy, 20, 20);
    put (Id::menuStrip, 0, cx + 31, cy, 240, 21);
    put (Id::cabOnButton, 1, cx + 559, cy, 20, 20);
    put (Id::menuStrip, 0, cx + 315, cy, 240, 21);
    put (Id::phaseButton, 0, cx + 7, cy + 26, 20, 20);
    put (Id::menuStrip, 0, cx + 31, cy + 26, 240, 21);
    put (Id::phaseButton, 1, cx + 559, cy + 26, 20, 20);
    put (Id::menuStrip, 0, cx + 315, cy + 26, 240, 21);
    put (Id::micAngleButtonLeft, 0, cx + 7, cy + 52, 20, 20);
    put (Id::micAngleButtonRight, 1, cx + 559, cy + 52, 20, 20);
    put (Id::mixScale, 0, cx + 146, cy + 52, 292, 21);
    put (Id::sliderHandle, 0, cx + 146 + 141, cy + 52, 10, 8);
    put (Id::cabMicCaption, 0, cx + 279, cy + 5, 28, 35);
    put (Id::monoStereoButton, 0, cx + 280, cy + 78, 24, 20);
    // The two microphones, one near the speaker and one further off.
    const Id leftMic = microphoneStrip (Side::left, 1, false);
    const auto& lm = entry (leftMic);
    // Frames 8 and 24 are multiples of 8, so they are among the kept strip frames. ceil(210 ×
    // 0.55) is 116, and adding 81 − frameWidth right-aligns the strip within 81 pixels from there.
    put (leftMic, 8, static_cast<int> (std::ceil (210.0f * 0.55f)) + (81 - lm.frameWidth), 277, lm.frameWidth, lm.frameHeight);
    const Id rightMic = microphoneStrip (Side::right, 3, true);
    const auto& rm = entry (rightMic);
    put (rightMic, 24, 372 + static_cast<int> (std::ceil (210.0f * 0.2f)), 256, rm.frameWidth, rm.frameHeight);
    put (Id::bottomBar, 0, 0, 470, 650, 30);
    put (Id::resampleButton, 1, 105, 476, 27, 18);
    put (Id::irLoadButton, 0, 141, 475, 20, 20);
    put (Id::irUnloadButton, 0, 162, 475, 20, 20);
    put (Id::irPrevious, 0, 479, 475, 14, 20);
    put (Id::irNext, 0, 494, 475, 14, 20);
    put (Id::limiterButton, 1, 518, 476, 27, 18);
    put (Id::clipLed, 1, 558, 479, 12, 12);
    put (Id::smallKnob, 25, 580, 473, 26, 26);
}

/** Every image at scale 1 (filmstrips as a row of five of their frames, microphone strips as
    their nearest, middle and furthest frames), labelled, after the assembled panel. */
juce::Image contactSheet (const std::vector<std::array<Drawn, 2>>& drawn, const Fonts& fonts)
{
    // Per image, chooses which frames to show and the cell size. For 21 frames the choice is 0, 5,
    // 10, 15, 20. Microphone strips use 0, 16 and 32, which are kept frames. The width is at least
    // an estimated label width of 6 px per character plus 30. The height adds 14 for the label.
    const int sheetWidth = 1340;
    struct Item
    {
        Id id;
        std::vector<int> frames;
        int w, h;
    };
    std::vector<Item> items;
    for (int i = 0; i < count; ++i)
    {
        const auto id = static_cast<Id> (i);
        const auto& e = entry (id);
        std::vector<int> frames;
        if (isMicrophoneStrip (id))
            frames = { 0, 16, 32 };
        else if (e.frames <= 5)
            for (int f = 0; f < e.frames; ++f)
                frames.push_back (f);
        else
            frames = { 0, (e.frames - 1) / 4, (e.frames - 1) / 2, 3 * (e.frames - 1) / 4, e.frames - 1 };
        const int w = static_cast<int> (frames.size()) * (e.frameWidth + 4);
        const int labelWidth = static_cast<int> (std::strlen (e.name)) * 6 + 30;
        items.push_back ({ id, frames, std::max (w, labelWidth), e.frameHeight + 14 });
    }

    // Shelf packing, in catalogue order.
    std::vector<juce::Point<int>> positions;
    // The first shelf starts at y 540, below the title and the 500-pixel-high panel drawn at y 28.
    // An item that does not fit within the right margin starts a new shelf below the tallest item
    // of the current one. An item wider than 1320 still goes in at x 10 and runs past the edge.
    int x = 10, y = 540, rowHeight = 0;
    for (const auto& item : items)
    {
        if (x + item.w > sheetWidth - 10)
        {
            x = 10;
            y += rowHeight + 10;
            rowHeight = 0;
        }
        positions.emplace_back (x, y);
        x += item.w + 12;
        rowHeight = std::max (rowHeight, item.h);
    }
    // The sheet ends 10 pixels below the last shelf.
    const int sheetHeight = y + rowHeight + 10;

    juce::Image sheet (juce::Image::ARGB, sheetWidth, sheetHeight, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff7a7c80));
    g.setColour (juce::Colours::white);
    g.setFont (fonts.get (14.0f));
    g.drawText ("Assembled panel (scale 1)", 10, 6, 650, 18, juce::Justification::centredLeft);
    drawPanelPreview (g, drawn, { 10, 28 });
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        const auto& e = entry (item.id);
        g.setColour (juce::Colours::black);
        g.setFont (fonts.get (10.0f, false));
        // The label adds the frame count for filmstrips, for example "name x21".
        g.drawText (juce::String (e.name) + (e.frames > 1 ? " x" + juce::String (e.frames) : juce::String()), positions[i].x, positions[i].y, item.w, 12, juce::Justification::centredLeft);
        int fx = positions[i].x;
        for (int f : item.frames)
        {
            juce::Rectangle<int> src;
            const auto image = drawn[static_cast<std::size_t> (item.id)][0].frame (item.id, f, src);
            // Frames are drawn at their natural size, 13 pixels below the label's top and 4 pixels
            // apart.
            g.drawImage (image, fx, positions[i].y + 13, src.getWidth(), src.getHeight(), src.getX(), src.getY(), src.getWidth(), src.getHeight());
            fx += e.frameWidth + 4;
        }
    }
    return sheet;
}

} // namespace

int main (int argc, char** argv)
{
    std::string regular, bold, sheetPath, output;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // A flag takes the following argument as its value. Any other argument, or a flag given
        // last with no value, becomes the output path, and the last such argument wins. Empty font
        // paths are not caught here, but loadTypeface throws on them.
        if ((arg == "--font" || arg == "--font-bold" || arg == "--contact-sheet") && i + 1 < argc)
            (arg == "--font" ? regular : arg == "--font-bold" ? bold
                                                              : sheetPath) = argv[++i];
        else
            output = arg;
    }
    if (output.empty())
    {
        std::fprintf (stderr, "usage: %s --font REGULAR.ttf --font-bold BOLD.ttf [--contact-sheet SHEET.png] OUTPUT.pack\n", argv[0]);
        return 2;
    }

    try
    {
        const auto start = std::chrono::steady_clock::now();
        const Fonts fonts{ loadTypeface (regular), loadTypeface (bold) };

        std::vector<Id> captioned, microphones;
        for (int i = 0; i < count; ++i)
            (isMicrophoneStrip (static_cast<Id> (i)) ? microphones : captioned).push_back (static_cast<Id> (i));

        std::vector<std::array<Drawn, 2>> drawn (static_cast<std::size_t> (count));
        // The framework's typefaces are not made for concurrent use: everything with text on one
        // thread, the microphone strips (no text, nearly all of the pixels) on all cores.
        drawAll (captioned, fonts, 1, drawn);
        // hardware_concurrency may return 0, and the clamp turns that into 1 thread. It also caps
        // the count at 4.
        drawAll (microphones, fonts, std::clamp (std::thread::hardware_concurrency(), 1u, 4u), drawn);

        // Packing reads every slot, which is safe only after both drawAll calls have joined their
        // threads.
        const auto file = packFile (drawn);
        writeFile (output, file);
        if (!sheetPath.empty())
            writeFile (sheetPath, encodePng (contactSheet (drawn, fonts), 6));

        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        // File size is shown in decimal megabytes.
        std::printf ("artwork: %d images at scales 1 and 2, %.1f MB, drawn in %.2f s\n", count, static_cast<double> (file.size()) / 1.0e6, seconds);
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "artwork generator: %s\n", e.what());
        return 1;
    }
}
