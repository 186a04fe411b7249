// The arithmetic by which the image-drawn controls pick their frames and positions, as tables.
#include <editor/FrameMath.h>

#include <gtest/gtest.h>

namespace frames = sarvane::frames;

// The cases require value × (frames − 1) to be rounded up: 0.004 × 100 = 0.4 must already give
// frame 1, and 0.50001 × 100 = 50.001 gives 51, not 50.
TEST (FrameMath, KnobFrames)
{
    struct Case
    {
        double value;
        int frames, expected;
    };
    const Case cases[] = {
        { 0.0, 101, 0 },
        { 0.004, 101, 1 },
        { 0.5, 101, 50 },
        { 0.50001, 101, 51 },
        { 1.0, 101, 100 },
        { 0.0, 51, 0 },
        { 0.01, 51, 1 },
        { 0.5, 51, 25 },
        { 1.0, 51, 50 },
        { 0.3, 51, 15 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (frames::knob (c.value, 0.0, 1.0, c.frames), c.expected) << c.value << " of " << c.frames;
    // The range is the slider's, not 0 … 1.
    EXPECT_EQ (frames::knob (5.0, 0.0, 10.0, 101), 50);
}

// With fromValue false the frame order is reversed, so proportion 0 of 3 states gives frame 2.
// Proportion 0.2 of 2 states gives frame 1 because 0.2 × (2 − 1) is rounded up.
TEST (FrameMath, VerticalSwitchFrames)
{
    struct Case
    {
        double proportion;
        int states;
        bool fromValue;
        int expected;
    };
    const Case cases[] = {
        { 0.0, 3, true, 0 },
        { 0.5, 3, true, 1 },
        { 1.0, 3, true, 2 },
        { 0.0, 3, false, 2 },
        { 0.5, 3, false, 1 },
        { 1.0, 3, false, 0 },
        { 0.0, 2, true, 0 },
        { 1.0, 2, true, 1 },
        { 0.2, 2, true, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (frames::verticalSwitch (c.proportion, c.states, c.fromValue), c.expected) << c.proportion << " of " << c.states;
}

// Frames are level × (frames − 1) rounded up: 0.05 × 9 = 0.45 gives 1 and 0.5 × 9 = 4.5 gives 5. A
// level above 1 is not clamped, so 1.2 × 9 = 10.8 gives 11, past the last frame 9.
TEST (FrameMath, MeterAndLampFrames)
{
    struct Case
    {
        float level;
        int frames, expected;
    };
    const Case cases[] = {
        { 0.0f, 10, 0 },
        { 0.05f, 10, 1 },
        { 0.5f, 10, 5 },
        { 1.0f, 10, 9 },
        { 1.2f, 10, 11 }, // beyond the strip: nothing drawn
        { 0.0f, 2, 0 },
        { 0.001f, 2, 1 },
        { 1.0f, 2, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (frames::meter (c.level, c.frames), c.expected) << c.level << " of " << c.frames;
}

TEST (FrameMath, MicrophonePlacement)
{
    struct Case
    {
        float x, y;
        bool mirrored;
        int handleX, handleY, drawX, frame;
    };
    // The left Dynamic 57 control: travel 210 × 120, grab rectangle 81 wide, picture 291 wide.
    const Case cases[] = {
        { 0.0f, 0.0f, false, 0, 0, 0, 0 },
        { 0.5f, 0.0f, false, 105, 0, 105, 0 },
        { 1.0f, 1.0f, false, 210, 120, 210, 32 },
        { 0.0f, 0.5f, false, 0, 60, 0, 16 },
        { 0.0f, 0.01f, false, 0, 2, 0, 1 },  // ceilings: 1.2 pixels and 0.32 frames round up
        { 0.0f, 0.0f, true, 0, 0, -210, 0 }, // a mirrored picture ends at the grab rectangle's right edge
        { 1.0f, 0.25f, true, 210, 30, 0, 8 },
    };
    for (const auto& c : cases)
    {
        // The handle sits at the origin plus x × 210 or y × 120 rounded up, and the frame is y ×
        // (33 − 1) rounded up, so y 0.5 gives 16 and 0.25 gives 8. Unmirrored, the picture starts
        // at the handle; mirrored, drawX = handleX + 81 − 291, so 210 + 81 − 291 = 0.
        const auto p = frames::microphone (c.x, c.y, 210, 120, 0, 0, 81, 291, c.mirrored, 33);
        EXPECT_EQ (p.handleX, c.handleX) << c.x << ", " << c.y;
        EXPECT_EQ (p.handleY, c.handleY) << c.x << ", " << c.y;
        EXPECT_EQ (p.drawX, c.drawX) << c.x << ", " << c.y;
        EXPECT_EQ (p.frame, c.frame) << c.x << ", " << c.y;
    }
    // The origin shifts the position, not the picture's frame.
    const auto shifted = frames::microphone (0.5f, 0.5f, 210, 120, 7, 3, 81, 291, false, 33);
    // 105 + 7 = 112 and 60 + 3 = 63, while the frame stays 16 as it is at origin 0.
    EXPECT_EQ (shifted.handleX, 112);
    EXPECT_EQ (shifted.handleY, 63);
    EXPECT_EQ (shifted.frame, 16);
}

TEST (FrameMath, MicrophoneValuesKeepFiveDecimalsAndStayInRange)
{
    // fiveDecimals rounds 0.123451 up to 0.12346 at the fifth decimal. dragged turns (position −
    // origin) / travel into 0 … 1, so 300 / 210 is clamped to 1 and −20 to 0.
    EXPECT_FLOAT_EQ (frames::fiveDecimals (0.123451f), 0.12346f);
    EXPECT_FLOAT_EQ (frames::fiveDecimals (0.5f), 0.5f);
    EXPECT_FLOAT_EQ (frames::dragged (105, 0, 210), 0.5f);
    EXPECT_FLOAT_EQ (frames::dragged (300, 0, 210), 1.0f);
    EXPECT_FLOAT_EQ (frames::dragged (-20, 0, 210), 0.0f);
    EXPECT_FLOAT_EQ (frames::dragged (1, 0, 120), 0.00834f); // 1 / 120 = 0.008333… rounds up
}

TEST (FrameMath, SliderHandle)
{
    // The handle x is (track width − handle width) × proportion: 282 × 0.5 = 141, and 106 × 0.001
    // = 0.106 still moves one pixel, so this rounds up too.
    EXPECT_EQ (frames::sliderHandleX (292, 10, 0.0), 0);
    EXPECT_EQ (frames::sliderHandleX (292, 10, 0.5), 141);
    EXPECT_EQ (frames::sliderHandleX (292, 10, 1.0), 282);
    EXPECT_EQ (frames::sliderHandleX (116, 10, 0.001), 1);
}
