#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The window's scale as the host state and the user's settings keep it. The scale belongs to one
    plug-in instance: the host's state carries it, program and preset documents never do. The
    scale last chosen in any window is the default of instances that have none, kept in a small
    settings file beside the user preset folder. Message thread. */
namespace sarvane::preset
{

inline constexpr float minimumWindowScale = 1.0f;
inline constexpr float maximumWindowScale = 2.0f;

/** The attribute of the state document's root that holds the window's scale. */
inline constexpr const char* windowScaleAttribute = "windowScale";

/** A scale as text says it: a number clamped to 1 … 2; 1 for anything that is not a finite
    number. */
float readWindowScale (const juce::String& text);

/** The window scale a state document records; nothing when it records none (a state written
    before windows could be scaled), 1 … 2 otherwise. */
std::optional<float> readStateWindowScale (const juce::XmlElement& stateDocument);

/** Records `scale` (clamped to 1 … 2) in a state document. */
void writeStateWindowScale (juce::XmlElement& stateDocument, float scale);

/** The user's settings file: "TubenwerkSarvane Settings.xml" beside the user preset folder, where
    the preset menus, which list that folder, do not show it. */
juce::File windowSettingsFile();

/** The scale new windows open at: the settings file's, 1 when the file is missing, unreadable,
    garbled or says something else. Reads at most 64 KiB. */
float readDefaultWindowScale (const juce::File& file = windowSettingsFile());

/** Makes `scale` the default of new windows; the file is written beside the old one and replaces
    it only when complete (writeDocumentFile). False when it could not be written. */
bool writeDefaultWindowScale (float scale, const juce::File& file = windowSettingsFile());

} // namespace sarvane::preset
