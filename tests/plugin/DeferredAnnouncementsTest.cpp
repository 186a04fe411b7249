// What a program change made off the message thread owes the host, and when it is paid.
#include <plugin/DeferredAnnouncements.h>

#include <gtest/gtest.h>

using sarvane::DeferredAnnouncements;

namespace
{
constexpr std::uint64_t bit (int k) { return std::uint64_t{ 1 } << k; }
} // namespace

TEST (DeferredAnnouncements, PaidAfterTheHostsNextBlockWithoutWhatTheHostSetMeanwhile)
{
    DeferredAnnouncements owed;
    owed.blockStarted();
    owed.defer (bit (11) | bit (16) | bit (44));
    EXPECT_EQ (owed.take (true), 0u); // the host may still set them in its next block
    owed.strike (11);                 // it does, for one of them
    owed.blockStarted();
    EXPECT_EQ (owed.take (true), bit (16) | bit (44));
    EXPECT_EQ (owed.take (true), 0u);
}

TEST (DeferredAnnouncements, PaidAtOnceWhenNotProcessingAndAfterTicksWithoutABlock)
{
    DeferredAnnouncements owed;
    owed.defer (bit (3));
    EXPECT_EQ (owed.take (false), bit (3));

    owed.defer (bit (5));
    for (int tick = 1; tick < DeferredAnnouncements::maxTicksWithoutBlock; ++tick)
        EXPECT_EQ (owed.take (true), 0u) << "tick " << tick;
    EXPECT_EQ (owed.take (true), bit (5));
}

TEST (DeferredAnnouncements, ClearedAndStruckValuesAreNotPaid)
{
    DeferredAnnouncements owed;
    owed.defer (bit (0) | bit (1));
    owed.clear();
    owed.blockStarted();
    EXPECT_EQ (owed.take (true), 0u);

    owed.defer (bit (2));
    owed.strike (2);
    owed.strike (-1);
    owed.strike (64);
    EXPECT_EQ (owed.take (false), 0u);
}
