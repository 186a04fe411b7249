// Replaces the global operator new of the test program to count allocations per thread, so a test
// can assert that the audio path allocates nothing while other threads go on as they like, and to
// keep the largest one, so a test can bound what a load holds at once.
#include "AllocationCounter.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace
{
thread_local std::uint64_t allocations = 0;
thread_local std::size_t largest = 0;
} // namespace

std::uint64_t sarvane::testing::allocationsOnThisThread() noexcept { return allocations; }

std::size_t sarvane::testing::takeLargestAllocationOnThisThread() noexcept { return std::exchange (largest, std::size_t{ 0 }); }

void* operator new (std::size_t size)
{
    ++allocations;
    largest = std::max (largest, size);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
