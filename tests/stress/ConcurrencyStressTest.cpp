// The processor under concurrent automation, program and channel changes, state restores and impulse-response
// reloads while the audio thread runs. Meant for ThreadSanitizer: every value that crosses threads
// must be an atomic, and a new impulse response is handed over whole.
#include <WavBytes.h>
#include <plugin/ParameterTable.h>
#include <plugin/PluginProcessor.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

using namespace sarvane;

// The audio thread processes 3000 blocks while an automation thread sets random parameters and
// this thread acts as the message thread. The two other loops stop once the audio thread clears
// `running`.
TEST (ConcurrencyStress, AudioAutomationAndMessageThreadsTogether)
{
    TubenwerkSarvaneAudioProcessor processor;
    const double rate = 48000.0;
    const int block = 256;
    // Rate and block size are set before prepareToPlay, so the processor is prepared as a host
    // would prepare it.
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    juce::MemoryBlock state;
    // A first state is taken before any thread starts; the loop below overwrites it.
    processor.getStateInformation (state);

    std::atomic<bool> running{ true };
    // Both flags are written by the audio thread and read by the others, so they must be atomics.
    std::atomic<bool> finite{ true };

    std::thread audio ([&]
                       {
                           juce::AudioBuffer<float> buffer (2, block);
                           juce::MidiBuffer midi;
                           float phase = 0.0f;
                           // 3000 blocks of 256 samples is 768000 samples, 16 s of audio at 48
                           // kHz. This count sets how long the whole test runs.
                           for (int b = 0; b < 3000; ++b)
                           {
                               // The phase advances 0.03 rad per sample and carries across blocks.
                               // The buffer is refilled each block because processBlock overwrites
                               // it.
                               for (int i = 0; i < block; ++i, phase += 0.03f)
                               {
                                   buffer.setSample (0, i, 0.5f * std::sin (phase));
                                   buffer.setSample (1, i, 0.5f * std::cos (phase));
                               }
                               processor.processBlock (buffer, midi);
                               // Any non-finite sample in either channel clears `finite` for good.
                               for (int i = 0; i < block; ++i)
                                   if (! std::isfinite (buffer.getSample (0, i)) || ! std::isfinite (buffer.getSample (1, i)))
                                       finite = false;
                               (void) processor.getInputMeterLevel();
                           }
                           running = false; });

    std::thread automation ([&]
                            {
                                // The fixed seeds (11 here, 5 below) repeat the same sequence of
                                // choices on each run, though not the same interleaving of
                                // threads.
                                std::mt19937 random (11);
                                std::uniform_int_distribution<int> index (0, param::count - 1);
                                std::uniform_real_distribution<float> value (0.0f, 1.0f);
                                while (running)
                                {
                                    const int i = index (random);
                                    if (i == param::bypass)
                                        continue; // keep the chain running
                                    // setValue and getText run off the message thread, as host
                                    // automation may call them.
                                    processor.getParameters()[i]->setValue (value (random));
                                    (void) processor.getParameters()[i]->getText (value (random), 32);
                                    std::this_thread::yield();
                                } });

    // Responses that load (mono, stereo, at another rate), and paths that do not.
    const sarvane::testing::TempFile mono (sarvane::testing::wavBytes (sarvane::testing::WavHeader(), sarvane::testing::pcm16 ({ 32767, 1000, -2000, 500 })));
    const sarvane::testing::TempFile stereo (sarvane::testing::wavBytes (sarvane::testing::WavHeader().channels (2).rate (44100), sarvane::testing::pcm16 ({ 20000, 32767, -3000, 100 })));
    // round % 5 cycles through five paths: empty, mono, stereo, a missing file and a 300-character
    // name.
    const juce::String paths[] = { {}, mono.path(), stereo.path(), "/tmp/none.wav", juce::String::repeatedString ("z", 300) };

    // This thread plays the message thread: programs, channels, paths, state, the timer.
    std::mt19937 random (5);
    int round = 0;
    while (running)
    {
        // random() % 24 picks programs 0 to 23.
        processor.setCurrentProgram (static_cast<int> (random() % 24));
        processor.programs().copyChannel (0, 1);
        // Copies channel 0 onto channel 1 and alternates the active channel between 0 and 1.
        processor.setActiveChannel (round % 2);
        processor.programs().setCurrentIrPath (paths[round % 5]);
        // timerCallback is called directly, since no message loop runs in the test.
        processor.timerCallback();
        // Every tenth round restores the whole state, and rounds ending in 5 restore the current
        // program's state. The other rounds do neither.
        if (round % 10 == 0)
        {
            processor.getStateInformation (state);
            processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        }
        else if (round % 10 == 5)
        {
            processor.getCurrentProgramStateInformation (state);
            processor.setCurrentProgramStateInformation (state.getData(), static_cast<int> (state.getSize()));
        }
        (void)processor.getOutputClipLevel();
        (void)processor.getProgramName (round % 24);
        ++round;
        // The 200 µs pause lets the audio thread progress between rounds of message-thread work.
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    // The audio thread ends by itself after its blocks. The automation thread ends once it sees
    // `running` false.
    audio.join();
    automation.join();
    processor.releaseResources();
    EXPECT_TRUE (finite);
    // At least one round shows the message-thread work overlapped the audio thread.
    EXPECT_GT (round, 0);
}
