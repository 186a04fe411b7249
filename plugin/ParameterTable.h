#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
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

struct Info
{
    std::string_view identifier; ///< host-visible name and preset-document key
    Kind kind;
    int scale;          ///< choices only: the largest index
    float defaultValue; ///< bit-exact default of every stored value set
};

extern const std::array<Info, count> table;

/** True for the four switch kinds. */
constexpr bool isSwitch (Kind kind) noexcept
{
    return kind == Kind::switchNonZero || kind == Kind::switchPositive || kind == Kind::switchCeil || kind == Kind::switchExactOne;
}

/** The positions a host offers for a parameter: a choice's items (largest index + 1), a switch's
    two states, 0 for a continuous parameter (and for an unknown index). Position k of n is the
    value k / (n − 1), which decodes to item k of a choice, and to off and on for every switch. */
int stepCount (int index) noexcept;

/** The unit of the number a parameter's text shows: "dB" for the gate threshold, "ms" for the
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

/** Display text of parameter `index` at value `v`; `fxSyncValue` is the live value of "fxSync",
    which decides whether "fxSpeed" shows a number or a note value. Empty for an unknown index. */
std::string displayText (int index, float v, float fxSyncValue);

/** The value a host should set for a text the user typed: any text displayText shows for the
    parameter reads back to a value that shows that same text; a number in the parameter's own
    display scale ("7.5" for a 0 … 10 knob, "-12" or "-12 dB" for the gate threshold, whose "-inf"
    or "inf" is 0, "250" ms for the gate decay, "30" % for the edge, right or B share) to the value
    the display formula gives. Nothing for text it cannot read. */
std::optional<float> valueFromText (int index, std::string_view text, float fxSyncValue);

/** Interval 0 … 16 of the tempo-locked note values for an "fxSpeed" value. */
int syncedNoteIndex (float v) noexcept;

/** Name of synced note interval 0 … 16, e.g. "1/8D". */
std::string_view syncedNoteName (int noteIndex) noexcept;

/** Cabinet model name for a decoded choice (anything above 3 is the last model). */
std::string_view cabinetName (int choiceIndex) noexcept;

/** Microphone model name for a decoded choice (anything above 2 is the last model). */
std::string_view microphoneName (int choiceIndex) noexcept;
} // namespace param
} // namespace sarvane
