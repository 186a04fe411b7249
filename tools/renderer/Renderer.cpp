/*
 * Drives the plug-in's processor offline: it turns command-line arguments into RenderOptions,
 * applies state, preset, parameter and impulse-response settings, and renders audio to a WAV file.
 * renderFile reads and checks every input (a WAV file or the synthesised demo riff, plus any
 * impulse response) before creating the processor, so bad input leaves no file behind. The audio
 * is resampled to the processing rate and rendered by renderAudio, either block by block or
 * through the oversampled amplifier pipeline. The result is written through a temporary file; an
 * optional preset is saved afterwards and levels are measured on request.
 */
#include "Renderer.h"

#include "DemoSignal.h"
#include "OversampledChain.h"
#include "WavInput.h"

#include <cabinet/IRLoader2.h>
#include <cabinet/WavFile.h>
#include <plugin/NumberText.h>
#include <plugin/ParameterTable.h>
#include <plugin/PluginProcessor.h>
#include <presets/PresetDocument.h>
#include <presets/PresetFiles.h>
#include <presets/SafeXml.h>

#include <cmath>
#include <iostream>

namespace sarvane
{
namespace
{
// The demo riff is synthesised at this rate unless --rate names another.
constexpr double demoSampleRate = 48000.0;
// The terminal bar is only drawn for signals lasting at least this many seconds at the processing
// rate.
constexpr double progressMinimumSeconds = 10.0;
/** Larger files are no state of ours (a full state is about 200 kB). */
constexpr std::size_t maxStateBytes = 64u << 20;

// Accepts digits only, with no sign, and at most 9 of them. "999999999" passes and "1234567890"
// fails. The value is stored even when the length check then rejects it; every caller reports the
// error.
bool parseInt (const juce::String& text, int& value)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || !trimmed.containsOnly ("0123456789"))
        return false;
    value = trimmed.getIntValue();
    return trimmed.length() < 10;
}

/** Strict decimal parse: the whole text must be a finite number. */
bool parseNumber (const juce::String& text, double& value)
{
    // The character filter rejects most non-numbers early. readNumberPrefix must then consume the
    // whole text, so text that only begins with a number fails on the length check, and overflow
    // such as "1e999" fails as non-finite.
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || !trimmed.containsOnly ("0123456789.-+eE"))
        return false;
    const auto utf8 = trimmed.toStdString();
    const auto number = readNumberPrefix (utf8);
    if (!number || number->length != utf8.size() || !std::isfinite (number->value))
        return false;
    value = number->value;
    return true;
}

// Each call redraws the same stderr line after a carriage return; 0.5, for example, shows 20 '#'
// and 50%.
void drawProgress (double fraction)
{
    constexpr int width = 40;
    const int filled = juce::jlimit (0, width, static_cast<int> (fraction * width));
    std::cerr << "\r[" << std::string (static_cast<size_t> (filled), '#') << std::string (static_cast<size_t> (width - filled), ' ')
              << "] " << juce::roundToInt (fraction * 100.0) << "%" << std::flush;
}

/** Band-limited rate change (windowed sinc), channel by channel. */
juce::AudioBuffer<float> resample (const juce::AudioBuffer<float>& in, double fromRate, double toRate)
{
    // When the rates are equal, the input is returned unchanged as a copy.
    if (fromRate == toRate)
        return in;
    // The ratio is source samples per output sample. For 44100 → 48000 it is 0.91875, and 44100
    // input samples give ceil(44100 / 0.91875) = 48000 output samples.
    const double ratio = fromRate / toRate;
    const int outLength = static_cast<int> (std::ceil (in.getNumSamples() / ratio));
    juce::AudioBuffer<float> out (in.getNumChannels(), outLength);
    for (int ch = 0; ch < in.getNumChannels(); ++ch)
    {
        juce::WindowedSincInterpolator interpolator;
        // Feed the source with a tail of zeros so the interpolator never reads past it.
        std::vector<float> padded (static_cast<size_t> (in.getNumSamples() + 256), 0.0f);
        std::copy (in.getReadPointer (ch), in.getReadPointer (ch) + in.getNumSamples(), padded.begin());
        // The interpolator is told that the padded length is available, so the zero tail can be
        // read near the end of the signal.
        interpolator.process (ratio, padded.data(), out.getWritePointer (ch), outLength, static_cast<int> (padded.size()), 0);
    }
    return out;
}
/** The shape of the document in the framework's state envelope or in plain text; unknown for
    anything else. */
