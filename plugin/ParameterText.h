#pragma once

#include "ParameterTable.h"

#include <optional>
#include <string>
#include <string_view>

/** The texts of the parameters, and the reading of typed text, by the display of each parameter's
    row: each display is written and read in one place, so the two always agree. Any thread; the
    results are the same in every locale. */
namespace sarvane::param
{

/** Display text of parameter `index` at value `v`; `fxSyncValue` is the live value of "fxSync",
    which decides whether "fxSpeed" shows a number or a note value. Empty for an unknown index. */
std::string displayText (int index, float v, float fxSyncValue);

/** The value a host should set for a text the user typed: any text displayText shows for the
    parameter reads back to a value that shows that same text; a number in the parameter's own
    display scale ("7.5" for a 0 … 10 knob, "-12" or "-12 dB" for the gate threshold, whose "-inf"
    or "inf" is 0, "250" ms for the gate decay, "30" % for the edge, right or B share) to the value
    the display formula gives. Nothing for text it cannot read. */
std::optional<float> valueFromText (int index, std::string_view text, float fxSyncValue);

} // namespace sarvane::param
