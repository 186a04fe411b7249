#include "effects/FxBase.h"
#include "effects/NoiseGate2.h"
#include "effects/OnOffFade.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sarvane;

namespace
{
/** A block without controls, like the impulse-response blocks. */
class NoControls final : public FxBase
{
public:
    NoControls() noexcept
        : FxBase ("no controls", {})
    {
    }
    void setParameter (int, float) noexcept override {}
    void processStereo (float*, float*, int) noexcept override {}
    void processMono (float*, int) noexcept override {}
};
} // namespace

TEST (FxBase, ParameterAccessIsBoundedAndBlocksWithoutControlsAnswerZero)
{
    NoControls none;
    EXPECT_EQ (none.getParameter (0), 0.0f);
    EXPECT_TRUE (none.getParameters().empty());
    EXPECT_STREQ (none.getName(), "no controls");

    NoiseGate2 gate;
    gate.setParameter (2, 0.25f);
    gate.setParameter (4, 0.5f); // not a gate control: ignored
    EXPECT_EQ (gate.getParameter (2), 0.25f);
    EXPECT_EQ (gate.getParameter (4), 0.0f);
    EXPECT_EQ (gate.getParameter (-1), 0.0f);
    ASSERT_EQ (gate.getParameters().size(), 4u);
    EXPECT_EQ (gate.getParameters()[2], 0.25f);
    EXPECT_EQ (gate.sampleRate, 44100.0f);
}

// With dry 0 and processed 1 the output of the fade is its mix: it must be a straight line from
// where it stands to the target in ⌊0.025·fs⌋ samples, land exactly on 0 or 1, and a fade-out must
// stop processing at the end of the block in which it finished.
TEST (OnOffFade, LinearTwentyFiveMillisecondFadesLandExactlyAndFadeOutStops)
{
    for (float rate : { 16000.0f, 22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f })
    {
        SCOPED_TRACE (rate);
        OnOffFade fade;
        fade.setSampleRate (rate);
        const int length = fade.lengthInSamples();
        EXPECT_EQ (length, static_cast<int> (std::floor (0.025 * rate)));

        fade.restart();
        fade.setOnControl (1.0f);
        fade.start(); // first start: no fade
        EXPECT_EQ (fade.apply (0.0, 1.0), 1.0);
        fade.endBlock();
        EXPECT_FALSE (fade.isFading());

        fade.setOnControl (0.0f);
        fade.start();
        for (int k = 1; k <= length; ++k)
            ASSERT_NEAR (fade.apply (0.0, 1.0), 1.0 - static_cast<double> (k) / length, 1e-12) << k;
        EXPECT_TRUE (fade.isActive()); // stops only after the block
        EXPECT_EQ (fade.apply (0.0, 1.0), 0.0);
        fade.endBlock();
        EXPECT_FALSE (fade.isActive());
        EXPECT_FALSE (fade.isFading());

        fade.setOnControl (1.0f);
        EXPECT_TRUE (fade.isActive());
        fade.start();
        for (int k = 1; k <= length; ++k)
            ASSERT_NEAR (fade.apply (0.0, 1.0), static_cast<double> (k) / length, 1e-12) << k;
        fade.endBlock();
        EXPECT_FALSE (fade.isFading());
        EXPECT_EQ (fade.mixAmount(), 1.0);
    }
}

TEST (OnOffFade, SwitchingBackMidFadeTurnsAroundFromWhereItIs)
{
    OnOffFade fade;
    fade.setSampleRate (48000.0f); // 1200 samples
    fade.setOnControl (1.0f);
    fade.start();
    fade.setOnControl (0.0f);
    fade.start();
    for (int k = 0; k < 300; ++k)
        fade.apply (0.0, 1.0);
    EXPECT_NEAR (fade.mixAmount(), 0.75, 1e-12);
    fade.setOnControl (1.0f);
    fade.start();
    EXPECT_NEAR (fade.apply (0.0, 1.0), 0.75 + 0.25 / 1200.0, 1e-12);
    for (int k = 1; k < 1200; ++k)
        fade.apply (0.0, 1.0);
    fade.endBlock();
    EXPECT_EQ (fade.mixAmount(), 1.0);
    EXPECT_FALSE (fade.isFading());
}
