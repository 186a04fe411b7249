#pragma once

#include <artwork/ArtworkCatalog.h>

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace sarvane
{

/** The editor's decoded artwork, held once per process and shared by every plug-in instance and
    window in it.

    Each image is decoded from the embedded artwork on first use and kept while any instance
    lives. The first share taken (by a processor that has a window) starts a background thread
    that, after a quarter of a second, decodes every image at scale 1: the window's own images,
    then the sixteen microphone filmstrips, the bulk of the artwork. A window opening afterwards
    finds them ready; one that opens sooner decodes what it still needs itself (never an image
    twice). The delay spares a host that makes an instance only to scan it and destroys it at
    once. Images at scale 2 are decoded only when a window on a dense screen draws them, and the
    microphone strips among them are let go again once no control holds them.

    Threading: any thread but the audio thread (the calls lock and decode). The last share to go
    stops the background thread, waiting for at most the image being decoded. */
class ArtworkCache
{
public:
    using Lease = std::shared_ptr<ArtworkCache>;

    /** A share of the process's cache, made (and its background decoding started) when none exists. */
    static Lease acquire();

    ~ArtworkCache();
    ArtworkCache (const ArtworkCache&) = delete;
    ArtworkCache& operator= (const ArtworkCache&) = delete;

    /** The image at scale 1 or 2, decoded now if it is still undecoded; invalid if the artwork lacks it. */
    juce::Image get (artwork::Id id, int scale);

    /** Whether the image is decoded and held. */
    bool isDecoded (artwork::Id id, int scale);

    /** Waits until the background thread has decoded every image at scale 1. */
    void waitForBackgroundDecoding();

    /** Decodes one embedded image without keeping it (benchmarks and tests). */
    static juce::Image decode (artwork::Id id, int scale);

private:
    ArtworkCache();
    void decodeInBackground();
    void releaseUnusedDoubleSizeStrips();

    struct Slot
    {
        std::mutex lock;
        juce::Image image;
    };
    std::array<std::array<Slot, 2>, artwork::count> slots;
    std::mutex stopLock;
    std::condition_variable stopRequested;
    bool stopping = false;
    std::atomic<bool> decodedInBackground{ false };
    std::thread backgroundDecoder;
};

} // namespace sarvane
