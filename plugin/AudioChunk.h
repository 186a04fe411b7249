#pragma once

namespace sarvane
{

/** Whether the chain runs a chunk on its left channel alone or on both channels. */
enum class ChainWidth
{
    mono,
    stereo,
};

/** A piece of a host block as it travels through the chain, processed in place. */
struct AudioChunk
{
    float* left = nullptr;
    float* right = nullptr; ///< the second channel, present whenever the output has two channels
    int numSamples = 0;
    ChainWidth width = ChainWidth::mono;

    bool isStereo() const noexcept { return width == ChainWidth::stereo; }
    bool hasStereoOutput() const noexcept { return right != nullptr; }
};

} // namespace sarvane
