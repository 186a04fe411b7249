#pragma once

#include "AudioChunk.h"
#include "ProgramStore.h"

#include <cabinet/SarvaneCabinet.h>

#include <array>
#include <mutex>

namespace sarvane
{

/** The built-in cabinet in the chain: its twenty controls follow the live parameter values, its
    responses are rebuilt off the audio thread, and it runs while either path is on.

    The processor's timer (message thread, every 50 ms) hands the cabinet the controls that changed
    since it last looked and, if any did while a path is on, rebuilds the responses; the audio
    thread takes the new ones whole at its next block. A rebuild that met the audio thread taking
    the previous one is published again at the next tick.

    Threads: prepare and refresh on the message thread (a mutex keeps them apart for hosts that
    prepare from another thread); process on the audio thread. */
class CabinetSection
{
public:
    /** Playback is being prepared (the audio thread is stopped): sets the rate, clears the
        cabinet, applies every control and builds the responses. */
    void prepare (float sampleRate, const LiveValues& live);

    /** Applies the controls that changed and rebuilds when one did and a path is on, or publishes a
        refused rebuild again. True when it rebuilt or republished. */
    bool refresh (const LiveValues& live);

    /** Audio thread: "cabIrType" widens a mono chunk with a stereo output to stereo; then the
        cabinet convolves the chunk if "cabOn1" or "cabOn2" is on. */
    void process (AudioChunk& chunk, const LiveValues& live) noexcept;

    /** Audio thread: the cabinet forgets the signal heard so far and keeps its responses. */
    void clearSignal() noexcept { cabinet.clearSignal(); }

private:
    /** Stores the live value of every control that differs from the one applied; true if any did. */
    bool applyChangedControls (const LiveValues& live);

    std::mutex builderLock;
    SarvaneCabinet cabinet;
    std::array<float, SarvaneCabinet::numControls> applied{}; ///< by cabinet control index; [0] unused
    bool everApplied = false;
};

} // namespace sarvane
