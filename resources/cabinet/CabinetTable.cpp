#include "CabinetTable.h"

#include <bit>

// Defined by CabinetTableData.S: the first byte of the table and the byte after its last.
extern "C" [[gnu::visibility ("hidden")]] const unsigned char sarvane_cabinet_table_begin[];
extern "C" [[gnu::visibility ("hidden")]] const unsigned char sarvane_cabinet_table_end[];

namespace sarvane::cabinettable
{

static_assert (std::endian::native == std::endian::little, "the table holds little-endian doubles");

std::span<const double> samples() noexcept
{
    return { reinterpret_cast<const double*> (sarvane_cabinet_table_begin), static_cast<std::size_t> (numResponses) * responseLength };
}

std::size_t storedBytes() noexcept
{
    return static_cast<std::size_t> (sarvane_cabinet_table_end - sarvane_cabinet_table_begin);
}

} // namespace sarvane::cabinettable
