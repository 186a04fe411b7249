// The image-drawn controls, drawn into images and driven by synthesized mouse events. Their
// filmstrips are made here: every frame one flat colour that names its index, and the picture at
// twice the size marked apart, so a pixel of a snapshot tells which frame of which picture drew.
#include <editor/Ostrel2StateButton.h>
#include <editor/Ostrel2StateKickButton.h>
#include <editor/OstrelFxSpeedKnob.h>
#include <editor/OstrelHorizontalSlider.h>
#include <editor/OstrelImage.h>
#include <editor/OstrelKnob.h>
#include <editor/OstrelMicSlider.h>
#include <editor/OstrelVerticalSwitch.h>
#include <effects/Tremolo.h>
#include <plugin/ParameterTable.h>

#include <tests/support/SyntheticMouse.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using sarvane::ArtworkImage;
using sarvane::testing::mouseEvent;

constexpr std::uint8_t doubleSizeMark = 200;

juce::Colour frameColour (int frame, bool doubleSize)
{
    return juce::Colour (static_cast<std::uint8_t> (frame), static_cast<std::uint8_t> (255 - frame), doubleSize ? doubleSizeMark : 0);
}

juce::Image strip (int width, int frameHeight, int frames, int scale)
{
    juce::Image image (juce::Image::ARGB, width * scale, frameHeight * frames * scale, true);
    juce::Graphics g (image);
    for (int f = 0; f < frames; ++f)
    {
        g.setColour (frameColour (f, scale == 2));
        g.fillRect (0, f * frameHeight * scale, width * scale, frameHeight * scale);
    }
    return image;
}

ArtworkImage testStrip (int width, int frameHeight, int frames) { return ArtworkImage (strip (width, frameHeight, frames, 1), strip (width, frameHeight, frames, 2)); }

struct Drawn
{
    int frame = -1; // -1: nothing drawn there
    bool doubleSize = false;
};

/** Which frame of which picture covers the logical point (x, y) when the component is drawn at
    `scale` physical pixels per logical pixel. */
Drawn drawnAt (juce::Component& c, int x, int y, float scale = 1.0f)
{
    const auto snapshot = c.createComponentSnapshot (c.getLocalBounds(), true, scale);
    const auto pixel = snapshot.getPixelAt (juce::roundToInt (static_cast<float> (x) * scale), juce::roundToInt (static_cast<float> (y) * scale));
    if (pixel.getAlpha() != 255)
        return {};
    return { pixel.getRed(), pixel.getBlue() == doubleSizeMark };
}

} // namespace

TEST (OstrelKnobTest, DrawsTheFrameOfItsValueScaledIntoItsBounds)
{
    OstrelKnob knob;
    knob.setBounds (0, 0, 48, 50);
    knob.setFilmstrip (testStrip (24, 25, 101), 101); // drawn at twice its size into the bounds
    const std::pair<double, int> cases[] = { { 0.0, 0 }, { 0.004, 1 }, { 0.5, 50 }, { 1.0, 100 } };
    for (const auto& [value, frame] : cases)
    {
        knob.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (drawnAt (knob, 45, 47).frame, frame) << value;
        EXPECT_EQ (drawnAt (knob, 2, 2).frame, frame) << value;
    }
}

TEST (OstrelKnobTest, DrawsTheDoubleSizePictureOnDenseScreensOnly)
{
    OstrelKnob knob;
    knob.setBounds (0, 0, 46, 50);
    knob.setFilmstrip (testStrip (46, 50, 101), 101);
    knob.setValue (0.5, juce::dontSendNotification);
    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        const auto drawn = drawnAt (knob, 23, 25, scale);
        EXPECT_EQ (drawn.frame, 50) << scale;
        EXPECT_EQ (drawn.doubleSize, scale > 1.0f) << scale;
    }
    // A picture without a double-size version draws its logical one everywhere.
    knob.setFilmstrip (ArtworkImage (strip (46, 50, 101, 1)), 101);
    EXPECT_EQ (drawnAt (knob, 23, 25, 2.0f).frame, 50);
    EXPECT_FALSE (drawnAt (knob, 23, 25, 2.0f).doubleSize);
}

TEST (OstrelFxSpeedKnobTest, NamesTheNoteValueOfTheSpeed)
{
    OstrelFxSpeedKnob knob;
    EXPECT_EQ (knob.getTextFromValue (0.0), "2/1");
    EXPECT_EQ (knob.getTextFromValue (0.5), "1/8D");
    EXPECT_EQ (knob.getTextFromValue (1.0), "1/32T");
}

