/*
 * Paints every image of the artwork generator except the microphone strips, one frame at a time,
 * into a Canvas that carries the Graphics context, the loaded fonts and the pixel scale used by
 * the textures. paintFrame is the only entry point here: it sends microphone strips to
 * paintMicrophoneFrame, routes the listed ids to their painters and lets every other id fall to
 * paintTwoState. There, frame 0 is the idle or off look and frame 1 is the pressed or lit one.
 * Coordinates are logical pixels from the top-left corner of the frame. Each painter layers
 * shadow, then face, then texture, then highlights, so later fills cover earlier ones.
 */
#include "Painters.h"

#include <cmath>

namespace sarvane::artwork
{
namespace
{
using R = juce::Rectangle<float>;
// Used wherever an angle is built in radians: the nut's hexagon, the power symbol's arc and the
// jewel's spokes.
constexpr float pi = juce::MathConstants<float>::pi;

// Every frame is painted into its own image, so the area always starts at 0,0 and takes its size
// from the frame width and height stored in the entry.
R frameArea (Id id) { return { 0.0f, 0.0f, static_cast<float> (entry (id).frameWidth), static_cast<float> (entry (id).frameHeight) }; }

// Wraps a rectangle as a Path because texture() clips by a Path; a corner of 0 gives a plain
// rectangle, as the bars and the cabinet front use.
juce::Path rounded (R r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

//==================================================================================================
// Bars and panels

/** Dark gunmetal of the top and bottom bars, with a lit upper edge and a shadowed lower one. */
void barSurface (const Canvas& c, R area)
{
    // Shared by the top and bottom bars: a vertical gradient from barLight at the top to barDark
    // at the bottom, with grain and edges laid over it.
    auto& g = c.g;
    g.setGradientFill (juce::ColourGradient (colours::barLight, 0.0f, area.getY(), colours::barDark, 0.0f, area.getBottom(), false));
    g.fillRect (area);
    // The texture goes on after the gradient so that the grain shades the fill. It goes on before
    // the edge lines so that those stay crisp.
    texture (g, c.scale, rounded (area, 0.0f), Texture::brushedMetal, 0.06f);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    // A faint white top row and a strong black bottom row make the bar look lit from above and
    // standing proud of what lies below it.
    g.fillRect (area.withHeight (1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.fillRect (area.withTop (area.getBottom() - 1.0f));
}

void tinyCaption (const Canvas& c, const juce::String& text, R area, float height = 7.0f)
{
    // The colour is softened to 85 percent, and caption() shrinks the font when the text is wider
    // than the area, so short boxes such as the 21-pixel ones stay legible.
    caption (c.g, c.fonts, text, area, height, colours::caption.withAlpha (0.85f));
}

void paintTopBar (const Canvas& c)
{
    // All positions are fixed logical pixels within the 650 by 30 bar, so moving a control in the
    // editor means moving its field or caption here too.
    barSurface (c, { 0.0f, 0.0f, 650.0f, 30.0f });
    recessedField (c.g, { 1.0f, 7.0f, 56.0f, 17.0f }, 2.5f);
    recessedField (c.g, { 171.0f, 4.0f, 140.0f, 22.0f }, 3.0f, juce::Colour (0xff101214));
    tinyCaption (c, "IN", { 59.0f, 0.0f, 26.0f, 5.0f }, 5.5f);
    tinyCaption (c, "GATE", { 449.0f, 2.0f, 34.0f, 10.0f });
    tinyCaption (c, "THR", { 484.0f, 2.0f, 21.0f, 10.0f }, 6.5f);
    tinyCaption (c, "ATT", { 508.0f, 2.0f, 21.0f, 10.0f }, 6.5f);
    tinyCaption (c, "DEC", { 532.0f, 2.0f, 21.0f, 10.0f }, 6.5f);
    c.g.setColour (juce::Colours::black.withAlpha (0.5f));
    // Each divider is a black line with a faint white line one pixel to its right (137 and 138,
    // and so on), which reads as a groove cut into the metal.
    for (float x : { 137.0f, 341.5f, 445.5f, 555.5f })
        c.g.fillRect (R (x, 4.0f, 1.0f, 22.0f));
    c.g.setColour (juce::Colours::white.withAlpha (0.08f));
    for (float x : { 138.0f, 342.5f, 446.5f, 556.5f })
        c.g.fillRect (R (x, 4.0f, 1.0f, 22.0f));
}

/** The maker's word mark: spaced capitals with a small diamond. */
void wordMark (const Canvas& c, R area, juce::Colour colour)
{
    // The diamond's size and the gap before the text are derived from the area's height, so the
    // mark scales with whatever rectangle it is given.
    auto& g = c.g;
    const float h = area.getHeight();
    juce::Path diamond;
    // Two triangles meet on the horizontal centre line to form the diamond. It is 0.9 h wide and h
    // tall; for h = 12 that is 10.8 by 12 pixels.
    diamond.addTriangle (area.getX(), area.getCentreY(), area.getX() + h * 0.45f, area.getY(), area.getX() + h * 0.9f, area.getCentreY());
    diamond.addTriangle (area.getX(), area.getCentreY(), area.getX() + h * 0.9f, area.getCentreY(), area.getX() + h * 0.45f, area.getBottom());
    g.setColour (colours::amber);
    g.fillPath (diamond);
    // The font height is 1.05 h, and extra kerning spaces the capitals. Unlike caption(), drawText
    // here does not shrink the text, so a narrow area can cut the word off.
    auto font = c.fonts.get (h * 1.05f);
    font.setExtraKerningFactor (0.18f);
    g.setFont (font);
    g.setColour (colour);
    // The text begins 1.2 h from the left edge, which leaves 0.3 h of space after the 0.9 h-wide
    // diamond.
    g.drawText ("OSTREL", area.withTrimmedLeft (h * 1.2f), juce::Justification::centredLeft, false);
}

void paintBottomBar (const Canvas& c)
{
    // The bottom bar reuses the same 650 by 30 metal as the top bar, so the two bars match.
    barSurface (c, { 0.0f, 0.0f, 650.0f, 30.0f });
    wordMark (c, { 12.0f, 9.0f, 78.0f, 12.0f }, colours::caption);
    recessedField (c.g, { 184.0f, 3.0f, 292.0f, 23.0f }, 3.0f, juce::Colour (0xff101214));
    caption (c.g, c.fonts, "OUT", { 608.0f, 0.0f, 40.0f, 30.0f }, 10.0f, colours::caption);
    tinyCaption (c, "IR", { 93.0f, 0.0f, 12.0f, 30.0f });
    c.g.setColour (juce::Colours::black.withAlpha (0.5f));
    // These dividers have only the dark line, without the lit companion line the top bar uses.
    for (float x : { 98.5f, 512.5f })
        c.g.fillRect (R (x + 0.0f, 4.0f, 1.0f, 22.0f));
}

//==================================================================================================
// The front panel

struct KnobPlace
{
    // The word printed on the plate above the knob.
    const char* label;
    // Logical position and width of the knob's cell on the plate; the caption painter reads x and
    // w to centre each label over its knob.
    float x, y, w;
};

// Nine knobs: six for the amplifier (x 109 to 391) and three for the effects (x 449 to 591). These
// are the spans the group rules below underline.
constexpr KnobPlace panelKnobs[] = {
    { "GAIN", 109, 85, 48 },
    { "BASS", 157, 85, 47 },
    { "MIDDLE", 204, 85, 46 },
    { "TREBLE", 252, 85, 46 },
    { "PRESENCE", 299, 85, 46 },
    { "MASTER", 347, 85, 44 },
    { "SPEED", 449, 84, 46 },
    { "DEPTH", 497, 84, 46 },
    { "REVERB", 545, 84, 46 },
};

// The speaker is suggested, not drawn: a radial gradient darkens the cloth in front of the cone
// and fades to nothing at 1.05 r.
void speakerBehindCloth (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    juce::ColourGradient cone (juce::Colours::black.withAlpha (0.55f), centre.x, centre.y, juce::Colours::black.withAlpha (0.0f), centre.x + radius * 1.05f, centre.y, true);
    cone.addColour (0.25, juce::Colours::black.withAlpha (0.35f));
    cone.addColour (0.8, juce::Colours::black.withAlpha (0.3f));
    g.setGradientFill (cone);
    // The disc has a diameter of 2.1 r, so its edge lies exactly where the gradient reaches zero
    // alpha. For r = 112 the disc is 235.2 pixels wide, and its rim blends into the cloth without
    // a seam.
    g.fillEllipse (R (2.1f * radius, 2.1f * radius).withCentre (centre));
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    // The faint rim is shifted up and to the left, towards the light, and the small central disc
    // stands for the dust cap.
    g.drawEllipse (R (2.0f * radius, 2.0f * radius).withCentre (centre.translated (-0.5f, -0.8f)), 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillEllipse (R (0.5f * radius, 0.5f * radius).withCentre (centre));
}

void paintBackground (const Canvas& c)
{
    auto& g = c.g;
    // The full cabinet front, 650 by 500 logical pixels; every layer of the background is drawn
    // inside it.
    const R all (0.0f, 0.0f, 650.0f, 500.0f);

    // Tolex over the whole cabinet front.
    g.setGradientFill (juce::ColourGradient (colours::tolex.brighter (0.25f), 0.0f, 0.0f, colours::tolex.darker (0.4f), 0.0f, 500.0f, false));
    g.fillRect (all);
    // The tolex grain covers the whole front at strength 0.16 before anything else is drawn, so
    // the plate and grille later cover it where they sit.
    texture (g, c.scale, rounded (all, 0.0f), Texture::tolex, 0.16f);

    // Grille cloth inside a cream piping, with the two speakers showing through.
    const R grille (22.0f, 160.0f, 606.0f, 312.0f);
    // Three stacked fills: the shadow is expanded by 3 and moved down 1.5, the piping is expanded
    // by 2, then the cloth. At the bottom, the shadow shows 2.5 pixels past the piping (3 + 1.5 −
    // 2). At the top it stays hidden, because −3 + 1.5 = −1.5 lies inside the piping's −2.
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillRoundedRectangle (grille.expanded (3.0f).translated (0.0f, 1.5f), 10.0f);
    g.setColour (juce::Colour (0xffd8cfb8));
    g.fillRoundedRectangle (grille.expanded (2.0f), 9.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5b4a3c), 0.0f, grille.getY(), juce::Colour (0xff3b2f27), 0.0f, grille.getBottom(), false));
    g.fillRoundedRectangle (grille, 8.0f);
    // The cloth weave is laid before the speakers and the top shade, which darken the woven
    // surface rather than a flat one.
    texture (g, c.scale, rounded (grille, 8.0f), Texture::grilleCloth, 0.22f);
    {
        // The clip keeps the speaker discs and the top shade inside the rounded cloth; restoring
        // the saved state at the end of the block lifts the clip for the badge and plate.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (rounded (grille, 8.0f));
        // The centres sit 310 pixels apart at y 352. With radius 112, each disc spans y 234.4 to
        // 469.6, inside the grille's 160 to 472.
        speakerBehindCloth (g, { 170.0f, 352.0f }, 112.0f);
        speakerBehindCloth (g, { 480.0f, 352.0f }, 112.0f);
        // Darkens the top 14 pixels of the cloth, fading from 0.45 alpha to none, as if in the
        // shade under the plate.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), 0.0f, grille.getY(), juce::Colours::black.withAlpha (0.0f), 0.0f, grille.getY() + 14.0f, false));
        g.fillRect (grille);
    }
    g.setColour (juce::Colour (0xfff4ecd6).withAlpha (0.6f));
    // A thin cream line nudged up and to the left catches the light on the piping's upper edge.
    g.drawRoundedRectangle (grille.expanded (1.5f).translated (-0.3f, -0.4f), 9.5f, 0.8f);

    // The badge, low and central, between the two microphones' resting places.
    const R badge (254.0f, 434.0f, 142.0f, 24.0f);
    // The badge's shadow is offset (1, 2), down and to the right, away from the light on the upper
    // left.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (badge.translated (1.0f, 2.0f), 5.0f);
    juce::ColourGradient chrome (juce::Colour (0xfff7f5ef), 0.0f, badge.getY(), juce::Colour (0xff8c8a84), 0.0f, badge.getBottom(), false);
    // Two stops only 0.02 apart make a hard step from light to dark halfway down, which gives the
    // polished chrome its horizon line.
    chrome.addColour (0.5, juce::Colour (0xffc7c4bb));
    chrome.addColour (0.52, juce::Colour (0xff9d9a93));
    g.setGradientFill (chrome);
    g.fillRoundedRectangle (badge, 5.0f);
    g.setColour (juce::Colour (0xff2a1d17));
    // A dark field inset by 2.5 leaves a chrome rim around the badge's lettering.
    g.fillRoundedRectangle (badge.reduced (2.5f), 3.5f);
    caption (g, c.fonts, "TUBENWERK SARVANE", badge.reduced (6.0f, 3.0f), 11.0f, juce::Colour (0xffe9e2cf));

    // The control plate: brushed, champagne-tinted aluminium with printed captions.
    const R plate (22.0f, 66.0f, 606.0f, 88.0f);
    // The plate's shadow is expanded by 1 and dropped by 2, so it shows mainly along the bottom
    // edge.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRoundedRectangle (plate.expanded (1.0f).translated (0.0f, 2.0f), 6.0f);
    g.setGradientFill (juce::ColourGradient (colours::plateLight, 0.0f, plate.getY(), colours::plateDark, 0.0f, plate.getBottom(), false));
    g.fillRoundedRectangle (plate, 5.0f);
    texture (g, c.scale, rounded (plate, 5.0f), Texture::brushedMetal, 0.10f);
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    // The highlight starts and ends 5 pixels in from each side, which matches the corner radius,
    // so it stays on the straight part of the top edge.
    g.drawLine (plate.getX() + 5.0f, plate.getY() + 0.6f, plate.getRight() - 5.0f, plate.getY() + 0.6f, 0.8f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawRoundedRectangle (plate, 5.0f, 0.8f);
    // Four screws, each 6 pixels in from the plate's edges: x 28 and 622 against the plate's 22
    // and 628, and y 72 and 148 against 66 and 154.
    for (float x : { 28.0f, 622.0f })
        for (float y : { 72.0f, 148.0f })
        {
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            // Each screw is drawn in three steps: a shadow disc offset down and to the right, a
            // head whose gradient runs from white at the upper left, and a diagonal slot.
            g.fillEllipse (R (4.4f, 4.4f).withCentre ({ x + 0.3f, y + 0.5f }));
            g.setGradientFill (juce::ColourGradient (juce::Colours::white, x - 1.5f, y - 1.5f, juce::Colour (0xff77746c), x + 2.0f, y + 2.0f, false));
            g.fillEllipse (R (4.0f, 4.0f).withCentre ({ x, y }));
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.drawLine (x - 1.4f, y + 1.4f, x + 1.4f, y - 1.4f, 0.6f);
        }

    // Each label spans its knob's width plus 2 pixels on both sides, at y 71, so longer words such
    // as PRESENCE have room before caption() shrinks them.
    for (const auto& k : panelKnobs)
        printedCaption (g, c.fonts, k.label, { k.x - 2.0f, 71.0f, k.w + 4.0f, 11.0f }, 8.0f);
    // These labels mark the power switch, the column of mode names beside the vertical switches,
    // and the two small round buttons. They are placed by hand at fixed positions.
    printedCaption (g, c.fonts, "POWER", { 33.0f, 84.0f, 76.0f, 11.0f }, 8.0f);
    printedCaption (g, c.fonts, "MV", { 407.0f, 79.0f, 40.0f, 9.0f }, 7.0f, juce::Justification::centredLeft);
    printedCaption (g, c.fonts, "BKVG", { 407.0f, 91.5f, 40.0f, 9.0f }, 7.0f, juce::Justification::centredLeft);
    printedCaption (g, c.fonts, "JC", { 407.0f, 104.0f, 40.0f, 9.0f }, 7.0f, juce::Justification::centredLeft);
    printedCaption (g, c.fonts, "CLEAN", { 407.0f, 119.0f, 40.0f, 9.0f }, 7.0f, juce::Justification::centredLeft);
    printedCaption (g, c.fonts, "DRIVE", { 407.0f, 134.0f, 40.0f, 9.0f }, 7.0f, juce::Justification::centredLeft);
    printedCaption (g, c.fonts, "SYNC", { 611.0f, 89.0f, 16.0f, 13.0f }, 6.0f, juce::Justification::centredLeft);
    printedCaption (g, c.fonts, "ON", { 611.0f, 109.0f, 16.0f, 14.0f }, 6.0f, juce::Justification::centredLeft);

    // Group rules under the captions: the amplifier and the effects.
    g.setColour (colours::ink.withAlpha (0.55f));
    // Both rules sit at y 147.5. They run under the amplifier knobs (111 to 389) and under the
    // effect knobs (451 to 610), and their group names are printed at the same height.
    g.drawLine (111.0f, 147.5f, 389.0f, 147.5f, 0.8f);
    g.drawLine (451.0f, 147.5f, 610.0f, 147.5f, 0.8f);
    printedCaption (g, c.fonts, "AMPLIFIER", { 215.0f, 143.0f, 70.0f, 9.0f }, 6.5f);
    printedCaption (g, c.fonts, "TREMOLO  /  REVERB", { 478.0f, 143.0f, 106.0f, 9.0f }, 6.5f);

    // The product name on the tolex above the plate.
    caption (g, c.fonts, "TUBENWERK", { 22.0f, 36.0f, 300.0f, 22.0f }, 17.0f, juce::Colour (0xffe8dfc8), juce::Justification::centredLeft);
    // The second word is drawn as its own caption, starting at x 140 and not bold, so it can have
    // a different colour and weight from the first.
    caption (g, c.fonts, "SARVANE", { 140.0f, 36.0f, 200.0f, 22.0f }, 17.0f, colours::amber, juce::Justification::centredLeft, false);
    // The text holds non-ASCII characters written as UTF-8 escapes, so it must go through
    // fromUTF8. A plain literal would be read with the wrong encoding.
    caption (g, c.fonts, juce::String::fromUTF8 ("TWO CHANNELS  \xc2\xb7  THREE MODELS  \xc2\xb7  SPRING REVERB"), { 330.0f, 38.0f, 298.0f, 18.0f }, 8.0f, juce::Colour (0xffa89f8a), juce::Justification::centredRight);
}

//==================================================================================================
// Buttons and switches

void captionButton (const Canvas& c, R area, const juce::String& text, int frame, bool toggles, float textHeight)
{
    // For every two-state button, frame 1 is the lit or pressed state and frame 0 is the idle one.
    const bool lit = frame == 1;
    // Both branches of this expression give lit, so the face sinks in frame 1 for momentary and
    // toggling buttons alike.
    buttonFace (c.g, area, 3.0f, lit && !toggles ? true : lit);
    // The text drops 0.5 pixels when lit, which keeps it moving with the sunken face.
    const auto textArea = area.reduced (2.0f, 1.0f).translated (0.0f, lit ? 0.5f : 0.0f);
    // Only toggles get the faint amber wash behind the text. It marks a latched state, which a
    // momentary button never shows.
    if (toggles && lit)
    {
        c.g.setColour (colours::amber.withAlpha (0.18f));
        c.g.fillRoundedRectangle (area.reduced (2.0f), 2.0f);
    }
    caption (c.g, c.fonts, text, textArea, textHeight, lit ? colours::amber : colours::caption);
}

void roundLampButton (const Canvas& c, R area, juce::Colour colour, int frame)
{
    // The radius is half the smaller side minus 0.5; a 14 by 14 area gives 6.5. The bezel fills
    // that circle, and the lamp takes 55 percent of it.
    const auto centre = area.getCentre();
    const float radius = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f - 0.5f;
    softShadow (c.g, centre, radius * 0.9f, 0.45f);
    c.g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd9d6ce), centre.x - radius, centre.y - radius, juce::Colour (0xff5e5c57), centre.x + radius, centre.y + radius, false));
    c.g.fillEllipse (R (2.0f * radius, 2.0f * radius).withCentre (centre));
    lamp (c.g, centre, radius * 0.55f, colour, frame == 1);
}

void iconButton (const Canvas& c, R area, int frame, bool toggles, const std::function<void (juce::Graphics&, R, juce::Colour)>& icon)
{
    const bool lit = frame == 1;
    buttonFace (c.g, area, 3.0f, lit);
    // The icon gets an area inset by 3 and a colour: amber for a lit toggle, cream for a lit
    // momentary button, and the caption colour otherwise.
    icon (c.g, area.reduced (3.0f).translated (0.0f, lit ? 0.5f : 0.0f), lit ? (toggles ? colours::amber : colours::cream) : colours::caption);
}

void powerSymbol (juce::Graphics& g, R r, juce::Colour colour)
{
    const auto centre = r.getCentre();
    // The arc runs from 0.75 to 2π − 0.75 radians, measured clockwise from twelve o'clock, so it
    // leaves a gap of 1.5 radians at the top. The stem passes through that gap.
    const float radius = r.getWidth() * 0.36f;
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.75f, 2.0f * pi - 0.75f, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.drawLine (centre.x, centre.y - radius - 1.0f, centre.x, centre.y - 0.5f, 1.5f);
}

void microphoneIcon (juce::Graphics& g, R r, juce::Colour colour, bool angled, int headDirection)
{
    juce::Path mic;
    const auto centre = r.getCentre();
    // The icon is built around the origin, with the body along the x axis and the round head at
    // positive x, and then moved into place.
    const float len = r.getWidth() * 0.8f;
    mic.addRoundedRectangle (-len * 0.5f, -2.0f, len * 0.62f, 4.0f, 1.8f);
    mic.addEllipse (len * 0.08f, -3.0f, 6.0f, 6.0f);
    mic.addRectangle (-len * 0.5f - 2.0f, -0.6f, 2.5f, 1.2f);
    // Scaling x by −headDirection mirrors the icon: headDirection 1 puts the head on the left, −1
    // on the right. When angled, it is also turned by 0.6 radians in the sign of headDirection.
    auto t = juce::AffineTransform::scale (static_cast<float> (-headDirection), 1.0f);
    if (angled)
        t = t.rotated (static_cast<float> (headDirection) * 0.6f);
    // The translation comes last, so the mirroring and rotation happen about the icon's own origin
    // before it is centred in r.
    mic.applyTransform (t.translated (centre.x, centre.y));
    g.setColour (colour);
    g.fillPath (mic);
}

void paintTwoState (Id id, int frame, const Canvas& c)
{
    const auto area = frameArea (id);
    auto& g = c.g;
    switch (id)
    {
        case Id::bypassButton:
            // The bypass button toggles, so iconButton hands amber to the lit icon, and the lambda
            // swaps that amber for red. The lit power symbol is therefore red.
            iconButton (c, area.reduced (0.5f), frame, true, [] (juce::Graphics& gg, R r, juce::Colour col)
                        { powerSymbol (gg, r, col == colours::amber ? colours::red : col); });
            break;
        case Id::fileButton:
            captionButton (c, area, "File", frame, false, 9.0f);
            break;
        case Id::cabPanelButton:
            captionButton (c, area, "CAB", frame, true, 8.5f);
            break;
        case Id::hiqButton:
            captionButton (c, area, "HI-Q", frame, true, 8.5f);
            break;
        case Id::resampleButton:
            captionButton (c, area, "RES", frame, true, 8.5f);
            break;
        case Id::limiterButton:
            captionButton (c, area, "LIM", frame, true, 8.5f);
            break;
        case Id::abButton:
        {
            // The A/B button's face never sinks; the frame only chooses which half is active.
            // Frame 0 lights A's lamp and whitens A, and frame 1 does the same for B.
            buttonFace (g, area, 3.0f, false);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.fillRect (R (area.getCentreX() - 0.5f, 3.0f, 1.0f, area.getHeight() - 6.0f));
            const auto left = area.withWidth (area.getWidth() * 0.5f);
            const auto right = left.withX (area.getCentreX());
            // Each lamp sits 7 pixels in from its half's left edge, and each letter fills the rest
            // of the half after trimming 9 pixels.
            lamp (g, { left.getX() + 7.0f, left.getCentreY() }, 2.2f, colours::amber, frame == 0);
            lamp (g, { right.getX() + 7.0f, right.getCentreY() }, 2.2f, colours::amber, frame == 1);
            caption (g, c.fonts, "A", left.withTrimmedLeft (9.0f), 11.0f, frame == 0 ? colours::cream : colours::caption.withAlpha (0.5f));
            caption (g, c.fonts, "B", right.withTrimmedLeft (9.0f), 11.0f, frame == 1 ? colours::cream : colours::caption.withAlpha (0.5f));
            break;
        }
        case Id::copyAToB:
        case Id::copyBToA:
            // The label is chosen by id, and both labels go through fromUTF8 because they contain
            // a non-ASCII character.
            captionButton (c, area, id == Id::copyAToB ? juce::String::fromUTF8 ("A \xe2\x86\x92 B") : juce::String::fromUTF8 ("B \xe2\x86\x92 A"), frame, false, 10.0f);
            break;
        case Id::presetPrevious:
        case Id::presetNext:
        case Id::irPrevious:
        case Id::irNext:
        {
            buttonFace (g, area, 2.5f, frame == 1);
            // The two "previous" ids point the arrow left (−1), and the two "next" ids point it
            // right.
            const int direction = (id == Id::presetPrevious || id == Id::irPrevious) ? -1 : 1;
            arrowHead (g, area.translated (0.0f, frame == 1 ? 0.5f : 0.0f), direction, frame == 1 ? colours::amber : colours::caption);
            break;
        }
        case Id::gateSwitch:
        {
            const auto track = area.reduced (1.0f, 1.0f);
            // In frame 1 the recessed track is tinted green, and a green bar is laid in it.
            recessedField (g, track, track.getHeight() * 0.5f, frame == 1 ? juce::Colour (0xff17351a) : colours::recess);
            if (frame == 1)
            {
                g.setColour (colours::green.withAlpha (0.8f));
                // The bar is cut short on the right by the track's height, so the thumb, now at
                // the right end, does not cover it.
                g.fillRoundedRectangle (track.reduced (2.5f, 3.5f).withTrimmedRight (track.getHeight()), 1.5f);
            }
            // The thumb's diameter is the track height minus 1. It sits 0.5 pixels in from the
            // left end in frame 0 and from the right end in frame 1.
            const float d = track.getHeight() - 1.0f;
            const R thumb (frame == 1 ? track.getRight() - d - 0.5f : track.getX() + 0.5f, track.getY() + 0.5f, d, d);
            softShadow (g, thumb.getCentre(), d * 0.45f, 0.5f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff2f0ea), thumb.getX(), thumb.getY(), juce::Colour (0xff7d7a73), thumb.getRight(), thumb.getBottom(), false));
            g.fillEllipse (thumb);
            break;
        }
        case Id::powerSwitch:
        {
            // A bat-handle toggle on a chrome nut, and the pilot jewel beside it.
            const juce::Point<float> nut (24.0f, 25.0f);
            // The shadow goes down first so the hexagonal nut, the dark bushing and the bat lever
            // cover it.
            softShadow (g, nut, 10.0f, 0.5f);
            juce::Path hex;
            // A hexagon with radius 10, rotated by π/6 so that it has a flat top and bottom.
            hex.addPolygon (nut, 6, 10.0f, pi / 6.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4f2ec), nut.x - 8.0f, nut.y - 8.0f, juce::Colour (0xff6b6862), nut.x + 8.0f, nut.y + 8.0f, false));
            g.fillPath (hex);
            g.setColour (juce::Colours::black.withAlpha (0.4f));
            g.strokePath (hex, juce::PathStrokeType (0.7f));
            g.setColour (juce::Colour (0xff222222));
            g.fillEllipse (R (10.0f, 10.0f).withCentre (nut));
            // In frame 1 (on) the lever points up, and its tip is 19 pixels above the nut; in
            // frame 0 it points down by the same amount.
            const float dir = frame == 1 ? -1.0f : 1.0f;
            const juce::Point<float> tip (nut.x, nut.y + dir * 19.0f);
            juce::Path bat;
            bat.startNewSubPath (nut.x - 2.2f, nut.y);
            bat.lineTo (tip.x - 3.2f, tip.y);
            bat.lineTo (tip.x + 3.2f, tip.y);
            bat.lineTo (nut.x + 2.2f, nut.y);
            bat.closeSubPath();
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            // The lever's shadow is the same path offset by (2, 2.5), drawn before the lever so
            // the lever covers its own root.
            g.fillPath (bat, juce::AffineTransform::translation (2.0f, 2.5f));
            // Both ends of the gradient have y 0, so it runs purely across the lever's width. The
            // same fill also paints the ball at the tip.
            g.setGradientFill (juce::ColourGradient (juce::Colours::white, nut.x - 3.0f, 0.0f, juce::Colour (0xff858279), nut.x + 3.5f, 0.0f, false));
            g.fillPath (bat);
            g.fillEllipse (R (8.0f, 6.0f).withCentre (tip));
            g.setColour (juce::Colours::white.withAlpha (0.9f));
            // A small white spot offset up and to the left gives the ball its specular highlight.
            g.fillEllipse (R (3.0f, 2.0f).withCentre (tip.translated (-1.2f, -1.0f)));

