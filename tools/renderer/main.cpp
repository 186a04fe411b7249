#include "Renderer.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <unistd.h>

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.isEmpty() || args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << sarvane::renderUsage();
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
    options->showProgress = options->showProgress && isatty (STDERR_FILENO) != 0;

    const juce::ScopedJuceInitialiser_GUI framework;
    juce::String summary;
    juce::StringArray warnings;
    error = sarvane::renderFile (*options, summary, &warnings);
    for (const auto& warning : warnings)
        std::cerr << "sarvane-render: warning: " << warning << "\n";
    if (error.isNotEmpty())
    {
        std::cerr << "sarvane-render: " << error << "\n";
        return 1;
    }

    if (options->render)
        std::cout << "wrote " << options->output.getFullPathName() << " (" << summary << ")\n";
    if (options->savePreset)
        std::cout << "wrote " << options->savePreset->getFullPathName() << " (preset)\n";
    return 0;
}
