#pragma once

#include "ArtworkImageComponent.h"
#include "Ostrel2StateButton.h"
#include "Ostrel2StateKickButton.h"
#include "OstrelImage.h"
#include "OstrelSarvanePresetMenu.h"

namespace sarvane::window
{
/** The bar above the panel: its picture, the input meter, the main menu's button, the preset
    selector with its steps, the A/B switch and the copy button, and the cabinet panel's button.
    Its parameter controls (input, gate, high quality) come from the binding table. Message
    thread. */
class TopBar
{
public:
    TopBar (juce::Component& window, const ArtworkCache::Lease& artwork, const juce::Font& selectorFont);

    juce::Component& area() noexcept { return bar; }
    OstrelImage& inputMeter() noexcept { return meter; }
    juce::Button& mainMenuButton() noexcept { return fileButton; }
    OstrelSarvanePresetMenu& presetMenu() noexcept { return presets; }
    juce::Button& previousPresetButton() noexcept { return presetDecButton; }
    juce::Button& nextPresetButton() noexcept { return presetIncButton; }
    juce::Button& channelButton() noexcept { return presetABButton; }
    juce::Button& copyButton() noexcept { return presetCopyButton; }
    juce::Button& cabinetPanelButton() noexcept { return cabsetButton; }

    /** The A/B switch and the copy button's direction for the active channel. */
    void showChannel (bool channelB);

private:
    ArtworkCache::Lease artwork;
    ArtworkImageComponent bar{ "inContainer" };
    OstrelImage meter;
    Ostrel2StateKickButton fileButton;
    OstrelSarvanePresetMenu presets;
    Ostrel2StateKickButton presetDecButton;
    Ostrel2StateKickButton presetIncButton;
    Ostrel2StateButton presetABButton;
    Ostrel2StateKickButton presetCopyButton;
    Ostrel2StateButton cabsetButton;
};
} // namespace sarvane::window