            // The pilot jewel sits 32 pixels to the right of the nut, on a chrome bezel 20 pixels
            // wide.
            const juce::Point<float> jewel (56.0f, 25.0f);
            softShadow (g, jewel, 10.0f, 0.5f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4f2ec), jewel.x - 9.0f, jewel.y - 9.0f, juce::Colour (0xff5f5c56), jewel.x + 9.0f, jewel.y + 9.0f, false));
            g.fillEllipse (R (20.0f, 20.0f).withCentre (jewel));
            lamp (g, jewel, 6.8f, colours::red, frame == 1);
            // Six faint spokes, 60 degrees apart, suggest a cut lens. They are brighter when the
            // lamp is on.
            for (int i = 0; i < 6; ++i)
            {
                const float a = static_cast<float> (i) * pi / 3.0f;
                g.setColour (juce::Colours::white.withAlpha (frame == 1 ? 0.3f : 0.12f));
                g.drawLine (jewel.x, jewel.y, jewel.x + 6.0f * std::cos (a), jewel.y + 6.0f * std::sin (a), 0.5f);
            }
            // The OFF marking fades in frame 1, when the lever is up.
            caption (g, c.fonts, "OFF", { 38.0f, 38.0f, 36.0f, 9.0f }, 6.5f, colours::ink.withAlpha (frame == 1 ? 0.45f : 0.9f));
            break;
        }
        case Id::fxOnButton:
            // The two round lamp buttons differ only in colour: red for the effect on button and
            // amber for tempo sync.
            roundLampButton (c, area, colours::red, frame);
            break;
        case Id::fxSyncButton:
            roundLampButton (c, area, colours::amber, frame);
            break;
        case Id::monoStereoButton:
            iconButton (c, area, frame, false,
                        [frame] (juce::Graphics& gg, R r, juce::Colour)
                        {
                            // This icon ignores the colour it is handed and is always cream. Frame
                            // 0 draws one circle; frame 1 draws two overlapping circles shifted by
                            // ±0.28 d.
                            gg.setColour (colours::cream);
                            const float d = r.getHeight() * 0.8f;
                            if (frame == 0)
                                gg.drawEllipse (R (d, d).withCentre (r.getCentre()), 1.3f);
                            else
                            {
                                gg.drawEllipse (R (d, d).withCentre (r.getCentre().translated (-d * 0.28f, 0.0f)), 1.3f);
                                gg.drawEllipse (R (d, d).withCentre (r.getCentre().translated (d * 0.28f, 0.0f)), 1.3f);
                            }
                        });
            break;
        case Id::cabOnButton:
            buttonFace (g, area, 3.0f, frame == 1);
            lamp (g, area.getCentre(), 4.0f, colours::green, frame == 1);
            break;
        case Id::phaseButton:
            iconButton (c, area, frame, true,
                        [&c] (juce::Graphics& gg, R r, juce::Colour col)
                        {
                            // A circle with a diagonal stroke through it, 0.55 d past the centre
                            // in each direction; it takes the lit or idle colour from iconButton.
                            const float d = r.getHeight() * 0.72f;
                            gg.setColour (col);
                            gg.drawEllipse (R (d, d).withCentre (r.getCentre()), 1.4f);
                            gg.drawLine (r.getCentreX() - d * 0.55f, r.getCentreY() + d * 0.55f, r.getCentreX() + d * 0.55f, r.getCentreY() - d * 0.55f, 1.4f);
                            juce::ignoreUnused (c);
                        });
            break;
        case Id::micAngleButtonLeft:
        case Id::micAngleButtonRight:
        {
            // The left button's microphone icon gets headDirection 1, which puts its head on the
            // left. Frame 1 also tilts it.
            const int head = id == Id::micAngleButtonLeft ? 1 : -1;
            iconButton (c, area, frame, true, [frame, head] (juce::Graphics& gg, R r, juce::Colour col)
                        { microphoneIcon (gg, r, col, frame == 1, head); });
            break;
        }
        case Id::irLoadButton:
            iconButton (c, area, frame, false,
                        [] (juce::Graphics& gg, R r, juce::Colour col)
                        {
                            juce::Path folder;
                            // The folder outline has a tab across the left 38 percent of the top.
                            // It then slopes to 50 percent, where the body's top lies 2 pixels
                            // lower.
                            const auto b = r.reduced (0.5f, 2.0f);
                            folder.startNewSubPath (b.getX(), b.getBottom());
                            folder.lineTo (b.getX(), b.getY());
                            folder.lineTo (b.getX() + b.getWidth() * 0.38f, b.getY());
                            folder.lineTo (b.getX() + b.getWidth() * 0.5f, b.getY() + 2.0f);
                            folder.lineTo (b.getRight(), b.getY() + 2.0f);
                            folder.lineTo (b.getRight(), b.getBottom());
                            folder.closeSubPath();
                            gg.setColour (col);
                            gg.fillPath (folder);
                            gg.setColour (juce::Colours::black.withAlpha (0.35f));
                            // A dark band 3.5 pixels below the top reads as the folder's front
                            // flap.
                            gg.fillRect (R (b.getX(), b.getY() + 3.5f, b.getWidth(), 0.8f));
                        });
            break;
        case Id::irUnloadButton:
            iconButton (c, area, frame, false,
                        [] (juce::Graphics& gg, R r, juce::Colour col)
                        {
                            const auto b = r.reduced (2.5f);
                            gg.setColour (col);
                            gg.drawLine (b.getX(), b.getY(), b.getRight(), b.getBottom(), 1.8f);
                            gg.drawLine (b.getX(), b.getBottom(), b.getRight(), b.getY(), 1.8f);
                        });
            break;
        case Id::clipLed:
            // The clipping LED is a bare lamp with no button face, lit only in frame 1.
            lamp (g, area.getCentre(), 4.6f, colours::red, frame == 1);
            break;
        case Id::okButton:
        case Id::cancelButton:
        case Id::saveButton:
        case Id::loadButton:
        case Id::newFolderButton:
        {
            // Labels are chosen by id. Any id that reaches here and is not OK, cancel, save or
            // load gets "NEW FOLDER".
            const char* text = id == Id::okButton ? "OK" : id == Id::cancelButton ? "CANCEL"
                                                       : id == Id::saveButton     ? "SAVE"
                                                       : id == Id::loadButton     ? "LOAD"
                                                                                  : "NEW FOLDER";
            // Dialog buttons use a larger corner (5), a lighter base and a larger text height (12)
            // than the panel buttons, and are inset by 1.
            buttonFace (g, area.reduced (1.0f), 5.0f, frame == 1, juce::Colour (0xff35373b));
            caption (g, c.fonts, text, area.reduced (6.0f, 4.0f).translated (0.0f, frame == 1 ? 0.5f : 0.0f), 12.0f, frame == 1 ? colours::amber : colours::cream);
            break;
        }
        // Ids not handled here are left unpainted, so their frames stay transparent.
        default:
            break;
    }
}

