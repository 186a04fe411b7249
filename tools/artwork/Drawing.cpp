/*
 * Provides the drawing pieces the painters share: fonts, position-based noise, captions shrunk to
 * fit, button faces, recessed fields, lamps, shadows, knobs and procedural textures. Every helper
 * draws into a caller's Graphics in logical units, under whatever scale transform the caller has
 * set. texture() alone needs the scale, because it builds a pixel overlay at device resolution.
 * The noise depends only on coordinates, so repeated runs draw identical pixels.
 */
#include "Drawing.h"

#include <cmath>
#include <cstdint>

namespace sarvane::artwork
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Angles are measured clockwise from straight up, because y grows downward. Angle 0 lands directly
// above the centre and π/2 lands to its right.
juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}
} // namespace

juce::Font Fonts::get (float height, bool isBold) const
{
    return juce::Font (isBold ? bold : regular).withHeight (height);
}

// Unsigned arithmetic wraps, so negative coordinates are fine. The low 24 bits divided by 0xffffff
// give a value from 0 to 1 inclusive. The same inputs always give the same value.
float hash01 (int x, int y)
{
    auto h = static_cast<std::uint32_t> (x) * 0x8da6b343u ^ static_cast<std::uint32_t> (y) * 0xd8163841u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float> (h & 0xffffffu) / static_cast<float> (0xffffff);
}

void caption (juce::Graphics& g, const Fonts& fonts, const juce::String& text, juce::Rectangle<float> area, float height,
              juce::Colour colour, juce::Justification justification, bool isBold)
{
    auto font = fonts.get (height, isBold);
    // The font shrinks 5% per step until the text fits, for example 10 → 9.5 → 9.025. At 4 or
    // below it stops shrinking even if the text is still too wide, and drawText's false means no
    // ellipsis is added.
    while (font.getStringWidthFloat (text) > area.getWidth() && font.getHeight() > 4.0f)
        font = font.withHeight (font.getHeight() * 0.95f);
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, area, justification, false);
}

void printedCaption (juce::Graphics& g, const Fonts& fonts, const juce::String& text, juce::Rectangle<float> area, float height,
                     juce::Justification justification)
{
    // The translucent white copy is drawn 0.6 lower first, then the ink over it, giving an
    // embossed look. Reversing the order would put the white over the ink.
    caption (g, fonts, text, area.translated (0.0f, 0.6f), height, juce::Colours::white.withAlpha (0.45f), justification);
    caption (g, fonts, text, area, height, colours::ink, justification);
}

void buttonFace (juce::Graphics& g, juce::Rectangle<float> area, float corner, bool pressed, juce::Colour base)
{
    // Outer shadow ring, then the face lit from above, then the rim highlight.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (area, corner);
    const auto face = area.reduced (1.0f);
    // Pressed reverses the lighting, making the top darker than the bottom.
    const auto top = pressed ? base.darker (0.35f) : base.brighter (0.35f);
    const auto bottom = pressed ? base.darker (0.1f) : base.darker (0.45f);
    g.setGradientFill (juce::ColourGradient (top, face.getX(), face.getY(), bottom, face.getX(), face.getBottom(), false));
    g.fillRoundedRectangle (face, juce::jmax (0.5f, corner - 1.0f));
    // The rim gradient fades to nothing at the vertical centre, so only the upper half of the rim
    // shows a highlight.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (pressed ? 0.06f : 0.28f), face.getX(), face.getY(),
                                             juce::Colours::white.withAlpha (0.0f), face.getX(), face.getCentreY(), false));
    g.drawRoundedRectangle (face.reduced (0.5f), juce::jmax (0.5f, corner - 1.5f), 1.0f);
}

void recessedField (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour inside)
{
    // The order is a faint highlight one unit lower, then the fill, then a shadow fading over the
    // top 4 logical units. This makes the area look sunk below its surroundings.
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f), corner);
    g.setColour (inside);
    g.fillRoundedRectangle (area, corner);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), area.getX(), area.getY(),
                                             juce::Colours::black.withAlpha (0.0f), area.getX(), area.getY() + 4.0f, false));
    g.fillRoundedRectangle (area, corner);
}

