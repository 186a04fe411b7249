#include "OversampledChain.h"

#include "SoxrStream.h"

#include <plugin/ProgramStore.h>
#include <plugin/SignalChain.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace sarvane
{
namespace
{
/** A stream's converted samples not yet passed on, consumed from the front. */
struct Pending
{
    ChannelStore samples;
    std::size_t read = 0;

    std::size_t available() const noexcept { return samples[0].size() - read; }

    /** Drops what was passed on, so that the store holds only what is still to come. */
    void compact()
    {
        for (auto& lane : samples)
            if (!lane.empty())
                lane.erase (lane.begin(), lane.begin() + static_cast<std::ptrdiff_t> (std::min (read, lane.size())));
        read = 0;
    }
};

/** The chain's parts joined through the converters, one block of input at a time. */
class Pipeline
{
public:
    Pipeline (SignalChain& c, const LiveValues& l, juce::AudioBuffer<float>& out, double r, int f, int block)
        : chain (c)
        , live (l)
        , output (out)
        , rate (r)
        , factor (f)
        , blockSize (block)
        , front (2, block)
        , back (2, block)
    {
    }

    /** The input section, gate and ×2 on one block, then on through the converters. */
    juce::String push (const juce::AudioBuffer<float>& input, int start, int n)
    {
        front.clear();
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            front.copyFrom (ch, 0, input, ch, start, n);
        AudioChunk chunk{ front.getWritePointer (0), front.getWritePointer (1), n };
        chain.processBeforeAmplifier (chunk, input.getNumChannels() > 1 ? InputBus::stereo : InputBus::mono, live);
        if (up == nullptr)
        {
            // The chain's width follows the settings, which do not change during a render: the
            // converters carry as many channels as the first block has.
            width = chunk.width;
            const int channels = chunk.isStereo() ? 2 : 1;
            up = std::make_unique<SoxrStream> (rate, rate * factor, channels);
            down = std::make_unique<SoxrStream> (rate * factor, rate, channels);
            if (!up->error().empty() || !down->error().empty())
                return up->error().empty() ? down->error() : up->error();
        }
        up->process ({ chunk.left, chunk.right }, static_cast<std::size_t> (n), upsampled.samples);
        amplify();
        return {};
    }

    /** Ends the input: the converters give out what they still hold. */
    void finish()
    {
        if (up == nullptr)
            return;
        up->flush (upsampled.samples);
        amplify();
        down->flush (amplified.samples);
        afterAmplifier();
    }

    int written() const noexcept { return outputPosition; }

private:
    void amplify()
    {
        auto& lanes = upsampled.samples;
        const std::size_t total = upsampled.available();
        // A mono chain runs on the left channel; the stage still wants a second channel to write.
        if (lanes[1].size() < lanes[0].size())
            lanes[1].resize (lanes[0].size(), 0.0f);
        const auto capacity = static_cast<std::size_t> (chain.amplifierCapacity());
        for (std::size_t done = 0; done < total;)
        {
            const std::size_t m = std::min (capacity, total - done);
            const AudioChunk chunk{ lanes[0].data() + upsampled.read + done, lanes[1].data() + upsampled.read + done, static_cast<int> (m), width };
            chain.processAmplifier (chunk, live);
            done += m;
        }
        down->process ({ lanes[0].data() + upsampled.read, width == ChainWidth::stereo ? lanes[1].data() + upsampled.read : nullptr }, total, amplified.samples);
        upsampled.read += total;
        upsampled.compact();
        afterAmplifier();
    }

    void afterAmplifier()
    {
        auto& lanes = amplified.samples;
        while (amplified.available() > 0 && outputPosition < output.getNumSamples())
        {
            const int n = static_cast<int> (std::min<std::size_t> ({ amplified.available(), static_cast<std::size_t> (blockSize), static_cast<std::size_t> (output.getNumSamples() - outputPosition) }));
            back.clear();
            back.copyFrom (0, 0, lanes[0].data() + amplified.read, n);
            if (width == ChainWidth::stereo)
                back.copyFrom (1, 0, lanes[1].data() + amplified.read, n);
            AudioChunk chunk{ back.getWritePointer (0), back.getWritePointer (1), n, width };
            chain.processAfterAmplifier (chunk, live, std::nullopt);
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, outputPosition, back, ch, 0, n);
            amplified.read += static_cast<std::size_t> (n);
            outputPosition += n;
        }
        amplified.compact();
    }

    SignalChain& chain;
    const LiveValues& live;
    juce::AudioBuffer<float>& output;
    double rate;
    int factor;
    int blockSize;
    juce::AudioBuffer<float> front, back;
    ChainWidth width = ChainWidth::mono;
    std::unique_ptr<SoxrStream> up, down;
    Pending upsampled, amplified;
    int outputPosition = 0;
};
} // namespace

juce::String runOversampled (SignalChain& chain, const LiveValues& live, const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, double rate, int factor, int blockSize,
                             const std::function<void (double)>& progress)
{
    const juce::ScopedNoDenormals noDenormals;
    const int length = input.getNumSamples();
    output.setSize (2, length);
    output.clear();
    Pipeline pipeline (chain, live, output, rate, factor, blockSize);
    for (int start = 0; start < length; start += blockSize)
    {
        if (auto problem = pipeline.push (input, start, std::min (blockSize, length - start)); problem.isNotEmpty())
            return problem;
        if (progress && (start / blockSize) % 64 == 0)
            progress (static_cast<double> (start) / length);
    }
    pipeline.finish();
    if (pipeline.written() != length)
        return "the rate converters gave " + juce::String (pipeline.written()) + " samples for " + juce::String (length);
    return {};
}

} // namespace sarvane
