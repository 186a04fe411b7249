#pragma once

#include "cabinet/FFTReal.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace sarvane::testing
{

/** |X[k]|², k = 0 … N/2, of a response zero-padded (or cut) to N points (a power of two). */
inline std::vector<double> powerSpectrum (std::span<const double> x, int fftLength)
{
    const auto n = static_cast<std::size_t> (fftLength);
    std::vector<double> padded (n, 0.0), f (n);
    std::copy_n (x.begin(), std::min (x.size(), n), padded.begin());
    // One transform per length and thread: building the tables costs more than a transform.
    thread_local std::map<int, std::unique_ptr<FFTReal>> transforms;
    auto& fft = transforms[fftLength];
    if (fft == nullptr)
        fft = std::make_unique<FFTReal> (fftLength);
    fft->forward (padded.data(), f.data());
    std::vector<double> power (n / 2 + 1);
    power[0] = f[0] * f[0];
    power[n / 2] = f[n / 2] * f[n / 2];
    for (std::size_t m = 1; m < n / 2; ++m)
        power[m] = f[m] * f[m] + f[n / 2 + m] * f[n / 2 + m];
    return power;
}

/** Mean power of the bins whose frequency lies in [lowHz, highHz), bins binHz apart. */
inline double bandPower (const std::vector<double>& power, double binHz, double lowHz, double highHz)
{
    const auto first = static_cast<std::size_t> (std::max (0.0, std::ceil (lowHz / binHz)));
    double sum = 0.0;
    int count = 0;
    for (std::size_t k = first; k < power.size() && static_cast<double> (k) * binHz < highHz; ++k)
    {
        sum += power[k];
        ++count;
    }
    return count > 0 ? sum / count : 0.0;
}

/** Band levels in dB in fractional-octave bands: `bandsPerOctave` bands per octave, centred from
    `fromHz` up to `toHz`, each one band wide. */
inline std::vector<double> bandLevelsDb (const std::vector<double>& power, double binHz, double fromHz, double toHz, int bandsPerOctave)
{
    std::vector<double> levels;
    const double halfBand = std::pow (2.0, 0.5 / bandsPerOctave);
    for (double centre = fromHz; centre <= toHz * 1.0001; centre *= std::pow (2.0, 1.0 / bandsPerOctave))
        levels.push_back (10.0 * std::log10 (bandPower (power, binHz, centre / halfBand, centre * halfBand) + 1e-300));
    return levels;
}

} // namespace sarvane::testing
