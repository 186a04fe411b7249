// The renderer as a re-amping tool: the oversampled amplifier stage, batches and level reports.
#include <Batch.h>
#include <DemoSignal.h>
#include <Renderer.h>
#include <SignalReport.h>
#include <plugin/ParameterTable.h>
#include <plugin/PluginProcessor.h>
#include <tests/support/TemporaryFolder.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace sarvane;
namespace param = sarvane::param;

namespace
{
constexpr double rate = 48000.0;

juce::AudioBuffer<float> monoBuffer (const std::vector<float>& samples)
{
    juce::AudioBuffer<float> buffer (1, static_cast<int> (samples.size()));
    std::copy (samples.begin(), samples.end(), buffer.getWritePointer (0));
    return buffer;
}

juce::AudioBuffer<float> sineBuffer (int length, double frequency, float amplitude)
{
    juce::AudioBuffer<float> buffer (1, length);
    for (int i = 0; i < length; ++i)
        buffer.setSample (0, i, amplitude * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate)));
    return buffer;
}

/** Renders `input` through a fresh processor with `settings` (index, value). */
juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, const std::vector<std::pair<int, float>>& settings, int oversample, int blockSize = 512)
{
    TubenwerkSarvaneAudioProcessor processor;
    for (const auto& [index, value] : settings)
        processor.setParameterNotifyingHost (index, value);
    juce::AudioBuffer<float> output;
    EXPECT_EQ (renderAudio (processor, input, rate, blockSize, oversample, output), "");
    return output;
}

/** Energy of a − b relative to the energy of b, in dB, over both channels. */
double differenceDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double difference = 0.0;
    double reference = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const double d = static_cast<double> (a.getSample (ch, i)) - b.getSample (ch, i);
            difference += d * d;
            reference += static_cast<double> (b.getSample (ch, i)) * b.getSample (ch, i);
        }
    return 10.0 * std::log10 (std::max (difference, 1e-300) / reference);
}

/** The C model's drive channel turned up, the effects off (the spring's modulation is no harmonic
    of anything); the default cabinets. */
const std::vector<std::pair<int, float>> cDrive{ { param::ampType, 1.0f }, { param::ampChannel, 1.0f }, { param::ampGain, 0.9f }, { param::fxOn, 0.0f } };
} // namespace

TEST (Reamping, WithoutOversamplingTheRendererIsThePlugInBitForBit)
{
    // A host's loop, written out here, against the renderer at the default factor.
    const auto riff = monoBuffer (makeDemoRiff (rate));
    const int block = 300;
    TubenwerkSarvaneAudioProcessor host;
    for (const auto& [index, value] : cDrive)
        host.setParameterNotifyingHost (index, value);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (host.setBusesLayout (layout));
    host.prepareToPlay (rate, block);
    juce::AudioBuffer<float> played (2, riff.getNumSamples());
    juce::MidiBuffer midi;
    for (int start = 0; start < riff.getNumSamples(); start += block)
    {
        const int n = std::min (block, riff.getNumSamples() - start);
        juce::AudioBuffer<float> buffer (2, n);
        buffer.clear();
        buffer.copyFrom (0, 0, riff, 0, start, n);
        host.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            played.copyFrom (ch, start, buffer, ch, 0, n);
    }

    const auto rendered = render (riff, cDrive, 1, block);
    ASSERT_EQ (rendered.getNumSamples(), played.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (rendered.getReadPointer (ch), played.getReadPointer (ch), sizeof (float) * static_cast<size_t> (played.getNumSamples())), 0) << ch;
}

TEST (Reamping, ALinearChainSoundsTheSameAtEveryFactorAndStaysAligned)
{
    // A pulse of Gaussian shape (σ = 4 samples: 120 dB down at 19 kHz, inside every converter's
    // flat pass band) through the chain with the amplifier, gate, effects and limiter off and the
    // default cabinets on: the converters must give back what they took, at the same sample.
    for (const int channels : { 1, 2 })
    {
        juce::AudioBuffer<float> pulse (channels, 6000);
        pulse.clear();
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 900; i < 1100; ++i)
                pulse.setSample (ch, i, (ch == 0 ? 0.5f : -0.25f) * static_cast<float> (std::exp (-0.5 * std::pow ((i - 1000) / 4.0, 2.0))));
        const std::vector<std::pair<int, float>> linear{ { param::ampOn, 0.0f }, { param::gateOn, 0.0f }, { param::fxOn, 0.0f }, { param::limiterOn, 0.0f }, { param::inChannel, channels == 2 ? 1.0f : 0.0f } };
        const auto reference = render (pulse, linear, 1);
        for (const int factor : { 2, 4, 8, 16 })
        {
            const auto oversampled = render (pulse, linear, factor);
            ASSERT_EQ (oversampled.getNumSamples(), reference.getNumSamples());
            EXPECT_LT (differenceDb (oversampled, reference), -100.0) << channels << " channels, factor " << factor;
        }
    }
}

TEST (Reamping, FoldedEnergyFallsAsTheFactorGrows)
{
    // A high note driven hard: its harmonics reach far past the Nyquist frequency at the plain
    // rate and fold back between the harmonics; each doubling of the amplifier's rate takes more
    // of them out of the audio band.
    const double note = 2637.0;
    const auto sine = sineBuffer (48000, note, 0.3f);
    double previous = 0.0;
    for (const int factor : { 1, 2, 4, 8, 16 })
    {
        const auto out = render (sine, cDrive, factor);
        const double folded = nonHarmonicEnergyDb (out.getReadPointer (0) + 12000, 32768, rate, note, 20.0, 20000.0);
        if (factor > 1)
        {
            EXPECT_LT (folded, previous - 4.0) << "factor " << factor;
        }
        previous = folded;
    }
}

