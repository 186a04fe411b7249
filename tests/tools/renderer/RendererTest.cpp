#include <HostileXml.h>
#include <Renderer.h>
#include <plugin/ParameterTable.h>
#include <plugin/PluginProcessor.h>
#include <tests/support/ScopedFifo.h>
#include <tests/support/ScopedGermanLocale.h>
#include <tests/support/TemporaryFolder.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>

using namespace sarvane;
namespace param = sarvane::param;

namespace
{
juce::StringArray split (const char* text) { return juce::StringArray::fromTokens (text, " ", ""); }

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate, int bits = 24)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate,
                                                                          static_cast<unsigned> (audio.getNumChannels()), bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file, double& rate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    juce::AudioBuffer<float> audio;
    if (reader == nullptr)
        return audio;
    audio.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    rate = reader->sampleRate;
    return audio;
}
/** A WAV file with two frames of silence, its 16-byte format chunk (40 bytes for the extensible
    tag, with the sub-format `subTag` and, unless `knownGuid` is false, the standard GUID tail)
    holding exactly the given fields. */
struct FormatFields
{
    std::uint16_t tag;
    std::uint16_t channels;
    std::uint32_t sampleRate;
    std::uint32_t byteRate;
    std::uint16_t blockAlign;
    std::uint16_t bits;
    std::uint16_t subTag = 0;
    bool knownGuid = true;
};

juce::MemoryBlock wavWithFormat (const FormatFields& f)
{
    const bool extensible = f.tag == 0xfffe;
    const int frameBytes = f.channels * std::max (f.bits / 8, 1);
    const int audioBytes = std::min (2 * frameBytes, 4096);
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt ((extensible ? 68 : 44) - 8 + audioBytes);
    out.write ("WAVEfmt ", 8);
    out.writeInt (extensible ? 40 : 16);
    out.writeShort (static_cast<short> (f.tag));
    out.writeShort (static_cast<short> (f.channels));
    out.writeInt (static_cast<int> (f.sampleRate));
    out.writeInt (static_cast<int> (f.byteRate));
    out.writeShort (static_cast<short> (f.blockAlign));
    out.writeShort (static_cast<short> (f.bits));
    if (extensible)
    {
        out.writeShort (22);
        out.writeShort (static_cast<short> (f.bits));
        out.writeInt (3); // front left and right
        out.writeShort (static_cast<short> (f.subTag));
        const unsigned char tail[14] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, static_cast<unsigned char> (f.knownGuid ? 0x71 : 0x72) };
        out.write (tail, sizeof (tail));
    }
    out.write ("data", 4);
    out.writeInt (audioBytes);
    out.writeRepeatedByte (0, static_cast<size_t> (audioBytes));
    return out.getMemoryBlock();
}
} // namespace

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
        { "in.wav out.wav --ir", "needs a value" },
        { "in.wav out.wav --preset", "needs a value" },
        { "in.wav out.wav --state", "needs a value" },
        { "--set ampGain=0.5", "give an input and an output file" },
        { "in.wav out.wav --oversample 3", "must be 1, 2, 4, 8 or 16" },
        { "in.wav out.wav --oversample 32", "must be 1, 2, 4, 8 or 16" },
        { "in.wav out.wav --oversample 0", "must be 1, 2, 4, 8 or 16" },
        { "in.wav out.wav --preset a.osp --preset b.osp", "several with --batch" },
        { "in.wav out.wav --out folder", "--out names the folder of --batch" },
        { "--batch in.wav", "needs input files or folders and --out FOLDER" },
        { "--batch --out folder", "needs input files or folders and --out FOLDER" },
        { "--batch in.wav --out folder --save-preset p.osp", "takes no --demo or --save-preset" },
    };
    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_FALSE (parseRenderArguments (split (c.args), error).has_value()) << c.args;
        EXPECT_TRUE (error.contains (c.messagePart)) << c.args << " gave: " << error;
    }

    juce::String error;
    const auto ok = parseRenderArguments (split ("a.wav b.wav --set ampGain=0.7 --set hiq=1 --block 17 --rate 96000 --bits 16"), error);
    ASSERT_TRUE (ok.has_value()) << error;
    EXPECT_EQ (ok->sets.size(), 2u);
    EXPECT_EQ (ok->sets[0].first, param::ampGain);
    EXPECT_FLOAT_EQ (ok->sets[0].second, 0.7f);
    EXPECT_EQ (ok->blockSize, 17);
    EXPECT_EQ (*ok->sampleRate, 96000.0);
    EXPECT_EQ (ok->bitsPerSample, 16);
    EXPECT_EQ (ok->oversample, 1);

    // A batch: every file named is an input, the presets keep their order.
    const auto batch = parseRenderArguments (split ("--batch a.wav takes --preset x.osp --out reamped --preset y.osp --oversample 8 --report"), error);
    ASSERT_TRUE (batch.has_value()) << error;
    EXPECT_TRUE (batch->batch && batch->report);
    EXPECT_EQ (batch->oversample, 8);
    ASSERT_EQ (batch->inputs.size(), 2);
    EXPECT_EQ (batch->inputs[1].getFileName(), "takes");
    ASSERT_EQ (batch->presets.size(), 2);
    EXPECT_EQ (batch->presets[0].getFileName(), "x.osp");
    EXPECT_EQ (batch->presets[1].getFileName(), "y.osp");
    EXPECT_FALSE (batch->preset.has_value());
    EXPECT_EQ (batch->outputDirectory.getFileName(), "reamped");
}

