// Real-time factors of the JC channels (see ChannelBench.h).
#include "ChannelBench.h"
#include "amps/JCAmp.h"

namespace
{

using namespace sarvane;

[[maybe_unused]] const bool registered = bench::registerChannelBenchmarks<JCAmpClean> ("JCAmpClean") && bench::registerChannelBenchmarks<JCAmpLead> ("JCAmpLead");

} // namespace
