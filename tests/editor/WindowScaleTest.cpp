// The window at any scale: what the X server shows of it at 100, 150 and 200 %, a click at a
// scaled control's centre, the sizes the corner and the host may give it, the menu's sizes, and
// the default scale of new windows kept in the user's settings file.
#include <editor/ArtworkCache.h>
#include <editor/PluginEditor.h>
#include <editor/WindowScale.h>
#include <plugin/PluginProcessor.h>
#include <presets/WindowSettings.h>
#include <tests/support/FindChild.h>
#include <tests/support/SyntheticMouse.h>
#include <tests/support/TemporaryFolder.h>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <tests/host/X11WindowImage.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace juce
{
// The framework's delivery of one pending message (its message loop's step), declared by the
// framework for its own loop only.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// The window's tests need X11 (the server's read-back, the user's home moved for one test).
#if !defined(_WIN32)
namespace
{
namespace param = sarvane::param;
namespace scaling = sarvane::window::scaling;
using Editor = TubenwerkSarvaneAudioProcessorEditor;
using sarvane::testing::findChild;

/** The user's home, and with it the settings file beside the preset folder, moved into a
    temporary folder for one test: a scale chosen here never becomes the user's default. */
struct ScaledWindow : public ::testing::Test
{
    ScaledWindow()
    {
        // The menus open windows of their own, whose properties a bare X server without a
        // window manager refuses.
        sarvane::test::ignoreX11Errors();
        if (const char* previous = std::getenv ("HOME"))
            savedHome = previous;
        setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1);
    }
    ~ScaledWindow() override { setenv ("HOME", savedHome.toRawUTF8(), 1); }

    juce::File settingsFile() const { return sarvane::preset::windowSettingsFile(); }

    sarvane::testing::TemporaryFolder home{ "sarvane-window-home" };
    juce::String savedHome;
};

void runMessages (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (ms);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (5);
}

int channelDifference (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
}

/** The mean colour of a rectangle of an image. */
juce::Colour meanOf (const juce::Image& image, juce::Rectangle<int> area)
{
    double r = 0.0, g = 0.0, b = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
        }
    const double n = area.getWidth() * area.getHeight();
    return juce::Colour (static_cast<juce::uint8> (std::lround (r / n)), static_cast<juce::uint8> (std::lround (g / n)), static_cast<juce::uint8> (std::lround (b / n)));
}

/** The largest difference of a pixel of the area from the area's mean. */
int spreadOf (const juce::Image& image, juce::Rectangle<int> area)
{
    const auto mean = meanOf (image, area);
    int spread = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            spread = std::max (spread, channelDifference (image.getPixelAt (x, y), mean));
    return spread;
}

/** A window of its own on the (virtual) screen, read back from the X server once it shows the
    editor's first frame. */
struct OnScreen
{
    explicit OnScreen (Editor& e)
        : editor (e)
    {
        sarvane::test::ignoreX11Errors();
        editor.setTopLeftPosition (0, 0);
        editor.addToDesktop (0);
        editor.setVisible (true);
    }
    ~OnScreen() { editor.removeFromDesktop(); }

    /** What the server shows, once it shows `expected` at a few of its pixels (the first frame
        takes some messages to arrive); invalid when it never does. */
    juce::Image read (const juce::Image& expected)
    {
        const auto matches = [&expected] (const juce::Image& image)
        {
            for (const auto& p : { juce::Point<int> (expected.getWidth() / 2, expected.getHeight() / 4), juce::Point<int> (expected.getWidth() / 4, expected.getHeight() - 10) })
                if (image.getPixelAt (p.x, p.y).getARGB() != expected.getPixelAt (p.x, p.y).getARGB())
                    return false;
            return true;
        };
        juce::Image shown;
        for (int attempt = 0; attempt < 100 && !(shown.isValid() && matches (shown)); ++attempt)
        {
            runMessages (50);
            shown = sarvane::test::readX11Window (reinterpret_cast<unsigned long> (editor.getPeer()->getNativeHandle()), editor.getWidth(), editor.getHeight());
        }
        return shown.isValid() && matches (shown) ? shown : juce::Image();
    }

    /** A left click at `position` of the window, delivered as the window's peer delivers the
        server's events. */
    void click (juce::Point<float> position)
    {
        auto* peer = editor.getPeer();
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, now);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, now + 20);
    }

    Editor& editor;
};

bool displayMissing() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty(); }

