#pragma once

#include <cstddef>
#include <cstdint>

namespace sarvane::testing
{

/** Number of global operator new calls made so far by the calling thread. Counted in every test
    program that links sarvane_test_support and calls this (which pulls in the replacement of
    operator new); other threads go on as they like. */
std::uint64_t allocationsOnThisThread() noexcept;

/** The largest single allocation, in bytes, that the calling thread has made since its last call
    of this function (or since it started); the next call starts counting afresh. */
std::size_t takeLargestAllocationOnThisThread() noexcept;

} // namespace sarvane::testing
