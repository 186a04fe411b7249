#pragma once

// The plug-in tests' name for the allocation counter of the test support library.
#include "../support/AllocationCounter.h"

namespace sarvane::test
{
using sarvane::testing::allocationsOnThisThread;
} // namespace sarvane::test