//==================================================================================================
// Knobs, switches, meters, scales

void paintKnob (Id id, int frame, const Canvas& c)
{
    const auto area = frameArea (id);
    const auto& e = entry (id);
    // The small knob and the gate knob have their own kinds; every other knob id sent here is
    // drawn as a large knob.
    const auto kind = id == Id::smallKnob ? KnobKind::small : id == Id::gateKnob ? KnobKind::tiny
                                                                                 : KnobKind::large;
    // Large knobs sit a little above the middle of their 50-pixel cell so that the shadow fits.
    const auto knobArea = kind == KnobKind::large ? area.withHeight (48.0f) : area;
    // knobAngle spreads the entry's frames over 300 degrees, so frame 0 is the far anticlockwise
    // stop and the last frame is the far clockwise stop.
    knob (c.g, knobArea, kind, knobAngle (frame, e.frames));
}

void paintVerticalSwitch (Id id, int frame, const Canvas& c)
{
    const auto area = frameArea (id);
    const int states = entry (id).frames;
    auto& g = c.g;
    // The slot is 5 pixels wide, centred, and 2 pixels shorter than the frame.
    const auto slot = area.withSizeKeepingCentre (5.0f, area.getHeight() - 2.0f);
    recessedField (g, slot, 2.5f);
    const float lever = 9.0f;
    const float travel = area.getHeight() - lever - 2.0f;
    // The lever moves from y 1 at frame 0 to the bottom at the last frame, and needs at least two
    // frames. For a 40-pixel frame with three states, travel is 29, so y is 1, 15.5 and 30.
    const float y = 1.0f + travel * static_cast<float> (frame) / static_cast<float> (states - 1);
    const R cap (1.0f, y, area.getWidth() - 2.0f, lever);
    softShadow (g, cap.getCentre(), 4.5f, 0.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff7f5ef), 0.0f, cap.getY(), juce::Colour (0xff77746d), 0.0f, cap.getBottom(), false));
    g.fillRoundedRectangle (cap, 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // Three thin dark ridges 3, 5 and 7 pixels into the 9-pixel lever act as its grip.
    for (float ry : { 3.0f, 5.0f, 7.0f })
        g.drawLine (cap.getX() + 2.0f, cap.getY() + ry, cap.getRight() - 2.0f, cap.getY() + ry, 0.6f);
}