TEST (Renderer, SettingsAreReadTheSameInEveryLocale)
{
    const char* const arguments[] = {
        "a.wav b.wav --set ampGain=0.185 --set micRatio=+0.5 --set fxDepth=1e-1 --set outputVol=.25 --set gateThr=1 --rate 44100.5",
        "a.wav b.wav --set ampGain=0,5",
        "a.wav b.wav --rate 44100,5",
    };
    const auto outcome = [&arguments]
    {
        juce::StringArray results;
        for (const char* args : arguments)
        {
            juce::String error;
            const auto options = parseRenderArguments (split (args), error);
            auto result = error;
            if (options)
            {
                for (const auto& [index, value] : options->sets)
                    result << index << "=" << juce::String (value, 9) << " ";
                result << options->sampleRate.value_or (0.0);
            }
            results.add (result);
        }
        return results;
    };

    const auto inC = outcome();
    EXPECT_EQ (inC[0], juce::String ("11=0.185000002 41=0.500000000 20=0.100000001 42=0.250000000 4=1.000000000 44100.5"));
    EXPECT_TRUE (inC[1].contains ("not a number from 0 to 1")) << inC[1];
    EXPECT_TRUE (inC[2].contains ("sample rate")) << inC[2];
    const sarvane::testing::ScopedGermanLocale german;
    ASSERT_TRUE (german.isActive());
    EXPECT_EQ (outcome(), inC);
}

TEST (Renderer, BadInputFilesWriteNothing)
{
    const auto dir = juce::File::createTempFile ("sarvane-render-test");
    ASSERT_TRUE (dir.createDirectory());
    const auto output = dir.getChildFile ("out.wav");
    const auto broken = dir.getChildFile ("broken.wav");
    broken.replaceWithText ("RIFF....WAVEfmt this is not audio");

    // A header that declares 29793 channels once made the framework's reader loop for ever. One
    // that claims half a billion samples in a few bytes renders what the file really holds.
    const auto hanging = juce::File (SARVANE_TEST_DATA "/wav/huge-channel-count.wav");
    ASSERT_TRUE (hanging.existsAsFile());
    const auto boastful = dir.getChildFile ("boastful.wav");
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (juce::File (SARVANE_TEST_DATA "/wav/pcm16-stereo.wav").loadFileAsData (bytes));
        auto* raw = static_cast<unsigned char*> (bytes.getData());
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
        EXPECT_EQ (renderFile (options, summary), "");
        EXPECT_TRUE (summary.startsWith ("64 samples")) << summary;
        output.deleteFile();
    }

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

    // Options made by a caller rather than the parser: nothing to render and no preset to write.
    {
        RenderOptions options;
        options.render = false;
        juce::String summary;
        EXPECT_EQ (renderFile (options, summary), "nothing to do: no audio to render and no preset file to write");
    }
    dir.deleteRecursively();
}

