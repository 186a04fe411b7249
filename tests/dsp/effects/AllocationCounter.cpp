// Counts every global operator new of the test program, so that tests can assert that processing
// and block-start control changes allocate nothing.
#include "TestSignals.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<std::uint64_t> allocations{ 0 };
}

std::uint64_t sarvane::test::allocationCount() noexcept { return allocations.load(); }

void* operator new (std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
