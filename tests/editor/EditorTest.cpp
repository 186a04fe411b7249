// The plug-in window as the plug-in formats create it.
#include <editor/PluginEditor.h>
#include <plugin/PluginProcessor.h>

#include <gtest/gtest.h>

#include <memory>

TEST (EditorShell, OpensAtItsFixedSize)
{
    TubenwerkSarvaneAudioProcessor processor ([] (TubenwerkSarvaneAudioProcessor& p)
                                              { return new TubenwerkSarvaneAudioProcessorEditor (p); });
    ASSERT_TRUE (processor.hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 650);
    EXPECT_EQ (editor->getHeight(), 500);
}

TEST (EditorShell, AProcessorWithoutAWindowSaysSo)
{
    TubenwerkSarvaneAudioProcessor processor;
    EXPECT_FALSE (processor.hasEditor());
    EXPECT_EQ (processor.createEditor(), nullptr);
}
