#pragma once

#include "ArtworkCache.h"

namespace sarvane
{

/** An image of the editor as the controls hold it: the picture at its logical size and, for
    dense screens, the same picture at twice the size. Drawing picks the one that suits the
    context: where a logical pixel covers more than one physical pixel, the double-size picture
    is drawn into the same logical rectangle, so the control stays sharp.

    Images from the artwork cache fetch their double-size picture from the cache the first time a
    dense screen needs it. Images given directly (tests) carry both pictures or only the logical one.
    Copies share the pixels. Message thread. */
class ArtworkImage
{
public:
    ArtworkImage() = default;

    /** The cache's image `id`; the logical picture is decoded now. */
    ArtworkImage (ArtworkCache::Lease cache, artwork::Id id);

    /** A picture given directly; `doubleSize`, when valid, is the same picture at twice the size. */
    explicit ArtworkImage (juce::Image logical, juce::Image doubleSize = {});

    bool isValid() const noexcept { return logical.isValid(); }
    int getWidth() const noexcept { return logical.getWidth(); }
    int getHeight() const noexcept { return logical.getHeight(); }
    const juce::Image& logicalImage() const noexcept { return logical; }

    /** Draws the part `source` of the picture (logical pixels) into `destination`. */
    void draw (juce::Graphics& g, juce::Rectangle<int> destination, juce::Rectangle<int> source) const;

    /** The picture drawn for a context whose logical pixel is `physicalScale` physical pixels:
        the double-size one above 1 when there is one, else the logical one. */
    const juce::Image& forScale (float physicalScale) const;

private:
    ArtworkCache::Lease cache;
    artwork::Id id{};
    juce::Image logical;
    mutable juce::Image doubled;
};

} // namespace sarvane
