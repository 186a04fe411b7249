#pragma once

namespace sarvane
{

/** The six amplifier controls every amplifier channel module takes, one per host parameter
    ("ampGain", "ampLow", "ampMid", "ampHigh", "ampPresence", "ampMaster"). Values are 0 … 1. */
enum class AmpControl
{
    gain,
    low,
    mid,
    high,
    presence,
    master,
};

} // namespace sarvane
