/*
 * Builds the window's top bar from cached artwork and lays out the input meter, the file button,
 * the preset menu with its arrows, the A/B and copy buttons and the cabinet-panel button. Each is
 * placed at fixed coordinates inside the bar under its own component name. showChannel keeps the
 * A/B toggle and the copy button's picture matched to the active channel.
 */
#include "TopBar.h"

#include "Placement.h"

#include <presets/PresetFiles.h>

namespace sarvane::window
{
using artwork::Id;

TopBar::TopBar (juce::Component& window, const ArtworkCache::Lease& cache, const juce::Font& selectorFont)
    : artwork (cache)
{
    const auto image = [this] (Id id)
    { return ArtworkImage (artwork, id); };
    // The bar takes the container's width as it is at construction, 30 high.
    place (bar, window, "inContainer", { 0, 0, window.getWidth(), 30 });
    bar.setArtwork (image (Id::topBar));

    place (meter, bar, "inputMeter", { 89, 9, 43, 12 });
    meter.setImage (image (Id::inputMeter), 10);
    placeButton (fileButton, bar, "fileButton", { 140, 6, 27, 18 }, image (Id::fileButton));

    place (presets, bar, "presetMenu", { 172, 5, 138, 20 });
    // The preset menu lists the *.osp files below the user preset folder.
    presets.setRootFolder (preset::userPresetFolder().getFullPathName());
    presets.setWildcard ("*.osp");
    presets.setFont (selectorFont);

    placeButton (presetDecButton, bar, "presetDecButton", { 309, 7, 14, 16 }, image (Id::presetPrevious));
    placeButton (presetIncButton, bar, "presetIncButton", { 323, 7, 14, 16 }, image (Id::presetNext));

    placeButton (presetABButton, bar, "presetABButton", { 344, 5, 47, 20 }, image (Id::abButton));
    // The copy button gets no picture here; showChannel gives it the A-to-B or B-to-A one.
    place (presetCopyButton, bar, "presetCopyButton", { 394, 5, 47, 20 });

    placeButton (cabsetButton, bar, "cabsetButton", { 559, 6, 29, 18 }, image (Id::cabPanelButton));
}

void TopBar::showChannel (bool channelB)
{
    // The toggle is set without notifying listeners, so mirroring the processor's channel does not
    // trigger the button's click handling.
    presetABButton.setToggleState (channelB, juce::dontSendNotification);
    presetCopyButton.setImage (ArtworkImage (artwork, channelB ? Id::copyBToA : Id::copyAToB));
}
} // namespace sarvane::window
