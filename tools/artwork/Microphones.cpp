#include "Painters.h"

#include <cmath>

namespace sarvane::artwork
{
namespace
{
using R = juce::Rectangle<float>;
constexpr float pi = juce::MathConstants<float>::pi;

/** One part of a microphone in its own coordinates: the front of the head at x = 0, the body
    running towards +x, the axis at y = 0. */
struct Part
{
    juce::Path shape;
    juce::Colour light, dark;
    enum class Finish
    {
        plain,
        mesh,
        slots,
        slats
    } finish = Finish::plain;
};

std::vector<Part> microphoneParts (int micType)
{
    std::vector<Part> parts;
    auto add = [&parts] (juce::Path p, juce::Colour light, juce::Colour dark, Part::Finish finish = Part::Finish::plain)
    { parts.push_back ({ std::move (p), light, dark, finish }); };
    auto roundedRect = [] (float x, float halfHeight, float w, float corner)
    {
        juce::Path p;
        p.addRoundedRectangle (x, -halfHeight, w, 2.0f * halfHeight, corner);
        return p;
    };
    auto taper = [] (float x0, float h0, float x1, float h1)
    {
        juce::Path p;
        p.startNewSubPath (x0, -h0);
        p.lineTo (x1, -h1);
        p.lineTo (x1, h1);
        p.lineTo (x0, h0);
        p.closeSubPath();
        return p;
    };

    const juce::Colour chromeLight (0xfff6f6f3), chromeDark (0xff6e6e6b);
    switch (micType)
    {
        case 1: // a slim dynamic with a round mesh head
            add (taper (26.0f, 8.6f, 72.0f, 6.4f), juce::Colour (0xff55585e), juce::Colour (0xff0d0e10));
            add (roundedRect (71.0f, 6.9f, 8.0f, 1.5f), chromeLight, chromeDark);
            add (roundedRect (23.0f, 9.2f, 5.0f, 1.5f), juce::Colour (0xff9a9a98), juce::Colour (0xff2b2b2b));
            add (roundedRect (0.0f, 10.8f, 25.0f, 9.5f), juce::Colour (0xffe9e9e6), juce::Colour (0xff5c5c5a), Part::Finish::mesh);
            break;
        case 2: // a broad dynamic with a flat, slotted front
            add (taper (19.0f, 11.5f, 70.0f, 7.6f), juce::Colour (0xff6a645a), juce::Colour (0xff1a1815));
            add (taper (40.0f, 9.9f, 48.0f, 9.3f), juce::Colour (0xffd8cfb8), juce::Colour (0xff6f6756));
            add (roundedRect (69.0f, 7.8f, 9.0f, 1.5f), chromeLight, chromeDark);
            add (roundedRect (0.0f, 13.5f, 21.0f, 4.0f), juce::Colour (0xff4b4c50), juce::Colour (0xff0f1012), Part::Finish::slots);
            break;
        case 3: // a large-diaphragm condenser: fat nickel body, big mesh head
            add (roundedRect (24.0f, 14.5f, 56.0f, 3.0f), juce::Colour (0xffe3e2dc), juce::Colour (0xff66655f));
            add (roundedRect (21.0f, 16.0f, 5.0f, 1.5f), juce::Colour (0xfff0d98e), juce::Colour (0xff7d6622));
            add (roundedRect (0.0f, 17.5f, 24.0f, 11.0f), juce::Colour (0xfff4f3ee), juce::Colour (0xff6d6c68), Part::Finish::mesh);
            break;
        default: // a ribbon: a long pill, slatted front half, black rear with a chrome band
            add (roundedRect (0.0f, 17.0f, 80.0f, 15.0f), juce::Colour (0xff3a3b3e), juce::Colour (0xff060607));
            add (roundedRect (2.0f, 15.0f, 40.0f, 13.0f), juce::Colour (0xffd6d6d2), juce::Colour (0xff4f4f4c), Part::Finish::slats);
            add (roundedRect (44.0f, 16.6f, 4.0f, 0.8f), chromeLight, chromeDark);
            break;
    }
    return parts;
}

/** Fills a part lit from above: the gradient runs across the microphone's axis, brightest on the
    side that faces up, whichever way the microphone points. */
void fillPart (juce::Graphics& g, const Part& part, const juce::AffineTransform& t, float axisAngle)
{
    juce::Path placed (part.shape);
    placed.applyTransform (t);
    const auto b = placed.getBounds();
    const auto centre = b.getCentre();
    // The normal to the axis that points up the screen.
    juce::Point<float> normal (std::sin (axisAngle), -std::cos (axisAngle));
    if (normal.y > 0.0f)
        normal = -normal;
    const float half = 0.5f * juce::jmax (b.getWidth() * std::abs (normal.x) + b.getHeight() * std::abs (normal.y), 1.0f);
    juce::ColourGradient shade (part.light, centre.x + normal.x * half, centre.y + normal.y * half, part.dark, centre.x - normal.x * half, centre.y - normal.y * half, false);
    shade.addColour (0.3, part.light.interpolatedWith (part.dark, 0.15f));
    shade.addColour (0.55, part.light.interpolatedWith (part.dark, 0.55f));
    g.setGradientFill (shade);
    g.fillPath (placed);

    const auto pb = part.shape.getBounds();
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (placed);
    g.addTransform (t);
    switch (part.finish)
    {
        case Part::Finish::mesh:
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            for (float x = pb.getX() - pb.getHeight(); x < pb.getRight() + pb.getHeight(); x += 2.2f)
            {
                g.drawLine (juce::Line<float> ({ x, pb.getY() }, { x + pb.getHeight(), pb.getBottom() }), 0.45f);
                g.drawLine (juce::Line<float> ({ x + pb.getHeight(), pb.getY() }, { x, pb.getBottom() }), 0.45f);
            }
            break;
        case Part::Finish::slots:
            g.setColour (juce::Colours::black.withAlpha (0.65f));
            for (float y = pb.getY() + 2.5f; y < pb.getBottom() - 2.0f; y += 2.6f)
                g.drawLine (juce::Line<float> ({ pb.getX() + 2.5f, y }, { pb.getRight() - 2.5f, y }), 0.9f);
            break;
        case Part::Finish::slats:
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            for (float x = pb.getX() + 3.0f; x < pb.getRight() - 2.0f; x += 2.4f)
                g.drawLine (juce::Line<float> ({ x, pb.getY() + 1.0f }, { x, pb.getBottom() - 1.0f }), 0.9f);
            break;
        case Part::Finish::plain:
            break;
    }
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (placed, juce::PathStrokeType (0.6f));
}

} // namespace

void paintMicrophoneFrame (Id id, int frame, const Canvas& c)
{
    auto& g = c.g;
    const auto& e = entry (id);
    const auto& art = microphone (id);
    const bool left = art.side == Side::left;
    const float width = static_cast<float> (e.frameWidth);
    const float height = static_cast<float> (e.frameHeight);

    // The frame stands for a distance Y = frame / 32: the grab rectangle has moved 120 Y pixels
    // down, and the microphone is drawn smaller the further it is from the speaker.
    const float distance = static_cast<float> (frame) / static_cast<float> (microphoneFrames - 1);
    const float handleY = std::ceil (120.0f * distance);
    const float handleW = static_cast<float> (art.handleWidth);
    const float visibleH = juce::jmin (static_cast<float> (art.handleHeight), height - handleY);
    const R handle (left ? width - handleW : 0.0f, handleY, handleW, visibleH);

    const auto parts = microphoneParts (art.micType);
    juce::Path outline;
    for (const auto& p : parts)
        outline.addPath (p.shape);

    // The head points towards the middle of the window: right for the left control, left for the
    // right one. Angled microphones turn 32 degrees, head down.
    const float direction = left ? -1.0f : 1.0f;
    const float tilt = art.angled ? 32.0f * pi / 180.0f : 0.0f;
    const auto orient = juce::AffineTransform::scale (direction, 1.0f).rotated (-direction * tilt);
    const auto bounds = outline.getBoundsTransformed (orient);
    const float fit = juce::jmin ((handleW - 6.0f) / bounds.getWidth(), (static_cast<float> (art.handleHeight) * 0.8f) / bounds.getHeight());
    const float size = fit * (1.0f - 0.35f * distance);
    const auto target = juce::Point<float> (handle.getCentreX(), handle.getY() + 0.42f * visibleH);
    const auto t = orient.scaled (size).translated (target - bounds.getCentre() * size);
    const float axisAngle = std::atan2 (t.mat10, t.mat00);

    // The cable leaves the back of the microphone and runs off the outer edge of the picture.
    const auto back = juce::Point<float> (outline.getBounds().getRight() - 0.5f, 0.0f).transformedBy (t);
    const float edge = left ? -4.0f : width + 4.0f;
    juce::Path cable;
    cable.startNewSubPath (back);
    cable.cubicTo (back + juce::Point<float> ((edge - back.x) * 0.35f, 6.0f * size), { edge - (edge - back.x) * 0.3f, back.y + 22.0f * size }, { edge, back.y + 18.0f * size });
    const float cableWidth = 3.4f * (0.75f + 0.25f * size);

    // Shadows on the cloth, cast down and to the right by the light on the upper left.
    juce::Path silhouette;
    silhouette.addPath (outline, t);
    juce::Path cableShadow;
    juce::PathStrokeType (cableWidth).createStrokedPath (cableShadow, cable);
    silhouette.addPath (cableShadow);
    juce::DropShadow (juce::Colours::black.withAlpha (0.6f), juce::roundToInt (7.0f * size), { juce::roundToInt (5.0f * size), juce::roundToInt (8.0f * size) }).drawForPath (g, silhouette);

    g.setColour (juce::Colour (0xff111112));
    g.strokePath (cable, juce::PathStrokeType (cableWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.strokePath (cable, juce::PathStrokeType (cableWidth * 0.25f), juce::AffineTransform::translation (0.0f, -cableWidth * 0.22f));

    for (const auto& p : parts)
        fillPart (g, p, t, axisAngle);
    // A specular streak along the upper side of the body.
    juce::Path streak;
    const auto ob = outline.getBounds();
    streak.addRoundedRectangle (ob.getX() + ob.getWidth() * 0.3f, ob.getY() + ob.getHeight() * 0.2f, ob.getWidth() * 0.6f, ob.getHeight() * 0.08f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.fillPath (streak, t);
    juce::ignoreUnused (c.scale);
}

} // namespace sarvane::artwork
