// Real-time factors of the MV and BKVG channels (see ChannelBench.h).
#include "ChannelBench.h"
#include "amps/BKVGAmp.h"
#include "amps/MVAmp.h"

namespace
{

using namespace sarvane;

[[maybe_unused]] const bool registered = bench::registerChannelBenchmarks<MVAmpClean> ("MVAmpClean") && bench::registerChannelBenchmarks<MVAmpLead> ("MVAmpLead") && bench::registerChannelBenchmarks<BKVGAmpClean> ("BKVGAmpClean") && bench::registerChannelBenchmarks<BKVGAmpLead> ("BKVGAmpLead");

} // namespace
