// Writes PNG pictures of the plug-in window (no host: the processor made here) in a few states,
// each at scales 1 and 2, or compares two folders of such pictures pixel by pixel.
//
//   sarvane-editor-snapshots write FOLDER
//   sarvane-editor-snapshots compare FOLDER FOLDER
//
// The pictures use only what a window shows to anyone (the processor's parameters and channels,
// the timer's refresh, the about panel), so that the same program draws the window before and
// after a change to its code.
#include <editor/PluginEditor.h>
#include <plugin/PluginProcessor.h>

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{
namespace param = sarvane::param;
using Editor = TubenwerkSarvaneAudioProcessorEditor;

// One picture setup. name becomes the file stem. beforeOpening runs on a fresh processor before
// the editor is built, and afterOpening runs right after the editor's constructor. Either may be
// null to skip that step.
struct State
{
    const char* name;
    std::function<void (TubenwerkSarvaneAudioProcessor&)> beforeOpening;
    std::function<void (TubenwerkSarvaneAudioProcessor&, Editor&)> afterOpening;
};

// Applies the pairs in list order through setParameter, so a later pair for the same index wins.
void set (TubenwerkSarvaneAudioProcessor& p, std::initializer_list<std::pair<int, float>> values)
{
    for (const auto& [index, value] : values)
        p.setParameter (index, value);
}

/** Another program's settings: every menu, lever and switch away from its default. */
void otherProgram (TubenwerkSarvaneAudioProcessor& p)
{
    set (p, { { param::inChannel, 1.0f }, { param::inputVol, 0.3125f }, { param::gateOn, 1.0f }, { param::gateThr, 0.75f }, { param::gateAtt, 0.4f }, { param::gateDec, 0.9f }, { param::hiq, 0.0f }, { param::ampType, 1.0f }, { param::ampChannel, 1.0f }, { param::ampGain, 0.125f }, { param::ampLow, 0.375f }, { param::ampMid, 0.625f }, { param::ampHigh, 0.875f }, { param::ampPresence, 0.0625f }, { param::ampMaster, 0.8f }, { param::cabIrType, 1.0f }, { param::cabType1, 0.5f }, { param::cabType2, 1.0f }, { param::micType1, 1.0f / 3.0f }, { param::micType2, 1.0f }, { param::micAngle1, 1.0f }, { param::micAngle2, 1.0f }, { param::mixAxis1, 0.25f }, { param::micDistance1, 0.75f }, { param::mixAxis2, 0.625f }, { param::micDistance2, 0.125f }, { param::micPhase1, 1.0f }, { param::micVol1, 0.1875f }, { param::micPan1, 0.9375f }, { param::micVol2, 0.6875f }, { param::micPan2, 0.4375f }, { param::outputVol, 0.9375f }, { param::limiterOn, 0.0f }, { param::autoResample, 0.0f } });
}

// Built once on first call; its order is the order in which pictures are written and compared.
// program-opened and program-refreshed apply the same otherProgram settings, one before the editor
// exists and one after it, so their pictures set what construction shows against what the later
// refresh ticks show.
const std::vector<State>& states()
{
    static const std::vector<State> all = {
        { "default", nullptr, nullptr },
        { "program-opened", otherProgram, nullptr },
        { "program-refreshed", nullptr, [] (TubenwerkSarvaneAudioProcessor& p, Editor&)
          { otherProgram (p); } },
        { "mono-one-cabinet",
          [] (TubenwerkSarvaneAudioProcessor& p)
          { set (p, { { param::cabOn1, 0.0f }, { param::micType2, 2.0f / 3.0f }, { param::micRatio, 0.8f }, { param::ampType, 0.5f }, { param::bypass, 1.0f } }); },
          nullptr },
        { "fx-on", nullptr,
          [] (TubenwerkSarvaneAudioProcessor& p, Editor&)
          { set (p, { { param::fxOn, 1.0f }, { param::fxSync, 1.0f }, { param::fxSpeed, 0.5625f }, { param::fxDepth, 0.6875f }, { param::fxReverb, 0.8125f } }); } },
        { "channel-b", nullptr,
          [] (TubenwerkSarvaneAudioProcessor& p, Editor&)
          {
              p.setActiveChannel (1);
              set (p, { { param::ampGain, 0.9f }, { param::cabOn2, 0.0f } });
          } },
        { "cabinet-panel-hidden", [] (TubenwerkSarvaneAudioProcessor& p)
          { p.cabPanelShown = false; },
          nullptr },
        { "about-panel", nullptr,
          [] (TubenwerkSarvaneAudioProcessor&, Editor& e)
          {
              // Searches only the panel's direct children; if none is an OstrelSplashScreen, the
              // state draws like the default window without error.
              for (auto* child : e.panelComponent().getChildren())
                  if (auto* about = dynamic_cast<OstrelSplashScreen*> (child))
                  {
                      // Fixed text, so the label reads the same in every build that draws this
                      // state.
                      about->versionLabel().setText ("1.2.3 (64bit)", juce::dontSendNotification);
                      about->showPanel();
                  }
          } },
    };
    return all;
}

// juce::FileOutputStream writes after any existing content, so the old file is deleted first;
// otherwise the new picture would be appended to the stale one. Returns false when the file cannot
// be opened or the encoder fails.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

int write (const juce::File& folder)
{
    // createDirectory also succeeds when the folder already exists, so an earlier run's pictures
    // are overwritten; if it fails, the exit code is 1.
    if (!folder.createDirectory())
        return 1;
    for (const auto& state : states())
    {
        // A new processor and editor for each state, so no setting or panel change carries over
        // into the next picture.
        TubenwerkSarvaneAudioProcessor processor;
        // The window at 100 %, whatever the user's default for new windows is.
        processor.windowScale = 1.0f;
        // beforeOpening runs before the editor constructor and afterOpening after it, and the five
        // timer ticks below come after both.
        if (state.beforeOpening)
            state.beforeOpening (processor);
        Editor editor (processor);
        if (state.afterOpening)
            state.afterOpening (processor, editor);
        // Past the first ticks, which re-read the preset's name.
        for (int tick = 0; tick < 5; ++tick)
            editor.timerCallback();
        for (const int scale : { 1, 2 })
        {
            // Scale 2 renders the same logical bounds at twice the pixel density, so a W by H
            // window gives a 2W by 2H image.
            const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, static_cast<float> (scale));
            const auto file = folder.getChildFile (juce::String (state.name) + "@" + juce::String (scale) + "x.png");
            // The first failure ends the run with exit code 1, leaving the files written so far in
            // place.
            if (!writePng (image, file))
            {
                std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
                return 1;
            }
            std::printf ("%s %dx%d\n", file.getFileName().toRawUTF8(), image.getWidth(), image.getHeight());
        }
    }
    return 0;
}