TEST (OstrelFxSpeedKnobTest, AValueItIsGivenNamesTheNoteTheTremoloPlaysAndTheMouseKeepsFiveDecimals)
{
    // Host values on each note's boundary and just below it: five decimals would move 1/17
    // (0.0588235…) down to 0.05882, a note lower than the tremolo plays.
    OstrelFxSpeedKnob knob;
    for (int k = 1; k <= 16; ++k)
    {
        const float boundary = static_cast<float> (k) / 17.0f;
        for (const float v : { boundary, std::nextafter (boundary, 0.0f) })
        {
            knob.setValue (v, juce::dontSendNotification);
            const auto played = sarvane::param::syncedNoteName (sarvane::noteStepForSpeed (v));
            EXPECT_EQ (knob.getTextFromValue (knob.getValue()), juce::String (played.data(), played.size())) << v;
        }
    }
    EXPECT_DOUBLE_EQ (knob.snapValue (0.1234567, juce::Slider::absoluteDrag), 0.12346);
    EXPECT_DOUBLE_EQ (knob.snapValue (1.2, juce::Slider::notDragging), 1.0);
}

TEST (OstrelVerticalSwitchTest, AClickAtEitherEndSnapsToThatStateAndShowsItsFrame)
{
    OstrelVerticalSwitch modelSwitch;
    modelSwitch.setBounds (0, 0, 13, 34);
    modelSwitch.setFilmstrip (testStrip (13, 34, 3), 3);
    struct Case
    {
        int y;
        double value;
        int frame;
    };
    for (const auto& c : { Case{ 33, 1.0, 2 }, Case{ 0, 0.0, 0 }, Case{ 17, 0.5, 1 } })
    {
        const auto click = mouseEvent (modelSwitch, { 6, c.y }, { 6, c.y });
        modelSwitch.mouseDown (click);
        modelSwitch.mouseUp (click);
        EXPECT_DOUBLE_EQ (modelSwitch.getValue(), c.value) << c.y;
        EXPECT_EQ (drawnAt (modelSwitch, 6, 17).frame, c.frame) << c.y;
    }
}

TEST (OstrelHorizontalSliderTest, DrawsItsHandleUnscaledAtTheValue)
{
    OstrelHorizontalSlider slider;
    slider.setBounds (0, 0, 292, 9);
    slider.setHandleImage (testStrip (10, 8, 1));
    slider.setValue (0.5, juce::dontSendNotification);
    EXPECT_EQ (drawnAt (slider, 141, 4).frame, 0);
    EXPECT_EQ (drawnAt (slider, 150, 7).frame, 0);
    EXPECT_EQ (drawnAt (slider, 140, 4).frame, -1);
    EXPECT_EQ (drawnAt (slider, 151, 4).frame, -1);
    EXPECT_EQ (drawnAt (slider, 141, 8).frame, -1);
}

TEST (OstrelButtonsTest, TheLowerFrameIsOnForTogglesAndHeldDownForKickButtons)
{
    Ostrel2StateButton toggle;
    toggle.setBounds (0, 0, 21, 21);
    toggle.setImage (testStrip (21, 21, 2));
    EXPECT_EQ (drawnAt (toggle, 10, 10).frame, 0);
    toggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (drawnAt (toggle, 10, 10).frame, 1);
    toggle.setState (juce::Button::buttonDown);
    toggle.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (drawnAt (toggle, 10, 10).frame, 0) << "a toggle shows its state, not the press";

    Ostrel2StateKickButton kick;
    kick.setBounds (0, 0, 14, 16);
    kick.setImage (testStrip (14, 16, 2));
    EXPECT_EQ (drawnAt (kick, 7, 8).frame, 0);
    kick.setState (juce::Button::buttonDown);
    EXPECT_EQ (drawnAt (kick, 7, 8).frame, 1);
    kick.setState (juce::Button::buttonNormal);
    EXPECT_EQ (drawnAt (kick, 7, 8).frame, 0);
    EXPECT_FALSE (kick.getToggleState());

    // Two-image mode: the down image while held; nothing without both images.
    kick.setImages (ArtworkImage (strip (15, 15, 1, 1)), ArtworkImage (strip (15, 15, 2, 1).getClippedImage ({ 0, 15, 15, 15 })));
    EXPECT_EQ (drawnAt (kick, 7, 7).frame, 0);
    kick.setState (juce::Button::buttonDown);
    EXPECT_EQ (drawnAt (kick, 7, 7).frame, 1);
    kick.setImages (ArtworkImage (strip (15, 15, 1, 1)), {});
    EXPECT_EQ (drawnAt (kick, 7, 7).frame, -1);
}

