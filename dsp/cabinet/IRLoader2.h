#pragma once

#include "cabinet/IrPathLimit.h"
#include "cabinet/StereoConvolver.h"
#include "cabinet/WavFile.h"
#include "effects/FxBase.h"

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace sarvane
{

/** Convolves the signal with an impulse response the user supplies as a WAV file, with no added
    latency and the convolver's gain of 0.2.

    A load reads the file, converts it to the running rate when autoResample is on, keeps the first
    4096 values (below 68000 Hz) or 8192, and shapes them with the half of a Hamming window after
    the peak: 1 at the peak, 0.08 at the last kept value. A mono file gives the same response on
    both channels; a file of two or more channels gives alternate values to left and right. No
    other scaling is applied. A file that cannot be used gives a silent response. Of a long file
    only the values that make the response are read (the kept ones, or those the conversion reads
    for them): a file of millions of values costs no more memory than one of the kept length, and
    gives the same response as the full file would.

    Threads: setSampleRate, reset, clearState and initialise while playback is prepared; setPath,
    setAutoResample and update on one builder thread (the message thread); takeBuild,
    channelsInUse, clearSignal and processing on the audio thread. update hands the new response to
    the audio thread whole, through StereoConvolver; until the audio thread takes it the previous
    one plays on. */
class IRLoader2 final : public FxBase
{
public:
    /** Path buffer size in bytes (irPathCapacity): paths of up to 259 bytes of UTF-8. */
    static constexpr std::size_t pathCapacity = irPathCapacity;

    /** What the last update did. */
    enum class LoadResult
    {
        noPath,     ///< the path is empty: nothing was read, the response is silent
        unreadable, ///< the file could not be read or is not a supported WAV: silent
        loaded,     ///< the file's response is in use
    };

    IRLoader2();

    /** Short mode with 4096 taps below 68000 Hz, otherwise 8192 taps. Does not reload. */
    void setSampleRate (float rateHz) override;

    /** clearState and initialise: silence until the next update. */
    void reset() override;

    /** Forgets the signal history; the responses stay. */
    void clearState() override;

    /** Back to the silent mono response, dropping any update not yet taken. */
    void initialise() override;

    /** Loads the file at the path, prepares the response and hands it to the audio thread:
        prepareResponse, then publishResponse. */
    void update() override;

    /** Builder thread: reads the file at the path and prepares its response (silence when it
        cannot be used), without handing it over yet. */
    LoadResult prepareResponse();

    /** Builder thread: hands the prepared response to the audio thread whole; it is taken at the
        start of the next process call. */
    void publishResponse() noexcept;

    void setParameter (int index, float value) noexcept override;

    void processStereo (float* left, float* right, int numSamples) noexcept override;
    void processMono (float* samples, int numSamples) noexcept override;

    /** Stores a UTF-8 path for the next update. False, keeping the path, for one of pathCapacity
        bytes or more or one holding a NUL byte. */
    bool setPath (std::string_view utf8Path) noexcept;
    std::string_view getPath() const noexcept { return path.data(); }

    void setAutoResample (bool shouldResample) noexcept { autoResample = shouldResample; }

    /** Builder thread: what the last update did, and its response's channel count (1 or 2). */
    LoadResult lastLoad() const noexcept { return lastResult; }
    int getIrChannels() const noexcept { return irChannels; }

    /** Builder thread: the response of the last update, maxTaps values per channel (0 left, 1 right)
        after truncation and window, zero beyond the file's length. */
    std::span<const double> preparedIR (int channel) const noexcept { return channel == 1 ? pendingRight : pendingLeft; }

    int getMaxTaps() const noexcept { return maxTaps; }

    /** Audio thread: puts a finished update to use, so that channelsInUse() describes it. The
        process calls take it themselves. */
    void takeBuild() noexcept { convolver.takeBuild(); }

    /** Audio thread: 2 when the response in use has distinct left and right channels. */
    int channelsInUse() const noexcept { return convolver.channelsInUse(); }

    /** Audio thread: forgets the signal heard so far, keeping the response (for a block that comes
        back into the chain after a time out of it). */
    void clearSignal() noexcept { convolver.clearSignal(); }

    /** The window over `count` kept values whose peak is at `peak` (0 ≤ peak < count): the Hamming
        window of length 2·(count − peak) − 1 centred on the peak. With the peak at the last value
        the window has length 1 and every value keeps its level. */
    static double window (int j, int count, int peak) noexcept;

private:
    LoadResult loadFile();
    void applyWindow (int count);

    std::array<float, 1> controls{};
    std::array<char, pathCapacity> path{};
    StereoConvolver convolver;
    int maxTaps = 4096;
    WavFile wav;
    int irChannels = 1;
    bool autoResample = false;
    LoadResult lastResult = LoadResult::noPath;
    std::vector<double> pendingLeft, pendingRight;
};

} // namespace sarvane