/** Pixels that differ between two pictures; -1 when their sizes differ or one is missing. */
long differingPixels (const juce::Image& a, const juce::Image& b)
{
    // loadFrom gives an invalid image for a missing or unreadable file, which ends up here as -1.
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return -1;
    long count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB() ? 1 : 0;
    return count;
}

int compare (const juce::File& before, const juce::File& after)
{
    int failures = 0;
    // Only names built from states() are checked; extra files in either folder are ignored.
    for (const auto& state : states())
        for (const int scale : { 1, 2 })
        {
            const auto name = juce::String (state.name) + "@" + juce::String (scale) + "x.png";
            const auto differing = differingPixels (juce::ImageFileFormat::loadFrom (before.getChildFile (name)), juce::ImageFileFormat::loadFrom (after.getChildFile (name)));
            std::printf ("%-32s %s\n", name.toRawUTF8(), differing == 0 ? "identical" : differing < 0 ? "missing or resized"
                                                                                                      : (juce::String (differing) + " pixels differ").toRawUTF8());
            // Missing or resized pictures (-1) count as failures just like differing ones; the
            // exit code is 1 if any of the 16 pictures fails.
            failures += differing != 0 ? 1 : 0;
        }
    return failures == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    // Sets up JUCE's GUI framework for the whole run, which must happen before any editor
    // component is created.
    const juce::ScopedJuceInitialiser_GUI framework;
    const juce::StringArray args (argv + 1, argc - 1);
    // Relative folder paths are resolved against the current working directory.
    const auto absolute = [] (const juce::String& path)
    { return juce::File::getCurrentWorkingDirectory().getChildFile (path); };
    if (args.size() == 2 && args[0] == "write")
        return write (absolute (args[1]));
    if (args.size() == 3 && args[0] == "compare")
        return compare (absolute (args[1]), absolute (args[2]));
    std::fprintf (stderr, "usage: sarvane-editor-snapshots write FOLDER | compare BEFORE AFTER\n");
    // Exit code 2 marks wrong usage, apart from 1 for a failed write or a comparison that found
    // differences.
    return 2;
}