TEST (Renderer, ChecksEveryFormatFieldBeforeTheFrameworkSeesIt)
{
    const auto dir = juce::File::createTempFile ("sarvane-render-test");
    ASSERT_TRUE (dir.createDirectory());
    const auto input = dir.getChildFile ("in.wav");
    const auto output = dir.getChildFile ("out.wav");

    struct Case
    {
        FormatFields fields;
        const char* messagePart; // empty: the file renders its two frames
    };
    const std::uint32_t intMin = 0x80000000u;
    const Case cases[] = {
        { { 1, 2, 44100, 176400, 4, 16 }, "" },
        { { 1, 1, 48000, 48000, 1, 8 }, "" },
        { { 1, 2, 96000, 576000, 6, 24 }, "" },
        { { 1, 64, 8000, 2048000, 256, 32 }, "" },
        { { 3, 2, 384000, 3072000, 8, 32 }, "" },
        { { 0xfffe, 2, 44100, 264600, 6, 24, 1 }, "" },
        { { 0xfffe, 2, 44100, 352800, 8, 32, 3 }, "" },
        // Byte rate and block alignment are not used: the header handed on is rebuilt from the rest.
        { { 1, 2, 44100, intMin, 0xffff, 16 }, "" },
        // The framework divides the byte rate by the sample rate for bit depths above 64: with
        // INT_MIN and -1 that traps, with 0 it divides by zero.
        { { 1, 2, 0xffffffffu, intMin, 0xffff, 0x52b7 }, "sample rate of 4294967295 Hz" },
        { { 1, 2, 0, intMin, 0, 0x52b7 }, "sample rate of 0 Hz" },
        { { 1, 2, 44100, intMin, 0xffff, 0x52b7 }, "21175-bit integer" },
        { { 1, 2, 1, 4, 4, 16 }, "sample rate of 1 Hz" },
        { { 1, 2, 7999, 31996, 4, 16 }, "sample rate of 7999 Hz" },
        { { 1, 2, 384001, 1536004, 4, 16 }, "sample rate of 384001 Hz" },
        { { 1, 0, 44100, 0, 0, 16 }, "declares 0 channels" },
        { { 1, 65, 44100, 11466000, 260, 32 }, "declares 65 channels" },
        { { 1, 0xffff, 44100, 0, 0, 16 }, "declares 65535 channels" },
        { { 1, 2, 44100, 0, 0, 0 }, "0-bit integer" },
        { { 1, 2, 44100, 0, 0, 12 }, "12-bit integer" },
        { { 1, 2, 44100, 0, 0, 64 }, "64-bit integer" },
        { { 3, 2, 44100, 705600, 16, 64 }, "64-bit floating-point" },
        { { 3, 2, 44100, 352800, 4, 16 }, "16-bit floating-point" },
        { { 2, 2, 44100, 0, 0, 4 }, "format tag 0x2" },
        { { 0x674f, 2, 44100, 0, 0, 16 }, "format tag 0x674f" },
        { { 0xfffe, 2, 44100, 352800, 8, 32, 3, false }, "unknown sub-format" },
        { { 0xfffe, 2, 44100, 0, 0, 16, 2 }, "format tag 0x2" },
    };
    for (const auto& c : cases)
    {
        const auto& f = c.fields;
        const auto label = juce::String::formatted ("tag %x, %u channels, %u Hz, %u bits", f.tag, f.channels, f.sampleRate, f.bits);
        const auto bytes = wavWithFormat (f);
        ASSERT_TRUE (input.replaceWithData (bytes.getData(), bytes.getSize()));
        RenderOptions options;
        options.input = input;
        options.output = output;
        juce::String summary;
        const auto error = renderFile (options, summary);
        if (juce::String (c.messagePart).isEmpty())
        {
            EXPECT_EQ (error, "") << label;
            EXPECT_TRUE (summary.startsWith ("2 samples")) << label << ": " << summary;
        }
        else
        {
            EXPECT_TRUE (error.startsWith ("cannot read audio from " + input.getFullPathName() + ": ")) << label << ": " << error;
            EXPECT_TRUE (error.contains (c.messagePart)) << label << ": " << error;
            EXPECT_FALSE (output.exists()) << label;
        }
        output.deleteFile();
    }
    dir.deleteRecursively();
}

