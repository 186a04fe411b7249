#pragma once

#include "Renderer.h"

#include <iosfwd>
#include <vector>

namespace sarvane
{

/** One render of a batch: an input played with one preset (or with none). */
struct BatchJob
{
    juce::File input;
    std::optional<juce::File> preset;
    juce::File output; ///< in the output folder, "INPUT__PRESET.wav" (or "INPUT.wav" without a preset)
};

/** The batch's renders, input by input and preset by preset: a folder stands for its .wav files
    (by name, not its subfolders). An input that is missing, a folder without .wav files and an
    output name that two renders would share go to `failures` instead. */
std::vector<BatchJob> planBatch (const RenderOptions& options, juce::StringArray& failures);

/** Renders every job of the batch, each on its own processor, on as many threads as the machine
    has cores; draws one progress bar for the whole batch when options.showProgress says so. Lists
    each file written (and its levels with options.report) on `out`, each failure on `err`, in the
    order of the jobs. Returns how many inputs, presets or renders failed; the others are written.
    Needs the message manager, as renderFile does. */
int runBatch (const RenderOptions& options, std::ostream& out, std::ostream& err);

} // namespace sarvane
