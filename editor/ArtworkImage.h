#pragma once

#include "ArtworkCache.h"

namespace sarvane
{

/** An image of the editor as the controls hold it: the picture at its logical size and, for
    dense screens or a scaled window, the same picture at the density it is drawn at. Drawing picks
    the one that suits the context: where a logical pixel covers more than one physical pixel, the
    denser picture is drawn into the same logical rectangle, so the control stays sharp.

    Images from the artwork cache fetch their denser picture from the cache the first time a
    context of that density draws them (the scale-2 picture at twice the size, a resampled one at
    any other density above 1) and keep it until a context of another density draws them. A
    resampled picture is fetched only at the density the cache holds (ArtworkCache::holdDensity):
    at another one (a window being resized) the picture drawn last is drawn scaled, or the logical
    one, until the window has settled and the cache holds its density. Images given directly (tests) carry the logical picture and, perhaps,
    the double-size one, which then serves every density above 1.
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

    /** The picture drawn for a context whose logical pixel is `physicalScale` physical pixels
        (taken in hundredths): the logical one up to 1, else the one of that density when there is
        one, else the logical one. */
    const juce::Image& forScale (float physicalScale) const;

    /** A physical scale in the hundredths the pictures are made for. */
    static int densityOf (float physicalScale) noexcept;

private:
    ArtworkCache::Lease cache;
    artwork::Id id{};
    juce::Image logical;
    int frames = 1;
    mutable juce::Image dense;
    mutable int denseHundredths = 0;
};

} // namespace sarvane
