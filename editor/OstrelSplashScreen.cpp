/*
 * Builds the about panel from cached artwork. The background picture fixes the panel's size, and
 * the close button and version label sit at fixed positions on it. The panel starts hidden, and
 * showPanel and hidePanel both go through the shared dialog helpers.
 */
#include "OstrelSplashScreen.h"

#include "DialogModality.h"

using sarvane::artwork::Id;

OstrelSplashScreen::OstrelSplashScreen()
    : artwork (sarvane::ArtworkCache::acquire())
    , background (artwork, Id::aboutPanel)
{
    setSize (background.getWidth(), background.getHeight());
    const sarvane::ArtworkImage close (artwork, Id::closeButton);
    closeButton_.setImages (close, close);
    closeButton_.setBounds (438, 7, 15, 15);
    closeButton_.addListener (this);
    addAndMakeVisible (closeButton_);
    versionLabel_.setBounds (90, 105, 350, 16);
    versionLabel_.setJustificationType (juce::Justification::centredLeft);
    versionLabel_.setColour (juce::Label::textColourId, juce::Colour (0xFF323232));
    addAndMakeVisible (versionLabel_);
    // Hidden until showPanel is called.
    setVisible (false);
}

// Undoes the constructor's addListener.
OstrelSplashScreen::~OstrelSplashScreen() { closeButton_.removeListener (this); }

void OstrelSplashScreen::showPanel() { sarvane::dialog::show (*this, false); }

void OstrelSplashScreen::hidePanel() { sarvane::dialog::hide (*this, false); }

void OstrelSplashScreen::paint (juce::Graphics& g) { background.draw (g, getLocalBounds(), { 0, 0, background.getWidth(), background.getHeight() }); }

void OstrelSplashScreen::buttonClicked (juce::Button* button)
{
    if (button == &closeButton_)
        hidePanel();
}
