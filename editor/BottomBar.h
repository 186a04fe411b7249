#pragma once

#include "ArtworkImageComponent.h"
#include "Ostrel2StateKickButton.h"
#include "OstrelImage.h"
#include "OstrelIrMenu.h"

namespace sarvane::window
{
/** The bar below the panel: its picture, the impulse-response selector with its load, unload and
    step buttons, the clip lamp and the about panel's button. Its parameter controls (automatic
    resampling, limiter, output) come from the binding table. Message thread. */
class BottomBar
{
public:
    BottomBar (juce::Component& window, const ArtworkCache::Lease& artwork, const juce::Font& selectorFont);

    juce::Component& area() noexcept { return bar; }
    OstrelIrMenu& irMenu() noexcept { return irs; }
    juce::Button& loadButton() noexcept { return irLoadButton; }
    juce::Button& unloadButton() noexcept { return irUnloadButton; }
    juce::Button& previousButton() noexcept { return irDecButton; }
    juce::Button& nextButton() noexcept { return irIncButton; }
    OstrelImage& clipLamp() noexcept { return outputClipLed; }
    juce::Button& aboutButton() noexcept { return aboutShowButton; }

    /** Adds the about panel's invisible button over the bar's maker name, above the controls. */
    void placeAboutButton();

private:
    ArtworkImageComponent bar{ "outputContainer" };
    OstrelIrMenu irs;
    Ostrel2StateKickButton irLoadButton;
    Ostrel2StateKickButton irUnloadButton;
    Ostrel2StateKickButton irDecButton;
    Ostrel2StateKickButton irIncButton;
    OstrelImage outputClipLed;
    Ostrel2StateKickButton aboutShowButton;
};
} // namespace sarvane::window
