#pragma once

#include <algorithm>
#include <cmath>

namespace sarvane
{

/** The 25 ms dry/processed crossfade that switches an effect block on and off without a click.

    The owning block keeps one of these, forwards its on control to setOnControl and starts the
    fade from its update. While the fade runs, each output sample is (1 − mix)·dry + mix·processed,
    with dry the sample as it entered the block; mix moves linearly to 0 or 1 in fadeLength samples.
    When a fade to 0 has finished, the block stops processing altogether (isActive is false) and its
    buffers pass untouched. The first start after construction or restart switches at once.

    Threads: setSampleRate and restart while playback is prepared; everything else on the audio
    thread (the owner's update at block start and its processing). */
class OnOffFade final
{
public:
    /** fadeLength = ⌊0.025·fs⌋ samples. */
    void setSampleRate (float rateHz) noexcept
    {
        fadeLength = std::max (1, static_cast<int> (std::floor (0.025 * static_cast<double> (rateHz))));
        fadeLengthD = static_cast<double> (fadeLength);
    }

    /** Arms the switch without a fade for the next start; the on/off target is kept. */
    void restart() noexcept
    {
        firstUpdate = true;
        fadeCount = 0;
        mix = 0.0;
        fadeStep = 0.0;
    }

    /** The block's on control: any value above 0 means on. Switching on enables processing at
        once, so that the fade-in that the next start begins has something to fade to. */
    void setOnControl (float value) noexcept
    {
        if (value > 0.0f)
        {
            active = true;
            targetOn = 1.0;
        }
        else
        {
            targetOn = 0.0;
        }
    }

    bool wantsOn() const noexcept { return targetOn > 0.5; }

    /** Starts the fade towards the target (or jumps to it on the first start). */
    void start() noexcept
    {
        if (firstUpdate)
        {
            firstUpdate = false;
            mix = targetOn;
            active = targetOn > 0.5;
        }
        fadeCount = 0;
        fading = true;
        fadeStep = (targetOn - mix) / fadeLengthD;
    }

    /** False once switched off and faded out: the block then leaves its buffers untouched. */
    bool isActive() const noexcept { return active; }
    bool isFading() const noexcept { return fading; }
    double mixAmount() const noexcept { return mix; }
    int lengthInSamples() const noexcept { return fadeLength; }

    /** One output sample from the dry input and the processed sample; advances the fade. */
    double apply (double dry, double processed) noexcept
    {
        if (!fading)
            return processed;
        advance();
        return blend (dry, processed, mix);
    }

    /** Advances the fade by one sample and returns the mix for that sample. Only while fading. */
    double nextMix() noexcept
    {
        advance();
        return mix;
    }

    /** (1 − mix)·dry + mix·processed. */
    static double blend (double dry, double processed, double mixAmount) noexcept
    {
        return (1.0 - mixAmount) * dry + mixAmount * processed;
    }

    /** To be called after a block's last sample: a finished fade ends here, and a finished fade-out
        stops processing. */
    void endBlock() noexcept
    {
        if (!fading || fadeCount < fadeLength)
            return;
        if (mix == 1.0)
            fading = false;
        else if (mix == 0.0)
        {
            fading = false;
            active = false;
        }
    }

private:
    void advance() noexcept
    {
        if (fadeCount < fadeLength)
        {
            ++fadeCount;
            mix += fadeStep;
            // Summing fadeLength steps leaves a rounding residue of up to ~1e-13; land on the target
            // exactly so that a finished fade-out really stops (and passes audio bit for bit).
            if (fadeCount == fadeLength)
                mix = targetOn;
        }
        if (mix >= 0.999999999999999)
        {
            mix = 1.0;
            fadeCount = fadeLength;
        }
        else if (mix <= 1.0e-15)
        {
            mix = 0.0;
            fadeCount = fadeLength;
        }
    }

    int fadeLength = 220;
    double fadeLengthD = 220.0;
    double mix = 0.0;      ///< 0 = dry, 1 = processed
    double targetOn = 0.0; ///< 1 or 0
    double fadeStep = 0.0;
    bool fading = false;
    int fadeCount = 0;
    bool firstUpdate = true;
    bool active = false;
};

} // namespace sarvane
