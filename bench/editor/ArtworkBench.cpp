// Decoding the embedded artwork: what a window costs beside an open window that has decoded the
// artwork, what decoding every image of the window costs (the microphone strips aside), the same
// at twice the size for dense screens, and the sixteen microphone strips.
#include <editor/ArtworkCache.h>
#include <editor/ArtworkImage.h>

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <vector>

namespace
{
using sarvane::ArtworkCache;
using sarvane::artwork::Id;

void decodeWindowImages (benchmark::State& state, int scale)
{
    std::int64_t pixels = 0;
    for ([[maybe_unused]] auto _ : state)
        for (int i = 0; i < static_cast<int> (Id::firstMicrophoneStrip); ++i)
        {
            const auto image = ArtworkCache::decode (static_cast<Id> (i), scale);
            pixels += image.getWidth() * image.getHeight();
            benchmark::DoNotOptimize (image.getPixelData());
        }
    state.counters["Mpixels"] = benchmark::Counter (static_cast<double> (pixels) / static_cast<double> (state.iterations()) / 1.0e6);
}

void BM_DecodeWindowArtwork (benchmark::State& state) { decodeWindowImages (state, 1); }
void BM_DecodeWindowArtworkDoubleSize (benchmark::State& state) { decodeWindowImages (state, 2); }

void BM_DecodeMicrophoneStrips (benchmark::State& state)
{
    for ([[maybe_unused]] auto _ : state)
        for (int i = 0; i < sarvane::artwork::microphoneStripCount; ++i)
            benchmark::DoNotOptimize (ArtworkCache::decode (static_cast<Id> (static_cast<int> (Id::firstMicrophoneStrip) + i), 1).getPixelData());
}

/** A window opening beside another: it takes every image from the cache. */
void BM_OpenWindowArtworkFromCache (benchmark::State& state)
{
    const auto cache = ArtworkCache::acquire();
    std::vector<sarvane::ArtworkImage> openWindow;
    for (int i = 0; i < static_cast<int> (Id::firstMicrophoneStrip); ++i)
        openWindow.emplace_back (cache, static_cast<Id> (i));
    for ([[maybe_unused]] auto _ : state)
        for (int i = 0; i < static_cast<int> (Id::firstMicrophoneStrip); ++i)
            benchmark::DoNotOptimize (sarvane::ArtworkImage (cache, static_cast<Id> (i)).logicalImage().getPixelData());
}

BENCHMARK (BM_OpenWindowArtworkFromCache)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DecodeWindowArtwork)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DecodeWindowArtworkDoubleSize)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DecodeMicrophoneStrips)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
