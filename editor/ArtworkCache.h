#pragma once

#include <artwork/ArtworkCatalog.h>

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <memory>
#include <mutex>

namespace sarvane
{

/** The editor's decoded artwork, held once per process while any window is open and shared by
    every window in it.

    The windows (and their dialogs) hold the shares; a plug-in instance without a window holds
    none, so a host that keeps many instances with their windows closed, or makes one only to scan
    it, decodes no artwork at all. Each image is decoded the first time a window draws it, at the
    scale it draws it at, and kept while any share lives; the last share to go frees everything.
    The microphone filmstrips, the bulk of the artwork, are decoded only for the strips the
    controls show and let go again once no control holds them.

    Threading: any thread but the audio thread (the calls lock and decode). */
class ArtworkCache
{
public:
    using Lease = std::shared_ptr<ArtworkCache>;

    /** A share of the process's cache, made empty when none exists. */
    static Lease acquire();

    ~ArtworkCache() = default;
    ArtworkCache (const ArtworkCache&) = delete;
    ArtworkCache& operator= (const ArtworkCache&) = delete;

    /** The image at scale 1 or 2, decoded now if it is still undecoded; invalid if the artwork lacks it. */
    juce::Image get (artwork::Id id, int scale);

    /** The image for a context whose logical pixel is `hundredths` / 100 physical pixels: the
        picture at scale 1 up to 100, at scale 2 for 200, and for any other density the scale-2
        picture resampled once, frame by frame, to that density (ArtworkResampling.h).

        Besides scale 1 the cache holds the pictures of one density at a time: asking for another
        lets go of every picture of the one before (the controls that drew them keep theirs until
        they ask again), so a window that changes its scale never holds more than two scales' worth. */
    juce::Image getForDensity (artwork::Id id, int hundredths);

    /** The density, in hundredths, whose pictures the cache holds besides scale 1; 0 when none. */
    int heldDensity();

    /** Makes `hundredths` the density held besides scale 1, letting go of the pictures of the one
        held before (nothing is resampled until a picture is asked for). A window calls it when it
        opens and once its size has settled: pictures of a density that is not held are not made
        (ArtworkImage), so a corner being dragged through a hundred sizes makes none. */
    void holdDensity (int hundredths);

    /** Whether the image is held at the density `hundredths` (above 100 and other than 200). */
    bool isResampled (artwork::Id id, int hundredths);

    /** The most a density is resampled to: four times the logical size (a window at twice its
        size on a screen of twice the density). */
    static constexpr int maximumDensity = 400;

    /** Whether the image is decoded and held. */
    bool isDecoded (artwork::Id id, int scale);

    /** How many images, at either scale, are decoded and held. */
    int decodedCount();

    /** Decodes one embedded image without keeping it (benchmarks and tests). */
    static juce::Image decode (artwork::Id id, int scale);

private:
    ArtworkCache() = default;
    void releaseUnusedStrips (int scale);
    /** Lets go of the pictures of the held density when `hundredths` is another. */
    void holdOnlyDensity (int hundredths);

    struct Slot
    {
        std::mutex lock;
        juce::Image image;
    };
    std::array<std::array<Slot, 2>, artwork::count> slots;
    /** The pictures resampled to `density`, held while it is the one density besides scale 1. */
    std::array<Slot, artwork::count> resampled;
    std::mutex densityLock;
    int density = 0;
};

} // namespace sarvane
