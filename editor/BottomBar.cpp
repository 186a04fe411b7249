/*
 * Builds the bar below the panel: its picture along the window's bottom, then, inside it, the
 * impulse-response selector, its four buttons and the clip lamp, each with its artwork. The about
 * button is placed only when placeAboutButton is called, so the caller can add the binding table's
 * bar controls first and have the button lie above them.
 */
#include "BottomBar.h"

#include "Placement.h"

namespace sarvane::window
{
using artwork::Id;

BottomBar::BottomBar (juce::Component& window, const ArtworkCache::Lease& artwork, const juce::Font& selectorFont)
{
    // The lease is captured by reference and used only while the constructor runs; each call makes
    // a fresh ArtworkImage for one id.
    const auto image = [&artwork] (Id id)
    { return ArtworkImage (artwork, id); };
    place (bar, window, "outputContainer", { 0, 470, window.getWidth(), 30 });
    bar.setArtwork (image (Id::bottomBar));

    place (irs, bar, "irMenu", { 185, 4, 290, 21 });
    irs.setWildcard ("*.wav");
    irs.setJustificationType (juce::Justification::centred);
    irs.setFont (selectorFont);

    placeButton (irLoadButton, bar, "irLoadButton", { 141, 5, 20, 20 }, image (Id::irLoadButton));
    placeButton (irUnloadButton, bar, "irUnloadButton", { 162, 5, 20, 20 }, image (Id::irUnloadButton));
    placeButton (irDecButton, bar, "irDecButton", { 479, 5, 14, 20 }, image (Id::irPrevious));
    placeButton (irIncButton, bar, "irIncButton", { 494, 5, 14, 20 }, image (Id::irNext));

    place (outputClipLed, bar, "outputClipLed", { 558, 9, 12, 12 });
    outputClipLed.setImage (image (Id::clipLed), 2);
}

void BottomBar::placeAboutButton() { place (aboutShowButton, bar, "aboutShowButton", { 10, 10, 80, 10 }); }
} // namespace sarvane::window
