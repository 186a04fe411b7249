/*
 * Wraps a libsoxr converter for one or two split float channels and collects its output through a
 * fixed scratch buffer per channel. The constructor builds the converter and stores a message when
 * that fails. Both process and flush go through run, which calls soxr_process over and over and
 * appends each call's output to the caller's store. Flush passes a null input, which tells soxr
 * the input has ended, so the samples it still holds come out.
 */
#include "SoxrStream.h"

#include <soxr.h>

namespace sarvane
{
namespace
{
// Output capacity of one soxr_process call, per channel; longer input or output is handled by
// looping in run.
constexpr std::size_t scratchSamples = 4096;
}

SoxrStream::SoxrStream (double inputRate, double outputRate, int channelCount)
    : channels (channelCount)
{
    const auto io = soxr_io_spec (SOXR_FLOAT32_S, SOXR_FLOAT32_S);
    const auto quality = soxr_quality_spec (SOXR_HQ, 0);
    // One worker thread for the converter.
    const auto runtime = soxr_runtime_spec (1);
    soxr_error_t failure = nullptr;
    converter = soxr_create (inputRate, outputRate, static_cast<unsigned> (channels), &failure, &io, &quality, &runtime);
    // On failure the converter stays null, run then appends nothing, and error() carries this
    // message.
    if (failure != nullptr || converter == nullptr)
        problem = std::string ("cannot make the rate converter: ") + soxr_strerror (failure);
    // Both lanes are sized even for mono, because run always hands soxr two output pointers.
    for (auto& lane : scratch)
        lane.resize (scratchSamples);
}

SoxrStream::~SoxrStream()
{
    if (converter != nullptr)
        soxr_delete (converter);
}

void SoxrStream::process (const std::array<const float*, 2>& in, std::size_t n, ChannelStore& out) { run (&in, n, out); }

void SoxrStream::flush (ChannelStore& out) { run (nullptr, 0, out); }

void SoxrStream::run (const std::array<const float*, 2>* in, std::size_t n, ChannelStore& out)
{
    if (converter == nullptr)
        return;
    std::array<float*, 2> outputs{ scratch[0].data(), scratch[1].data() };
    std::size_t consumed = 0;
    // The converter takes what fits the scratch output each call; the input is offered again
    // until it is used up and the output no longer fills the scratch.
    for (;;)
    {
        std::array<const float*, 2> inputs{};
        if (in != nullptr)
            inputs = { (*in)[0] + consumed, (*in)[1] != nullptr ? (*in)[1] + consumed : nullptr };
        std::size_t used = 0;
        std::size_t made = 0;
        // Split channels: soxr takes the arrays of channel pointers as untyped buffers.
        soxr_process (converter, in != nullptr ? static_cast<soxr_in_t> (inputs.data()) : nullptr, n - consumed, &used,
                      static_cast<soxr_out_t> (outputs.data()), scratchSamples, &made);
        consumed += used;
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& lane = out[static_cast<std::size_t> (ch)];
            lane.insert (lane.end(), scratch[static_cast<std::size_t> (ch)].begin(), scratch[static_cast<std::size_t> (ch)].begin() + static_cast<std::ptrdiff_t> (made));
        }
        // With input, stop once it is used up and a call did not fill the scratch. When flushing,
        // also wait for a call that yields nothing: 5000 pending samples give 4096 (full, go on),
        // then 904 (go on), then 0 (return).
        if (consumed >= n && made < scratchSamples && (in != nullptr || made == 0))
            return;
    }
}

} // namespace sarvane
