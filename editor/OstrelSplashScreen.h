#pragma once

#include "ArtworkImage.h"
#include "Ostrel2StateKickButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The about panel: a 460 × 381 picture with the version in a label and a close button; hidden
    until shown, modal while shown. Message thread. */
class OstrelSplashScreen final : public juce::Component, public juce::Button::Listener
{
public:
    OstrelSplashScreen();
    ~OstrelSplashScreen() override;

    void showPanel();
    void hidePanel();

    juce::Label& versionLabel() noexcept { return versionLabel_; }
    juce::Button& closeButton() noexcept { return closeButton_; }

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

private:
    sarvane::ArtworkCache::Lease artwork;
    sarvane::ArtworkImage background;
    Ostrel2StateKickButton closeButton_;
    juce::Label versionLabel_;
};
