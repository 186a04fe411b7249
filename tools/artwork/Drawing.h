#pragma once

// The drawing kit of the artwork generator: one light (from the upper left) and one palette for
// every image, the typefaces loaded from font files, and the parts that several images share
// (bevelled buttons, lamps, knobs, printed captions, surface textures).

#include <juce_graphics/juce_graphics.h>

namespace sarvane::artwork
{

/** The typefaces of every caption, read from font files given on the command line, so that the
    pictures do not depend on the fonts the machine has configured. */
struct Fonts
{
    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr bold;

    juce::Font get (float height, bool isBold = true) const;
};

namespace colours
{
inline const juce::Colour tolex{ 0xff1b1917 };
inline const juce::Colour plateLight{ 0xffe6dfcf };
inline const juce::Colour plateDark{ 0xffb9b09b };
inline const juce::Colour ink{ 0xff231f1b };
inline const juce::Colour barLight{ 0xff3a3b3e };
inline const juce::Colour barDark{ 0xff18191b };
inline const juce::Colour caption{ 0xffd9d4c7 };
inline const juce::Colour amber{ 0xffffb13b };
inline const juce::Colour red{ 0xffff3a2a };
inline const juce::Colour green{ 0xff52e05a };
inline const juce::Colour recess{ 0xff0d0e0f };
inline const juce::Colour cream{ 0xfff1ebdc };
} // namespace colours

/** Text fitted into `area`: the font shrinks until the text fits the width. */
void caption (juce::Graphics& g, const Fonts& fonts, const juce::String& text, juce::Rectangle<float> area, float height,
              juce::Colour colour, juce::Justification justification = juce::Justification::centred, bool isBold = true);

/** Printed text with a faint light edge below it, as ink on metal looks under a top light. */
void printedCaption (juce::Graphics& g, const Fonts& fonts, const juce::String& text, juce::Rectangle<float> area, float height,
                     juce::Justification justification = juce::Justification::centred);

/** A rounded, bevelled button face; `pressed` sinks it and darkens it. */
void buttonFace (juce::Graphics& g, juce::Rectangle<float> area, float corner, bool pressed, juce::Colour base = juce::Colour (0xff2c2d30));

/** A recessed field: darker inside, shadowed at the top, lit at the bottom edge. */
void recessedField (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour inside = colours::recess);

/** A round lamp: dark glass when off, a glowing lens with a halo when on. */
void lamp (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool on);

/** A soft round shadow cast by an object of the given radius, offset away from the light. */
void softShadow (juce::Graphics& g, juce::Point<float> centre, float radius, float strength);

enum class KnobKind
{
    large,
    small,
    tiny
};

/** A knob turned to `angle` radians from straight up (clockwise positive), centred in `area`.
    Large knobs have a knurled black skirt, a turned-metal cap and a cream pointer; small and
    tiny knobs are black with a white line. Scale ticks from -150 to +150 degrees for large knobs. */
void knob (juce::Graphics& g, juce::Rectangle<float> area, KnobKind kind, float angle);

/** The angle of frame `frame` of `frames` over a travel of 300 degrees. */
float knobAngle (int frame, int frames);

/** An arrow head pointing left (direction -1) or right (+1). */
void arrowHead (juce::Graphics& g, juce::Rectangle<float> area, int direction, juce::Colour colour);

/** Surface textures laid over what is drawn inside `area` (logical pixels), worked out per
    physical pixel so that the 2x images are as fine-grained as the screen. */
enum class Texture
{
    tolex,
    brushedMetal,
    grilleCloth,
    fineGrain
};
void texture (juce::Graphics& g, int scale, const juce::Path& area, Texture kind, float strength);

/** A deterministic hash of two integers to 0 … 1. */
float hash01 (int x, int y);

} // namespace sarvane::artwork