TEST (Renderer, CommandLineRefusesAHostileHeaderWithAMessageAndWritesNothing)
{
    // Found by fuzzing: 47 bytes whose format chunk declares a sample rate of -1, a byte rate of
    // INT_MIN and a bit depth above 64, which once ended the renderer with a floating-point trap.
    const auto dir = juce::File::createTempFile ("sarvane-render-test");
    ASSERT_TRUE (dir.createDirectory());
    const auto output = dir.getChildFile ("out.wav");

    juce::ChildProcess renderer;
    juce::StringArray command;
    command.add (SARVANE_RENDER_EXE);
    command.add (SARVANE_TEST_DATA "/wav/int-min-byte-rate.wav");
    command.add (output.getFullPathName());
    ASSERT_TRUE (renderer.start (command));
    const auto text = renderer.readAllProcessOutput();
    ASSERT_TRUE (renderer.waitForProcessToFinish (60000));
    EXPECT_EQ (renderer.getExitCode(), 1u) << text;
    EXPECT_TRUE (text.startsWith ("sarvane-render: cannot read audio from ")) << text;
    EXPECT_TRUE (text.contains ("format tag 0xff00")) << text;
    EXPECT_FALSE (output.exists());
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
    auto options = parseRenderArguments (split ("in.wav out.wav --set ampOn=0 --set fxOn=0 --set cabOn1=0 --set cabOn2=0 --block 333 --bits 32"), error);
    ASSERT_TRUE (options.has_value()) << error;
    options->input = input;
    options->output = output;
    juce::String summary;
    ASSERT_EQ (renderFile (*options, summary), "");

    double rate = 0.0;
    const auto rendered = readWav (output, rate);
    EXPECT_EQ (rate, 44100.0);
    ASSERT_EQ (rendered.getNumChannels(), 2);
    ASSERT_EQ (rendered.getNumSamples(), 10000);
    // The neutral chain is unity: the 24-bit input comes back on both channels.
    for (int i = 0; i < 10000; i += 97)
    {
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
    EXPECT_EQ (riff.getNumSamples(), 7 * 32000);
    EXPECT_GT (riff.getMagnitude (0, 0, riff.getNumSamples()), 0.05f);
    dir.deleteRecursively();
}

TEST (Renderer, AnImpulseResponseJoinsTheChainOrIsRefusedWithAMessage)
{
    const auto dir = juce::File::createTempFile ("sarvane-render-test");
    ASSERT_TRUE (dir.createDirectory());
    const auto input = dir.getChildFile ("in.wav");
    const auto output = dir.getChildFile ("out.wav");
    juce::AudioBuffer<float> audio (1, 4000);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, 0.25f * std::sin (0.01f * static_cast<float> (i)));
    writeWav (input, audio, 48000.0, 32);

    // A unit impulse at 48 kHz: the neutral chain then has the engine's gain of 0.2.
    juce::AudioBuffer<float> unit (1, 32);
    unit.clear();
    unit.setSample (0, 0, 1.0f);
    const auto unitFile = dir.getChildFile ("unit.wav");
    writeWav (unitFile, unit, 48000.0, 16);
    const auto eightBit = dir.getChildFile ("eight-bit.wav");
    writeWav (eightBit, unit, 48000.0, 8);

    auto render = [&] (const juce::File& ir, juce::String& error)
    {
        auto options = parseRenderArguments (split ("in.wav out.wav --set ampOn=0 --set fxOn=0 --set cabOn1=0 --set cabOn2=0 --set limiterOn=0 --bits 32 --ir x.wav"), error);
        EXPECT_TRUE (options.has_value()) << error;
        options->input = input;
        options->output = output;
        options->impulseResponse = ir;
        juce::String summary;
        error = renderFile (*options, summary);
    };

    juce::String error;
    render (unitFile, error);
    ASSERT_EQ (error, "");
    double rate = 0.0;
    const auto rendered = readWav (output, rate);
    for (int i = 0; i < audio.getNumSamples(); i += 37)
        ASSERT_NEAR (rendered.getSample (0, i), 0.2f * audio.getSample (0, i), 1e-6f) << i;
    output.deleteFile();

    const std::pair<juce::File, const char*> refusals[] = {
        { dir.getChildFile ("missing.wav"), "impulse response file not found" },
        { eightBit, "must be a 16-, 24- or 32-bit PCM or 32-bit float WAV file" },
        { dir.getChildFile (juce::String::repeatedString ("d", 250)).getChildFile ("ir.wav"), "impulse response file not found" },
    };
    for (const auto& [file, messagePart] : refusals)
    {
        render (file, error);
        EXPECT_TRUE (error.contains (messagePart)) << error;
        EXPECT_FALSE (output.exists()) << error;
    }

    const auto longFolder = dir.getChildFile (juce::String::repeatedString ("e", 255));
    if (longFolder.createDirectory())
    {
        const auto farAway = longFolder.getChildFile ("ir.wav");
        ASSERT_TRUE (unitFile.copyFileTo (farAway));
        render (farAway, error);
        EXPECT_TRUE (error.contains ("path is too long")) << error;
        EXPECT_FALSE (output.exists());
    }
    dir.deleteRecursively();
}

