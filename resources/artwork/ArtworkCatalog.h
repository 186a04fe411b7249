#pragma once

// Every image of the editor: its name, the size of one frame in logical pixels and the number of
// frames stacked top to bottom. The artwork generator draws each image from this list, at one and
// at two times its logical size; the editor finds each image in the embedded artwork by its id.
// No framework needed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sarvane::artwork
{

enum class Id : int
{
    background,
    topBar,
    bottomBar,
    bypassButton,
    smallKnob,
    inputMeter,
    fileButton,
    presetPrevious,
    presetNext,
    abButton,
    copyAToB,
    copyBToA,
    gateSwitch,
    gateKnob,
    cabPanelButton,
    hiqButton,
    powerSwitch,
    gainKnob,
    bassKnob,
    middleKnob,
    trebleKnob,
    presenceKnob,
    masterKnob,
    speedKnob,
    depthKnob,
    reverbKnob,
    modelSwitch,
    channelSwitch,
    fxOnButton,
    fxSyncButton,
    monoStereoButton,
    cabOnButton,
    menuStrip,
    phaseButton,
    micAngleButtonLeft,
    micAngleButtonRight,
    mixScale,
    volPanLeft,
    volPanRight,
    sliderHandle,
    cabMicCaption,
    resampleButton,
    irLoadButton,
    irUnloadButton,
    irPrevious,
    irNext,
    limiterButton,
    clipLed,
    dialogBackground,
    browserBackground,
    savePresetTitle,
    loadIrTitle,
    okButton,
    cancelButton,
    saveButton,
    loadButton,
    newFolderButton,
    warningIcon,
    sadIcon,
    aboutPanel,
    closeButton,
    // Sixteen microphone filmstrips follow, ordered by side (left, right), type (1 … 4) and
    // angle (straight, angled): see microphoneStrip.
    firstMicrophoneStrip,
};

inline constexpr int microphoneTypes = 4;
inline constexpr int microphoneStripCount = 2 * microphoneTypes * 2;
inline constexpr int count = static_cast<int> (Id::firstMicrophoneStrip) + microphoneStripCount;
inline constexpr int microphoneFrames = 33;

/** The two sizes every image is drawn at. */
inline constexpr std::array<int, 2> scales = { 1, 2 };

enum class Side
{
    left,
    right
};

/** The filmstrip of a microphone control: micType 1 … 4 (the microphone menu's item id). */
constexpr Id microphoneStrip (Side side, int micType, bool angled) noexcept
{
    return static_cast<Id> (static_cast<int> (Id::firstMicrophoneStrip) + (side == Side::right ? 8 : 0) + (micType - 1) * 2 + (angled ? 1 : 0));
}

struct Entry
{
    const char* name;
    int frameWidth;
    int frameHeight;
    int frames;
};

/** Where a microphone picture sits in its strip: the grab rectangle's size (the picture of the
    microphone lies in it) and whether the picture is right-aligned to it. */
struct MicrophoneArt
{
    Side side;
    int micType;
    bool angled;
    int handleWidth;
    int handleHeight;
};

inline constexpr std::array<Entry, count> entries = { {
    { "background", 650, 500, 1 },
    { "top-bar", 650, 30, 1 },
    { "bottom-bar", 650, 30, 1 },
    { "bypass-button", 21, 21, 2 },
    { "small-knob", 26, 26, 51 },
    { "input-meter", 46, 16, 10 },
    { "file-button", 29, 18, 2 },
    { "preset-previous", 14, 16, 2 },
    { "preset-next", 14, 16, 2 },
    { "ab-button", 47, 20, 2 },
    { "copy-a-to-b", 47, 20, 2 },
    { "copy-b-to-a", 47, 20, 2 },
    { "gate-switch", 32, 12, 2 },
    { "gate-knob", 15, 15, 51 },
    { "cab-panel-button", 29, 19, 2 },
    { "hiq-button", 29, 19, 2 },
    { "power-switch", 76, 48, 2 },
    { "gain-knob", 48, 50, 101 },
    { "bass-knob", 47, 50, 101 },
    { "middle-knob", 46, 50, 101 },
    { "treble-knob", 46, 50, 101 },
    { "presence-knob", 46, 50, 101 },
    { "master-knob", 44, 50, 101 },
    { "speed-knob", 46, 50, 101 },
    { "depth-knob", 46, 50, 101 },
    { "reverb-knob", 46, 50, 101 },
    { "model-switch", 13, 34, 3 },
    { "channel-switch", 13, 24, 2 },
    { "fx-on-button", 14, 14, 2 },
    { "fx-sync-button", 14, 13, 2 },
    { "mono-stereo-button", 24, 20, 2 },
    { "cab-on-button", 20, 20, 2 },
    { "menu-strip", 240, 21, 1 },
    { "phase-button", 20, 20, 2 },
    { "mic-angle-button-left", 20, 20, 2 },
    { "mic-angle-button-right", 20, 20, 2 },
    { "mix-scale", 292, 21, 1 },
    { "vol-pan-left", 240, 21, 1 },
    { "vol-pan-right", 240, 21, 1 },
    { "slider-handle", 10, 8, 1 },
    { "cab-mic-caption", 28, 35, 1 },
    { "resample-button", 27, 18, 2 },
    { "ir-load-button", 20, 20, 2 },
    { "ir-unload-button", 20, 20, 2 },
    { "ir-previous", 14, 20, 2 },
    { "ir-next", 14, 20, 2 },
    { "limiter-button", 27, 18, 2 },
    { "clip-led", 13, 13, 2 },
    { "dialog-background", 486, 200, 1 },
    { "browser-background", 640, 480, 1 },
    { "save-preset-title", 100, 20, 1 },
    { "load-ir-title", 100, 20, 1 },
    { "ok-button", 108, 30, 2 },
    { "cancel-button", 108, 30, 2 },
    { "save-button", 108, 30, 2 },
    { "load-button", 108, 30, 2 },
    { "new-folder-button", 108, 30, 2 },
    { "warning-icon", 50, 50, 1 },
    { "sad-icon", 50, 50, 1 },
    { "about-panel", 460, 381, 1 },
    { "close-button", 15, 15, 1 },
    { "mic-left-dynamic57-straight", 291, 223, microphoneFrames },
    { "mic-left-dynamic57-angled", 273, 229, microphoneFrames },
    { "mic-left-dynamic441-straight", 292, 224, microphoneFrames },
    { "mic-left-dynamic441-angled", 276, 230, microphoneFrames },
    { "mic-left-condenser1-straight", 295, 244, microphoneFrames },
    { "mic-left-condenser1-angled", 295, 244, microphoneFrames },
    { "mic-left-ribbon1-straight", 295, 246, microphoneFrames },
    { "mic-left-ribbon1-angled", 295, 246, microphoneFrames },
    { "mic-right-dynamic57-straight", 291, 223, microphoneFrames },
    { "mic-right-dynamic57-angled", 273, 229, microphoneFrames },
    { "mic-right-dynamic441-straight", 293, 224, microphoneFrames },
    { "mic-right-dynamic441-angled", 274, 230, microphoneFrames },
    { "mic-right-condenser1-straight", 296, 244, microphoneFrames },
    { "mic-right-condenser1-angled", 296, 244, microphoneFrames },
    { "mic-right-ribbon1-straight", 296, 246, microphoneFrames },
    { "mic-right-ribbon1-angled", 296, 246, microphoneFrames },
} };

inline constexpr std::array<MicrophoneArt, microphoneStripCount> microphones = { {
    { Side::left, 1, false, 81, 140 },
    { Side::left, 1, true, 93, 120 },
    { Side::left, 2, false, 82, 150 },
    { Side::left, 2, true, 116, 140 },
    { Side::left, 3, false, 85, 150 },
    { Side::left, 3, true, 85, 150 },
    { Side::left, 4, false, 85, 150 },
    { Side::left, 4, true, 85, 150 },
    { Side::right, 1, false, 81, 140 },
    { Side::right, 1, true, 93, 120 },
    { Side::right, 2, false, 82, 150 },
    { Side::right, 2, true, 114, 140 },
    { Side::right, 3, false, 85, 150 },
    { Side::right, 3, true, 85, 150 },
    { Side::right, 4, false, 85, 150 },
    { Side::right, 4, true, 85, 150 },
} };

constexpr const Entry& entry (Id id) noexcept { return entries[static_cast<std::size_t> (id)]; }

constexpr bool isMicrophoneStrip (Id id) noexcept { return static_cast<int> (id) >= static_cast<int> (Id::firstMicrophoneStrip); }

constexpr const MicrophoneArt& microphone (Id id) noexcept
{
    return microphones[static_cast<std::size_t> (static_cast<int> (id) - static_cast<int> (Id::firstMicrophoneStrip))];
}

/** The coded bytes of an image at scale 1 or 2 (PixelCodec.h), as the build embedded them; empty
    when the embedded artwork lacks it. */
std::span<const std::uint8_t> imageBytes (Id id, int scale) noexcept;

/** The embedded artwork file: a header, an index of (offset, size) pairs by id and scale, then
    the coded images. The generator writes it, the editor reads it. */
namespace pack
{
inline constexpr std::array<char, 8> magic = { 'S', 'V', 'A', 'R', 'T', 'P', 'K', '2' };
inline constexpr std::size_t headerBytes = magic.size() + 4;
inline constexpr std::size_t indexBytes = static_cast<std::size_t> (count) * scales.size() * 8;
} // namespace pack

} // namespace sarvane::artwork
