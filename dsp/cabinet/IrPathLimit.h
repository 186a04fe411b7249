#pragma once

#include <cstddef>

namespace sarvane
{

/** The size in bytes of the buffer that holds a user impulse-response path: a path is usable when
    its UTF-8 form has fewer bytes than this (259 at most). The count is in bytes, not characters:
    259 ASCII letters fit, 130 two-byte letters such as "é" do not. The loader, the processor, the
    documents and the window all refuse a path by this one count, so that a path the window accepts
    is one the processor loads. */
inline constexpr std::size_t irPathCapacity = 260;

} // namespace sarvane
