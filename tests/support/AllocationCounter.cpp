// Replaces the global operator new of the test program to count allocations per thread, so a test
// can assert that the audio path allocates nothing while other threads go on as they like.
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local std::uint64_t allocations = 0;
}

std::uint64_t sarvane::testing::allocationsOnThisThread() noexcept { return allocations; }

void* operator new (std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
