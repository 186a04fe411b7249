/*
 * Wraps one artwork picture for drawing. For each context's physical scale it picks either the
 * logical picture or a denser one, then maps a logical source rectangle onto whichever picture it
 * picked. The denser picture is fetched lazily from the shared cache and remembered together with
 * its density, so repeated paints at one density fetch it only once.
 */
#include "ArtworkImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sarvane
{

ArtworkImage::ArtworkImage (ArtworkCache::Lease cacheToUse, artwork::Id idToUse)
    : cache (std::move (cacheToUse))
    , id (idToUse)
    , logical (cache != nullptr ? cache->get (id, 1) : juce::Image())
    , frames (std::max (1, artwork::entry (id).frames))
{
}

ArtworkImage::ArtworkImage (juce::Image logicalImage, juce::Image doubleSize)
    : logical (std::move (logicalImage))
    , dense (std::move (doubleSize))
{
}

int ArtworkImage::densityOf (float physicalScale) noexcept
{
    // NaN, infinity and any scale up to 1 all count as 100. Larger scales are capped at 100x
    // before rounding, so 1.5 gives 150 and 1.999 gives 200.
    if (!std::isfinite (physicalScale) || physicalScale <= 1.0f)
        return 100;
    return static_cast<int> (std::lround (std::min (physicalScale, 100.0f) * 100.0f));
}

const juce::Image& ArtworkImage::forScale (float physicalScale) const
{
    const int hundredths = densityOf (physicalScale);
    if (hundredths <= 100 || !logical.isValid())
        return logical;
    // The picture is fetched again only when the density has changed and the cache would have it:
    // always for 200, and for other densities only once the cache holds them. Otherwise the
    // picture fetched last is reused.
    if (cache != nullptr && hundredths != denseHundredths && (hundredths == 200 || hundredths == cache->heldDensity()))
    {
        dense = cache->getForDensity (id, hundredths);
        denseHundredths = hundredths;
    }
    return dense.isValid() ? dense : logical;
}

void ArtworkImage::draw (juce::Graphics& g, juce::Rectangle<int> destination, juce::Rectangle<int> source) const
{
    const auto& picture = forScale (g.getInternalContext().getPhysicalPixelScaleFactor());
    if (!picture.isValid())
        return;
    // Across, the picture is one strip; down, each frame was sized on its own, so a place inside a
    // frame is found from the frame's start.
    const int logicalWidth = std::max (1, logical.getWidth());
    const int logicalFrame = std::max (1, logical.getHeight() / frames);
    const int pictureFrame = picture.getHeight() / frames;
    const auto acrossAt = [&] (int x)
    { return static_cast<int> ((static_cast<std::int64_t> (x) * picture.getWidth() + logicalWidth / 2) / logicalWidth); };
    const auto downAt = [&] (int y)
    {
        // Down, the frame index is kept and only the offset inside the frame is scaled: with
        // 30-pixel logical frames and 45-pixel dense ones, y = 65 is frame 2 at offset 5, giving
        // 90 + 8 = 98.
        const int frame = y / logicalFrame, inside = y % logicalFrame;
        return frame * pictureFrame + static_cast<int> ((static_cast<std::int64_t> (inside) * pictureFrame + logicalFrame / 2) / logicalFrame);
    };
    const int left = acrossAt (source.getX()), top = downAt (source.getY());
    g.drawImage (picture, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                 left, top, acrossAt (source.getRight()) - left, downAt (source.getBottom()) - top);
}

} // namespace sarvane