TEST (Reamping, AtEightTimesTheRateTheCDriveFoldsLessThanSixtyDecibelsDown)
{
    // With its plain curves the C model's drive channel left −45 dB of folded energy here (a
    // 0.3 sine at 659 Hz, 20 Hz to 5 kHz, the default cabinets); the oversampled amplifier runs
    // its hardest tanh anti-aliased, and keeps less than −60 dB at both notes.
    for (const double note : { 659.0, 1230.0 })
    {
        const auto out = render (sineBuffer (72000, note, 0.3f), cDrive, 8);
        const double folded = nonHarmonicEnergyDb (out.getReadPointer (0) + 24000, 32768, rate, note, 20.0, 5000.0);
        EXPECT_LT (folded, -60.0) << note;
    }
}

TEST (Reamping, TheReportMeasuresAKnownSignal)
{
    // Four samples at or beyond full scale, one just below, on the second of two channels.
    juce::AudioBuffer<float> audio (2, 4800);
    audio.clear();
    for (const int i : { 100, 200, 300 })
        audio.setSample (1, i, 1.0f);
    audio.setSample (1, 400, -1.5f);
    audio.setSample (1, 500, 0.999f);
    const auto spikes = measureSignal (audio, rate);
    EXPECT_DOUBLE_EQ (spikes.peak, 1.5);
    EXPECT_EQ (spikes.clipped, 4);
    EXPECT_NEAR (spikes.rms, std::sqrt ((3.0 + 2.25 + 0.999 * 0.999) / (2.0 * 4800.0)), 1e-7);

    // A sine of amplitude 0.5 at a quarter of the rate, sampled 45° off its crests: the samples
    // reach 0.5/√2, the crests lie half a sample between them. Faded in and out over 10 ms, so
    // that its ends ring no higher than its crests.
    audio.clear();
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const double fade = std::min (1.0, std::min (i, audio.getNumSamples() - 1 - i) / 480.0);
        const double envelope = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * fade);
        audio.setSample (0, i, static_cast<float> (0.5 * envelope * std::sin (juce::MathConstants<double>::halfPi * i + juce::MathConstants<double>::pi / 4.0)));
    }
    const auto sine = measureSignal (audio, rate);
    EXPECT_NEAR (sine.peak, 0.5 / std::sqrt (2.0), 1e-6);
    EXPECT_NEAR (20.0 * std::log10 (sine.truePeak / 0.5), 0.0, 0.01);
    EXPECT_EQ (sine.clipped, 0);
    const auto text = reportText (sine);
    EXPECT_TRUE (text.startsWith ("peak -9.03 dBFS, true peak -6.02 dBFS, RMS -1")) << text;
    EXPECT_TRUE (text.endsWith (" dBFS, 0 clipped samples")) << text;
}

TEST (Reamping, ABatchRendersEveryGoodPairAndReportsTheRest)
{
    const sarvane::testing::TemporaryFolder dir ("sarvane-batch");
    const auto inputs = dir.folder.getChildFile ("takes");
    ASSERT_TRUE (inputs.createDirectory());
    for (const auto* name : { "riff.wav", "lick.wav" })
    {
        juce::WavAudioFormat wav;
        const auto file = inputs.getChildFile (name);
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 1, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        const auto take = sineBuffer (4800, name[0] == 'r' ? 220.0 : 330.0, 0.2f);
        writer->writeFromAudioSampleBuffer (take, 0, take.getNumSamples());
    }
    inputs.getChildFile ("broken.wav").replaceWithText ("RIFF, but not a wave");

    TubenwerkSarvaneAudioProcessor settings;
    settings.setParameterNotifyingHost (param::ampGain, 0.8f);
    const auto crunch = dir.folder.getChildFile ("crunch.osp");
    ASSERT_TRUE (settings.savePresetFile (crunch));
    const auto bad = dir.file ("bad.osp", "not a preset");
    const auto out = dir.folder.getChildFile ("out");

    juce::ChildProcess renderer;
    juce::StringArray command{ SARVANE_RENDER_EXE, "--batch" };
    command.addArray ({ inputs.getFullPathName(), "--preset", crunch.getFullPathName(), "--preset", bad.getFullPathName() });
    command.addArray ({ "--out", out.getFullPathName(), "--oversample", "2", "--report", "--no-progress" });
    ASSERT_TRUE (renderer.start (command));
    const auto text = renderer.readAllProcessOutput();
    ASSERT_TRUE (renderer.waitForProcessToFinish (120000));
    EXPECT_EQ (renderer.getExitCode(), 1u) << text;

    // Two good inputs with the good preset; the broken input and the bad preset fail with their
    // names and leave nothing behind.
    juce::StringArray written;
    for (const auto& entry : juce::RangedDirectoryIterator (out, false, "*"))
        written.add (entry.getFile().getFileName());
    written.sort (false);
    EXPECT_EQ (written.joinIntoString (" "), "lick__crunch.wav riff__crunch.wav") << text;
    EXPECT_TRUE (text.contains ("broken.wav with crunch.osp: cannot read audio")) << text;
    EXPECT_TRUE (text.contains ("riff.wav with bad.osp: cannot load")) << text;
    EXPECT_TRUE (text.contains ("wrote " + out.getChildFile ("riff__crunch.wav").getFullPathName())) << text;
    EXPECT_TRUE (text.contains (" clipped samples")) << text;
}
