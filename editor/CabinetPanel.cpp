/*
 * Lays out the cabinet panel: its picture, then the menu, mix-scale, volume/pan and caption strips
 * that later hold the binding table's controls, and the two microphone controls. A microphone's
 * rectangle comes from a fixed table indexed by side, type and angle, while its filmstrip and
 * handle size come from the artwork description of the matching strip. showMonoStereo chooses
 * which strips show. placeMicrophones is meant to run after the rest of the window is filled, so
 * the microphones sit on top.
 */
#include "CabinetPanel.h"

#include "Placement.h"

#include <array>

namespace sarvane::window
{
using artwork::Id;

namespace
{
/** Where a microphone control lies in the window, by side, type (1 … 4) and angle. */
struct MicGeometry
{
    // Window pixels. Left-side angled entries start at negative x, so the picture runs past the
    // window's left edge; type 2 angled starts at −50 with width 326, ending at 276.
    int x, y, w, h;
};

// [side: 0 right, 1 left][type − 1][angled]
constexpr std::array<std::array<std::array<MicGeometry, 2>, 4>, 2> micGeometry = { {
    { {
        { { { 359, 277, 291, 223 }, { 377, 277, 273, 229 } } },
        { { { 358, 276, 292, 224 }, { 376, 276, 274, 230 } } },
        { { { 354, 256, 296, 244 }, { 372, 256, 296, 244 } } },
        { { { 354, 254, 296, 246 }, { 372, 254, 296, 246 } } },
    } },
    { {
        { { { 0, 277, 291, 223 }, { -30, 277, 303, 229 } } },
        { { { 0, 276, 292, 224 }, { -50, 276, 326, 230 } } },
        { { { 0, 256, 295, 244 }, { -18, 256, 295, 244 } } },
        { { { 0, 254, 295, 246 }, { -18, 254, 295, 246 } } },
    } },
} };

// The artwork is set before placing; the strip keeps the name it was constructed with, and
// `visible` false leaves it hidden until showMonoStereo.
void placeStrip (ArtworkImageComponent& strip, juce::Component& parent, juce::Rectangle<int> bounds, const ArtworkImage& picture, bool visible = true)
{
    strip.setArtwork (picture);
    place (strip, parent, strip.getName(), bounds, visible);
}
} // namespace

CabinetPanel::CabinetPanel (juce::Component& window, const ArtworkCache::Lease& cache)
    : artwork (cache)
{
    // Captures this so every image uses the member lease, which is kept for the panel's lifetime,
    // not the constructor's argument.
    const auto image = [this] (Id id)
    { return ArtworkImage (artwork, id); };
    place (panel, window, panel.getName(), { 32, 160, 588, 110 });

    // One ArtworkImage value serves all four menu strips.
    const auto menuStrip = image (Id::menuStrip);
    placeStrip (cabTypeLeftBG, panel, { 31, 0, 240, 21 }, menuStrip);
    placeStrip (cabTypeRightBG, panel, { 315, 0, 240, 21 }, menuStrip);
    placeStrip (micTypeLeftBG, panel, { 31, 26, 240, 21 }, menuStrip);
    placeStrip (micTypeRightBG, panel, { 315, 26, 240, 21 }, menuStrip);
    placeStrip (cabMicMonoSliderBG, panel, { 146, 52, 292, 21 }, image (Id::mixScale));
    // Both volume/pan strips start hidden; the mix scale shows until showMonoStereo is told the
    // mode is stereo.
    placeStrip (micVolPanLeftBG, panel, { 31, 52, 240, 21 }, image (Id::volPanLeft), false);
    placeStrip (micVolPanRightBG, panel, { 315, 52, 240, 21 }, image (Id::volPanRight), false);
    placeStrip (cabMicImage, panel, { 279, 5, 28, 35 }, image (Id::cabMicCaption));
}

juce::Component& CabinetPanel::area (Area which) noexcept
{
    switch (which)
    {
        case Area::cabinetMenuLeft:
            return cabTypeLeftBG;
        case Area::cabinetMenuRight:
            return cabTypeRightBG;
        case Area::microphoneMenuLeft:
            return micTypeLeftBG;
        case Area::microphoneMenuRight:
            return micTypeRightBG;
        case Area::mixScale:
            return cabMicMonoSliderBG;
        case Area::volumePanLeft:
            return micVolPanLeftBG;
        case Area::volumePanRight:
            return micVolPanRightBG;
        // Any other Area, including areas outside this panel, falls back to the panel container.
        default:
            return panel;
    }
}

void CabinetPanel::placeMicrophones (juce::Component& window, juce::Slider::Listener& listener)
{
    for (auto* mic : { &micSlider1, &micSlider2 })
    {
        // Each control is named before it is added, then reports every move to the one listener.
        mic->setName (mic == &micSlider1 ? "micSlider1" : "micSlider2");
        window.addAndMakeVisible (*mic);
        mic->addListener (&listener);
    }
}

void CabinetPanel::showMicrophone (int micType, bool angled, int side)
{
    // The range check also keeps micType − 1 within the table's four rows; an unknown type leaves
    // bounds, filmstrip and the stored strip id as they were.
    if (micType < 1 || micType > artwork::microphoneTypes)
        return;
    const bool left = side == leftSide;
    auto& slider = microphone (side);
    const auto strip = artwork::microphoneStrip (left ? artwork::Side::left : artwork::Side::right, micType, angled);
    const auto& art = artwork::microphone (strip);
    // Left is table index 1, right 0, matching MicSide. For example, left, type 3, angled selects
    // micGeometry[1][2][1] = {−18, 256, 295, 244}.
    const auto& g = micGeometry[left ? 1 : 0][static_cast<size_t> (micType - 1)][angled ? 1 : 0];

    slider.setFilmstrip (ArtworkImage (artwork, strip), left);
    slider.setBounds (g.x, g.y, g.w, g.h);
    slider.setHandleSize (art.handleWidth, art.handleHeight);
    // Travel comes from the class constants, 210 × 120 pixels, whatever the type or angle.
    slider.setTravel (micTravelX, micTravelY, 0, 0);
    (left ? micStrip1 : micStrip2) = strip;
}

void CabinetPanel::showMonoStereo (float cabIrType)
{
    // Any positive value means stereo; 0 and negatives show the mono mix scale. For example, 1.0
    // hides the mix scale and shows both volume/pan strips.
    const bool stereo = cabIrType > 0.0f;
    cabMicMonoSliderBG.setVisible (!stereo);
    micVolPanLeftBG.setVisible (stereo);
    micVolPanRightBG.setVisible (stereo);
}
} // namespace sarvane::window