preset::DocumentShape documentShapeOf (const juce::MemoryBlock& bytes)
{
    // The state envelope is tried first and plain XML second; if neither parses, the shape is
    // unknown.
    auto document = parseStateEnvelope (bytes.getData(), static_cast<int> (bytes.getSize()));
    if (document == nullptr)
        document = parseUntrustedXml (bytes.getData(), bytes.getSize());
    return document != nullptr ? preset::documentShape (*document) : preset::DocumentShape::unknown;
}

/** Reads a state or preset file that the user named; a clear message when it cannot be used. */
juce::String applySettings (TubenwerkSarvaneAudioProcessor& processor, const RenderOptions& options, juce::StringArray* warnings)
{
    // Settings are applied in a fixed order: state, then preset, then each --set, then the impulse
    // response. Each later step overrides what the earlier ones set.
    if (options.state)
    {
        const auto& file = *options.state;
        if (!file.existsAsFile())
            return "state file not found: " + file.getFullPathName();
        juce::MemoryBlock bytes;
        juce::String problem;
        // Asking for one byte more than the limit lets an oversized file be recognised by its size
        // without reading all of it.
        if (!preset::readFileStart (file, maxStateBytes + 1, bytes, &problem))
            return "cannot read the state file " + file.getFullPathName() + ": " + problem;
        const auto* data = bytes.getData();
        const int size = static_cast<int> (bytes.getSize());
        // Each reader refuses the other's documents and a failed restore changes nothing, so a full
        // state and a current program's state are each read by their own reader.
        if (bytes.getSize() > maxStateBytes || (!processor.restoreState (data, size) && !processor.restoreCurrentProgramState (data, size)))
        {
            // This check only picks the message; either way the state is refused.
            if (documentShapeOf (bytes) == preset::DocumentShape::preset)
                return "cannot use " + file.getFullPathName() + " as a state: it is a preset document; give it with --preset";
            return "cannot use " + file.getFullPathName() + " as a state: it is neither a state that the plug-in writes (full or current program) nor an old binary state block of 11432 or 476 bytes";
        }
    }

    if (options.preset)
    {
        const auto& file = *options.preset;
        if (!file.existsAsFile())
            return "preset file not found: " + file.getFullPathName();
        juce::MemoryBlock bytes;
        juce::String problem;
        if (!preset::readFileStart (file, preset::maxPresetFileBytes + 1, bytes, &problem))
            return "cannot read the preset file " + file.getFullPathName() + ": " + problem;
        const int status = processor.loadPresetData (bytes.getData(), bytes.getSize());
        // Status 4 loads with a warning, and statuses 1 and 6 load silently. Status 4 without a
        // warnings list also passes silently, because the next test excludes it.
        if (status == 4 && warnings != nullptr)
            warnings->add (file.getFullPathName() + " " + presetStatusText (status));
        else if (status != 1 && status != 6 && status != 4)
        {
            // A host state given as a preset gets a message that points to --state.
            if (const auto shape = documentShapeOf (bytes); shape == preset::DocumentShape::program || shape == preset::DocumentShape::state)
                return "cannot load " + file.getFullPathName() + ": it is a host state (" + (shape == preset::DocumentShape::state ? "full" : "current program") + "), not a preset; give it with --state";
            return "cannot load " + file.getFullPathName() + ": " + presetStatusText (status);
        }
    }

    // Each --set is applied in command-line order, so a repeated identifier keeps its last value.
    for (const auto& [index, value] : options.sets)
        processor.setParameterNotifyingHost (index, value);

    // Only the path is recorded here; whether the response could be used is checked after
    // rendering.
    if (options.impulseResponse)
        processor.programs().setCurrentIrPath (options.impulseResponse->getFullPathName());
    return {};
}
} // namespace

// Turns the status code returned by loadPresetData into text. Codes without their own case fall to
// the default.
juce::String presetStatusText (int status)
{
    switch (status)
    {
        case 0:
            return "not a preset (the file cannot be read, is not XML, or is not a Tubenwerk Sarvane preset document)";
        case 1:
            return "loaded";
        case 2:
            return "the preset was made for another product; nothing was loaded";
        case 4:
            return "was written by a newer version of Tubenwerk Sarvane; settings this version does not know were left out";
        case 6:
            return "an old binary preset was loaded (it brings no impulse response)";
        default:
            return "unknown preset status " + juce::String (status);
    }
}

