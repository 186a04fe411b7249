// The editor's refresh flags: a take returns exactly what was raised before it and clears it, and
// flags raised by other threads while the editor takes are never lost.
#include <plugin/UiRefreshFlags.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

using sarvane::UiRefreshFlags;

namespace
{
constexpr std::array<std::uint32_t, 9> everyFlag{ UiRefreshFlags::refreshAll, UiRefreshFlags::refreshPresetName, UiRefreshFlags::refreshChannel,
                                                  UiRefreshFlags::refreshCab1, UiRefreshFlags::refreshCab2, UiRefreshFlags::refreshMonoStereo,
                                                  UiRefreshFlags::refreshMic1, UiRefreshFlags::refreshMic2, UiRefreshFlags::refreshIrName };
} // namespace

TEST (UiRefreshFlags, ATakeReturnsWhatWasRaisedAndClearsIt)
{
    UiRefreshFlags flags;
    EXPECT_EQ (flags.take(), 0u);
    flags.raise (UiRefreshFlags::refreshCab1);
    flags.raise (UiRefreshFlags::refreshAll | UiRefreshFlags::refreshIrName);
    flags.raise (UiRefreshFlags::refreshCab1);
    EXPECT_TRUE (flags.isRaised (UiRefreshFlags::refreshIrName | UiRefreshFlags::refreshMic2));
    EXPECT_FALSE (flags.isRaised (UiRefreshFlags::refreshMic2));
    EXPECT_EQ (flags.take(), UiRefreshFlags::refreshAll | UiRefreshFlags::refreshCab1 | UiRefreshFlags::refreshIrName);
    EXPECT_EQ (flags.take(), 0u);

    flags.raiseForProgramChange();
    EXPECT_EQ (flags.take(), UiRefreshFlags::refreshAll | UiRefreshFlags::refreshChannel | UiRefreshFlags::refreshPresetName | UiRefreshFlags::refreshIrName);
}

TEST (UiRefreshFlags, EachParameterRaisesEveryControlAndWhatItsRowRedraws)
{
    // The cabinet's and microphones' pictures and the mono/stereo strips follow their parameters;
    // every other parameter re-reads the controls alone.
    namespace param = sarvane::param;
    std::array<std::uint32_t, param::count> extra{};
    extra[param::cabIrType] = UiRefreshFlags::refreshMonoStereo;
    extra[param::cabOn1] = extra[param::cabType1] = UiRefreshFlags::refreshCab1;
    extra[param::micType1] = extra[param::micAngle1] = UiRefreshFlags::refreshMic1;
    extra[param::cabOn2] = extra[param::cabType2] = UiRefreshFlags::refreshCab2;
    extra[param::micType2] = extra[param::micAngle2] = UiRefreshFlags::refreshMic2;

    UiRefreshFlags flags;
    for (int i = 0; i < param::count; ++i)
    {
        flags.raiseForParameter (i);
        EXPECT_EQ (flags.take(), UiRefreshFlags::refreshAll | extra[static_cast<size_t> (i)]) << param::table[static_cast<size_t> (i)].identifier;
    }
    for (const int unknown : { -1, param::count })
    {
        flags.raiseForParameter (unknown);
        EXPECT_EQ (flags.take(), UiRefreshFlags::refreshAll) << unknown;
    }
}

TEST (UiRefreshFlags, FlagsRaisedOnOtherThreadsWhileTheEditorTakesAreTakenOnceEach)
{
    // Three threads raise flags, each waiting until its last flag has been taken before it raises
    // the next: a flag lost between raise and take would keep its thread waiting for ever. The
    // taker counts what it takes; every raise is taken exactly once. The deadline only ends a
    // run that lost a flag: on a loaded machine the hand-offs take about a millisecond each, so
    // it lies far beyond any run that loses none.
    constexpr int raisesPerThread = 600;
    UiRefreshFlags flags;
    std::array<std::atomic<int>, everyFlag.size()> taken{};
    std::atomic<int> finished{ 0 };
    std::atomic<bool> stop{ false };

    std::vector<std::thread> raisers;
    for (std::size_t t = 0; t < 3; ++t)
        raisers.emplace_back (
            [&, t]
            {
                // Thread t raises flags t, t + 3 and t + 6 in turn: no two threads share a flag.
                for (int n = 0; n < raisesPerThread && !stop.load(); ++n)
                {
                    const auto k = t + 3 * static_cast<std::size_t> (n % 3);
                    const int before = taken[k].load();
                    flags.raise (everyFlag[k]);
                    while (taken[k].load() == before && !stop.load())
                        std::this_thread::yield();
                }
                ++finished;
            });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (120);
    while (finished.load() < 3 && std::chrono::steady_clock::now() < deadline)
    {
        const auto raised = flags.take();
        if (raised == 0)
            std::this_thread::yield();
        for (std::size_t k = 0; k < everyFlag.size(); ++k)
            if ((raised & everyFlag[k]) != 0)
                ++taken[k];
    }
    const bool allFinished = finished.load() == 3;
    stop = true;
    for (auto& raiser : raisers)
        raiser.join();

    ASSERT_TRUE (allFinished) << "a raised flag was never taken";
    for (std::size_t k = 0; k < everyFlag.size(); ++k)
        EXPECT_EQ (taken[k].load(), raisesPerThread / 3) << k;
    EXPECT_EQ (flags.take(), 0u);
}