void saveShown (const juce::Image& image, const juce::String& name)
{
    auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

TEST_F (ScaledWindow, TheServerShowsThePanelAtEachScaleWithItsLandmarksAtTheScaledPlaces)
{
    if (displayMissing())
        GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";

    // The panel at 100 %, as the window draws it: flat places of it (its 5 × 5 surroundings one
    // colour, on a 10-pixel grid) are the landmarks.
    juce::Image panel;
    {
        TubenwerkSarvaneAudioProcessor processor;
        processor.windowScale = 1.0f;
        Editor editor (processor);
        editor.timerCallback();
        panel = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    }

    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        SCOPED_TRACE (scale);
        TubenwerkSarvaneAudioProcessor processor;
        processor.windowScale = scale;
        Editor editor (processor);
        editor.timerCallback();
        ASSERT_EQ (editor.getWidth(), scaling::widthAt (scale));
        ASSERT_EQ (editor.getHeight(), scaling::heightAt (scale));
        OnScreen screen (editor);
        const auto shown = screen.read (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f));
        ASSERT_TRUE (shown.isValid()) << "the server never showed the window's first frame";
        saveShown (shown, "window-" + juce::String (scaling::percentOf (scale)) + ".png");

        // Every 4 × 4 square of the panel on an 8-pixel grid, but those with hard edges in them
        // (text, outlines), whose mean depends on how the edge falls on the pixels: its mean
        // colour is the mean of the window's pixels in the square scaled. The artwork is drawn
        // at each scale on its own, and its dark gradients differ by up to 10 steps between
        // scales 1 and 2; a control out of place differs by far more.
        int landmarks = 0, misplaced = 0;
        for (int y = 0; y + 4 <= 500; y += 8)
            for (int x = 0; x + 4 <= 650; x += 8)
            {
                const juce::Rectangle<int> square (x, y, 4, 4);
                if (spreadOf (panel, square) > 24)
                    continue;
                ++landmarks;
                const auto scaled = juce::Rectangle<float> (static_cast<float> (x), static_cast<float> (y), 4.0f, 4.0f) * scale;
                const auto inWindow = juce::Rectangle<int>::leftTopRightBottom (static_cast<int> (std::ceil (scaled.getX())), static_cast<int> (std::ceil (scaled.getY())),
                                                                                static_cast<int> (std::floor (scaled.getRight())), static_cast<int> (std::floor (scaled.getBottom())));
                const auto expected = meanOf (panel, square), found = meanOf (shown, inWindow);
                if (channelDifference (expected, found) > 12)
                {
                    ++misplaced;
                    if (misplaced <= 10)
                        ADD_FAILURE() << "landmark " << x << ", " << y << " is " << found.toDisplayString (false) << " in the window, " << expected.toDisplayString (false) << " on the panel";
                }
            }
        EXPECT_GT (landmarks, 2500);
        EXPECT_EQ (misplaced, 0);

        if (scale == 2.0f)
        {
            // The panel's picture where no child lies (between the top bar and the controls) is the
            // scale-2 artwork pixel for pixel, and the whole window is what a host's content scale
            // of 2 draws of the window at 100 %.
            const auto artwork = sarvane::ArtworkCache::decode (sarvane::artwork::Id::background, 2);
            int differing = 0;
            for (int y = 62; y < 156; ++y)
                for (int x = 0; x < 1300; ++x)
                    differing += (shown.getPixelAt (x, y).getARGB() & 0xffffffu) != (artwork.getPixelAt (x, y).getARGB() & 0xffffffu) ? 1 : 0;
            EXPECT_EQ (differing, 0);

            TubenwerkSarvaneAudioProcessor other;
            other.windowScale = 1.0f;
            Editor atHostScale (other);
            atHostScale.timerCallback();
            const auto hostScaled = atHostScale.createComponentSnapshot (atHostScale.getLocalBounds(), true, 2.0f);
            differing = 0;
            for (int y = 0; y < 1000; ++y)
                for (int x = 0; x < 1300; ++x)
                    differing += (shown.getPixelAt (x, y).getARGB() & 0xffffffu) != (hostScaled.getPixelAt (x, y).getARGB() & 0xffffffu) ? 1 : 0;
            EXPECT_EQ (differing, 0);
        }
    }
}

