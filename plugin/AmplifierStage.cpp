#include "AmplifierStage.h"

#include <algorithm>
#include <cmath>

namespace sarvane
{
namespace
{
constexpr float fadeFloor = 1e-15f;
constexpr int minScratchSamples = 16384;

/** Model index type·3 + channel: 0/1 MV, 3/4 BKVG, 6/7 JC; anything else names no model. */
int modelIndex (AmplifierStage::AmpSelection s) noexcept { return s.type * 3 + s.channel; }

/** True for the six pairs that name a channel module: types 0 … 2, channels 0 … 1. */
bool namesModel (AmplifierStage::AmpSelection s) noexcept { return s.type >= 0 && s.type <= 2 && s.channel >= 0 && s.channel <= 1; }

constexpr std::array<AmpControl, 6> controlOrder{ AmpControl::gain, AmpControl::low, AmpControl::mid,
                                                  AmpControl::high, AmpControl::presence, AmpControl::master };
} // namespace

AmplifierStage::AmplifierStage (const ValueTable& liveValues, ValueTable& appliedValues)
    : live_ (liveValues)
    , applied_ (appliedValues)
{
    for (auto* f : { &upFilter, &downFilter, &upFilterIncoming, &downFilterIncoming })
        f->mode = 3;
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
    if (!namesModel (selection))
        return nullptr;
    switch (modelIndex (selection))
    {
        case 0:
            return &mvClean;
        case 1:
            return &mvLead;
        case 3:
            return &bkvgClean;
        case 4:
            return &bkvgLead;
        case 6:
            return &jcClean;
        case 7:
            return &jcLead;
        default:
            return nullptr;
    }
}

void AmplifierStage::copyAmpControlsToApplied() noexcept
{
    for (int i = param::ampOn; i <= param::ampMaster; ++i)
        applied_[static_cast<size_t> (i)].store (live (i), std::memory_order_relaxed);
}

void AmplifierStage::setAmplifierSampleRate (double rate) noexcept
{
    hostRate = rate;
    for (auto* f : { &upFilter, &downFilter, &upFilterIncoming, &downFilterIncoming })
        f->sampleRate = static_cast<float> (2.0 * rate);
    for (auto* m : models())
        m->setSampleRate (static_cast<float> (rate));
    ampFadeLength = std::floor (0.025f * static_cast<float> (rate));
}

void AmplifierStage::setModelRate (bool oversampled) noexcept
{
    if (oversampled)
        for (auto* f : { &upFilter, &downFilter, &upFilterIncoming, &downFilterIncoming })
        {
            f->reset();
            f->sampleRate = static_cast<float> (2.0 * hostRate);
            f->update();
        }
    const auto modelRate = static_cast<float> (oversampled ? 2.0 * hostRate : hostRate);
    for (auto* m : models())
        m->setSampleRate (modelRate);
}

void AmplifierStage::selectAmpModel (AmpSelection selection) noexcept
{
    if (auto* model = modelFor (selection))
    {
        model->reset();
        for (size_t k = 0; k < controlOrder.size(); ++k)
            model->storeControl (controlOrder[k], live (param::ampGain + static_cast<int> (k)));
        model->active = live (param::ampOn) == 1.0f;
        model->updateAll();
    }
    copyAmpControlsToApplied();
}

void AmplifierStage::resetAmplifierStage() noexcept
{
    applied_[param::hiq].store (live (param::hiq), std::memory_order_relaxed);
    setModelRate (live (param::hiq) > 0.0f);

    AmpSelection requested = noAmp;
    if (live (param::ampOn) > 0.0f)
        requested = { static_cast<std::int16_t> (param::decodeChoice (live (param::ampType), 2)),
                      static_cast<std::int16_t> (param::ceilToInt (live (param::ampChannel))) };

    if (namesModel (requested))
        selectAmpModel (requested);
    else
        copyAmpControlsToApplied();

    ampSwitching = false;
    requestedAmp = requested;
    currentAmp = requested;
    targetAmp = requested;
}

void AmplifierStage::runModel (AmpModel& model, AntiAliasFilter& up, AntiAliasFilter& down, float* left, float* right, int n, bool stereo) noexcept
{
    if (applied (param::hiq) <= 0.0f)
    {
        if (stereo)
            model.processStereo (left, right, n);
        else
            model.processMono (left, n);
        return;
    }

    up.upsample2x (left, overLeft.data(), n, 0);
    if (stereo)
    {
        up.upsample2x (right, overRight.data(), n, 1);
        model.processStereo (overLeft.data(), overRight.data(), 2 * n);
        down.downsample2x (overLeft.data(), left, n, 0);
        down.downsample2x (overRight.data(), right, n, 1);
    }
    else
    {
        model.processMono (overLeft.data(), 2 * n);
        down.downsample2x (overLeft.data(), left, n, 0);
    }
}

void AmplifierStage::runAmplifierStage (float* L, float* R, int n, bool stereo, bool stereoOut) noexcept
{
    n = std::min (n, capacity());
    if (n <= 0)
        return;

    // 1. Oversampling switch: the filters start clean and the model in use is selected afresh.
    if (live (param::hiq) != applied (param::hiq))
    {
        applied_[param::hiq].store (live (param::hiq), std::memory_order_relaxed);
        setModelRate (applied (param::hiq) > 0.0f);
        if (namesModel (currentAmp))
            selectAmpModel (currentAmp);
        else
            copyAmpControlsToApplied();
    }

    // 2. The stage input, for the incoming model of a crossfade.
    std::copy (L, L + n, scratchLeft.begin());
    if (stereoOut)
        std::copy (R, R + n, scratchRight.begin());
    else
        std::copy (L, L + n, scratchRight.begin());

    // 3. Controls reach the model in use only.
    AmpModel* model = modelFor (currentAmp);
    if (model != nullptr)
    {
        if (live (param::ampOn) != applied (param::ampOn))
        {
            applied_[param::ampOn].store (live (param::ampOn), std::memory_order_relaxed);
            model->active = applied (param::ampOn) == 1.0f;
        }
        for (size_t k = 0; k < controlOrder.size(); ++k)
        {
            const int index = param::ampGain + static_cast<int> (k);
            const float v = live (index);
            if (v != applied (index))
            {
                applied_[static_cast<size_t> (index)].store (v, std::memory_order_relaxed);
                model->setControl (controlOrder[k], v);
            }
        }

        // 4. The model in use.
        runModel (*model, upFilter, downFilter, L, R, n, stereo);
    }

    // 5. Selection and crossfade. An out-of-range type or channel keeps its previous request.
    if (live (param::ampOn) > 0.0f)
    {
        const int t = param::decodeChoice (live (param::ampType), 2);
        const int c = param::ceilToInt (live (param::ampChannel));
        if (t >= 0 && t <= 2)
            requestedAmp.type = static_cast<std::int16_t> (t);
        if (c >= 0 && c <= 1)
            requestedAmp.channel = static_cast<std::int16_t> (c);
    }
    else
        requestedAmp = noAmp;

    if (!(requestedAmp == targetAmp))
    {
        // A new request during a fade restarts it at full weight of the outgoing model.
        ampFadeGain = 1.0f;
        ampFadeStep = -1.0f / ampFadeLength;
        ampSwitching = true;

        if (namesModel (requestedAmp))
        {
            selectAmpModel (requestedAmp);
            targetAmp = requestedAmp;
        }
        else if (requestedAmp == noAmp)
        {
            copyAmpControlsToApplied();
            targetAmp = noAmp;
        }
    }

    if (!ampSwitching)
        return;

    if (auto* incoming = modelFor (targetAmp))
        runModel (*incoming, upFilterIncoming, downFilterIncoming, scratchLeft.data(), scratchRight.data(), n, stereo);

    for (int k = 0; k < n; ++k)
    {
        if (ampFadeGain > fadeFloor)
            ampFadeGain += ampFadeStep;
        if (ampFadeGain <= fadeFloor)
        {
            ampFadeGain = 0.0f;
            if (k == n - 1)
            {
                ampSwitching = false;
                currentAmp = targetAmp;
            }
        }
        const float g = ampFadeGain;
        L[k] = (1.0f - g) * scratchLeft[static_cast<size_t> (k)] + g * L[k];
        if (stereoOut)
            R[k] = (1.0f - g) * scratchRight[static_cast<size_t> (k)] + g * R[k];
    }
}

} // namespace sarvane
