#include "PluginProcessor.h"

// The factory entry that every plug-in format wrapper calls.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new TubenwerkSarvaneAudioProcessor(); }
