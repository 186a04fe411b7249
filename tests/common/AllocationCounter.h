#pragma once

#include <cstdint>

namespace sarvane::test
{

/** Number of global operator new calls made so far by the calling thread. Only threads of a test
    program that links AllocationCounter.cpp are counted. */
std::uint64_t allocationsOnThisThread() noexcept;

} // namespace sarvane::test
