#include "cabinet/ConvolutionStage.h"

#include "cabinet/WideVectors.h"

#include <algorithm>

namespace sarvane
{
namespace
{
/** r ← a × b, bin by bin, for spectra of size n in FFTReal's layout (real parts, then the negated
    imaginary parts; the product keeps that convention because both factors use it). */
SARVANE_WIDE_VECTORS void multiplySpectra (const double* a, const double* b, double* r, int n) noexcept
{
    const int half = n / 2;
    r[0] = a[0] * b[0];
    r[half] = a[half] * b[half];
    for (int m = 1; m < half; ++m)
    {
        const double ar = a[m], ai = a[half + m];
        const double br = b[m], bi = b[half + m];
        r[m] = ar * br - ai * bi;
        r[half + m] = ai * br + ar * bi;
    }
}
} // namespace

ConvolutionStage::ConvolutionStage (int blockSize)
    : block (blockSize)
    , spectrumSize (2 * blockSize)
    , audioFFT (2 * blockSize)
    , builderFFT (2 * blockSize)
{
    const auto size = static_cast<std::size_t> (spectrumSize);
    inputBlock.assign (size, 0.0);
    blockOutput.assign (size, 0.0);
    outputRing.assign (size, 0.0);
    inputSpectrum.assign (size, 0.0);
    accumulator.assign (size, 0.0);
    partitionTime.assign (numPartitions * size, 0.0);
    pendingSpectra.assign (numPartitions * size, 0.0);
    activeSpectra.assign (numPartitions * size, 0.0);
    delayLine.assign (numSlots * size, 0.0);
}

SARVANE_WIDE_VECTORS void ConvolutionStage::processBlock() noexcept
{
    const auto size = static_cast<std::size_t> (spectrumSize);
    blockCount %= numSlots;
    audioFFT.forward (inputBlock.data(), inputSpectrum.data());

    // Partition i's product goes i(i + 1)/2 − 1 slots ahead (0, 2, 5, 9, 14, 20, 27) and is read i − 1
    // blocks afterwards, when the read offsets d = 0, 1, 3, 6, 10, 15, 21 meet it.
    int offset = 0;
    for (int i = 1; i <= numPartitions; ++i)
    {
        offset += i; // i(i + 1)/2
        const auto slot = static_cast<std::size_t> ((blockCount + offset - 1) % numSlots);
        multiplySpectra (inputSpectrum.data(), activeSpectra.data() + static_cast<std::size_t> (i - 1) * size, delayLine.data() + slot * size, spectrumSize);
    }

    // The slots due now are summed in the order d = 0, 1, 3, 6, 10, 15, 21.
    const double* due[numPartitions];
    int readOffset = 0;
    for (int i = 0; i < numPartitions; ++i)
    {
        readOffset += i;
        due[i] = delayLine.data() + static_cast<std::size_t> ((blockCount + readOffset) % numSlots) * size;
    }
    double* sum = accumulator.data();
    for (std::size_t k = 0; k < size; ++k)
        sum[k] = (((((due[0][k] + due[1][k]) + due[2][k]) + due[3][k]) + due[4][k]) + due[5][k]) + due[6][k];

    // The result's scaling by 1/(2B) is applied as it is added into the ring.
    double* result = blockOutput.data();
    audioFFT.inverse (sum, result);
    const double scale = 1.0 / static_cast<double> (spectrumSize);

    // The B positions read during the previous block are cleared, then the 2B result samples are
    // added from readPos on, wrapping around the ring.
    double* ring = outputRing.data();
    const int previous = (readPos - block) & (spectrumSize - 1);
    const int beforeWrap = std::min (block, spectrumSize - previous);
    std::fill (ring + previous, ring + previous + beforeWrap, 0.0);
    std::fill (ring, ring + (block - beforeWrap), 0.0);
    const int untilWrap = spectrumSize - readPos;
    for (int k = 0; k < untilWrap; ++k)
        ring[readPos + k] += result[k] * scale;
    for (int k = untilWrap; k < spectrumSize; ++k)
        ring[k - untilWrap] += result[k] * scale;

    // The input block's second half stays zero (the transform's padding); its first half is
    // written over by the next block's input.
    ++blockCount;
    fill = 0;
}

void ConvolutionStage::process (const double* input, double* output, int count) noexcept
{
    while (count > 0)
    {
        if (readPos > 2 * block - 1)
            readPos = 0;
        if (fill >= block)
            processBlock();
        // Within the run neither check above can fire again.
        const int run = std::min ({ count, block - fill, 2 * block - readPos });
        std::copy (input, input + run, inputBlock.begin() + fill);
        std::copy (outputRing.begin() + readPos, outputRing.begin() + readPos + run, output);
        fill += run;
        readPos += run;
        input += run;
        output += run;
        count -= run;
    }
}

void ConvolutionStage::loadPartitions (std::span<const double> ir) noexcept
{
    const auto size = static_cast<std::size_t> (spectrumSize);
    const auto b = static_cast<std::size_t> (block);
    for (std::size_t p = 0; p < numPartitions; ++p)
    {
        double* time = partitionTime.data() + p * size;
        std::fill (time, time + size, 0.0);
        const std::size_t first = b + p * b;
        for (std::size_t m = 0; m < b && first + m < ir.size(); ++m)
            time[m] = ir[first + m];
        builderFFT.forward (time, pendingSpectra.data() + p * size);
    }
}

void ConvolutionStage::clearPending() noexcept
{
    std::fill (partitionTime.begin(), partitionTime.end(), 0.0);
    std::fill (pendingSpectra.begin(), pendingSpectra.end(), 0.0);
}

void ConvolutionStage::commit() noexcept
{
    std::copy (pendingSpectra.begin(), pendingSpectra.end(), activeSpectra.begin());
}

void ConvolutionStage::clear() noexcept
{
    for (auto* buffer : { &inputBlock, &outputRing, &inputSpectrum, &partitionTime, &pendingSpectra, &activeSpectra, &accumulator, &delayLine })
        std::fill (buffer->begin(), buffer->end(), 0.0);
}

void ConvolutionStage::clearSignal() noexcept
{
    for (auto* buffer : { &inputBlock, &outputRing, &inputSpectrum, &accumulator, &delayLine })
        std::fill (buffer->begin(), buffer->end(), 0.0);
    fill = 0;
    readPos = 0;
    blockCount = 0;
}

} // namespace sarvane
