#include "cabinet/IRLoader2.h"

#include "cabinet/IrResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>

namespace sarvane
{

IRLoader2::IRLoader2()
    : FxBase ("Sarvane IRLoader 2", controls)
    , pendingLeft (static_cast<std::size_t> (ChannelConvolver::maxTaps), 0.0)
    , pendingRight (static_cast<std::size_t> (ChannelConvolver::maxTaps), 0.0)
{
    IRLoader2::setSampleRate (44100.0f);
    IRLoader2::reset();
}

void IRLoader2::setSampleRate (float rateHz)
{
    sampleRate = rateHz;
    convolver.setSampleRate (static_cast<double> (rateHz));
    maxTaps = convolver.tapsInUse();
}

void IRLoader2::reset()
{
    clearState();
    initialise();
}

void IRLoader2::clearState() { convolver.clearSignal(); }

void IRLoader2::initialise()
{
    irChannels = 1;
    std::fill (pendingLeft.begin(), pendingLeft.end(), 0.0);
    std::fill (pendingRight.begin(), pendingRight.end(), 0.0);
    convolver.reset();
}

void IRLoader2::setParameter (int index, float value) noexcept
{
    if (index == 0)
        controls[0] = value;
}

bool IRLoader2::setPath (std::string_view utf8Path) noexcept
{
    if (utf8Path.size() >= pathCapacity || utf8Path.find ('\0') != std::string_view::npos)
        return false;
    std::fill (path.begin(), path.end(), '\0');
    std::copy (utf8Path.begin(), utf8Path.end(), path.begin());
    return true;
}

double IRLoader2::window (int j, int count, int peak) noexcept
{
    const int denominator = 2 * (count - peak) - 2;
    if (denominator <= 0)
        return 1.0;
    return 0.54 - 0.46 * std::cos (2.0 * std::numbers::pi * static_cast<double> (count - 2 * peak - 1 + j) / static_cast<double> (denominator));
}

void IRLoader2::applyWindow (int count)
{
    // The peak is the first value whose magnitude exceeds every earlier one's (the first of the
    // largest), over both channels when they differ.
    int peak = 0;
    double largest = 0.0;
    for (int j = 0; j < count; ++j)
    {
        const auto i = static_cast<std::size_t> (j);
        const double magnitude = irChannels == 2 ? std::max (std::abs (pendingLeft[i]), std::abs (pendingRight[i])) : std::abs (pendingLeft[i]);
        if (magnitude > largest)
        {
            largest = magnitude;
            peak = j;
        }
    }
    for (int j = 0; j < count; ++j)
    {
        const double w = window (j, count, peak);
        pendingLeft[static_cast<std::size_t> (j)] *= w;
        pendingRight[static_cast<std::size_t> (j)] *= w;
    }
}

IRLoader2::LoadResult IRLoader2::loadFile()
{
    if (path[0] == '\0')
        return LoadResult::noPath;

    const auto taps = static_cast<std::size_t> (maxTaps);
    const auto runningRate = static_cast<double> (sampleRate);
    // Values are read as frames of one value (a mono file) or two (any other: alternate values go
    // to left and right, so a file of more than two channels reads as if it had two).
    const auto frameWidth = [] (int channels)
    { return channels == 1 ? std::size_t{ 1 } : std::size_t{ 2 }; };
    // Only the frames the response is made of are read: the taps in use, or the ones the
    // conversion reads for them. The file may be far longer.
    const auto framesUsed = [&] (std::size_t frames, double fileRate)
    { return autoResample ? IrResampler::inputNeeded (frames, fileRate, runningRate, taps) : std::min (frames, taps); };
    const auto keepValues = [&] (const WavFile::Contents& contents)
    {
        const auto width = frameWidth (contents.channels);
        const auto frames = static_cast<std::size_t> (contents.values) / width;
        return static_cast<std::int64_t> (width * framesUsed (frames, static_cast<double> (contents.sampleRate)));
    };
    if (!wav.readStart (getPath(), keepValues))
        return LoadResult::unreadable;

    const auto values = wav.getSamples();
    const auto fileRate = static_cast<double> (wav.getSampleRate());
    const auto width = frameWidth (wav.getNumChannels());
    const auto fileFrames = static_cast<std::size_t> (wav.valuesInFile()) / width;
    const auto readFrames = values.size() / width;

    // Converted (or taken as they stand), then cut to the taps in use.
    auto keep = [&] (std::span<const double> channel, std::vector<double>& destination)
    {
        std::vector<double> converted;
        if (autoResample)
        {
            converted = IrResampler (channel, fileFrames, fileRate, runningRate, taps).run();
            channel = converted;
        }
        const auto count = std::min (channel.size(), taps);
        std::copy (channel.begin(), channel.begin() + static_cast<std::ptrdiff_t> (count), destination.begin());
        return static_cast<int> (count);
    };

    int kept = 0;
    if (width == 2)
    {
        irChannels = 2;
        std::vector<double> left (readFrames), right (readFrames);
        for (std::size_t k = 0; k < readFrames; ++k)
        {
            left[k] = values[2 * k];
            right[k] = values[2 * k + 1];
        }
        kept = keep (left, pendingLeft);
        keep (right, pendingRight);
    }
    else
    {
        irChannels = 1;
        kept = keep (values, pendingLeft);
    }

    applyWindow (kept);
    if (irChannels == 1)
        std::copy (pendingLeft.begin(), pendingLeft.end(), pendingRight.begin());
    return LoadResult::loaded;
}

void IRLoader2::update()
{
    prepareResponse();
    publishResponse();
}

IRLoader2::LoadResult IRLoader2::prepareResponse()
{
    std::fill (pendingLeft.begin(), pendingLeft.end(), 0.0);
    std::fill (pendingRight.begin(), pendingRight.end(), 0.0);
    irChannels = 1;

    lastResult = loadFile();
    if (lastResult != LoadResult::loaded)
    {
        irChannels = 1;
        std::fill (pendingLeft.begin(), pendingLeft.end(), 0.0);
        std::fill (pendingRight.begin(), pendingRight.end(), 0.0);
    }
    wav.release();
    return lastResult;
}

void IRLoader2::publishResponse() noexcept
{
    // The audio thread may be taking the previous response at this moment: it finishes within a
    // few microseconds, so the builder waits for it rather than dropping this one.
    while (!convolver.build (pendingLeft, pendingRight, irChannels))
        std::this_thread::yield();
}

void IRLoader2::processStereo (float* left, float* right, int numSamples) noexcept { convolver.processStereo (left, right, numSamples); }

void IRLoader2::processMono (float* samples, int numSamples) noexcept { convolver.processMono (samples, numSamples); }

} // namespace sarvane
