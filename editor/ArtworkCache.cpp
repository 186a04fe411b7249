#include "ArtworkCache.h"

namespace sarvane
{

ArtworkCache::Lease ArtworkCache::acquire()
{
    static std::mutex lock;
    static std::weak_ptr<ArtworkCache> current;
    const std::scoped_lock guard (lock);
    if (auto existing = current.lock())
        return existing;
    Lease made (new ArtworkCache());
    current = made;
    return made;
}

ArtworkCache::ArtworkCache()
    : stripDecoder ([this]
                    { decodeMicrophoneStrips(); })
{
}

ArtworkCache::~ArtworkCache()
{
    stopping = true;
    stripDecoder.join();
}

juce::Image ArtworkCache::decode (artwork::Id id, int scale)
{
    const auto bytes = artwork::png (id, scale);
    if (bytes.empty())
        return {};
    // Only our own embedded files reach the framework's PNG decoder.
    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
    return juce::PNGImageFormat().decodeImage (stream);
}

juce::Image ArtworkCache::get (artwork::Id id, int scale)
{
    const int index = static_cast<int> (id);
    if (index < 0 || index >= artwork::count || (scale != 1 && scale != 2))
        return {};
    if (scale == 2 && artwork::isMicrophoneStrip (id))
        releaseUnusedDoubleSizeStrips();

    auto& slot = slots[static_cast<std::size_t> (index)][static_cast<std::size_t> (scale - 1)];
    const std::scoped_lock guard (slot.lock);
    if (!slot.image.isValid())
        slot.image = decode (id, scale);
    return slot.image;
}

bool ArtworkCache::isDecoded (artwork::Id id, int scale)
{
    const int index = static_cast<int> (id);
    if (index < 0 || index >= artwork::count || (scale != 1 && scale != 2))
        return false;
    auto& slot = slots[static_cast<std::size_t> (index)][static_cast<std::size_t> (scale - 1)];
    const std::scoped_lock guard (slot.lock);
    return slot.image.isValid();
}

void ArtworkCache::waitForMicrophoneStrips()
{
    while (!stripsReady && !stopping)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
}

void ArtworkCache::decodeMicrophoneStrips()
{
    for (int i = 0; i < artwork::microphoneStripCount && !stopping; ++i)
        get (static_cast<artwork::Id> (static_cast<int> (artwork::Id::firstMicrophoneStrip) + i), 1);
    stripsReady = true;
}

void ArtworkCache::releaseUnusedDoubleSizeStrips()
{
    // A strip whose pixels only this cache references is in no control any more.
    for (int i = 0; i < artwork::microphoneStripCount; ++i)
    {
        auto& slot = slots[static_cast<std::size_t> (static_cast<int> (artwork::Id::firstMicrophoneStrip) + i)][1];
        const std::scoped_lock guard (slot.lock);
        if (slot.image.isValid() && slot.image.getReferenceCount() <= 1)
            slot.image = {};
    }
}

} // namespace sarvane