void paintMeter (const Canvas& c, int frame)
{
    auto& g = c.g;
    // The input meter has a fixed 46 by 16 size, whatever the entry says.
    const R area (0.0f, 0.0f, 46.0f, 16.0f);
    recessedField (g, area.reduced (0.5f), 2.5f, juce::Colour (0xff070808));
    const int segments = 9;
    const float gap = 1.0f;
    // Segment width: (46 − 6 − 8 gaps) / 9 = 32 / 9, about 3.56 pixels, so the nine segments fill
    // the field between 3-pixel margins.
    const float w = (area.getWidth() - 6.0f - gap * (segments - 1)) / segments;
    for (int i = 0; i < segments; ++i)
    {
        // Segments 0 to 5 are green, 6 and 7 amber and 8 red.
        const auto colour = i < 6 ? colours::green : i < 8 ? colours::amber
                                                           : colours::red;
        const R seg (3.0f + static_cast<float> (i) * (w + gap), 4.0f, w, 8.0f);
        // The frame number is the count of lit segments: frame 0 lights none and frame 9 lights
        // all nine.
        const bool on = i < frame;
        if (on)
        {
            // A lit segment first gets a soft glow 0.8 pixels wider than itself.
            g.setColour (colour.withAlpha (0.35f));
            g.fillRoundedRectangle (seg.expanded (0.8f), 1.5f);
        }
        // Lit segments run from brighter to full colour; unlit ones use much darker versions of
        // the same colour, so each segment's hue still shows when off.
        g.setGradientFill (juce::ColourGradient (on ? colour.brighter (0.5f) : colour.darker (2.5f), 0.0f, seg.getY(), on ? colour : colour.darker (3.0f), 0.0f, seg.getBottom(), false));
        g.fillRoundedRectangle (seg, 1.0f);
    }
}