TEST (Renderer, PresetsAndStatesComeInAndGoOutByTheCommandLine)
{
    const auto dir = juce::File::createTempFile ("sarvane-render-test");
    ASSERT_TRUE (dir.createDirectory());
    const auto input = dir.getChildFile ("in.wav");
    juce::AudioBuffer<float> audio (1, 4000);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, 0.3f * std::sin (0.02f * static_cast<float> (i)));
    writeWav (input, audio, 48000.0, 32);

    const auto options = [&] (const juce::String& arguments)
    {
        juce::String error;
        auto parsed = parseRenderArguments (juce::StringArray::fromTokens (arguments, " ", ""), error);
        EXPECT_TRUE (parsed.has_value()) << arguments << ": " << error;
        return parsed.value_or (RenderOptions{});
    };
    const auto run = [] (const RenderOptions& o)
    {
        juce::String summary;
        return renderFile (o, summary);
    };
    const auto path = [&] (const char* name)
    { return dir.getChildFile (name).getFullPathName(); };

    // Settings alone make a preset; nothing is rendered.
    const juce::String settings = "--set ampGain=0.7 --set ampType=0 --set hiq=1 --set fxReverb=0.125";
    auto savingOnly = options (settings + " --save-preset " + path ("made.osp"));
    EXPECT_FALSE (savingOnly.render);
    ASSERT_EQ (run (savingOnly), "");
    TubenwerkSarvaneAudioProcessor check;
    ASSERT_EQ (check.loadPresetFile (dir.getChildFile ("made.osp")), 1);
    EXPECT_NEAR (check.getParameter (param::ampGain), 0.7f, 0.000005);
    EXPECT_EQ (check.getParameter (param::ampType), 0.0f);
    EXPECT_EQ (check.getParameter (param::hiq), 1.0f);

    // A host state with the same settings in its current program.
    check.setCurrentProgram (4);
    for (const auto* name : { "ampGain=0.7", "ampType=0", "hiq=1", "fxReverb=0.125" })
    {
        const juce::String assignment (name);
        check.setParameter (param::indexOf (assignment.upToFirstOccurrenceOf ("=", false, false).toStdString()), assignment.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
    }
    juce::MemoryBlock state;
    check.getStateInformation (state);
    ASSERT_TRUE (dir.getChildFile ("host.state").replaceWithData (state.getData(), state.getSize()));
    juce::MemoryBlock programState;
    check.getCurrentProgramStateInformation (programState);
    ASSERT_TRUE (dir.getChildFile ("program.state").replaceWithData (programState.getData(), programState.getSize()));

    // The same sound by --set, by --preset and by --state: the renders are identical.
    const auto byHand = dir.getChildFile ("by-hand.wav");
    const auto byPreset = dir.getChildFile ("by-preset.wav");
    const auto byState = dir.getChildFile ("by-state.wav");
    auto hand = options ("in.wav out.wav --bits 32 " + settings);
    hand.input = input;
    hand.output = byHand;
    ASSERT_EQ (run (hand), "");
    auto fromPreset = options ("in.wav out.wav --bits 32 --preset " + path ("made.osp") + " --save-preset " + path ("again.osp"));
    fromPreset.input = input;
    fromPreset.output = byPreset;
    ASSERT_EQ (run (fromPreset), "");
    auto fromState = options ("in.wav out.wav --bits 32 --state " + path ("host.state"));
    fromState.input = input;
    fromState.output = byState;
    ASSERT_EQ (run (fromState), "");
    // The current program's state alone is read by its own reader.
    const auto byProgram = dir.getChildFile ("by-program.wav");
    auto fromProgram = options ("in.wav out.wav --bits 32 --state " + path ("program.state") + " --save-preset " + path ("from-program.osp"));
    fromProgram.input = input;
    fromProgram.output = byProgram;
    ASSERT_EQ (run (fromProgram), "");

    double rate = 0.0;
    const auto reference = readWav (byHand, rate);
    for (const auto& file : { byPreset, byState, byProgram })
    {
        const auto other = readWav (file, rate);
        ASSERT_EQ (other.getNumSamples(), reference.getNumSamples());
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < reference.getNumSamples(); ++i)
                ASSERT_EQ (other.getSample (ch, i), reference.getSample (ch, i)) << file.getFileName() << " " << ch << " " << i;
    }
    EXPECT_EQ (dir.getChildFile ("again.osp").loadFileAsString(), dir.getChildFile ("made.osp").loadFileAsString());
    EXPECT_EQ (dir.getChildFile ("from-program.osp").loadFileAsString(), dir.getChildFile ("made.osp").loadFileAsString());

    // What cannot be read is named, and nothing is written: neither the audio nor the preset.
    ASSERT_TRUE (dir.getChildFile ("text.osp").replaceWithText ("not a preset at all"));
    ASSERT_TRUE (dir.getChildFile ("other.osp").replaceWithText (dir.getChildFile ("made.osp").loadFileAsString().replace ("com.ostrel.tubenwerk-sarvane", "com.example.other")));
    ASSERT_TRUE (dir.getChildFile ("half.state").replaceWithData (state.getData(), state.getSize() / 2));
    struct Case
    {
        juce::String arguments;
        const char* message;
    };
    const Case cases[] = {
        { "--preset " + path ("text.osp"), "not a preset" },
        { "--preset " + path ("other.osp"), "made for another product" },
        { "--preset " + path ("missing.osp"), "preset file not found" },
        { "--state " + path ("half.state"), "as a state" },
        { "--state " + path ("text.osp"), "as a state" },
        { "--state " + path ("made.osp"), "it is a preset document; give it with --preset" },
        { "--preset " + path ("host.state"), "it is a host state (full), not a preset; give it with --state" },
        { "--preset " + path ("program.state"), "it is a host state (current program), not a preset; give it with --state" },
    };
    const auto output = dir.getChildFile ("refused.wav");
    const auto preset = dir.getChildFile ("refused.osp");
    for (const auto& c : cases)
    {
        auto o = options ("in.wav out.wav " + c.arguments + " --save-preset " + preset.getFullPathName());
        o.input = input;
        o.output = output;
        const auto error = run (o);
        EXPECT_TRUE (error.contains (c.message)) << c.arguments << " gave: " << error;
        EXPECT_FALSE (output.exists()) << c.arguments;
        EXPECT_FALSE (preset.exists()) << c.arguments;
    }

    // The program itself: a message and a non-zero exit.
    juce::ChildProcess renderer;
    juce::StringArray command;
    command.addArray ({ SARVANE_RENDER_EXE, "--preset" });
    command.addArray ({ path ("text.osp"), "--save-preset", preset.getFullPathName() });
    ASSERT_TRUE (renderer.start (command));
    const auto text = renderer.readAllProcessOutput();
    ASSERT_TRUE (renderer.waitForProcessToFinish (60000));
    EXPECT_EQ (renderer.getExitCode(), 1u) << text;
    EXPECT_TRUE (text.startsWith ("sarvane-render: cannot load ")) << text;
    EXPECT_TRUE (text.contains ("not a preset")) << text;
    EXPECT_FALSE (preset.exists());
    dir.deleteRecursively();
}

