#pragma once

#include "cabinet/StereoConvolver.h"
#include "effects/FxBase.h"
#include "elements/AntiAliasFilter.h"

#include <array>
#include <span>
#include <vector>

namespace sarvane
{

/** Two miked speaker cabinets (path 1 and path 2) as one stereo or mono convolution.

    Each path picks one of five cabinets, one of four microphones, straight or angled, a position
    across the cone (mixAxis: 0.5 the cap, 0 and 1 the edge) and a distance (micDistance: 0 near,
    1 far). update interpolates the path's response bilinearly between the six stored responses
    of its cabinet, microphone and angle (3 positions × 2 distances) in the shared table
    (cabinettable), negates it when micPhase is on, and combines the paths:
    - stereo (cabIrType on): left = Σ (1 − pan)·vol·path, right = Σ pan·vol·path over the paths
      switched on (both paths when neither is on);
    - mono: path 1, path 2, or (1 − micRatio)·path 1 + micRatio·path 2 when both or neither are on.
    The stored responses are at 88.2 kHz (hosts at 44.1 kHz and its multiples) or 96 kHz (the
    48 kHz multiples); update converts them to the host rate by band: below 34050 Hz every fourth
    sample of the two-stage low-passed response (2048 taps), below 68000 Hz every second one (4096
    taps), below 136000 Hz the stored response itself, above that the first 4096 stored samples
    zero-stuffed and low-passed (8192 taps), so a response keeps its length in seconds. Each
    channel has its own two AntiAliasFilters in series; in mono mode the one response goes through
    the left filters and both channels get half of it. The result is handed to a StereoConvolver
    (zero latency, output gain 0.2).

    Controls (setParameter index, all normalised 0 … 1): 1 cabIrType, 2 cabOn1, 3 cabType1,
    4 micType1, 5 micPhase1, 6 micAngle1, 7 mixAxis1, 8 micDistance1, 9 micPan1, 10 micVol1,
    11 cabOn2, 12 … 19 the same eight for path 2, 20 micRatio. Switches count as on above 0.
    The cabinet is ⌈4·cabType + 1⌉, the microphone ⌈3·micType + 1⌉, the angle ⌈micAngle + 1⌉;
    a combination outside 1 … 5 × 1 … 4 × 1 … 2 (or a control that is not a number) selects
    cabinet 1, microphone 1, straight. Position, distance, pan, level and ratio outside 0 … 1 are
    held at the nearer end (not a number counts as 0), so every response stays an interpolation.

    Threads:
    - setSampleRate, reset, clearState, initialise: while playback is prepared (the audio thread
      is not processing).
    - setParameter: any thread (each control is stored atomically); a control takes effect at the
      next update.
    - update and rebuild: one thread at a time, normally the message thread (the processor's
      timer or its prepare call). They allocate nothing but take about a millisecond.
    - processStereo, processMono, clearSignal: the audio thread; no locks, no waiting, no
      allocation.

    Hand-off: rebuild (and update, which calls it) publishes the new left and right responses to
    the audio thread, which takes them, complete, at the start of its next process call. If the
    audio thread is taking the previous build at that moment, nothing is published: rebuild
    returns false and handOffPending() stays true until a later update or retryHandOff succeeds.
    The caller tries again at its next tick; the computed responses are kept for that. */
class SarvaneCabinet final : public FxBase
{
public:
    static constexpr int numControls = 21;

    enum Control
    {
        cabIrType = 1,
        cabOn1,
        cabType1,
        micType1,
        micPhase1,
        micAngle1,
        mixAxis1,
        micDistance1,
        micPan1,
        micVol1,
        cabOn2,
        cabType2,
        micType2,
        micPhase2,
        micAngle2,
        mixAxis2,
        micDistance2,
        micPan2,
        micVol2,
        micRatio
    };

    /** What one path reads from the table. */
    struct Selection
    {
        int cabinet, mic, angle;
    };

    SarvaneCabinet();

    /** Stores the rate, chooses the convolution mode (short below 68000 Hz) and sets up the four
        rate-conversion filters for the rate's band. The responses stay as they were: the caller
        follows with reset, the controls and update. */
    void setSampleRate (float rateHz) noexcept override;

    /** clearState, then initialise: silence until the next update is taken. */
    void reset() noexcept override;

    /** Clears the convolvers' input histories, their responses and any build not yet taken. */
    void clearState() noexcept override;

    /** Audio thread: forgets the signal heard so far and keeps the responses in use. */
    void clearSignal() noexcept { convolver.clearSignal(); }

    /** Zeroes the paths' responses and the converted responses; no hand-off is pending. */
    void initialise() noexcept override;

    /** Builds the responses from the controls and hands them over (see rebuild). */
    void update() noexcept override { (void)rebuild(); }

    /** Builds the left and right responses from the controls and publishes them to the audio
        thread. Returns true when they were published, false when the audio thread was taking the
        previous build at that moment (then handOffPending() is true; call retryHandOff or update
        again later). */
    [[nodiscard]] bool rebuild() noexcept;

    /** Publishes the responses of the last rebuild again if its hand-off was refused. Returns true
        when nothing is pending any more. */
    [[nodiscard]] bool retryHandOff() noexcept;

    /** True after a rebuild whose responses the audio thread has not been offered yet. */
    bool handOffPending() const noexcept { return pendingHandOff; }

    /** Stores control `index` (1 … 20; 0 is stored but means nothing). Any thread. */
    void setParameter (int index, float value) noexcept override;

    void processStereo (float* left, float* right, int numSamples) noexcept override;
    void processMono (float* samples, int numSamples) noexcept override;

    /** The cabinet, microphone and angle that the controls cabType, micType and micAngle select. */
    static Selection select (float cabType, float micType, float micAngle) noexcept;

    /** Table family for a host rate: 0 (88.2 kHz responses) for rates below 23025 Hz and in
        34050 … 46050, 68100 … 92100 and 136200 … 184200 Hz; 1 (96 kHz responses) otherwise. */
    static int familyForSampleRate (float rateHz) noexcept;

    /** Taps the converted response has at a rate: 2048, 4096 or 8192. */
    static int tapsForSampleRate (float rateHz) noexcept;

    /** The interpolated response of path 1 or 2 (after its polarity) and the converted left and
        right responses of the last rebuild. */
    std::span<const double> pathResponse (int path) const noexcept { return path == 1 ? micIR1 : micIR2; }
    std::span<const double> leftResponse() const noexcept { return convertedLeft; }
    std::span<const double> rightResponse() const noexcept { return convertedRight; }

    bool isShortMode() const noexcept { return convolver.isShortMode(); }

private:
    /** The stored value of a control, read atomically. */
    float control (int index) noexcept;
    void buildPath (int path, std::vector<double>& out) noexcept;
    void convert (const std::vector<double>& source, std::vector<double>& out, AntiAliasFilter& first, AntiAliasFilter& second) const noexcept;

    std::array<float, numControls> controls{}; ///< written and read through std::atomic_ref
    std::vector<double> micIR1, micIR2;
    std::vector<double> sourceLeft, sourceRight;
    std::vector<double> convertedLeft, convertedRight;
    AntiAliasFilter leftFirst, leftSecond, rightFirst, rightSecond;
    StereoConvolver convolver;
    bool pendingHandOff = false;
};

} // namespace sarvane