TEST_F (ScaledWindow, AClickAtAScaledControlsCentreMovesThatControl)
{
    if (displayMissing())
        GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";

    struct Control
    {
        const char* name;
        int parameter;
    };
    const Control controls[] = {
        { "limiterButton", param::limiterOn },  // bottom bar
        { "hiqButton", param::hiq },            // top bar
        { "fxOnSwitch", param::fxOn },          // the panel itself
        { "cabMenuInc1", param::cabType1 },     // a menu's step button in the cabinet panel
        { "micPhaseButton2", param::micPhase2 } // the right edge of the cabinet panel
    };
    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        SCOPED_TRACE (scale);
        TubenwerkSarvaneAudioProcessor processor;
        processor.windowScale = scale;
        Editor editor (processor);
        editor.timerCallback();
        OnScreen screen (editor);
        ASSERT_TRUE (screen.read (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f)).isValid());
        for (const auto& control : controls)
        {
            SCOPED_TRACE (control.name);
            auto& child = findChild (editor, control.name);
            // The control's centre on the panel (650 × 500), scaled by the window's scale.
            const auto centre = editor.panelComponent().getLocalPoint (&child, child.getLocalBounds().getCentre().toFloat()) * scale;
            const float before = processor.getParameter (control.parameter);
            screen.click (centre);
            EXPECT_NE (processor.getParameter (control.parameter), before);
        }
    }
}

