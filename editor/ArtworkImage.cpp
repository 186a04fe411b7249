#include "ArtworkImage.h"

namespace sarvane
{

ArtworkImage::ArtworkImage (ArtworkCache::Lease cacheToUse, artwork::Id idToUse)
    : cache (std::move (cacheToUse))
    , id (idToUse)
    , logical (cache != nullptr ? cache->get (id, 1) : juce::Image())
{
}

ArtworkImage::ArtworkImage (juce::Image logicalImage, juce::Image doubleSize)
    : logical (std::move (logicalImage))
    , doubled (std::move (doubleSize))
{
}

const juce::Image& ArtworkImage::forScale (float physicalScale) const
{
    if (physicalScale <= 1.0f || !logical.isValid())
        return logical;
    if (!doubled.isValid() && cache != nullptr)
        doubled = cache->get (id, 2);
    return doubled.isValid() ? doubled : logical;
}

void ArtworkImage::draw (juce::Graphics& g, juce::Rectangle<int> destination, juce::Rectangle<int> source) const
{
    const auto& picture = forScale (g.getInternalContext().getPhysicalPixelScaleFactor());
    if (!picture.isValid())
        return;
    const int factor = picture.getWidth() / juce::jmax (1, logical.getWidth());
    g.drawImage (picture, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                 source.getX() * factor, source.getY() * factor, source.getWidth() * factor, source.getHeight() * factor);
}

} // namespace sarvane
