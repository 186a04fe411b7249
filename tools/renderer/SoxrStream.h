#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

struct soxr;

namespace sarvane
{

/** One or two channels of audio, appended to as a stream is converted. */
using ChannelStore = std::array<std::vector<float>, 2>;

/** A streaming rate converter of libsoxr (linear phase, its 20-bit "high quality" recipe: over
    120 dB stop band, pass band flat to 0.913 of the lower Nyquist frequency within 0.01 dB). The
    output is aligned with the input: the filter's delay is taken out, so the stream, flushed at
    its end, gives exactly the converted signal; how many samples each call gives back varies. */
class SoxrStream
{
public:
    SoxrStream (double inputRate, double outputRate, int channels);
    ~SoxrStream();
    SoxrStream (const SoxrStream&) = delete;
    SoxrStream& operator= (const SoxrStream&) = delete;

    /** Empty when the converter was made, else why not. */
    const std::string& error() const noexcept { return problem; }

    /** Converts `n` samples of each channel and appends what comes out to `out`. */
    void process (const std::array<const float*, 2>& in, std::size_t n, ChannelStore& out);

    /** Ends the input: appends the rest of the output. */
    void flush (ChannelStore& out);

private:
    void run (const std::array<const float*, 2>* in, std::size_t n, ChannelStore& out);

    soxr* converter = nullptr;
    int channels;
    std::string problem;
    ChannelStore scratch;
};

} // namespace sarvane
