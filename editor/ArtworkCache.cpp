/*
 * Keeps one shared cache of decoded editor artwork per process and hands out shares of it. Images
 * are decoded from the embedded bytes on first request into slots indexed by id and scale, each
 * guarded by its own mutex. Pictures at densities other than 1 and 2 are resampled from a scale-2
 * decode into a second slot array. One held density, guarded by densityLock, decides whether the
 * scale-2 slots or the resampled slots stay filled, and switching it empties the previous set.
 * Microphone strips that only the cache still references are dropped whenever any strip is
 * requested.
 */
#include "ArtworkCache.h"

#include "ArtworkResampling.h"

#include <artwork/PixelCodec.h>

#include <algorithm>
#include <cmath>

#include <span>

namespace sarvane
{

ArtworkCache::Lease ArtworkCache::acquire()
{
    // The weak pointer lets the cache die with its last lease, so the next call builds a fresh,
    // empty one. The mutex makes the check and the creation one step, so two windows opening
    // together still share one cache.
    static std::mutex lock;
    static std::weak_ptr<ArtworkCache> current;
    const std::scoped_lock guard (lock);
    if (auto existing = current.lock())
        return existing;
    // The constructor is private, so the shared pointer is built from new rather than through
    // make_shared.
    Lease made (new ArtworkCache());
    current = made;
    return made;
}

juce::Image ArtworkCache::decode (artwork::Id id, int scale)
{
    const auto bytes = artwork::imageBytes (id, scale);
    const auto header = artwork::pixels::readHeader (bytes);
    // Missing or unreadable bytes give an invalid image; get stores it as it is, so the decode is
    // tried again on the next call.
    if (!header)
        return {};
    const int width = header->width, height = header->height;

    // The decoder writes premultiplied ARGB words, the layout of the framework's ARGB images.
    juce::Image argb (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData data (argb, juce::Image::BitmapData::writeOnly);
        // The decoder fills one contiguous run of words, so padded rows or another pixel size
        // cannot be filled this way and the result is an invalid image.
        if (data.pixelStride != 4 || data.lineStride != 4 * width)
            return {};
        const std::span words (reinterpret_cast<std::uint32_t*> (data.data), static_cast<std::size_t> (width) * static_cast<std::size_t> (height));
        if (!artwork::pixels::decode (bytes, words))
            return {};
    }
    if (!header->opaque)
        return argb;

    // An opaque image becomes an RGB image, which the renderer copies instead of blending.
    juce::Image rgb (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData from (argb, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (rgb, juce::Image::BitmapData::writeOnly);
    // With full opacity, premultiplied and straight colour agree, so copying the colour channels
    // pixel by pixel keeps the picture unchanged.
    for (int y = 0; y < height; ++y)
    {
        const auto* source = reinterpret_cast<const juce::PixelARGB*> (from.getLinePointer (y));
        auto* target = reinterpret_cast<juce::PixelRGB*> (to.getLinePointer (y));
        for (int x = 0; x < width; ++x)
            target[x].set (source[x]);
    }
    return rgb;
}

juce::Image ArtworkCache::get (artwork::Id id, int scale)
{
    const int index = static_cast<int> (id);
    // Only scales 1 and 2 have slots; any other scale, or an id outside the catalogue, gives an
    // invalid image.
    if (index < 0 || index >= artwork::count || (scale != 1 && scale != 2))
        return {};
    // Asking for any strip first frees the strips at this scale that no control still holds, so
    // the decoded strips follow the ones on screen.
    if (artwork::isMicrophoneStrip (id))
        releaseUnusedStrips (scale);

    auto& slot = slots[static_cast<std::size_t> (index)][static_cast<std::size_t> (scale - 1)];
    // The per-slot lock lets different images decode in parallel, while two callers of the same
    // image wait for one decode instead of decoding twice.
    const std::scoped_lock guard (slot.lock);
    if (!slot.image.isValid())
        slot.image = decode (id, scale);
    // The returned copy shares the pixels, and that extra reference is what stops
    // releaseUnusedStrips from freeing a strip a control still draws.
    return slot.image;
}

juce::Image ArtworkCache::getForDensity (artwork::Id id, int hundredths)
{
    const int index = static_cast<int> (id);
    if (index < 0 || index >= artwork::count)
        return {};
    if (hundredths <= 100)
        return get (id, 1);

    // Densities above the maximum are resampled as the maximum: 550 is treated as 400.
    hundredths = std::min (hundredths, maximumDensity);
    // densityLock is held through the whole call, so holdDensity cannot empty the slots between
    // choosing the density and filling its slot. Here, as elsewhere in this file, it is taken
    // before any slot lock.
    const std::scoped_lock densityGuard (densityLock);
    holdOnlyDensity (hundredths);
    // Density 200 is served from the scale-2 slots, so it needs no resampling.
    if (hundredths == 200)
        return get (id, 2);

    if (artwork::isMicrophoneStrip (id))
    {
        // A strip whose pixels only this cache references is in no control any more.
        for (int i = 0; i < artwork::microphoneStripCount; ++i)
        {
            auto& strip = resampled[static_cast<std::size_t> (static_cast<int> (artwork::Id::firstMicrophoneStrip) + i)];
            const std::scoped_lock guard (strip.lock);
            if (strip.image.isValid() && strip.image.getReferenceCount() <= 1)
                strip.image = {};
        }
    }

    auto& slot = resampled[static_cast<std::size_t> (index)];
    const std::scoped_lock guard (slot.lock);
    if (!slot.image.isValid())
    {
        // The scale-2 picture is decoded for this one resampling and not kept: its density is
        // not the one held.
        const auto& entry = artwork::entry (id);
        // Each frame's logical size is scaled, rounded and kept at one pixel or more: a 40-pixel
        // frame becomes 60 at 150 hundredths and 50 at 125.
        const auto size = [hundredths] (int logical)
        { return std::max (1, static_cast<int> (std::lround (logical * hundredths / 100.0))); };
        // If the decode fails, resampleFrames returns an invalid image, and the slot stays empty
        // until it is asked for again.
        slot.image = resampleFrames (decode (id, 2), entry.frames, size (entry.frameWidth), size (entry.frameHeight));
    }
    return slot.image;
}

int ArtworkCache::heldDensity()
{
    const std::scoped_lock guard (densityLock);
    return density;
}

void ArtworkCache::holdDensity (int hundredths)
{
    const std::scoped_lock guard (densityLock);
    holdOnlyDensity (std::clamp (hundredths, 0, maximumDensity));
}

bool ArtworkCache::isResampled (artwork::Id id, int hundredths)
{
    const int index = static_cast<int> (id);
    if (index < 0 || index >= artwork::count)
        return false;
    const std::scoped_lock densityGuard (densityLock);
    if (hundredths != density)
        return false;
    auto& slot = resampled[static_cast<std::size_t> (index)];
    const std::scoped_lock guard (slot.lock);
    return slot.image.isValid();
}

// Called with densityLock held. Pictures of the previous density can sit only in the scale-2 slots
// when it was 200, and only in the resampled slots for any other density, so only that one set is
// emptied.
void ArtworkCache::holdOnlyDensity (int hundredths)
{
    if (hundredths == density)
        return;
    if (density == 200)
        for (auto& scales : slots)
        {
            const std::scoped_lock guard (scales[1].lock);
            scales[1].image = {};
        }
    else
        for (auto& slot : resampled)
        {
            const std::scoped_lock guard (slot.lock);
            slot.image = {};
        }
    density = hundredths;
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

int ArtworkCache::decodedCount()
{
    int count = 0;
    // Each slot is counted under its own lock, so while other threads are decoding the total can
    // mix moments.
    for (auto& scales : slots)
        for (auto& slot : scales)
        {
            const std::scoped_lock guard (slot.lock);
            count += slot.image.isValid() ? 1 : 0;
        }
    for (auto& slot : resampled)
    {
        const std::scoped_lock guard (slot.lock);
        count += slot.image.isValid() ? 1 : 0;
    }
    return count;
}

// The slot locks are taken one at a time, and get calls this before it locks its own slot, so no
// two slot locks are ever held together.
void ArtworkCache::releaseUnusedStrips (int scale)
{
    // A strip whose pixels only this cache references is in no control any more.
    for (int i = 0; i < artwork::microphoneStripCount; ++i)
    {
        auto& slot = slots[static_cast<std::size_t> (static_cast<int> (artwork::Id::firstMicrophoneStrip) + i)][static_cast<std::size_t> (scale - 1)];
        const std::scoped_lock guard (slot.lock);
        if (slot.image.isValid() && slot.image.getReferenceCount() <= 1)
            slot.image = {};
    }
}

} // namespace sarvane
