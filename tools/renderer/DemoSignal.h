#pragma once

#include <vector>

namespace sarvane
{

/** A short plucked-string guitar riff, synthesised (Karplus–Strong strings with a pick-position
    comb and a body low-pass), so the renderer has something to play without any file.

    Deterministic: the same rate always gives the same samples. Peak about 0.5 (a hot single-coil
    pickup into an instrument input). Any thread. */
std::vector<float> makeDemoRiff (double sampleRate);

} // namespace sarvane
