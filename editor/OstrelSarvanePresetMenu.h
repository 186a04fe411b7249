#pragma once

#include "OstrelOptionMenuTree.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

class TubenwerkSarvaneAudioProcessor;

/** The preset selector: a menu of the preset files below the user preset folder whose label marks
    a preset that differs from its file with a trailing "*", and that loads and saves presets
    through the processor.

    Names are paths relative to the root folder. A name that would lead out of the root folder
    (through "..") stands for no file: nothing is read or written outside it. Message thread. */
class OstrelSarvanePresetMenu final : public OstrelOptionMenuTree
{
public:
    OstrelSarvanePresetMenu() = default;

    /** As the base; a name found in the folder is shown unmarked, any other with "*". */
    void setCurrentName (const juce::String& name) override;

    void itemChosen (int id) override;

    /** Appends "*" to the label unless it is marked already. No notification. */
    void markModified();

    /** Marks the label when the current preset's file differs from the processor's active
        channel: a legacy record with other values, or a preset document that would change it. */
    void checkModified (TubenwerkSarvaneAudioProcessor& processor);

    /** Loads the preset `name` (relative to the root folder, or a full path inside it): the
        status of the processor's loadPresetFile, 0 when there is no such file. */
    int loadPreset (TubenwerkSarvaneAudioProcessor& processor, const juce::String& name);

    /** Writes the processor's active channel as the preset `name` and makes it current. False,
        with nothing written and nothing changed, when the name leads out of the root folder or
        the file cannot be written. */
    bool savePreset (TubenwerkSarvaneAudioProcessor& processor, const juce::String& name);

    bool isModified() const noexcept { return modified; }

    /** The file `name` stands for: the root folder joined with a relative name, or a full path;
        none unless it lies inside the root folder. */
    std::optional<juce::File> presetFile (const juce::String& name) const;

protected:
    void showNameNotFound (const juce::String& name) override;

private:
    bool modified = false;
    std::unique_ptr<juce::XmlElement> presetDocument;
};