void lamp (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool on)
{
    const auto r = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
    if (on)
    {
        // The halo's gradient reaches zero at 2.2 × radius. The ellipse is expanded by 1.2 ×
        // radius to exactly that size, so the halo fades out at its edge.
        juce::ColourGradient halo (colour.withAlpha (0.55f), centre.x, centre.y, colour.withAlpha (0.0f), centre.x + 2.2f * radius, centre.y, true);
        g.setGradientFill (halo);
        g.fillEllipse (r.expanded (1.2f * radius));
    }
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillEllipse (r.expanded (0.8f));
    // An unlit lamp uses a much darker, less saturated body of the same colour.
    const auto body = on ? colour : colour.darker (2.2f).withMultipliedSaturation (0.6f);
    juce::ColourGradient lens (on ? colour.brighter (0.9f) : body.brighter (0.5f), centre.x - 0.3f * radius, centre.y - 0.35f * radius,
                               on ? colour.darker (0.2f) : body.darker (0.6f), centre.x + radius, centre.y + radius, true);
    g.setGradientFill (lens);
    g.fillEllipse (r);
    g.setColour (juce::Colours::white.withAlpha (on ? 0.8f : 0.35f));
    g.fillEllipse (juce::Rectangle<float> (0.7f * radius, 0.45f * radius).withCentre ({ centre.x - 0.25f * radius, centre.y - 0.45f * radius }));
}

void softShadow (juce::Graphics& g, juce::Point<float> centre, float radius, float strength)
{
    // The shadow is offset down and to the right. Its ellipse radius of 1.25 × radius matches
    // where the gradient reaches zero.
    const auto c = centre.translated (0.12f * radius, 0.2f * radius);
    juce::ColourGradient shadow (juce::Colours::black.withAlpha (strength), c.x, c.y, juce::Colours::black.withAlpha (0.0f), c.x + 1.25f * radius, c.y, true);
    shadow.addColour (0.7, juce::Colours::black.withAlpha (strength * 0.8f));
    g.setGradientFill (shadow);
    g.fillEllipse (juce::Rectangle<float> (2.5f * radius, 2.5f * radius).withCentre (c));
}

// Maps frames linearly onto −150° to +150°, returned in radians. With 11 frames, frame 5 is at 0°.
// A single frame gives −150°.
float knobAngle (int frame, int frames)
{
    const float position = frames > 1 ? static_cast<float> (frame) / static_cast<float> (frames - 1) : 0.0f;
    return (-150.0f + 300.0f * position) * pi / 180.0f;
}