void scaleTrack (const Canvas& c, R track, const juce::String& left, const juce::String& middle, const juce::String& right)
{
    auto& g = c.g;
    // The groove is drawn 4 pixels below the top of the track, with a faint lit line just beneath
    // it.
    const float grooveY = track.getY() + 4.0f;
    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.fillRoundedRectangle (R (track.getX() + 3.0f, grooveY - 1.0f, track.getWidth() - 6.0f, 2.5f), 1.2f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.fillRect (R (track.getX() + 3.0f, grooveY + 1.5f, track.getWidth() - 6.0f, 0.6f));
    g.setColour (colours::caption.withAlpha (0.55f));
    // Eleven ticks mark 0 to 10. Ticks 0, 5 and 10 are longer (3 pixels against 1.8), marking the
    // ends and the middle.
    for (int i = 0; i <= 10; ++i)
    {
        // The ticks span from 5 pixels inside the left edge to 5 pixels inside the right edge.
        const float x = track.getX() + 5.0f + (track.getWidth() - 10.0f) * static_cast<float> (i) / 10.0f;
        g.fillRect (R (x - 0.3f, grooveY + 3.0f, 0.6f, i % 5 == 0 ? 3.0f : 1.8f));
    }
    // All three labels share one area: the left one is left-justified, the middle one centred and
    // the right one right-justified.
    const R labels (track.getX() + 1.0f, track.getY() + 10.0f, track.getWidth() - 2.0f, 10.0f);
    caption (g, c.fonts, left, labels, 7.5f, colours::caption, juce::Justification::centredLeft);
    caption (g, c.fonts, middle, labels, 7.5f, colours::caption, juce::Justification::centred);
    caption (g, c.fonts, right, labels, 7.5f, colours::caption, juce::Justification::centredRight);
}

void darkStrip (const Canvas& c, R area)
{
    // A dark full-size fill with a lighter gradient inset by 0.5 leaves a thin dark outline around
    // the strip.
    c.g.setColour (juce::Colours::black.withAlpha (0.55f));
    c.g.fillRoundedRectangle (area, 3.0f);
    c.g.setGradientFill (juce::ColourGradient (juce::Colour (0xff27282b), 0.0f, area.getY(), juce::Colour (0xff151618), 0.0f, area.getBottom(), false));
    c.g.fillRoundedRectangle (area.reduced (0.5f), 2.5f);
    c.g.setColour (juce::Colours::white.withAlpha (0.09f));
    // The faint line one pixel below the top, inset by 3 at each end, is the strip's lit edge.
    c.g.drawLine (area.getX() + 3.0f, area.getY() + 1.0f, area.getRight() - 3.0f, area.getY() + 1.0f, 0.6f);
}

void paintSliderHandle (const Canvas& c)
{
    auto& g = c.g;
    // The handle is 10 by 8. A dark rounded outline surrounds a light gradient cap, and an ink
    // line at x 4.5 to 5.5 marks the centre.
    const R area (0.0f, 0.0f, 10.0f, 8.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRoundedRectangle (area, 2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffaf8f2), 0.0f, 0.5f, juce::Colour (0xff88857d), 0.0f, 7.5f, false));
    g.fillRoundedRectangle (area.reduced (0.6f), 1.6f);
    g.setColour (colours::ink);
    g.fillRect (R (4.5f, 1.5f, 1.0f, 5.0f));
}

