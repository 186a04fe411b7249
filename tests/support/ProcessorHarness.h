#pragma once

#include <plugin/ParameterTable.h>
#include <plugin/PluginProcessor.h>

#include <memory>
#include <vector>

namespace sarvane::testing
{

/** A processor prepared as a host would, with helpers to push audio through it. */
struct ProcessorHarness
{
    explicit ProcessorHarness (int inputs = 1, int outputs = 2)
    {
        processor = std::make_unique<TubenwerkSarvaneAudioProcessor>();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
        processor->setBusesLayout (layout);
    }

    /** The chain without amplifier, effects and cabinets: only the gains of the spine remain, so
        the overall gain is 2·inputVol · 2 · outputVol (unity at the defaults). */
    void neutralChain()
    {
        set (param::ampOn, 0.0f);
        set (param::fxOn, 0.0f);
        set (param::cabOn1, 0.0f);
        set (param::cabOn2, 0.0f);
    }

    void set (int index, float value) { processor->setParameterNotifyingHost (index, value); }

    void prepare (double rate, int block)
    {
        sampleRate = rate;
        processor->setRateAndBufferSizeDetails (rate, block);
        processor->prepareToPlay (rate, block);
    }

    /** Processes `channels` (one vector per buffer channel) in one block, in place. */
    void process (std::vector<std::vector<float>>& channels)
    {
        const int n = static_cast<int> (channels.front().size());
        std::vector<float*> pointers;
        for (auto& c : channels)
            pointers.push_back (c.data());
        juce::AudioBuffer<float> buffer (pointers.data(), static_cast<int> (pointers.size()), n);
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
    }

    /** Processes a whole signal in blocks of `block` samples. */
    void processInBlocks (std::vector<std::vector<float>>& channels, int block)
    {
        const int n = static_cast<int> (channels.front().size());
        for (int start = 0; start < n; start += block)
        {
            const int len = std::min (block, n - start);
            std::vector<std::vector<float>> piece;
            for (auto& c : channels)
                piece.emplace_back (c.begin() + start, c.begin() + start + len);
            process (piece);
            for (size_t ch = 0; ch < channels.size(); ++ch)
                std::copy (piece[ch].begin(), piece[ch].end(), channels[ch].begin() + start);
        }
    }

    std::unique_ptr<TubenwerkSarvaneAudioProcessor> processor;
    double sampleRate = 44100.0;
};

inline std::vector<float> constant (int n, float value) { return std::vector<float> (static_cast<size_t> (n), value); }

} // namespace sarvane::testing