void knob (juce::Graphics& g, juce::Rectangle<float> area, KnobKind kind, float angle)
{
    const auto centre = area.getCentre();
    if (kind == KnobKind::large)
    {
        const float skirt = 16.5f;
        const float cap = 11.0f;

        g.setColour (colours::ink.withAlpha (0.85f));
        // There are eleven scale ticks every 30° across the same range knobAngle uses. Ticks 0, 5
        // and 10 (both ends and the middle) are longer and thicker.
        for (int i = 0; i <= 10; ++i)
        {
            const float a = (-150.0f + 30.0f * static_cast<float> (i)) * pi / 180.0f;
            const float outer = (i % 5 == 0) ? 22.5f : 21.5f;
            g.drawLine ({ polar (centre, 19.5f, a), polar (centre, outer, a) }, (i % 5 == 0) ? 1.3f : 0.9f);
        }

        softShadow (g, centre, skirt, 0.55f);

        // Skirt: black, knurled; the ridges turn with the knob and catch the light on the upper left.
        juce::ColourGradient body (juce::Colour (0xff3a3a3a), centre.x - skirt, centre.y - skirt, juce::Colour (0xff080808), centre.x + skirt * 0.6f, centre.y + skirt, false);
        g.setGradientFill (body);
        g.fillEllipse (juce::Rectangle<float> (2.0f * skirt, 2.0f * skirt).withCentre (centre));
        const int ridges = 40;
        for (int i = 0; i < ridges; ++i)
        {
            // Ridges are offset by angle, so they turn with the knob. Their brightness follows
            // cos(a + π/4), which peaks at a = −π/4: upper left in polar's convention.
            const float a = angle + 2.0f * pi * static_cast<float> (i) / ridges;
            const float light = 0.5f + 0.5f * std::cos (a + pi / 4.0f);
            g.setColour (juce::Colours::white.withAlpha (0.05f + 0.22f * light));
            g.drawLine ({ polar (centre, cap + 1.5f, a), polar (centre, skirt - 0.6f, a) }, 0.7f);
        }
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawEllipse (juce::Rectangle<float> (2.0f * skirt, 2.0f * skirt).withCentre (centre), 0.8f);

        // Cap: turned metal under a fixed light; concentric grooves.
        const auto capArea = juce::Rectangle<float> (2.0f * cap, 2.0f * cap).withCentre (centre);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillEllipse (capArea.expanded (0.9f));
        juce::ColourGradient metal (juce::Colour (0xfffbfaf5), centre.x - 0.45f * cap, centre.y - 0.55f * cap, juce::Colour (0xff85827b), centre.x + cap, centre.y + cap, true);
        metal.addColour (0.55, juce::Colour (0xffc9c6bd));
        g.setGradientFill (metal);
        g.fillEllipse (capArea);
        // Grooves are drawn at radii 2.5, 4.5, 6.5, 8.5 and 10.5. The cap gradient does not use
        // angle, so it stays fixed while the skirt turns.
        for (float r = 2.5f; r < cap; r += 2.0f)
        {
            g.setColour (juce::Colours::black.withAlpha (0.05f));
            g.drawEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre), 0.5f);
        }
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.drawEllipse (capArea.reduced (0.6f), 0.6f);

        // Pointer: a cream line on the skirt and a dark groove on the cap.
        g.setColour (juce::Colour (0xfff3ecd8));
        g.drawLine ({ polar (centre, cap + 0.8f, angle), polar (centre, skirt - 0.4f, angle) }, 2.2f);
        g.setColour (juce::Colour (0xff2a2723));
        g.drawLine ({ polar (centre, 2.5f, angle), polar (centre, cap - 1.2f, angle) }, 1.5f);
        return;
    }

    // Kinds other than small and large share this path with radius 6.3.
    const float radius = kind == KnobKind::small ? 10.5f : 6.3f;
    softShadow (g, centre, radius, 0.6f);
    const auto r = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
    juce::ColourGradient body (juce::Colour (0xff4a4b4e), centre.x - radius, centre.y - radius, juce::Colour (0xff0a0a0b), centre.x + radius * 0.5f, centre.y + radius, false);
    g.setGradientFill (body);
    g.fillEllipse (r);
    const float inner = radius * 0.72f;
    juce::ColourGradient top (juce::Colour (0xff37383b), centre.x, centre.y - inner, juce::Colour (0xff141416), centre.x, centre.y + inner, false);
    g.setGradientFill (top);
    g.fillEllipse (juce::Rectangle<float> (2.0f * inner, 2.0f * inner).withCentre (centre));
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.drawEllipse (r.reduced (0.5f), 0.6f);
    g.setColour (juce::Colour (0xfff5f1e6));
    g.drawLine ({ polar (centre, radius * 0.25f, angle), polar (centre, radius - 0.8f, angle) }, kind == KnobKind::small ? 1.8f : 1.3f);
}

void arrowHead (juce::Graphics& g, juce::Rectangle<float> area, int direction, juce::Colour colour)
{
    const auto c = area.getCentre();
    const float w = area.getWidth() * 0.3f;
    const float h = area.getHeight() * 0.28f;
    juce::Path p;
    // The base sits at c.x − w × direction and the tip at c.x + w × direction: 1 points right and
    // −1 points left.
    p.addTriangle (c.x - w * static_cast<float> (direction), c.y - h, c.x - w * static_cast<float> (direction), c.y + h, c.x + w * static_cast<float> (direction), c.y);
    g.setColour (colour);
    g.fillPath (p);
}

