/*
 * Tests the offline renderer. parseRenderArguments turns a list of words into render options, or
 * fills the error string and returns nothing. renderFile reads a WAV file, or makes the demo riff,
 * runs it through the processor and writes a WAV file; it returns an empty string on success and
 * an error message otherwise, with a summary of what was rendered. The helpers below make input
 * files and read back outputs, so a test can check their rate, channel count, length and samples.
 */
#include <Renderer.h>
#include <plugin/ParameterTable.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace sarvane;
namespace param = sarvane::param;

namespace
{
// Splits on spaces and treats no character as a quote, so each space-separated word becomes one
// argument, as on a command line.
juce::StringArray split (const char* text) { return juce::StringArray::fromTokens (text, " ", ""); }

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate, int bits = 24)
{
    // Deleting first leaves nothing of an earlier file behind the new audio.
    file.deleteFile();
    juce::WavAudioFormat wav;
    // The writer takes ownership of the released stream and completes the file when it is
    // destroyed at the end of this function; ASSERT_NE returns from the helper early if the format
    // refuses the settings.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate,
                                                                          static_cast<unsigned> (audio.getNumChannels()), bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file, double& rate)
{
    juce::WavAudioFormat wav;
    // The reader owns the stream (the true argument). A file it cannot read gives an empty buffer
    // and leaves rate as the caller set it.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    juce::AudioBuffer<float> audio;
    if (reader == nullptr)
        return audio;
    audio.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    rate = reader->sampleRate;
    return audio;
}
} // namespace

// Each bad command line must fail, and its error must contain the expected words. An "--set" with
// no "=" is taken whole as the identifier, so "ampGain" alone is reported as unknown rather than
// as missing a value.
TEST (Renderer, RefusesBadArgumentsWithAClearMessage)
{
    struct Case
    {
        const char* args;
        const char* messagePart;
    };
    const Case cases[] = {
        { "in.wav out.wav --set loudness=0.5", "unknown parameter identifier 'loudness'" },
        { "in.wav out.wav --set ampGain=1.5", "not a number from 0 to 1" },
        { "in.wav out.wav --set ampGain=-0.1", "not a number from 0 to 1" },
        { "in.wav out.wav --set ampGain=abc", "not a number from 0 to 1" },
        { "in.wav out.wav --set ampGain", "unknown parameter identifier" },
        { "in.wav out.wav --block 0", "block size" },
        { "in.wav out.wav --block 12x", "block size" },
        { "in.wav out.wav --bits 20", "bit depth" },
        { "in.wav out.wav --rate 100", "sample rate" },
        { "in.wav out.wav --frobnicate", "unknown option" },
        { "in.wav", "give an input and an output file" },
        { "--demo", "give one output file" },
        { "in.wav out.wav --set", "needs a value" },
    };
    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_FALSE (parseRenderArguments (split (c.args), error).has_value()) << c.args;
        EXPECT_TRUE (error.contains (c.messagePart)) << c.args << " gave: " << error;
    }

    juce::String error;
    // A good line: both sets are kept in their given order, any positive block size is taken (17
    // here), and the rate is optional, so it is read through the pointer.
    const auto ok = parseRenderArguments (split ("a.wav b.wav --set ampGain=0.7 --set hiq=1 --block 17 --rate 96000 --bits 16"), error);
    ASSERT_TRUE (ok.has_value()) << error;
    EXPECT_EQ (ok->sets.size(), 2u);
    EXPECT_EQ (ok->sets[0].first, param::ampGain);
    EXPECT_FLOAT_EQ (ok->sets[0].second, 0.7f);
    EXPECT_EQ (ok->blockSize, 17);
    EXPECT_EQ (*ok->sampleRate, 96000.0);
    EXPECT_EQ (ok->bitsPerSample, 16);
}

