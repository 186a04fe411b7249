#pragma once

#include <effects/NoteValues.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sarvane
{

/** The 45 host parameters by index. The indices are the ids hosts store automation under:
    never reorder or renumber them. */
namespace param
{
enum Index : int
{
    bypass = 0,
    inChannel,
    inputVol,
    gateOn,
    gateThr,
    gateAtt,
    gateDec,
    hiq,
    ampOn,
    ampType,
    ampChannel,
    ampGain,
    ampLow,
    ampMid,
    ampHigh,
    ampPresence,
    ampMaster,
    fxOn,
    fxSync,
    fxSpeed,
    fxDepth,
    fxReverb,
    cabIrType,
    cabOn1,
    cabType1,
    micType1,
    micAngle1,
    mixAxis1,
    micDistance1,
    micPhase1,
    micVol1,
    micPan1,
    cabOn2,
    cabType2,
    micType2,
    micAngle2,
    mixAxis2,
    micDistance2,
    micPhase2,
    micVol2,
    micPan2,
    micRatio,
    outputVol,
    limiterOn,
    autoResample,
};

inline constexpr int count = 45;

/** How a normalised value v in 0 … 1 is decoded wherever the parameter is used. */
enum class Kind : std::uint8_t
{
    switchNonZero,  ///< on for v ≠ 0
    switchPositive, ///< on for v > 0
    switchCeil,     ///< on for ceil(v) > 0, i.e. any positive value; modules receive ceil(v)
    switchExactOne, ///< on only for v = 1
    choice,         ///< index ceil(scale·v)
    continuous,
};

/** How a parameter's value shows as text, and so how a typed text reads back (ParameterText.h
    writes and reads each display once). */
enum class Display : std::uint8_t
{
    onOff,     ///< the row's two names, the second for any value but 0: "Off"/"On", "Mono"/"Stereo"
    names,     ///< the row's n names, item ⌈(n − 1)·v⌉ as a choice decodes it, any other as the last
    tenths,    ///< the 0 … 10 knobs: 10·v with two decimals
    linear,    ///< factor·v + offset with two decimals, in the row's unit (the gate's milliseconds)
    decibels,  ///< the gate threshold: 20·log10(v³) with six digits, "-inf" at 0
    capEdge,   ///< a microphone's place: "Cap: 44%, Edge: 56%", whole percent of the way off the middle
    panShares, ///< a microphone's pan: "L: 70%, R: 30%", whole percent
    abShares,  ///< the two microphones' mix: "A: 25.00%, B: 75.00%"
    noteValue, ///< "fxSpeed": the note value (NoteValues.h) while "fxSync" is on, else as tenths
};

/** The facts of a parameter's text. */
struct Text
{
    Display display;
    std::span<const std::string_view> names{}; ///< onOff and names: the texts of the positions
    float factor = 0.0f;                       ///< linear: the number shown is factor·v + offset
    float offset = 0.0f;
    std::string_view unit{}; ///< of the number shown; the shares carry their "%" inside the text
};

/** What of the window a new value redraws besides every control (UiRefreshFlags raises the flags). */
enum class Redraw : std::uint8_t
{
    controls,    ///< the controls alone
    monoStereo,  ///< the mix scale or the volume/pan strips
    cabinet1,    ///< the left microphone's visibility
    cabinet2,    ///< the right microphone's visibility
    microphone1, ///< the left microphone's picture and place
    microphone2, ///< the right microphone's picture and place
};

/** One parameter: every fact about it lives in its row of `table`. */
struct Info
{
    std::string_view identifier; ///< host-visible name and preset-document key
    Kind kind;
    int scale;          ///< choices only: the largest index
    float defaultValue; ///< bit-exact default of every stored value set
    Text text;
    Redraw redraw;
    int documentPlace; ///< position of its "Value" element in a written settings block
};

extern const std::array<Info, count> table;

/** The parameter indices in the order of their places in written documents. */
extern const std::array<int, count> documentOrder;

/** True for the four switch kinds. */
constexpr bool isSwitch (Kind kind) noexcept
{
    return kind == Kind::switchNonZero || kind == Kind::switchPositive || kind == Kind::switchCeil || kind == Kind::switchExactOne;
}

/** The positions a host offers for a parameter: a choice's items (largest index + 1), a switch's
    two states, 0 for a continuous parameter (and for an unknown index). Position k of n is the
    value k / (n − 1), which decodes to item k of a choice, and to off and on for every switch. */
int stepCount (int index) noexcept;

/** The unit of the number a parameter's text shows (its row's): "dB" for the gate threshold, "ms" for the
    gate's attack and decay, empty for the rest (the 0 … 10 knobs have none; the shares of the
    microphones' position, pan and mix carry their "%" inside their text). */
std::string_view unitLabel (int index) noexcept;

/** True for 0 … 44. */
constexpr bool isValidIndex (int index) noexcept { return index >= 0 && index < count; }

/** Index of a parameter by identifier, or -1. */
int indexOf (std::string_view identifier) noexcept;

/** ceil(scale·v) as a float product, then taken as a 16-bit integer (saturating, NaN → 0). */
int decodeChoice (float v, int scale) noexcept;

/** ceil(v) saturated to a 16-bit integer; what switch-like controls hand to their modules. */
int ceilToInt (float v) noexcept;

/** The switch rule of the parameter's kind. */
bool decodeSwitch (Kind kind, float v) noexcept;

/** Interval 0 … 16 of the tempo-locked note values for an "fxSpeed" value: the tremolo's own
    rule, so a text names the note value it plays. */
inline int syncedNoteIndex (float v) noexcept { return noteStepForSpeed (v); }

/** Name of synced note interval 0 … 16, e.g. "1/8D" (a number outside names the nearest end). */
inline std::string_view syncedNoteName (int noteIndex) noexcept
{
    return noteValues[static_cast<size_t> (std::clamp (noteIndex, 0, noteValueCount - 1))].name;
}
} // namespace param
} // namespace sarvane
