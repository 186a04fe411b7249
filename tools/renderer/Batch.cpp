/*
 * Turns the named inputs and presets into a list of render jobs, then renders them in parallel and
 * reports the results. planBatch expands each folder into its .wav files, pairs every input with
 * every preset (or with none), and turns away output names that would collide. runBatch hands job
 * indices from a shared atomic counter to worker threads. Each worker writes only its own result
 * slot and progress fraction, while the calling thread draws the combined bar. After the threads
 * are joined, everything is printed in job order and the count of failures is returned.
 */
#include "Batch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <thread>

namespace sarvane
{
namespace
{
// One job's outcome; only the worker that took the job writes it, and it is read only after all
// threads have joined.
struct JobResult
{
    juce::String error, summary;
    juce::StringArray warnings;
    SignalReport levels;
};

juce::Array<juce::File> wavFilesIn (const juce::File& folder)
{
    // The search is not recursive, and the three patterns cover the lower, upper and capitalised
    // extension spellings.
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.wav;*.WAV;*.Wav", juce::File::FollowSymlinks::no);
    // Natural ordering puts "take2.wav" before "take10.wav".
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFileName().compareNatural (b.getFileName()) < 0; });
    return files;
}

void drawBatchProgress (double fraction, int done, int total)
{
    constexpr int width = 40;
    // The fraction becomes 0 to 40 characters; 0.37, for example, fills 14.
    const int filled = juce::jlimit (0, width, static_cast<int> (fraction * width));
    std::cerr << "\r[" << std::string (static_cast<size_t> (filled), '#') << std::string (static_cast<size_t> (width - filled), ' ') << "] "
              << juce::roundToInt (fraction * 100.0) << "% (" << done << " of " << total << " files)" << std::flush;
}
} // namespace

std::vector<BatchJob> planBatch (const RenderOptions& options, juce::StringArray& failures)
{
    juce::Array<juce::File> inputs;
    for (const auto& named : options.inputs)
    {
        if (named.isDirectory())
        {
            const auto found = wavFilesIn (named);
            if (found.isEmpty())
                failures.add ("no .wav files in the folder " + named.getFullPathName());
            inputs.addArray (found);
        }
        else if (named.existsAsFile())
            inputs.add (named);
        else
            failures.add ("input file not found: " + named.getFullPathName());
    }

    // With no presets, a single empty entry stands in, so each input is rendered once without a
    // preset.
    std::vector<std::optional<juce::File>> presets;
    for (const auto& preset : options.presets)
        presets.emplace_back (preset);
    if (presets.empty())
        presets.emplace_back();

    std::vector<BatchJob> jobs;
    std::map<juce::String, juce::String> namesTaken;
    for (const auto& input : inputs)
        for (const auto& preset : presets)
        {
            // Input "riff.wav" with preset "crunch.osp" gives "riff__crunch.wav"; without a preset
            // it gives "riff.wav".
            const auto name = input.getFileNameWithoutExtension() + (preset ? "__" + preset->getFileNameWithoutExtension() : juce::String()) + ".wav";
            const auto maker = input.getFullPathName() + (preset ? " with " + preset->getFullPathName() : juce::String());
            // Names are compared in lower case, so "Riff.wav" and "riff.wav" collide. The first
            // pair keeps the name, and each later pair is reported and skipped.
            if (const auto taken = namesTaken.find (name.toLowerCase()); taken != namesTaken.end())
            {
                failures.add (maker + ": its output " + name + " is already made from " + taken->second);
                continue;
            }
            namesTaken.emplace (name.toLowerCase(), maker);
            jobs.push_back ({ input, preset, options.outputDirectory.getChildFile (name) });
        }
    return jobs;
}

int runBatch (const RenderOptions& options, std::ostream& out, std::ostream& err)
{
    juce::StringArray failures;
    const auto jobs = planBatch (options, failures);
    for (const auto& failure : failures)
        err << "sarvane-render: " << failure << "\n";

    // The output folder is only made when there is something to render.
    if (!jobs.empty() && !options.outputDirectory.isDirectory() && !options.outputDirectory.createDirectory())
    {
        err << "sarvane-render: cannot make the output folder " << options.outputDirectory.getFullPathName() << "\n";
        // When the folder cannot be made, every planned job counts as failed, on top of the
        // planning failures.
        return failures.size() + static_cast<int> (jobs.size());
    }

    // Both vectors are sized once before the threads start, so their elements stay where the
    // workers expect them. The fractions start at zero.
    std::vector<JobResult> results (jobs.size());
    std::vector<std::atomic<double>> fractions (jobs.size());
    std::atomic<std::size_t> next{ 0 };
    std::atomic<int> finished{ 0 };

    const auto work = [&]
    {
        // The atomic increment hands each index to exactly one thread; a thread stops once it
        // draws an index past the end.
        for (auto i = next++; i < jobs.size(); i = next++)
        {
            // Each job runs as a single render with its own copy of the options. Its progress goes
            // into its own slot instead of drawing a bar.
            RenderOptions single = options;
            single.batch = false;
            single.inputs.clear();
            single.presets.clear();
            single.input = jobs[i].input;
            single.preset = jobs[i].preset;
            single.output = jobs[i].output;
            single.showProgress = false;
            single.progressSink = [&fractions, i] (double fraction)
            { fractions[i].store (fraction, std::memory_order_relaxed); };
            auto& result = results[i];
            result.error = renderFile (single, result.summary, &result.warnings, options.report ? &result.levels : nullptr);
            // The fraction is set to full even after a failed render, so the combined bar can
            // still reach 100%.
            fractions[i].store (1.0, std::memory_order_relaxed);
            ++finished;
        }
    };

    // hardware_concurrency may report 0, so the clamp keeps at least one thread. At most one
    // thread is used per job: 16 cores and 3 jobs give 3 threads.
    const auto threadCount = std::clamp<std::size_t> (std::thread::hardware_concurrency(), 1, std::max<std::size_t> (jobs.size(), 1));
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < threadCount && !jobs.empty(); ++t)
        threads.emplace_back (work);

    const auto total = static_cast<int> (jobs.size());
    // The calling thread polls every 200 ms, averaging all the jobs' fractions. With no jobs the
    // loop never runs.
    while (options.showProgress && finished.load() < total)
    {
        double sum = 0.0;
        for (const auto& fraction : fractions)
            sum += fraction.load (std::memory_order_relaxed);
        drawBatchProgress (sum / total, finished.load(), total);
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
    }
    for (auto& thread : threads)
        thread.join();
    if (options.showProgress && total > 0)
    {
        drawBatchProgress (1.0, total, total);
        std::cerr << "\n";
    }

    int failed = failures.size();
    for (std::size_t i = 0; i < jobs.size(); ++i)
    {
        const auto& result = results[i];
        // Warnings are printed even for a failed render, before its error.
        for (const auto& warning : result.warnings)
            err << "sarvane-render: warning: " << warning << "\n";
        if (result.error.isNotEmpty())
        {
            ++failed;
            const auto& preset = jobs[i].preset;
            err << "sarvane-render: " << jobs[i].input.getFileName() << (preset ? " with " + preset->getFileName() : juce::String()) << ": " << result.error << "\n";
            continue;
        }
        out << "wrote " << jobs[i].output.getFullPathName() << " (" << result.summary << ")\n";
        if (options.report)
            out << "  " << reportText (result.levels) << "\n";
    }
    return failed;
}

} // namespace sarvane