TEST_F (ScaledWindow, TheMenuAndTheCornerSetTheScaleWithinItsRangeAndAspect)
{
    if (displayMissing())
        GTEST_SKIP() << "no DISPLAY (run under xvfb-run): the main menu opens a window of its own";
    TubenwerkSarvaneAudioProcessor processor;
    Editor editor (processor);
    EXPECT_TRUE (editor.isResizable());
    EXPECT_FLOAT_EQ (editor.windowScale(), 1.0f); // no settings file: 100 %
    EXPECT_FLOAT_EQ (processor.windowScale.load(), 1.0f);

    // The main menu's sizes, each the panel at that scale.
    editor.buttonClicked (&findChild<juce::Button> (editor, "fileButton"));
    for (std::size_t i = 0; i < scaling::menuPercents.size(); ++i)
    {
        editor.presets().handleMainMenuResult (sarvane::window::PresetActions::firstWindowSizeItem + static_cast<int> (i));
        const float scale = static_cast<float> (scaling::menuPercents[i]) / 100.0f;
        EXPECT_EQ (editor.getWidth(), scaling::widthAt (scale)) << scaling::menuPercents[i];
        EXPECT_EQ (editor.getHeight(), scaling::heightAt (scale)) << scaling::menuPercents[i];
        EXPECT_FLOAT_EQ (editor.windowScale(), scale);
        EXPECT_FLOAT_EQ (processor.windowScale.load(), scale);
        EXPECT_EQ (editor.panelComponent().getTransform(), juce::AffineTransform::scale (scale));
        EXPECT_EQ (editor.panelComponent().getBounds(), juce::Rectangle<int> (0, 0, 650, 500));
    }
    juce::PopupMenu::dismissAllActiveMenus();

    // Dragging the corner keeps the aspect ratio and the range.
    juce::Component* corner = nullptr; // the corner's handlers, reached as any component's
    for (auto* child : editor.getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            corner = child;
    ASSERT_NE (corner, nullptr);
    struct Drag
    {
        int dx, dy, width, height;
    };
    const Drag drags[] = {
        { 260, 0, 910, 700 },       // wider: the height follows
        { -2000, -2000, 650, 500 }, // below 100 %
        { 5000, 5000, 1300, 1000 }, // beyond 200 %
        { -1, -1, 1299, 999 },      // a pixel less: just under 200 %
    };
    editor.setWindowScale (1.0f);
    for (const auto& drag : drags)
    {
        SCOPED_TRACE (drag.dx);
        const auto start = corner->getLocalBounds().getCentre();
        corner->mouseDown (sarvane::testing::mouseEvent (*corner, start, start));
        corner->mouseDrag (sarvane::testing::mouseEvent (*corner, start + juce::Point<int> (drag.dx, drag.dy), start));
        corner->mouseUp (sarvane::testing::mouseEvent (*corner, start + juce::Point<int> (drag.dx, drag.dy), start));
        EXPECT_NEAR (editor.getWidth(), drag.width, 1);
        EXPECT_NEAR (editor.getHeight(), drag.height, 1);
        EXPECT_FLOAT_EQ (editor.windowScale(), scaling::scaleForSize (editor.getWidth(), editor.getHeight()));
        EXPECT_GE (editor.windowScale(), 1.0f);
        EXPECT_LE (editor.windowScale(), 2.0f);
    }

    // A size a host sets without asking first: the panel fits it whole, in the middle.
    editor.setSize (1000, 520);
    EXPECT_FLOAT_EQ (editor.windowScale(), 1.04f);
    EXPECT_EQ (editor.panelComponent().getTransform(), juce::AffineTransform::scale (1.04f).translated (162.0f, 0.0f));
    editor.setSize (400, 300);
    EXPECT_FLOAT_EQ (editor.windowScale(), 1.0f);
}

TEST_F (ScaledWindow, TheHostsContentScaleMultipliesWithTheWindowsScale)
{
    TubenwerkSarvaneAudioProcessor processor;
    processor.windowScale = 1.5f;
    Editor editor (processor);
    editor.setScaleFactor (2.0f); // what the VST3 wrapper does for a content scale of 2
    EXPECT_EQ (editor.getWidth(), 975);
    EXPECT_EQ (editor.getHeight(), 750);
    EXPECT_FLOAT_EQ (editor.windowScale(), 1.5f);
    EXPECT_EQ (editor.getTransform(), juce::AffineTransform::scale (2.0f));
    EXPECT_EQ (editor.panelComponent().getTransform(), juce::AffineTransform::scale (1.5f));

    // Painted as the host's window paints it, the panel's pictures are drawn at three times their
    // size, and once that density has stayed the cache holds pictures made for it.
    const auto frame = editor.createComponentSnapshot (editor.getLocalBounds(), true, 2.0f);
    EXPECT_EQ (frame.getWidth(), 1950);
    EXPECT_EQ (frame.getHeight(), 1500);
    for (int tick = 0; tick <= Editor::densityTicks; ++tick)
        editor.timerCallback();
    const auto cache = sarvane::ArtworkCache::acquire();
    EXPECT_EQ (cache->heldDensity(), 300);
    EXPECT_TRUE (cache->isResampled (sarvane::artwork::Id::background, 300));
}

TEST_F (ScaledWindow, TheLastChosenScaleIsTheDefaultOfNewWindowsOnly)
{
    {
        TubenwerkSarvaneAudioProcessor processor;
        Editor editor (processor);
        editor.setWindowScale (1.5f);
        // The default is written once the scale has stayed for its ticks.
        for (int tick = 0; tick < Editor::defaultScaleTicks - 1; ++tick)
            editor.timerCallback();
        EXPECT_FALSE (settingsFile().existsAsFile());
        editor.timerCallback();
        EXPECT_TRUE (settingsFile().existsAsFile());
        EXPECT_FLOAT_EQ (sarvane::preset::readDefaultWindowScale(), 1.5f);
        EXPECT_EQ (settingsFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*").size(), 1); // no temporary left
    }
    {
        // A new instance opens at the default and keeps it as its own.
        TubenwerkSarvaneAudioProcessor processor;
        Editor editor (processor);
        EXPECT_EQ (editor.getWidth(), 975);
        EXPECT_EQ (editor.getHeight(), 750);
        EXPECT_FLOAT_EQ (processor.windowScale.load(), 1.5f);
    }
    {
        // An instance with a scale of its own (a restored state) keeps it, and closing its window
        // without a choice leaves the default as it was.
        TubenwerkSarvaneAudioProcessor processor;
        processor.windowScale = 1.0f;
        {
            Editor editor (processor);
            EXPECT_EQ (editor.getWidth(), 650);
        }
        EXPECT_FLOAT_EQ (sarvane::preset::readDefaultWindowScale(), 1.5f);
    }
    {
        // A choice made just before the window closes is kept too.
        TubenwerkSarvaneAudioProcessor processor;
        {
            Editor editor (processor);
            editor.setWindowScale (1.75f);
        }
        EXPECT_FLOAT_EQ (sarvane::preset::readDefaultWindowScale(), 1.75f);
    }

    // A state restored while the window is open brings its scale with the next tick, and that is
    // not a choice of the user's.
    TubenwerkSarvaneAudioProcessor processor;
    Editor editor (processor);
    processor.windowScale = 1.25f;
    editor.timerCallback();
    EXPECT_EQ (editor.getHeight(), 625);
    for (int tick = 0; tick < 2 * Editor::defaultScaleTicks; ++tick)
        editor.timerCallback();
    EXPECT_FLOAT_EQ (sarvane::preset::readDefaultWindowScale(), 1.75f);
}
#endif