//==================================================================================================
// Dialogs

void dialogFrame (const Canvas& c, R area, bool light)
{
    // The outer area is filled opaque black first. The rounded inner panel, inset by 2, then
    // leaves black corners and a black border.
    auto& g = c.g;
    g.setColour (juce::Colour (0xff0b0b0c));
    g.fillRect (area);
    const auto inner = area.reduced (2.0f);
    // Light dialogs get cream metal with brushed grain; dark ones get gunmetal with tolex grain at
    // a lower strength.
    if (light)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff3eee2), 0.0f, inner.getY(), juce::Colour (0xffd3cbb8), 0.0f, inner.getBottom(), false));
        g.fillRoundedRectangle (inner, 6.0f);
        texture (g, c.scale, rounded (inner, 6.0f), Texture::brushedMetal, 0.07f);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff34363a), 0.0f, inner.getY(), juce::Colour (0xff1a1b1d), 0.0f, inner.getBottom(), false));
        g.fillRoundedRectangle (inner, 6.0f);
        texture (g, c.scale, rounded (inner, 6.0f), Texture::tolex, 0.10f);
    }
    // A 1-pixel rim in white, strong on light panels and faint on dark ones.
    g.setColour (juce::Colours::white.withAlpha (light ? 0.8f : 0.15f));
    g.drawRoundedRectangle (inner.reduced (0.5f), 6.0f, 1.0f);
    g.setColour (colours::amber.withAlpha (0.9f));
    // The amber stripe sits 3 pixels below the inner top and 12 pixels in from each side.
    g.fillRect (R (inner.getX() + 12.0f, inner.getY() + 3.0f, inner.getWidth() - 24.0f, 1.5f));
}