// This text is the tool's only help. It has one line for each option that the parser takes, plus
// the batch form.
juce::String renderUsage()
{
    return "usage: sarvane-render IN.wav OUT.wav [options]\n"
           "       sarvane-render --demo OUT.wav [options]\n"
           "       sarvane-render [--state FILE] [--preset FILE.osp] [--set ...] --save-preset FILE.osp\n"
           "options:\n"
           "  --state FILE             start from a host state blob as the plug-in writes it (the full\n"
           "                           state or the current program's)\n"
           "  --preset FILE.osp        load a preset file (after --state)\n"
           "  --set identifier=value   set a parameter (0 ... 1), e.g. --set ampGain=0.7; repeatable,\n"
           "                           applied after --state and --preset\n"
           "  --save-preset FILE.osp   write the resulting settings as a preset file; without audio\n"
           "                           files nothing is rendered\n"
           "  --ir FILE.wav            convolve with this impulse response after the cabinet\n"
           "                           (converted to the processing rate with --set autoResample=1)\n"
           "  --block N                samples per block, 1 ... 65536 (default 512)\n"
           "  --rate HZ                processing and output sample rate, 8000 ... 384000 (default: the input's)\n"
           "  --bits 16|24|32          output bit depth; 32 writes floating point (default 24)\n"
           "  --oversample N           run the amplifier stage at N times the rate (1, 2, 4, 8, 16;\n"
           "                           default 1, the plug-in's own sound); \"hiq\" doubles it again\n"
           "  --report                 print peak, true peak, RMS and clipped samples of each output\n"
           "  --no-progress            never draw the progress bar\n"
           "batch re-amping:\n"
           "  sarvane-render --batch IN.wav|FOLDER... [--preset A.osp ...] --out FOLDER [options]\n"
           "                           renders every input (a folder: its .wav files) with every\n"
           "                           preset, on all cores, into FOLDER/INPUT__PRESET.wav; failures\n"
           "                           are reported and skipped, and the exit status is 1\n";
}

