#pragma once

#include "cabinet/FFTReal.h"

#include <span>
#include <vector>

namespace sarvane
{

/** Uniformly partitioned FFT convolution of seven partitions of B taps each, covering the IR taps
    B … 8B − 1, with a built-in delay of exactly B samples: the output at time t is
    Σ_{p=0..6} Σ_{m=0..B−1} ir[B + pB + m]·x[t − B − pB − m].

    Input samples collect in a block of B; on the call after a block is complete it is transformed
    (FFT length 2B), multiplied by the seven partition spectra, and each product is written into a
    32-slot frequency-domain delay line at the offset that delays partition i by i − 1 blocks. The
    sum of the slots due now is transformed back and overlap-added into a 2B-sample output ring,
    whose first new sample is read in that same call.

    Threads: processSample and commit on the audio thread; loadPartitions on the builder thread.
    Each thread has its own FFTReal, so their transforms share no scratch memory; handing the built
    spectra over safely (commit must not run while loadPartitions does) is the owner's job.
    Everything is allocated by the constructor; nothing after it allocates. */
class ConvolutionStage
{
public:
    static constexpr int numPartitions = 7;
    static constexpr int numSlots = 32;

    /** blockSize B, a power of two (the engine uses 64, 128, 512 and 1024). */
    explicit ConvolutionStage (int blockSize);

    int blockSize() const noexcept { return block; }

    /** Pushes one input sample and returns one output sample. */
    double processSample (double x) noexcept
    {
        if (readPos > 2 * block - 1)
            readPos = 0;
        if (fill >= block)
            processBlock();
        inputBlock[static_cast<std::size_t> (fill)] = x;
        ++fill;
        return outputRing[static_cast<std::size_t> (readPos++)];
    }

    /** The same as processSample for each of `count` samples: output[n] ← processSample (input[n]),
        copying whole runs between the block boundaries. */
    void process (const double* input, double* output, int count) noexcept;

    /** Rebuilds the partitions and their pending spectra from taps B … 8B − 1 of ir (taps beyond
        the end of ir count as zero). */
    void loadPartitions (std::span<const double> ir) noexcept;

    /** Zeroes the partitions and their pending spectra. */
    void clearPending() noexcept;

    /** Puts the pending spectra to use. */
    void commit() noexcept;

    /** Zeroes every buffer: input, output ring, all three partition sets, accumulator and delay
        line. The block phase (fill, readPos, blockCount) runs on. */
    void clear() noexcept;

    /** Zeroes what holds the signal (input, output ring, accumulator, delay line), starts the block
        phase over and keeps the partitions: the stage goes on with the same IR as a new one would,
        so the same input from here on gives the same output bit for bit. */
    void clearSignal() noexcept;

    /** The overlap-add output ring (2B values) and the next position to be read from it. */
    std::span<const double> outputRingContents() const noexcept { return outputRing; }
    int readPosition() const noexcept { return readPos; }

private:
    void processBlock() noexcept;

    int block;
    int spectrumSize; ///< 2B
    std::vector<double> inputBlock, blockOutput, outputRing, inputSpectrum, accumulator;
    std::vector<double> partitionTime, pendingSpectra, activeSpectra; ///< 7 × 2B each
    std::vector<double> delayLine;                                    ///< 32 × 2B
    FFTReal audioFFT, builderFFT;
    int fill = 0;
    int readPos = 0;
    int blockCount = 0;
};

} // namespace sarvane
