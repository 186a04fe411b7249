/*
 * Command-line entry of the renderer. It turns the arguments into text and prints the usage when
 * there are none or help is asked for. Otherwise it parses the options, then either runs a batch
 * or renders one file, printing warnings, errors and each file written. It exits with 2 for usage
 * errors, 1 when rendering or the batch fails, and 0 otherwise.
 */
#include "Batch.h"
#include "Renderer.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <unistd.h>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>
#endif

namespace
{
/** The program's arguments as text. Windows hands main its arguments in the ANSI code page, which
    cannot spell every file name: there they come from the UTF-16 command line instead. */
juce::StringArray commandLineArguments ([[maybe_unused]] int argc, [[maybe_unused]] char* argv[])
{
    juce::StringArray args;
#if defined(_WIN32)
    int count = 0;
    // The wide argument vector includes the program name at index 0, hence the loop from 1; it
    // must be released with LocalFree.
    if (auto** wide = CommandLineToArgvW (GetCommandLineW(), &count); wide != nullptr)
    {
        for (int i = 1; i < count; ++i)
            args.add (juce::String (wide[i]));
        LocalFree (wide);
    }
#else
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
#endif
    return args;
}
} // namespace

int main (int argc, char* argv[])
{
    const auto args = commandLineArguments (argc, argv);

    if (args.isEmpty() || args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << sarvane::renderUsage();
        // Running with no arguments counts as misuse and exits with 2, while an explicit help
        // request succeeds.
        return args.isEmpty() ? 2 : 0;
    }

    juce::String error;
    auto options = sarvane::parseRenderArguments (args, error);
    if (!options)
    {
        std::cerr << "sarvane-render: " << error << "\n\n"
                  << sarvane::renderUsage();
        return 2;
    }
    // Progress is only drawn when stderr is a terminal, so redirected output gets no progress
    // text.
    options->showProgress = options->showProgress && isatty (STDERR_FILENO) != 0;

    // The framework stays initialised for the whole batch or render, and only after the arguments
    // parsed, so usage errors never start it.
    const juce::ScopedJuceInitialiser_GUI framework;
    if (options->batch)
        return sarvane::runBatch (*options, std::cout, std::cerr) == 0 ? 0 : 1;

    juce::String summary;
    juce::StringArray warnings;
    sarvane::SignalReport levels;
    // Levels are measured only when a report was asked for; a null pointer tells renderFile to
    // skip them.
    error = sarvane::renderFile (*options, summary, &warnings, options->report ? &levels : nullptr);
    // Warnings are printed before the error check, so they appear even when rendering failed.
    for (const auto& warning : warnings)
        std::cerr << "sarvane-render: warning: " << warning << "\n";
    if (error.isNotEmpty())
    {
        std::cerr << "sarvane-render: " << error << "\n";
        return 1;
    }

    // Rendering and saving a preset are independent options, and each one that ran prints its own
    // line.
    if (options->render)
    {
        std::cout << "wrote " << options->output.getFullPathName() << " (" << summary << ")\n";
        if (options->report)
            std::cout << "  " << sarvane::reportText (levels) << "\n";
    }
    if (options->savePreset)
        std::cout << "wrote " << options->savePreset->getFullPathName() << " (preset)\n";
    return 0;
}
