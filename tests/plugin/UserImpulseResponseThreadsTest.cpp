// The user impulse response while the audio thread runs: loads that fail never hand the audio
// thread a silent response.
#include <WavBytes.h>
#include <plugin/UserImpulseResponse.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace sarvane;
using namespace sarvane::testing;
using Status = UserImpulseResponse::Status;

TEST (UserImpulseResponseInChain, GoodAndFailedLoadsInTurnNeverSilenceAChunkWhileAudioRuns)
{
    // The audio thread runs chunks of a steady signal while the message thread loads a unit
    // response and a missing file in turn, waiting for at least one chunk after each load. Every
    // chunk is convolved with the unit response (0.2 × the input) or passes dry: none is silent,
    // as one convolved with the silence of a failed load would be.
    const TempFile unit (wavBytes (WavHeader(), pcm16 ({ 32767, 0, 0, 0 })));
    UserImpulseResponse ir;
    ir.prepare (48000.0f, unit.path(), 0.0f);
    ASSERT_EQ (ir.status(), Status::loaded);

    std::atomic<bool> loading{ true };
    std::atomic<int> chunks{ 0 }, silentChunks{ 0 };
    std::thread audio (
        [&]
        {
            std::vector<float> samples (64);
            while (loading.load())
            {
                std::fill (samples.begin(), samples.end(), 0.5f);
                AudioChunk chunk{ samples.data(), nullptr, static_cast<int> (samples.size()), ChainWidth::mono };
                ir.process (chunk);
                if (std::all_of (samples.begin(), samples.end(), [] (float x)
                                 { return x == 0.0f; }))
                    ++silentChunks;
                ++chunks;
            }
        });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (120);
    int loads = 0;
    for (; loads < 400 && std::chrono::steady_clock::now() < deadline; ++loads)
    {
        ir.refresh (loads % 2 == 0 ? juce::String ("/nonexistent/moved.wav") : juce::String (unit.path()), 0.0f);
        EXPECT_EQ (ir.status(), loads % 2 == 0 ? Status::unreadable : Status::loaded);
        const int seen = chunks.load();
        while (chunks.load() == seen && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    loading = false;
    audio.join();
    EXPECT_EQ (loads, 400) << "the audio thread stopped running chunks";
    EXPECT_EQ (silentChunks.load(), 0) << "of " << chunks.load();
}