TEST (Renderer, HostileDocumentsAreRefusedWithAMessage)
{
    const auto dir = juce::File::createTempFile ("sarvane-render-hostile");
    ASSERT_TRUE (dir.createDirectory());
    const auto preset = dir.getChildFile ("made.osp");
    for (const auto& shape : sarvane::testing::hostileXmlShapes())
    {
        const auto text = shape.text.toStdString();
        const auto document = dir.getChildFile ("hostile.osp");
        ASSERT_TRUE (document.replaceWithData (text.data(), text.size()));
        juce::MemoryOutputStream envelope;
        envelope.writeInt (0x21324356);
        envelope.writeInt (static_cast<int> (text.size() + 1));
        envelope.write (text.c_str(), text.size() + 1);
        const auto state = dir.getChildFile ("hostile.state");
        ASSERT_TRUE (state.replaceWithData (envelope.getData(), envelope.getDataSize()));

        for (const auto& [option, file, message] : { std::tuple ("--preset", document, "not a preset"), std::tuple ("--state", state, "as a state") })
        {
            juce::ChildProcess renderer;
            ASSERT_TRUE (renderer.start (juce::StringArray{ SARVANE_RENDER_EXE, option, file.getFullPathName(), "--save-preset", preset.getFullPathName() }));
            const auto output = renderer.readAllProcessOutput();
            ASSERT_TRUE (renderer.waitForProcessToFinish (60000)) << shape.what;
            EXPECT_EQ (renderer.getExitCode(), 1u) << shape.what << " " << option << ": " << output;
            EXPECT_TRUE (output.contains (message)) << shape.what << " " << option << ": " << output;
            EXPECT_FALSE (preset.exists()) << shape.what;
        }
    }
    dir.deleteRecursively();
}

