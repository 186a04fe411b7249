#pragma once

#include <juce_graphics/juce_graphics.h>

namespace sarvane::test
{
/** Makes the process ignore X protocol errors, as a host application does: the framework installs
    its handler only in its own applications, and Xlib's default one ends the process (at a
    window-manager property that no window manager created, on a bare X server). */
void ignoreX11Errors();

/** What the X server shows of a window and its child windows, read back from the display named
    by DISPLAY: a window embedded from another toolkit (a hosted plug-in's view) draws itself there
    and never through the host's paint. An invalid image when the display or window cannot be read. */
juce::Image readX11Window (unsigned long window, int width, int height);
} // namespace sarvane::test