void paintDialogBackground (const Canvas& c) { dialogFrame (c, { 0.0f, 0.0f, 486.0f, 200.0f }, true); }

void paintBrowserBackground (const Canvas& c)
{
    auto& g = c.g;
    dialogFrame (c, { 0.0f, 0.0f, 640.0f, 480.0f }, false);
    // The large recessed field inside the dark frame sits 14 pixels in from the sides, with room
    // above it for the title and below it for the word mark.
    recessedField (g, { 14.0f, 46.0f, 612.0f, 368.0f }, 4.0f, juce::Colour (0xff111214));
    wordMark (c, { 18.0f, 452.0f, 70.0f, 11.0f }, colours::caption.withAlpha (0.6f));
}

void paintTitle (const Canvas& c, const juce::String& text)
{
    // A title fitted into a 100 by 20 frame. Longer titles are shrunk by caption() to fit the
    // width.
    caption (c.g, c.fonts, text, { 0.0f, 0.0f, 100.0f, 20.0f }, 12.0f, colours::cream);
}

void paintWarningIcon (const Canvas& c)
{
    auto& g = c.g;
    juce::Path tri;
    // A triangle with its corners rounded by 4, so the warning sign has soft tips.
    tri.addTriangle (25.0f, 4.0f, 47.0f, 45.0f, 3.0f, 45.0f);
    const auto shape = tri.createPathWithRoundedCorners (4.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // The shadow is the same shape offset by (1, 2), drawn before the yellow fill.
    g.fillPath (shape, juce::AffineTransform::translation (1.0f, 2.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffd25a), 25.0f, 4.0f, juce::Colour (0xffe89a14), 25.0f, 46.0f, false));
    g.fillPath (shape);
    g.setColour (juce::Colour (0xff5a3a06));
    g.strokePath (shape, juce::PathStrokeType (1.2f));
    g.setColour (colours::ink);
    // The exclamation mark: a rounded bar from y 16 to 33 and a dot centred at y 38.5.
    g.fillRoundedRectangle (R (22.5f, 16.0f, 5.0f, 17.0f), 2.4f);
    g.fillEllipse (R (5.6f, 5.6f).withCentre ({ 25.0f, 38.5f }));
}