// Reads the arguments in one pass and fills one RenderOptions. The first problem sets error and
// returns nullopt. Positional arguments are collected and interpreted at the end according to the
// mode.
std::optional<RenderOptions> parseRenderArguments (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
    juce::StringArray files;
    bool progressAllowed = true;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // needValue consumes the following argument by advancing i, so in "--block 256" the 256 is
        // never read as an option or a file.
        auto needValue = [&] (juce::String& value) -> bool
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };

        juce::String value;
        if (arg == "--demo")
            options.demo = true;
        else if (arg == "--no-progress")
            progressAllowed = false;
        else if (arg == "--set")
        {
            if (!needValue (value))
                return std::nullopt;
            // The identifier is what comes before the first '=' and the value is everything after
            // it. "ampGain=0.7" splits into "ampGain" and "0.7", while "a=b=c" leaves "b=c", which
            // fails the number check.
            const auto identifier = value.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto text = value.fromFirstOccurrenceOf ("=", false, false);
            const int index = param::indexOf (identifier.toStdString());
            // Without an '=', the whole text is treated as the identifier and reported as unknown,
            // even when it names a real parameter.
            if (!value.containsChar ('=') || index < 0)
            {
                error = "unknown parameter identifier '" + identifier + "' (expected identifier=value, e.g. ampGain=0.7)";
                return std::nullopt;
            }
            double number = 0.0;
            if (!parseNumber (text, number) || number < 0.0 || number > 1.0)
            {
                error = "value '" + text + "' for " + identifier + " is not a number from 0 to 1";
                return std::nullopt;
            }
            options.sets.emplace_back (index, static_cast<float> (number));
        }
        else if (arg == "--batch")
            options.batch = true;
        else if (arg == "--report")
            options.report = true;
        else if (arg == "--oversample")
        {
            if (!needValue (value))
                return std::nullopt;
            // The value must be a power of two from 1 to 16, so 3 and 32 are both rejected.
            if (!parseInt (value, options.oversample) || options.oversample < 1 || options.oversample > 16 || !juce::isPowerOfTwo (options.oversample))
            {
                error = "oversampling '" + value + "' must be 1, 2, 4, 8 or 16";
                return std::nullopt;
            }
        }
        else if (arg == "--out")
        {
            if (!needValue (value))
                return std::nullopt;
            // Relative names resolve against the working directory; an absolute path stays as
            // given.
            options.outputDirectory = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (arg == "--preset" && options.preset)
        {
            if (!needValue (value))
                return std::nullopt;
            // From the second --preset on, the previous preset moves into the list and the newest
            // stays in preset. "--preset A --preset B" leaves the list as [A] with B current.
            // Batch mode later appends B; outside batch mode the non-empty list is an error.
            options.presets.add (*options.preset);
            options.preset = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (arg == "--preset" || arg == "--state" || arg == "--save-preset")
        {
            if (!needValue (value))
                return std::nullopt;
            // The option name picks which of the three optionals takes the file; repeating an
            // option keeps its last file.
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            (arg == "--preset" ? options.preset : arg == "--state" ? options.state
                                                                   : options.savePreset) = file;
        }
        else if (arg == "--ir")
        {
            if (!needValue (value))
                return std::nullopt;
            options.impulseResponse = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (arg == "--block")
        {
            if (!needValue (value))
                return std::nullopt;
            if (!parseInt (value, options.blockSize) || options.blockSize < 1 || options.blockSize > 65536)
            {
                error = "block size '" + value + "' must be a whole number from 1 to 65536";
                return std::nullopt;
            }
        }
        else if (arg == "--rate")
        {
            if (!needValue (value))
                return std::nullopt;
            double rate = 0.0;
            if (!parseNumber (value, rate) || rate < 8000.0 || rate > 384000.0)
            {
                error = "sample rate '" + value + "' must be from 8000 to 384000 Hz";
                return std::nullopt;
            }
            options.sampleRate = rate;
        }
        else if (arg == "--bits")
        {
            if (!needValue (value))
                return std::nullopt;
            if (!parseInt (value, options.bitsPerSample) || (options.bitsPerSample != 16 && options.bitsPerSample != 24 && options.bitsPerSample != 32))
            {
                error = "bit depth '" + value + "' must be 16, 24 or 32";
                return std::nullopt;
            }
        }
        else if (arg.startsWith ("--"))
        {
            // Any unmatched argument starting with "--" is an error, so a file name cannot begin
            // with "--".
            error = "unknown option " + arg;
            return std::nullopt;
        }
        else
            files.add (arg);
    }

    if (options.batch)
    {
        // In batch mode the current preset joins the list, and the single preset is cleared so
        // that each job sets its own.
        if (options.preset)
            options.presets.add (*options.preset);
        options.preset.reset();
        if (options.demo || options.savePreset)
        {
            error = "--batch renders files: it takes no --demo or --save-preset";
            return std::nullopt;
        }
        // A default-constructed File means that --out was never given.
        if (files.isEmpty() || options.outputDirectory == juce::File())
        {
            error = "--batch needs input files or folders and --out FOLDER";
            return std::nullopt;
        }
        for (const auto& name : files)
            options.inputs.add (juce::File::getCurrentWorkingDirectory().getChildFile (name));
        options.showProgress = progressAllowed;
        return options;
    }
    if (!options.presets.isEmpty())
    {
        error = "give one --preset, or several with --batch";
        return std::nullopt;
    }
    // A folder given with --out only has a meaning for --batch.
    if (options.outputDirectory != juce::File())
    {
        error = "--out names the folder of --batch";
        return std::nullopt;
    }

    // --save-preset with no audio files and no --demo saves settings only; with files, it renders
    // and also saves.
    if (options.savePreset && !options.demo && files.isEmpty())
    {
        options.render = false;
        return options;
    }

    // With --demo the single file is the output; otherwise the input comes first and the output
    // last.
    const int expected = options.demo ? 1 : 2;
    if (files.size() != expected)
    {
        error = options.demo ? "give one output file with --demo" : "give an input and an output file";
        return std::nullopt;
    }

    if (!options.demo)
        options.input = juce::File::getCurrentWorkingDirectory().getChildFile (files[0]);
    options.output = juce::File::getCurrentWorkingDirectory().getChildFile (files[expected - 1]);
    options.showProgress = progressAllowed;
    return options;
}

// Prepares the processor for the input's channel count, the rate and the block size, and runs the
// whole input into a two-channel output of the same length. The work goes through either the
// oversampled pipeline or the processor's own processBlock. Resources are released on both paths,
// and progress ends at 1.0 on success.
juce::String renderAudio (TubenwerkSarvaneAudioProcessor& processor, const juce::AudioBuffer<float>& input, double rate, int blockSize, int oversample, juce::AudioBuffer<float>& output,
                          const std::function<void (double)>& progress)
{
    const int inChannels = input.getNumChannels();
    const int length = input.getNumSamples();
    juce::AudioProcessor::BusesLayout layout;
    // A mono input gets a mono input bus; any other count gets stereo, and renderFile never passes
    // more than two channels.
    layout.inputBuses.add (inChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    if (!processor.setBusesLayout (layout))
        return "the plug-in refused the channel layout";

    // With the power off the chain passes its input through and there is no amplifier to run.
    const bool oversampled = oversample > 1 && processor.liveValue (param::bypass) != 0.0f;
    // The factor is set before prepareToPlay, so the chain is prepared for it.
    processor.setAmplifierRateFactor (oversampled ? oversample : 1);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    output.setSize (2, length);
    if (oversampled)
    {
        if (auto problem = runOversampled (processor.signalChain(), processor.programs().liveTable(), input, output, rate, oversample, blockSize, progress); problem.isNotEmpty())
        {
            processor.releaseResources();
            return problem;
        }
    }
    else
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < length; start += blockSize)
        {
            const int n = std::min (blockSize, length - start);
            // The last block may be shorter; resizing with avoidReallocating keeps the buffer's
            // memory.
            block.setSize (2, n, false, false, true);
            // The block is cleared each time, so for a mono input the second channel stays silent.
            block.clear();
            for (int ch = 0; ch < inChannels; ++ch)
                block.copyFrom (ch, 0, input, ch, start, n);
            {
                // The callback lock is held around processBlock, as it is in the plug-in's normal
                // audio callback.
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (block, midi);
            }
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, start, block, ch, 0, n);
            // Progress is reported every 64 blocks; at 512 samples per block that is every 32768
            // samples.
            if (progress && (start / blockSize) % 64 == 0)
                progress (static_cast<double> (start) / length);
        }
    }
    processor.releaseResources();
    if (progress)
        progress (1.0);
    return {};
}

