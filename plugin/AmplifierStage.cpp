#include "AmplifierStage.h"

#include "ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sarvane
{
namespace
{
constexpr float fadeFloor = 1e-15f;
constexpr int minScratchSamples = 16384;

/** The filters of the 2× path always use their 20 kHz design. */
constexpr int oversamplingCutoffMode = 3;

constexpr std::array<AmpControl, 6> controlOrder{ AmpControl::gain, AmpControl::low, AmpControl::mid,
                                                  AmpControl::high, AmpControl::presence, AmpControl::master };

bool isOn (float ampOn) noexcept { return ampOn == 1.0f; }
} // namespace

AmplifierStage::AmplifierStage()
{
    for (auto* f : { &inUse.up, &inUse.down, &incoming.up, &incoming.down })
        f->mode = oversamplingCutoffMode;
}

void AmplifierStage::prepare (int maxBlock)
{
    const auto n = static_cast<size_t> (std::max (maxBlock, minScratchSamples));
    scratchLeft.assign (n, 0.0f);
    scratchRight.assign (n, 0.0f);
    overLeft.assign (2 * n, 0.0f);
    overRight.assign (2 * n, 0.0f);
}

void AmplifierStage::release()
{
    scratchLeft = {};
    scratchRight = {};
    overLeft = {};
    overRight = {};
}

std::array<AmpModel*, 6> AmplifierStage::models() noexcept { return { &mvClean, &mvLead, &bkvgClean, &bkvgLead, &jcClean, &jcLead }; }

AmpModel* AmplifierStage::modelFor (AmpSelection selection) noexcept
{
    if (!selection.namesModel())
        return nullptr;
    // Type 0 is the MV model, 1 the BKVG model, 2 the JC model; channel 0 clean, 1 lead.
    const std::array<AmpModel*, 6> byIndex{ &mvClean, &mvLead, &bkvgClean, &bkvgLead, &jcClean, &jcLead };
    return byIndex[static_cast<size_t> (selection.type * 2 + selection.channel)];
}

void AmplifierStage::setAmplifierSampleRate (double rate) noexcept
{
    hostRate = rate;
    for (auto* f : { &inUse.up, &inUse.down, &incoming.up, &incoming.down })
        f->sampleRate = static_cast<float> (2.0 * rate);
    for (auto* m : models())
        m->setSampleRate (static_cast<float> (rate));
    ampFadeLength = std::floor (0.025f * static_cast<float> (rate));
}

void AmplifierStage::setAntiAliasedShaping (bool on) noexcept
{
    for (auto* m : models())
        m->antiAliasedShaping = on;
}

void AmplifierStage::setModelRate (bool oversampled) noexcept
{
    if (oversampled)
        for (auto* f : { &inUse.up, &inUse.down, &incoming.up, &incoming.down })
        {
            f->reset();
            f->sampleRate = static_cast<float> (2.0 * hostRate);
            f->update();
        }
    const auto modelRate = static_cast<float> (oversampled ? 2.0 * hostRate : hostRate);
    for (auto* m : models())
        m->setSampleRate (modelRate);
}

void AmplifierStage::selectAmpModel (AmpSelection selection, const AmpSettings& settings) noexcept
{
    if (auto* model = modelFor (selection))
    {
        model->reset();
        for (auto c : controlOrder)
            model->storeControl (c, settings.control (c));
        model->active = isOn (settings.on);
        model->updateAll();
    }
    const float hiq = applied.hiq;
    applied = settings;
    applied.hiq = hiq;
}

void AmplifierStage::resetAmplifierStage (const AmpSettings& settings) noexcept
{
    applied.hiq = settings.hiq;
    setModelRate (settings.hiq > 0.0f);

    AmpSelection requested = AmpSelection::none();
    if (settings.on > 0.0f)
        requested = { static_cast<std::int16_t> (param::decodeChoice (settings.type, 2)),
                      static_cast<std::int16_t> (param::ceilToInt (settings.channel)) };

    if (requested.namesModel())
        selectAmpModel (requested, settings);
    else
        selectAmpModel (AmpSelection::none(), settings);

    ampSwitching = false;
    ampFadeGain = 0.0f;
    requestedAmp = requested;
    currentAmp = requested;
    targetAmp = requested;
}

void AmplifierStage::forwardControls (const AmpSettings& settings) noexcept
{
    // During a crossfade both sides follow the controls, so that a change made while switching is
    // not lost for the selection that stays.
    AmpModel* const outgoing = modelFor (currentAmp);
    AmpModel* const incomingModel = ampSwitching ? modelFor (targetAmp) : nullptr;
    const auto apply = [&] (auto&& change)
    {
        for (auto* model : { outgoing, incomingModel })
            if (model != nullptr)
                change (*model);
    };

    if (settings.on != applied.on)
    {
        applied.on = settings.on;
        apply ([&] (AmpModel& m)
               { m.active = isOn (settings.on); });
    }
    for (auto c : controlOrder)
    {
        const auto k = static_cast<size_t> (c);
        if (settings.controls[k] != applied.controls[k])
        {
            applied.controls[k] = settings.controls[k];
            apply ([&] (AmpModel& m)
                   { m.setControl (c, settings.controls[k]); });
        }
    }
}

void AmplifierStage::runModel (AmpModel& model, Oversampler& filters, float* left, float* right, int n, bool stereo) noexcept
{
    if (applied.hiq <= 0.0f)
    {
        if (stereo)
            model.processStereo (left, right, n);
        else
            model.processMono (left, n);
        return;
    }

    filters.up.upsample2x (left, overLeft.data(), n, 0);
    if (stereo)
    {
        filters.up.upsample2x (right, overRight.data(), n, 1);
        model.processStereo (overLeft.data(), overRight.data(), 2 * n);
        filters.down.downsample2x (overLeft.data(), left, n, 0);
        filters.down.downsample2x (overRight.data(), right, n, 1);
    }
    else
    {
        model.processMono (overLeft.data(), 2 * n);
        filters.down.downsample2x (overLeft.data(), left, n, 0);
    }
}

void AmplifierStage::updateRequest (const AmpSettings& settings) noexcept
{
    // An out-of-range type or channel keeps its previous request.
    if (settings.on > 0.0f)
    {
        const int t = param::decodeChoice (settings.type, 2);
        const int c = param::ceilToInt (settings.channel);
        if (t >= 0 && t <= 2)
            requestedAmp.type = static_cast<std::int16_t> (t);
        if (c >= 0 && c <= 1)
            requestedAmp.channel = static_cast<std::int16_t> (c);
    }
    else
        requestedAmp = AmpSelection::none();

    if (requestedAmp == targetAmp)
        return;

    if (ampSwitching && requestedAmp == currentAmp)
    {
        // Back to the selection that is still fading out: reverse the running fade instead of
        // resetting a module that is still audible. The two sides swap roles with their filter
        // states, and the blend continues from where it stands.
        std::swap (currentAmp, targetAmp);
        std::swap (inUse, incoming);
        ampFadeGain = 1.0f - ampFadeGain;
        return;
    }

    // A new request restarts the fade at full weight of the outgoing selection. The incoming side
    // starts clean: its module is reset by the selection, its oversampling filters here.
    ampFadeGain = 1.0f;
    ampFadeStep = -1.0f / ampFadeLength;
    ampSwitching = true;
    incoming.up.reset();
    incoming.down.reset();
    selectAmpModel (requestedAmp, settings);
    targetAmp = requestedAmp;
}

void AmplifierStage::crossfade (const AudioChunk& chunk) noexcept
{
    const int n = chunk.numSamples;
    for (int k = 0; k < n; ++k)
    {
        if (ampFadeGain > fadeFloor)
            ampFadeGain += ampFadeStep;
        if (ampFadeGain <= fadeFloor)
        {
            ampFadeGain = 0.0f;
            if (k == n - 1)
            {
                // The incoming selection takes over the main path together with the filters it
                // ran through, so its output goes on without a seam.
                ampSwitching = false;
                currentAmp = targetAmp;
                std::swap (inUse, incoming);
            }
        }
        const float g = ampFadeGain;
        const auto i = static_cast<size_t> (k);
        chunk.left[k] = (1.0f - g) * scratchLeft[i] + g * chunk.left[k];
        if (chunk.hasStereoOutput())
            chunk.right[k] = (1.0f - g) * scratchRight[i] + g * chunk.right[k];
    }
}

void AmplifierStage::runAmplifierStage (const AmpSettings& settings, const AudioChunk& chunk) noexcept
{
    const int n = std::min (chunk.numSamples, capacity());
    if (n <= 0)
        return;
    float* const left = chunk.left;
    float* const right = chunk.right;
    const bool stereo = chunk.isStereo();

    // Oversampling switch: the filters start clean and the model in use is selected afresh.
    if (settings.hiq != applied.hiq)
    {
        applied.hiq = settings.hiq;
        setModelRate (applied.hiq > 0.0f);
        selectAmpModel (currentAmp, settings);
    }

    // The stage input, for the incoming side of a crossfade.
    std::copy (left, left + n, scratchLeft.begin());
    if (chunk.hasStereoOutput())
        std::copy (right, right + n, scratchRight.begin());
    else
        std::copy (left, left + n, scratchRight.begin());

    forwardControls (settings);
    updateRequest (settings);

    if (auto* model = modelFor (currentAmp))
        runModel (*model, inUse, left, right, n, stereo);

    if (!ampSwitching)
        return;

    if (auto* model = modelFor (targetAmp))
        runModel (*model, incoming, scratchLeft.data(), scratchRight.data(), n, stereo);

    crossfade ({ left, right, n, chunk.width });
}

} // namespace sarvane