void texture (juce::Graphics& g, int scale, const juce::Path& area, Texture kind, float strength)
{
    // The overlay covers the path's integer bounds at device resolution. For example, bounds of
    // 10×4 at scale 2 give a 20×8 image. Empty bounds draw nothing.
    const auto bounds = area.getBounds().getSmallestIntegerContainer();
    const int w = bounds.getWidth() * scale;
    const int h = bounds.getHeight() * scale;
    if (w <= 0 || h <= 0)
        return;

    juce::Image overlay (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    {
        juce::Image::BitmapData pixels (overlay, juce::Image::BitmapData::writeOnly);
        const float s = static_cast<float> (scale);
        for (int y = 0; y < h; ++y)
        {
            // u and v are logical coordinates, so the pattern geometry is the same at both scales.
            // Terms using hash01(x, y) take device pixel indices, so that fine grain differs
            // between scales.
            const float v = static_cast<float> (y) / s + static_cast<float> (bounds.getY());
            for (int x = 0; x < w; ++x)
            {
                const float u = static_cast<float> (x) / s + static_cast<float> (bounds.getX());
                float n = 0.0f;
                switch (kind)
                {
                    case Texture::tolex:
                    {
                        // Pebbled vinyl: cells of about 1.5 logical pixels with a soft sheen.
                        const int cu = static_cast<int> (std::floor (u / 1.5f));
                        const int cv = static_cast<int> (std::floor (v / 1.5f));
                        n = (hash01 (cu, cv) - 0.5f) * 1.4f + (hash01 (x, y + 7919) - 0.5f) * 0.5f;
                        break;
                    }
                    case Texture::brushedMetal:
                    {
                        // Long horizontal streaks: each row has its own tone, broken into strokes.
                        const int row = static_cast<int> (std::floor (v * 2.0f));
                        // Each row's stroke boundaries are shifted by up to 37 units and repeat
                        // every 23, so breaks do not line up between rows.
                        const int stroke = static_cast<int> (std::floor ((u + 37.0f * hash01 (row, 3)) / 23.0f));
                        n = (hash01 (row, 1) - 0.5f) * 1.2f + (hash01 (row, stroke) - 0.5f) * 0.6f + (hash01 (x, y) - 0.5f) * 0.25f;
                        break;
                    }
                    case Texture::grilleCloth:
                    {
                        // A twill weave: diagonal threads crossing every 3 logical pixels.
                        const float a = std::sin ((u + v) * 2.0f * pi / 3.0f);
                        const float b = std::sin ((u - v) * 2.0f * pi / 3.0f);
                        // a × |a| keeps a's sign but sharpens the threads. b² is never negative,
                        // so it only darkens.
                        n = 0.55f * a * std::abs (a) - 0.35f * b * b + (hash01 (x, y) - 0.5f) * 0.3f;
                        break;
                    }
                    case Texture::fineGrain:
                        n = (hash01 (x, y) - 0.5f) * 1.0f;
                        break;
                }
                // Positive n gives white and negative gives black, with opacity |n| × strength
                // clamped to 1. For example, n = −0.3 at strength 0.5 gives black at alpha 38.
                const float alpha = juce::jlimit (0.0f, 1.0f, std::abs (n) * strength);
                const std::uint8_t a8 = static_cast<std::uint8_t> (std::lround (alpha * 255.0f));
                const std::uint8_t tone = n > 0.0f ? 255 : 0;
                pixels.setPixelColour (x, y, juce::Colour::fromRGBA (tone, tone, tone, a8));
            }
        }
    }

    // The overlay's pixel data is released when its block closes, before drawing. Clipping to the
    // path keeps the overlay off the parts of the bounding box outside the shape. Scaling by
    // 1/scale maps one overlay pixel to one device pixel under the caller's transform.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area);
    g.drawImageTransformed (overlay, juce::AffineTransform::scale (1.0f / static_cast<float> (scale)).translated (static_cast<float> (bounds.getX()), static_cast<float> (bounds.getY())));
}

} // namespace sarvane::artwork