void paintSadIcon (const Canvas& c)
{
    auto& g = c.g;
    const R face (4.0f, 4.0f, 42.0f, 42.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillEllipse (face.translated (1.0f, 2.0f));
    // A radial gradient centred at (18, 14), up and left of the face's centre, lights the face
    // from the upper left.
    juce::ColourGradient fill (juce::Colour (0xffc9d3dc), 18.0f, 14.0f, juce::Colour (0xff6e7e8c), 40.0f, 44.0f, true);
    g.setGradientFill (fill);
    g.fillEllipse (face);
    g.setColour (juce::Colour (0xff26303a));
    g.drawEllipse (face, 1.4f);
    g.fillEllipse (R (4.6f, 5.6f).withCentre ({ 18.0f, 20.0f }));
    g.fillEllipse (R (4.6f, 5.6f).withCentre ({ 32.0f, 20.0f }));
    juce::Path mouth;
    // An arc centred at y 40, near the bottom of the face, covering −1.1 to 1.1 radians from
    // twelve o'clock. It is the upper part of an ellipse, so it curves down at both ends into a
    // frown.
    mouth.addCentredArc (25.0f, 40.0f, 10.0f, 7.0f, 0.0f, -1.1f, 1.1f, true);
    g.strokePath (mouth, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void paintAboutPanel (const Canvas& c)
{
    auto& g = c.g;
    // The about panel is a 460 by 381 light dialog, with everything below placed at fixed
    // positions inside it.
    dialogFrame (c, { 0.0f, 0.0f, 460.0f, 381.0f }, true);
    wordMark (c, { 22.0f, 20.0f, 120.0f, 16.0f }, colours::ink);
    caption (g, c.fonts, "TUBENWERK SARVANE", { 22.0f, 48.0f, 420.0f, 30.0f }, 26.0f, colours::ink, juce::Justification::centredLeft);
    caption (g, c.fonts, "Guitar amplifier and cabinet simulator", { 22.0f, 78.0f, 420.0f, 18.0f }, 12.0f, juce::Colour (0xff5b544a), juce::Justification::centredLeft, false);
    caption (g, c.fonts, "Version", { 22.0f, 105.0f, 64.0f, 16.0f }, 11.0f, juce::Colour (0xff5b544a), juce::Justification::centredLeft);
    g.setColour (colours::ink.withAlpha (0.25f));
    g.drawLine (22.0f, 132.0f, 438.0f, 132.0f, 0.8f);
    const char* lines[] = {
        "Three amplifier models, each with a clean and a drive channel",
        "Noise gate, tremolo with tempo sync and a two-spring reverb",
        "Two miked cabinets from 480 stored impulse responses",
        "Your own impulse responses from WAV files",
        "Channels A and B in every program, for comparing two sounds",
    };
    // Five lines start at y 146, 22 pixels apart. Each bullet is centred 7 pixels below the top of
    // its line.
    float y = 146.0f;
    for (const auto* line : lines)
    {
        g.setColour (colours::amber);
        g.fillEllipse (R (4.0f, 4.0f).withCentre ({ 27.0f, y + 7.0f }));
        caption (g, c.fonts, line, { 36.0f, y, 404.0f, 14.0f }, 11.0f, colours::ink, juce::Justification::centredLeft, false);
        y += 22.0f;
    }
    // A small picture of the front panel: plate, knobs and grille.
    const R panel (22.0f, 266.0f, 416.0f, 84.0f);
    // A small picture of the front panel: a tolex block, a strip of plate with knobs and a
    // cloth-coloured field below.
    g.setColour (colours::tolex);
    g.fillRoundedRectangle (panel, 6.0f);
    g.setGradientFill (juce::ColourGradient (colours::plateLight, 0.0f, panel.getY() + 8.0f, colours::plateDark, 0.0f, panel.getY() + 30.0f, false));
    g.fillRoundedRectangle (R (panel.getX() + 8.0f, panel.getY() + 8.0f, panel.getWidth() - 16.0f, 24.0f), 3.0f);
    // Nine small knobs, 36 pixels apart from x 92. They show frames 20, 27 and so on up to 76 of
    // 101, so each pointer turns a little further than the one before.
    for (int i = 0; i < 9; ++i)
        knob (g, R (30.0f, 30.0f).withCentre ({ panel.getX() + 70.0f + static_cast<float> (i) * 36.0f, panel.getY() + 20.0f }).reduced (3.0f), KnobKind::small, knobAngle (i * 7 + 20, 101));
    g.setColour (juce::Colour (0xff4a3c31));
    g.fillRoundedRectangle (R (panel.getX() + 8.0f, panel.getY() + 38.0f, panel.getWidth() - 16.0f, 40.0f), 3.0f);
    // The closing line contains a non-ASCII character, hence fromUTF8.
    caption (g, c.fonts, juce::String::fromUTF8 ("\xc2\xa9 Ostrel. All rights reserved."), { 22.0f, 356.0f, 416.0f, 14.0f }, 9.0f, juce::Colour (0xff5b544a), juce::Justification::centredLeft, false);
}

void paintCloseButton (const Canvas& c)
{
    auto& g = c.g;
    // A 15 by 15 round button with a cream cross drawn 4.5 pixels in from each edge.
    const R area (0.0f, 0.0f, 15.0f, 15.0f);
    g.setColour (juce::Colour (0xff3a3631));
    g.fillEllipse (area.reduced (0.5f));
    g.setColour (colours::cream);
    g.drawLine (4.5f, 4.5f, 10.5f, 10.5f, 1.6f);
    g.drawLine (4.5f, 10.5f, 10.5f, 4.5f, 1.6f);
}

} // namespace

// Paints one frame of one image into the canvas; every image is drawn through here.
void paintFrame (Id id, int frame, const Canvas& c)
{
    // Microphone strips are checked before the switch, so none of them can fall through to
    // paintTwoState.
    if (isMicrophoneStrip (id))
    {
        paintMicrophoneFrame (id, frame, c);
        return;
    }

    switch (id)
    {
        case Id::background:
            paintBackground (c);
            break;
        case Id::topBar:
            paintTopBar (c);
            break;
        case Id::bottomBar:
            paintBottomBar (c);
            break;
        case Id::smallKnob:
        case Id::gateKnob:
        case Id::gainKnob:
        case Id::bassKnob:
        case Id::middleKnob:
        case Id::trebleKnob:
        case Id::presenceKnob:
        case Id::masterKnob:
        case Id::speedKnob:
        case Id::depthKnob:
        case Id::reverbKnob:
            paintKnob (id, frame, c);
            break;
        case Id::inputMeter:
            paintMeter (c, frame);
            break;
        case Id::modelSwitch:
        case Id::channelSwitch:
            paintVerticalSwitch (id, frame, c);
            break;
        // The dark strips are drawn at fixed sizes: 240 by 21 for the menu and the volume/pan
        // pairs, and 292 by 21 for the mix scale.
        case Id::menuStrip:
            darkStrip (c, { 0.0f, 0.0f, 240.0f, 21.0f });
            break;
        case Id::mixScale:
            darkStrip (c, { 0.0f, 0.0f, 292.0f, 21.0f });
            scaleTrack (c, { 0.0f, 0.0f, 292.0f, 21.0f }, "A", "MIX", "B");
            break;
        // The two volume/pan strips are mirror images: the left one has volume then pan, and the
        // right one has pan then volume. The second track's start and width differ by one pixel
        // between them.
        case Id::volPanLeft:
            darkStrip (c, { 0.0f, 0.0f, 240.0f, 21.0f });
            scaleTrack (c, { 0.0f, 0.0f, 116.0f, 21.0f }, "0", "VOL", "10");
            scaleTrack (c, { 125.0f, 0.0f, 115.0f, 21.0f }, "L", "PAN", "R");
            break;
        case Id::volPanRight:
            darkStrip (c, { 0.0f, 0.0f, 240.0f, 21.0f });
            scaleTrack (c, { 0.0f, 0.0f, 116.0f, 21.0f }, "L", "PAN", "R");
            scaleTrack (c, { 124.0f, 0.0f, 116.0f, 21.0f }, "0", "VOL", "10");
            break;
        case Id::sliderHandle:
            paintSliderHandle (c);
            break;
        case Id::cabMicCaption:
            darkStrip (c, { 0.0f, 0.0f, 28.0f, 35.0f });
            // Two stacked labels on a 28 by 35 strip, split by a thin amber rule at y 17.
            caption (c.g, c.fonts, "CAB", { 1.0f, 3.0f, 26.0f, 13.0f }, 8.5f, colours::caption);
            c.g.setColour (colours::amber.withAlpha (0.8f));
            c.g.fillRect (R (5.0f, 17.0f, 18.0f, 0.8f));
            caption (c.g, c.fonts, "MIC", { 1.0f, 19.0f, 26.0f, 13.0f }, 8.5f, colours::caption);
            break;
        case Id::dialogBackground:
            paintDialogBackground (c);
            break;
        case Id::browserBackground:
            paintBrowserBackground (c);
            break;
        case Id::savePresetTitle:
            paintTitle (c, "SAVE PRESET");
            break;
        case Id::loadIrTitle:
            paintTitle (c, "LOAD IR");
            break;
        case Id::warningIcon:
            paintWarningIcon (c);
            break;
        case Id::sadIcon:
            paintSadIcon (c);
            break;
        case Id::aboutPanel:
            paintAboutPanel (c);
            break;
        case Id::closeButton:
            paintCloseButton (c);
            break;
        default:
            // Every id not named above is treated as a two-state control.
            paintTwoState (id, frame, c);
            break;
    }
}

} // namespace sarvane::artwork
