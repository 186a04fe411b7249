/*
 * Reads and writes the window scale in two places: the root attribute of a host state document and
 * a small settings file. Both paths go through clamping to 1 … 2, and any unreadable value becomes
 * 1. The settings file is read in bounded form with readFileStart and parseUntrustedXml, and
 * written with writeDocumentFile.
 */
#include "WindowSettings.h"

#include "PresetDocument.h"
#include "PresetFiles.h"
#include "SafeXml.h"

#include <algorithm>
#include <cmath>

namespace sarvane::preset
{
namespace
{
constexpr const char* settingsTag = "TubenwerkSarvaneSettings";
constexpr std::size_t maxSettingsBytes = 1 << 16;
} // namespace

float readWindowScale (const juce::String& text)
{
    // Text that gives no number, or a non-finite one, falls back to 1. Otherwise "3.5" clamps to 2
    // and "0.5" to 1.
    const auto number = readLenientNumber (text);
    if (!number || !std::isfinite (*number))
        return minimumWindowScale;
    return static_cast<float> (std::clamp (*number, static_cast<double> (minimumWindowScale), static_cast<double> (maximumWindowScale)));
}

std::optional<float> readStateWindowScale (const juce::XmlElement& stateDocument)
{
    if (!stateDocument.hasAttribute (windowScaleAttribute))
        return std::nullopt;
    return readWindowScale (stateDocument.getStringAttribute (windowScaleAttribute));
}

void writeStateWindowScale (juce::XmlElement& stateDocument, float scale)
{
    // NaN or infinity is recorded as 1. The value is written with four decimal places.
    const float kept = std::isfinite (scale) ? std::clamp (scale, minimumWindowScale, maximumWindowScale) : minimumWindowScale;
    stateDocument.setAttribute (windowScaleAttribute, juce::String (kept, 4));
}

juce::File windowSettingsFile()
{
    // The file sits in the preset folder's parent, not inside it.
    return userPresetFolder().getSiblingFile ("TubenwerkSarvane Settings.xml");
}

float readDefaultWindowScale (const juce::File& file)
{
    if (!file.existsAsFile())
        return minimumWindowScale;
    juce::MemoryBlock bytes;
    // Only the first 64 KiB are parsed, so a longer file is judged by its start alone.
    if (!readFileStart (file, maxSettingsBytes, bytes))
        return minimumWindowScale;
    const auto document = parseUntrustedXml (bytes.getData(), bytes.getSize());
    if (document == nullptr || !document->hasTagName (settingsTag))
        return minimumWindowScale;
    return readWindowScale (document->getStringAttribute (windowScaleAttribute));
}

bool writeDefaultWindowScale (float scale, const juce::File& file)
{
    juce::XmlElement document (settingsTag);
    writeStateWindowScale (document, scale);
    return writeDocumentFile (document, file);
}

} // namespace sarvane::preset
