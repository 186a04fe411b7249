#pragma once

#include <presets/WindowSettings.h>

#include <algorithm>
#include <array>
#include <cmath>

/** How the window's size and its scale follow each other. The panel is always the same 650 × 500
    logical pixels, drawn at the window's scale; the window is the panel's size times the scale,
    rounded. Plain functions, any thread. */
namespace sarvane::window::scaling
{

inline constexpr int panelWidth = 650;
inline constexpr int panelHeight = 500;

/** The scales the main menu offers, in percent. */
inline constexpr std::array<int, 5> menuPercents = { 100, 125, 150, 175, 200 };

/** A scale kept inside the range; 1 for one that is not a number. */
inline float clampScale (float scale) noexcept
{
    if (!std::isfinite (scale))
        return preset::minimumWindowScale;
    return std::clamp (scale, preset::minimumWindowScale, preset::maximumWindowScale);
}

/** The window's size at a scale: the panel's, scaled and rounded. */
inline int widthAt (float scale) noexcept { return static_cast<int> (std::lround (panelWidth * clampScale (scale))); }
inline int heightAt (float scale) noexcept { return static_cast<int> (std::lround (panelHeight * clampScale (scale))); }

/** The scale at which the panel fits a window of this size whole: the smaller of the two
    ratios, kept inside the range. A size of the aspect ratio gives back the scale it was made
    from (the height, a multiple of 500, is exact for every menu scale). */
inline float scaleForSize (int width, int height) noexcept
{
    return clampScale (std::min (static_cast<float> (width) / panelWidth, static_cast<float> (height) / panelHeight));
}

/** A scale in whole percent, as the menu ticks it. */
inline int percentOf (float scale) noexcept { return static_cast<int> (std::lround (clampScale (scale) * 100.0f)); }

} // namespace sarvane::window::scaling
