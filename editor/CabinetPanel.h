#pragma once

#include "ArtworkImageComponent.h"
#include "ControlBindings.h"
#include "OstrelMicSlider.h"

namespace sarvane::window
{
/** The cabinet panel and the two microphones over the speaker grille: the panel's picture and its
    strips (the menu strips, the mono mix scale, the stereo volume/pan strips, the caption), which
    hold the parameter controls of the binding table, and the microphone controls, whose picture
    and place follow the microphone's type and angle. Message thread. */
class CabinetPanel
{
public:
    /** Travel of a microphone control in pixels for X and Y from 0 to 1. */
    static constexpr int micTravelX = 210;
    static constexpr int micTravelY = 120;

    enum MicSide
    {
        rightSide = 0,
        leftSide = 1
    };

    CabinetPanel (juce::Component& window, const ArtworkCache::Lease& artwork);

    /** The container of an area of the panel; the panel itself for any other. */
    juce::Component& area (Area which) noexcept;

    /** Puts the microphone controls on the window, above everything added so far. */
    void placeMicrophones (juce::Component& window, juce::Slider::Listener& listener);

    OstrelMicSlider& microphone (int side) noexcept { return side == leftSide ? micSlider1 : micSlider2; }

    /** Sets a microphone control's filmstrip, bounds and grab rectangle for microphone type
        `micType` (1 … 4, the microphone menu's item id), straight or angled, on `side`; other
        types change nothing. */
    void showMicrophone (int micType, bool angled, int side);

    /** The filmstrip a microphone control was last given. */
    artwork::Id micStripOf (int side) const noexcept { return side == leftSide ? micStrip1 : micStrip2; }

    /** Mono (a value ≤ 0) shows the mix scale, stereo the two volume/pan strips. */
    void showMonoStereo (float cabIrType);

private:
    ArtworkCache::Lease artwork;
    ArtworkImageComponent panel{ "cabContainer" };
    ArtworkImageComponent cabTypeLeftBG{ "cabTypeLeftBG" };
    ArtworkImageComponent cabTypeRightBG{ "cabTypeRightBG" };
    ArtworkImageComponent micTypeLeftBG{ "micTypeLeftBG" };
    ArtworkImageComponent micTypeRightBG{ "micTypeRightBG" };
    ArtworkImageComponent cabMicMonoSliderBG{ "cabMicMonoSliderBG" };
    ArtworkImageComponent micVolPanLeftBG{ "micVolPanLeftBG" };
    ArtworkImageComponent micVolPanRightBG{ "micVolPanRightBG" };
    ArtworkImageComponent cabMicImage{ "cabMicImage" };
    OstrelMicSlider micSlider1;
    OstrelMicSlider micSlider2;
    artwork::Id micStrip1{};
    artwork::Id micStrip2{};
};
} // namespace sarvane::window
