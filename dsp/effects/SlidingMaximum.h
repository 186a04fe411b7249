#pragma once

#include <array>
#include <cstdint>

namespace sarvane
{

/** Maximum of the most recent `window` values of a stream, in amortised constant time.

    A monotonic queue: it keeps, oldest first, only the values that can still become the maximum
    (each is larger than everything pushed after it), so the front is always the maximum and a value
    leaves the queue at most once. Against a rescan of the window whenever its maximum drops out,
    this costs about two comparisons per value whatever the signal; a falling level, the rescan's
    worst case, costs the least.

    Holds at most `capacity` values; windows up to `capacity` are supported. Audio thread; no
    allocation. */
class SlidingMaximum final
{
public:
    static constexpr int capacity = 128;

    void clear() noexcept
    {
        head = 0;
        tail = 0;
        now = 0;
    }

    /** Adds `value` and returns the maximum of it and the `window` − 1 values pushed before it. */
    double push (double value, int window) noexcept
    {
        // Drop what leaves the window with this value, then everything this value outranks.
        while (head != tail && now - stamps[head & mask] >= static_cast<std::uint32_t> (window))
            ++head;
        while (tail != head && values[(tail - 1) & mask] <= value)
            --tail;
        values[tail & mask] = value;
        stamps[tail & mask] = now;
        ++tail;
        ++now;
        return values[head & mask];
    }

private:
    static constexpr std::uint32_t mask = capacity - 1;
    static_assert ((capacity & (capacity - 1)) == 0, "indexes wrap with a mask");

    std::array<double, capacity> values{};
    std::array<std::uint32_t, capacity> stamps{}; ///< arrival count of each value
    std::uint32_t head = 0;                       ///< queue front (oldest, largest)
    std::uint32_t tail = 0;                       ///< one past the newest
    std::uint32_t now = 0;                        ///< values pushed so far (wraps harmlessly)
};

} // namespace sarvane