#if !defined(_WIN32)
TEST (Renderer, PipesAreRefusedWithoutWaiting)
{
    const sarvane::testing::TemporaryFolder t;
    const sarvane::testing::ScopedFifo fifo (t.folder.getChildFile ("pipe"));
    ASSERT_TRUE (fifo.made);
    const auto input = t.folder.getChildFile ("in.wav");
    writeWav (input, juce::AudioBuffer<float> (1, 100), 48000.0);
    const auto output = t.folder.getChildFile ("out.wav");
    const auto preset = t.folder.getChildFile ("out.osp");

    const auto pipe = fifo.file.getFullPathName();
    for (const auto& arguments : { input.getFullPathName() + " out.wav --state " + pipe, input.getFullPathName() + " out.wav --preset " + pipe, pipe + " out.wav" })
    {
        juce::String error;
        auto options = parseRenderArguments (juce::StringArray::fromTokens (arguments + " --save-preset " + preset.getFullPathName(), " ", ""), error);
        ASSERT_TRUE (options.has_value()) << error;
        options->output = output;
        EXPECT_TRUE (fifo.returnsWithin ([&]
                                         {
                                             juce::String summary;
                                             error = renderFile (*options, summary); }))
            << arguments;
        EXPECT_TRUE (error.contains ("not a regular file")) << arguments << " gave: " << error;
        EXPECT_FALSE (output.exists()) << arguments;
        EXPECT_FALSE (preset.exists()) << arguments;
    }
}
#endif