// Returns an empty string on success, with summary set; otherwise it returns the reason. Warnings
// and levels are only filled when their pointers are given.
juce::String renderFile (const RenderOptions& options, juce::String& summary, juce::StringArray* warnings, SignalReport* levels)
{
    // Read everything before anything is written, so bad input leaves no file behind.
    juce::AudioBuffer<float> source;
    // The demo rate stays as the default even for a settings-only run, where the rate is never
    // used.
    double sourceRate = demoSampleRate;

    if (!options.render)
    {
        // Settings only: nothing to read.
    }
    else if (options.demo)
    {
        // The riff is synthesised directly at the processing rate, so the later resample returns
        // it unchanged.
        const double rate = options.sampleRate.value_or (demoSampleRate);
        const auto riff = makeDemoRiff (rate);
        source.setSize (1, static_cast<int> (riff.size()));
        std::copy (riff.begin(), riff.end(), source.getWritePointer (0));
        sourceRate = rate;
    }
    else
    {
        if (!options.input.existsAsFile())
            return "input file not found: " + options.input.getFullPathName();

        juce::String problem;
        auto stream = preset::openRegularFile (options.input, &problem);
        if (stream == nullptr)
            return "cannot read audio from " + options.input.getFullPathName() + ": " + problem;
        auto reader = openWavReader (std::move (stream), problem);
        if (reader == nullptr)
            return "cannot read audio from " + options.input.getFullPathName() + ": " + problem;
        // Files longer than int max / 4 (536,870,911 samples) are refused, so that every sample
        // count here fits in an int.
        if (reader->lengthInSamples > static_cast<juce::int64> (std::numeric_limits<int>::max() / 4))
            return "input file is too long: " + options.input.getFullPathName();

        // At most two channels are read, and any further channels are ignored.
        const int channels = static_cast<int> (std::min<unsigned> (reader->numChannels, 2u));
        source.setSize (channels, static_cast<int> (reader->lengthInSamples));
        // The left channel is always read, and the right channel only for a stereo source.
        if (!reader->read (&source, 0, source.getNumSamples(), 0, true, channels > 1))
            return "cannot read audio from " + options.input.getFullPathName();
        sourceRate = reader->sampleRate;
    }

    if (options.impulseResponse)
    {
        const auto& ir = *options.impulseResponse;
        if (!ir.existsAsFile())
            return "impulse response file not found: " + ir.getFullPathName();
        // The path is measured in UTF-8 bytes, since that is the length the loader's fixed
        // capacity is compared against.
        if (ir.getFullPathName().getNumBytesAsUTF8() >= IRLoader2::pathCapacity)
            return "impulse response path is too long (259 bytes at most): " + ir.getFullPathName();
        // The format is checked here so that an unusable file is reported before any processor
        // exists.
        if (!WavFile().check (ir.getFullPathName().toStdString()))
            return "cannot use " + ir.getFullPathName() + " as an impulse response: it must be a 16-, 24- or 32-bit PCM or 32-bit float WAV file";
    }

    // The processor is only built once every input has passed its checks.
    TubenwerkSarvaneAudioProcessor processor;
    if (auto error = applySettings (processor, options, warnings); error.isNotEmpty())
        return error;

    // A settings-only run ends here: it either writes the preset or reports that there was nothing
    // to do.
    if (!options.render)
    {
        const auto& preset = options.savePreset;
        if (!preset)
            return "nothing to do: no audio to render and no preset file to write";
        if (!processor.savePresetFile (*preset))
            return "cannot write the preset file " + preset->getFullPathName();
        summary = "preset " + preset->getFullPathName();
        return {};
    }

    // The processing rate is the --rate value, or the source's own rate when none was given.
    const double rate = options.sampleRate.value_or (sourceRate);
    auto input = resample (source, sourceRate, rate);
    const int length = input.getNumSamples();

    juce::AudioBuffer<float> output;
    // The bar depends on the duration: 480000 samples at 48 kHz last exactly 10 s and get a bar,
    // while anything shorter does not.
    const bool progress = options.showProgress && length / rate >= progressMinimumSeconds;
    // One callback feeds both the terminal bar and any progressSink, which is how a batch job
    // reports its fraction.
    const auto tellProgress = [&] (double fraction)
    {
        if (progress)
            drawProgress (fraction);
        if (options.progressSink)
            options.progressSink (fraction);
    };
    if (auto problem = renderAudio (processor, input, rate, options.blockSize, options.oversample, output, tellProgress); problem.isNotEmpty())
        return problem;
    // The newline ends the line that the progress bar keeps redrawing.
    if (progress)
        std::cerr << "\n";
    // An impulse response named with --ir that did not load fails the whole render, and because
    // the output has not been written yet, no file is left.
    if (options.impulseResponse && processor.userImpulseResponseStatus() != UserImpulseResponse::Status::loaded)
        return "cannot read the impulse response " + options.impulseResponse->getFullPathName();
    // An impulse response named only by the loaded settings is optional: if it cannot be used, a
    // warning is added and the render stands.
    if (const auto path = processor.programs().currentIrPath(); path.isNotEmpty() && warnings != nullptr && processor.userImpulseResponseStatus() != UserImpulseResponse::Status::loaded)
        warnings->add ("the impulse response " + path + " that the settings name cannot be used; rendering without it");

    // Write next to the target, then move into place: an existing file is never left half-written.
    const juce::TemporaryFile temporary (options.output);
    {
        // The writer and its stream are destroyed when this inner scope ends, before the temporary
        // file is moved onto the target.
        std::unique_ptr<juce::OutputStream> stream (temporary.getFile().createOutputStream().release());
        if (stream == nullptr)
            return "cannot write " + options.output.getFullPathName();
        juce::WavAudioFormat wav;
        // If createWriterFor fails, the stream is still owned by its unique_ptr and gets deleted.
        // Ownership is only released after a writer exists.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, options.bitsPerSample, {}, 0));
        if (writer == nullptr)
            return "cannot write a " + juce::String (options.bitsPerSample) + "-bit WAV at " + juce::String (rate) + " Hz";
        (void)stream.release(); // the writer owns the stream now
        if (!writer->writeFromAudioSampleBuffer (output, 0, length))
            return "cannot write " + options.output.getFullPathName();
    }
    // If the move fails, the target keeps its old contents; the temporary file object removes its
    // own file when it goes out of scope.
    if (!temporary.overwriteTargetFileWithTemporary())
        return "cannot write " + options.output.getFullPathName();

    // The preset is saved only after the audio file is in place.
    if (options.savePreset && !processor.savePresetFile (*options.savePreset))
        return "cannot write the preset file " + options.savePreset->getFullPathName();

    if (levels != nullptr)
        *levels = measureSignal (output, rate);
    // An example of the summary is "480000 samples, 48000 Hz, 2 channels, 24 bit".
    summary = juce::String (length) + " samples, " + juce::String (rate, 0) + " Hz, 2 channels, " + juce::String (options.bitsPerSample) + " bit";
    return {};
}

} // namespace sarvane
