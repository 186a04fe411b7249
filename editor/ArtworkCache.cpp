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
    : backgroundDecoder ([this]
                         { decodeInBackground(); })
{
}

ArtworkCache::~ArtworkCache()
{
    {
        const std::scoped_lock guard (stopLock);
        stopping = true;
    }
    stopRequested.notify_all();
    backgroundDecoder.join();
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

void ArtworkCache::waitForBackgroundDecoding()
{
    while (!decodedInBackground)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
}

void ArtworkCache::decodeInBackground()
{
    std::unique_lock guard (stopLock);
    if (!stopRequested.wait_for (guard, std::chrono::milliseconds (250), [this]
                                 { return stopping; }))
    {
        // In catalogue order: the window's images first, the microphone strips last.
        for (int i = 0; i < artwork::count && !stopping; ++i)
        {
            guard.unlock();
            get (static_cast<artwork::Id> (i), 1);
            guard.lock();
        }
    }
    decodedInBackground = true;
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