TEST (OstrelImageTest, MeterLevelsPickFramesAndLevelsBeyondTheStripDrawNothing)
{
    OstrelImage meter;
    meter.setBounds (0, 0, 43, 12);
    meter.setImage (testStrip (46, 16, 10), 10);
    const std::pair<float, int> cases[] = { { 0.05f, 1 }, { 0.0f, 0 }, { 1.0f, 9 }, { 0.55f, 5 } };
    for (const auto& [level, frame] : cases)
    {
        meter.setLevel (level);
        EXPECT_EQ (meter.currentFrame(), frame) << level;
        EXPECT_EQ (drawnAt (meter, 21, 6).frame, frame) << level;
    }
    meter.setLevel (1.5f);
    EXPECT_EQ (drawnAt (meter, 21, 6).frame, -1);
}

namespace
{
/** The left Dynamic 57 control as the window sets it up: bounds 291 × 223, travel 210 × 120. */
void setUpMicrophone (OstrelMicSlider& mic, bool mirrored)
{
    mic.setBounds (0, 0, 291, 223);
    mic.setFilmstrip (testStrip (291, 223, 33), mirrored);
    mic.setHandleSize (81, 140);
    mic.setTravel (210, 120, 0, 0);
    mic.setX (0.0f);
    mic.setY (0.0f);
    (void)drawnAt (mic, 0, 0); // a paint places the grab rectangle
}
} // namespace

TEST (OstrelMicSliderTest, ADragMovesXAndYAndThePictureFollows)
{
    OstrelMicSlider mic;
    setUpMicrophone (mic, false);

    // Grab the handle at (40, 70) and drag 105 pixels right and 60 down.
    mic.mouseDown (mouseEvent (mic, { 40, 70 }, { 40, 70 }));
    ASSERT_TRUE (mic.isDragging());
    mic.mouseDrag (mouseEvent (mic, { 145, 130 }, { 40, 70 }));
    EXPECT_FLOAT_EQ (mic.getX(), 0.5f);
    EXPECT_FLOAT_EQ (mic.getY(), 0.5f);
    EXPECT_EQ (mic.currentFrame(), 16);

    // The picture starts at the grab rectangle: frame 16 from x = 105 on, nothing left of it.
    EXPECT_EQ (drawnAt (mic, 105, 10).frame, 16);
    EXPECT_EQ (drawnAt (mic, 104, 10).frame, -1);
    EXPECT_EQ (mic.handleBounds(), juce::Rectangle<int> (105, 60, 81, 140));

    // Past the travel both values stop at 1.
    mic.mouseDrag (mouseEvent (mic, { 600, 500 }, { 40, 70 }));
    EXPECT_FLOAT_EQ (mic.getX(), 1.0f);
    EXPECT_FLOAT_EQ (mic.getY(), 1.0f);
    EXPECT_EQ (mic.currentFrame(), 32);
    EXPECT_EQ (drawnAt (mic, 210, 0).frame, 32);
}

TEST (OstrelMicSliderTest, AMirroredPictureEndsAtTheHandlesRightEdge)
{
    OstrelMicSlider mic;
    setUpMicrophone (mic, true);
    mic.setX (0.5f);
    mic.setY (0.25f);
    // Grab rectangle at x 105 … 185; the picture ends there and starts 210 pixels further left.
    EXPECT_EQ (drawnAt (mic, 185, 5).frame, 8);
    EXPECT_EQ (drawnAt (mic, 186, 5).frame, -1);
    EXPECT_EQ (drawnAt (mic, 0, 5).frame, 8);
    EXPECT_EQ (mic.handleBounds(), juce::Rectangle<int> (105, 30, 81, 140));
}

TEST (OstrelMicSliderTest, APressOffTheHandleMovesNothingButStillAnnouncesItself)
{
    OstrelMicSlider mic;
    setUpMicrophone (mic, false);
    mic.setX (0.5f);
    (void)drawnAt (mic, 0, 0);

    // The first number of the generator equals the initial value: the first press changes nothing.
    mic.mouseDown (mouseEvent (mic, { 10, 10 }, { 10, 10 }));
    EXPECT_FALSE (mic.isDragging());
    EXPECT_EQ (mic.getValue(), 0.0);
    mic.mouseDrag (mouseEvent (mic, { 200, 100 }, { 10, 10 }));
    EXPECT_FLOAT_EQ (mic.getX(), 0.5f);
    EXPECT_FLOAT_EQ (mic.getY(), 0.0f);
    EXPECT_NE (mic.getValue(), 0.0) << "each mouse handler sets a new slider value for the listeners";

    // A double-click on the handle returns to X 0.5, Y 0.
    mic.setY (0.75f);
    (void)drawnAt (mic, 0, 0);
    mic.setX (0.1f);
    mic.mouseDoubleClick (mouseEvent (mic, { 120, 100 }, { 120, 100 }, 2));
    EXPECT_FLOAT_EQ (mic.getX(), 0.5f);
    EXPECT_FLOAT_EQ (mic.getY(), 0.0f);
}
