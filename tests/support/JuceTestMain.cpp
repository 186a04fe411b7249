// GoogleTest entry for tests that need the framework's message manager (processors start timers,
// plug-in hosting dispatches calls to the message thread).
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
