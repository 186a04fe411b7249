#pragma once

#include <artwork/ArtworkCatalog.h>

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace sarvane
{

/** The editor's decoded artwork, held once per process and shared by every plug-in instance and
    window in it.

    Each image is decoded from the embedded PNG files on first use and kept while any instance
    lives. The first share taken (by a processor that has a window) starts a background thread
    that decodes the sixteen microphone filmstrips at scale 1, the bulk of the artwork, so that a
    window opening afterwards finds them ready; a window that opens sooner decodes the strips it needs
    itself. Images at scale 2 are decoded only when a window on a dense screen draws them, and the
    microphone strips among them are let go again once no control holds them.

    Threading: any thread but the audio thread (the calls lock and decode). The last share to go
    stops the background thread, waiting for at most the strip being decoded. */
class ArtworkCache
{
public:
    using Lease = std::shared_ptr<ArtworkCache>;

    /** A share of the process's cache, made (and its background decoding started) when none exists. */
    static Lease acquire();

    ~ArtworkCache();
    ArtworkCache (const ArtworkCache&) = delete;
    ArtworkCache& operator= (const ArtworkCache&) = delete;

    /** The image at scale 1 or 2, decoded now if it is not yet; invalid if the artwork lacks it. */
    juce::Image get (artwork::Id id, int scale);

    /** Whether the image is decoded and held. */
    bool isDecoded (artwork::Id id, int scale);

    /** Waits until the background thread has decoded the scale-1 microphone strips. */
    void waitForMicrophoneStrips();

    /** Decodes one embedded image without keeping it (benchmarks and tests). */
    static juce::Image decode (artwork::Id id, int scale);

private:
    ArtworkCache();
    void decodeMicrophoneStrips();
    void releaseUnusedDoubleSizeStrips();

    struct Slot
    {
        std::mutex lock;
        juce::Image image;
    };
    std::array<std::array<Slot, 2>, artwork::count> slots;
    std::atomic<bool> stopping{ false };
    std::atomic<bool> stripsReady{ false };
    std::thread stripDecoder;
};

} // namespace sarvane