TEST (Renderer, BadInputFilesWriteNothing)
{
    const auto dir = juce::File::createTempFile ("sarvane-render-test");
    ASSERT_TRUE (dir.createDirectory());
    const auto output = dir.getChildFile ("out.wav");
    const auto broken = dir.getChildFile ("broken.wav");
    // Starts like a WAV header but holds no valid chunks.
    broken.replaceWithText ("RIFF....WAVEfmt this is not audio");

    // A header that declares 29793 channels once made the framework's reader loop for ever. One
    // that claims half a billion samples in a few bytes renders what the file really holds.
    const auto hanging = juce::File (SARVANE_SOURCE_DIR "/fuzz/corpus/wav/huge-channel-count.wav");
    ASSERT_TRUE (hanging.existsAsFile());
    const auto boastful = dir.getChildFile ("boastful.wav");
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (juce::File (SARVANE_SOURCE_DIR "/fuzz/corpus/wav/pcm16-stereo.wav").loadFileAsData (bytes));
        auto* raw = static_cast<unsigned char*> (bytes.getData());
        // Looks for the "data" tag at every offset and overwrites the four length bytes after each
        // match; the bound i + 8 keeps those writes inside the block.
        for (size_t i = 0; i + 8 <= bytes.getSize(); ++i)
            if (std::memcmp (raw + i, "data", 4) == 0)
                std::memcpy (raw + i + 4, "\xff\xff\xff\x7f", 4);
        ASSERT_TRUE (boastful.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    {
        RenderOptions options;
        options.input = boastful;
        options.output = output;
        juce::String summary;
        // The oversized declared length is not an error: the render succeeds and reports the 64
        // samples the file really holds.
        EXPECT_EQ (renderFile (options, summary), "");
        EXPECT_TRUE (summary.startsWith ("64 samples")) << summary;
        output.deleteFile();
    }

    // A missing file, a broken header and the hanging header each return an error and leave no
    // output file; the output was deleted above so that this check means something.
    for (const auto& input : { dir.getChildFile ("missing.wav"), broken, hanging })
    {
        RenderOptions options;
        options.input = input;
        options.output = output;
        juce::String summary;
        const auto error = renderFile (options, summary);
        EXPECT_TRUE (error.isNotEmpty());
        EXPECT_FALSE (output.exists()) << error;
    }
    dir.deleteRecursively();
}

TEST (Renderer, RendersAFileAsAHostWouldAndKeepsLengthAndRate)
{
    const auto dir = juce::File::createTempFile ("sarvane-render-test");
    ASSERT_TRUE (dir.createDirectory());
    const auto input = dir.getChildFile ("in.wav");
    const auto output = dir.getChildFile ("out.wav");

    juce::AudioBuffer<float> audio (1, 10000);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, 0.25f * std::sin (0.01f * static_cast<float> (i)));
    writeWav (input, audio, 44100.0);

    juce::String error;
    // Amplifier, effects and both cabinets off give the neutral chain. A block of 333 does not
    // divide 10000 (30 × 333 = 9990), so the last block holds 10 samples and the length must still
    // come out at 10000.
    auto options = parseRenderArguments (split ("in.wav out.wav --set ampOn=0 --set fxOn=0 --set cabOn1=0 --set cabOn2=0 --block 333 --bits 32"), error);
    ASSERT_TRUE (options.has_value()) << error;
    options->input = input;
    options->output = output;
    juce::String summary;
    ASSERT_EQ (renderFile (*options, summary), "");

    double rate = 0.0;
    const auto rendered = readWav (output, rate);
    // With no --rate given, the output keeps the input's rate.
    EXPECT_EQ (rate, 44100.0);
    // The mono input is written as two channels.
    ASSERT_EQ (rendered.getNumChannels(), 2);
    ASSERT_EQ (rendered.getNumSamples(), 10000);
    // The neutral chain is unity: the 24-bit input comes back on both channels.
    for (int i = 0; i < 10000; i += 97)
    {
        // The 24-bit input read back as floats, compared with the 32-bit float output, checked at
        // every 97th sample.
        EXPECT_NEAR (rendered.getSample (0, i), audio.getSample (0, i), 1e-6f) << i;
        EXPECT_EQ (rendered.getSample (1, i), rendered.getSample (0, i));
    }

    // The demo riff at another rate.
    RenderOptions demo;
    demo.demo = true;
    demo.output = output;
    demo.sampleRate = 32000.0;
    ASSERT_EQ (renderFile (demo, summary), "");
    const auto riff = readWav (output, rate);
    EXPECT_EQ (rate, 32000.0);
    // The demo lasts seven seconds at whatever rate is asked: 7 × 32000 = 224000 samples.
    EXPECT_EQ (riff.getNumSamples(), 7 * 32000);
    // A peak above 0.05 shows the riff is not silent.
    EXPECT_GT (riff.getMagnitude (0, 0, riff.getNumSamples()), 0.05f);
    dir.deleteRecursively();
}
