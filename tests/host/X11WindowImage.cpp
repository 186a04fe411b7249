// Reads a window's pixels back from the X server (XGetImage on a 24-bit true-colour visual, as
// Xvfb and desktop servers give).
#include "X11WindowImage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace
{
// Deleter for the display connection, so that it is closed on each return path, the early failure
// returns included.
struct CloseDisplay
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

struct DestroyImage
{
    void operator() (XImage* image) const { XDestroyImage (image); }
};

// Installed by ignoreX11Errors. It does nothing, so X errors never reach Xlib's default handler.
int ignoreError (Display*, XErrorEvent*) { return 0; }
} // namespace

namespace sarvane::test
{
void ignoreX11Errors() { XSetErrorHandler (ignoreError); }

juce::Image readX11Window (unsigned long window, int width, int height)
{
    // A null name opens the display named by DISPLAY.
    const std::unique_ptr<Display, CloseDisplay> display (XOpenDisplay (nullptr));
    if (display == nullptr)
        return {};
    const std::unique_ptr<XImage, DestroyImage> pixels (
        XGetImage (display.get(), window, 0, 0, static_cast<unsigned> (width), static_cast<unsigned> (height), AllPlanes, ZPixmap));
    if (pixels == nullptr)
        return {};
    // Not cleared: the loop below writes every pixel.
    juce::Image image (juce::Image::RGB, width, height, false);
    const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto rgb = static_cast<juce::uint32> (XGetPixel (pixels.get(), x, y));
            // Takes red from bits 16–23, green from bits 8–15 and blue from bits 0–7. For example,
            // 0x336699 gives (0x33, 0x66, 0x99).
            out.setPixelColour (x, y, juce::Colour (static_cast<juce::uint8> ((rgb >> 16) & 0xff), static_cast<juce::uint8> ((rgb >> 8) & 0xff), static_cast<juce::uint8> (rgb & 0xff)));
        }
    return image;
}
} // namespace sarvane::test
