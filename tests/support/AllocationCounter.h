#pragma once

#include <cstdint>

namespace sarvane::testing
{

/** Number of global operator new calls made so far by the calling thread. Counted in every test
    program that links sarvane_test_support and calls this (which pulls in the replacement of
    operator new); other threads go on as they like. */
std::uint64_t allocationsOnThisThread() noexcept;

} // namespace sarvane::testing
