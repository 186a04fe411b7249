#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace sarvane
{

/** Converts an impulse response from the rate of its file to the rate in use.

    Cubic Lagrange interpolation through four neighbouring input values (points 0 … 3, evaluated
    between the first two), with the sixth-order oversampling low-pass (20 kHz design, mode 3) at
    the higher of the two rates: on the input before downsampling, on the output after upsampling.
    Equal rates filter once and copy. The output has ⌊inLen · toRate / fromRate⌋ values.

    Only the first values of a converted response are ever used, so the caller may ask for at most
    `maxOutput` of them; both the filter and the interpolation are causal, so those come out exactly
    as in the full conversion, and an extreme rate ratio never allocates more than asked for.

    A value type built for one conversion on the loader's builder thread. */
class IrResampler
{
public:
    /** Rates must be positive. */
    IrResampler (std::span<const double> input, double fromRate, double toRate, std::size_t maxOutput);

    /** The same for an input of `inputLength` values of which `inputStart` holds the first ones:
        at least inputNeeded of them (beyond what it holds the input reads as 0). The output is
        the full input's, value for value. */
    IrResampler (std::span<const double> inputStart, std::size_t inputLength, double fromRate, double toRate, std::size_t maxOutput);

    /** How many first values of an input of `inputLength` values the conversion reads. */
    static std::size_t inputNeeded (std::size_t inputLength, double fromRate, double toRate, std::size_t maxOutput) noexcept;

    /** The converted values (outputLength() of them). */
    std::vector<double> run();

    std::size_t outputLength() const noexcept { return outLen; }

private:
    std::vector<double> input;
    std::size_t outLen = 0;
    double step = 1.0;
    double filterRate = 44100.0;
    bool downsampling = true;
};

} // namespace sarvane
