#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include "SignalReport.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TubenwerkSarvaneAudioProcessor;

namespace sarvane
{

/** What the offline renderer is asked to do. */
struct RenderOptions
{
    juce::File input;                          ///< WAV to play through the plug-in; unset with demo
    bool demo = false;                         ///< play the built-in riff instead of a file
    juce::File output;                         ///< WAV to write
    std::vector<std::pair<int, float>> sets;   ///< parameter index and value, applied in order
    std::optional<juce::File> impulseResponse; ///< user impulse response (WAV) after the cabinet
    int blockSize = 512;                       ///< samples per processBlock call, as a host would
    std::optional<double> sampleRate;          ///< processing and output rate; default: the input's
    int bitsPerSample = 24;                    ///< 16, 24 or 32 (float)
    bool showProgress = false;                 ///< draw a progress bar on the terminal
    std::optional<juce::File> state;           ///< host state applied first (full or current program)
    std::optional<juce::File> preset;          ///< preset file applied after the state
    std::optional<juce::File> savePreset;      ///< preset file written from the final settings
    bool render = true;                        ///< false: only --save-preset, no audio files
    int oversample = 1;                        ///< the amplifier stage's rate as a multiple: 1, 2, 4, 8, 16
    bool report = false;                       ///< print the level figures of each file written
    bool batch = false;                        ///< every input with every preset into outputDirectory
    juce::Array<juce::File> inputs;            ///< batch: the WAV files and folders (their .wav files) named
    juce::Array<juce::File> presets;           ///< batch: the presets, each applied after --state
    juce::File outputDirectory;                ///< batch: where the files go (--out)
    std::function<void (double)> progressSink; ///< told the fraction done of a render, when set
};

/** Parses the command line (without the program name). On failure returns nothing and sets
    `error` to a message for the user. */
std::optional<RenderOptions> parseRenderArguments (const juce::StringArray& args, juce::String& error);

/** The usage text. */
juce::String renderUsage();

/** Applies the state, the preset, the --set values and the impulse response in that order, renders
    as a host would (prepareToPlay, processBlock in blocks, releaseResources), writes the output WAV
    and then the preset file. Returns an empty string on success, else the reason; a state or
    preset that cannot be read, or input that cannot be rendered, writes nothing. Things the user
    should know that do not stop the work go to `warnings`; `levels`, when given, gets the figures
    of the audio written. Needs the message manager (a
    ScopedJuceInitialiser_GUI). */
juce::String renderFile (const RenderOptions& options, juce::String& summary, juce::StringArray* warnings = nullptr, SignalReport* levels = nullptr);

/** Plays `input` (one or two channels at `rate`) through `processor` as a host would, in blocks
    of `blockSize`, with the amplifier stage at `oversample` times the rate (1: processBlock, the
    plug-in's own path), into `output` (two channels, as long as the input). The processor's
    settings are applied beforehand; it is prepared, run and released here. `progress`, when set,
    hears the fraction done. Empty on success, else why not. */
juce::String renderAudio (TubenwerkSarvaneAudioProcessor& processor, const juce::AudioBuffer<float>& input, double rate, int blockSize, int oversample, juce::AudioBuffer<float>& output,
                          const std::function<void (double)>& progress = {});

/** The words for a preset-load status of the processor. */
juce::String presetStatusText (int status);

} // namespace sarvane
