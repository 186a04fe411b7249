#pragma once

#include "ArtworkCache.h"
#include "ArtworkImage.h"
#include "BottomBar.h"
#include "CabinetPanel.h"
#include "ComboBoxCustom.h"
#include "ControlBindings.h"
#include "ImpulseResponseActions.h"
#include "OstrelAlertComponent.h"
#include "OstrelFileBrowser.h"
#include "OstrelSplashScreen.h"
#include "PresetActions.h"
#include "TopBar.h"
#include "WindowScale.h"

#include <plugin/PluginProcessor.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <utility>
#include <vector>

/** The plug-in window: a 650 × 500 front panel drawn from the artwork at the window's scale
    (100 … 200 %, chosen in the main menu or by dragging the corner, or set by the host), five areas
    top to bottom (top bar, amplifier and effect controls, the cabinet panel, two microphone controls over
    the speaker grille, bottom bar) and hidden overlays above them (about panel, save browser,
    overwrite question, impulse-response browser, alert). Every parameter control is a row of the
    binding table (ControlBindings.cpp); the parts own the rest of their children, and the preset
    and impulse-response actions live in classes of their own. The window keeps no settings of its
    own. A 50 ms timer reads the meters and, when the processor has raised refresh flags, re-reads
    the controls. Children are found by their component names.

    Every child lies in one panel component at the panel's own coordinates; the panel is scaled by
    a transform, so every control keeps its place and its hit area at any scale, and the artwork
    and text are drawn at the density that results. The window's size is the panel's times the
    scale; whatever sets the size (the menu, the corner, the host) sets the scale through
    resized(), and the scale never sets the size back from there. The host's own content scale is
    the editor's transform (AudioProcessorEditor::setScaleFactor) and multiplies with it. The
    instance's scale is the processor's `windowScale`; the last one chosen becomes the default of
    new windows (WindowSettings.h) once it has stayed for half a second.
    Message thread only; it reads the processor through its atomics and parameter calls and never
    waits for the audio thread. */
class TubenwerkSarvaneAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                                   public juce::Button::Listener,
                                                   public juce::Slider::Listener,
                                                   public juce::Label::Listener,
                                                   public ComboBoxCustom::Listener,
                                                   public juce::Timer
{
public:
    static constexpr int width = 650;
    static constexpr int height = 500;
    static constexpr int timerIntervalMs = 50;
    /** Ticks a newly chosen scale stays before it becomes the default of new windows: a corner
        drag writes the settings once, when it ends. */
    static constexpr int defaultScaleTicks = 10;
    /** Ticks the panel's painted density stays before the artwork is resampled for it: a corner
        drag resamples once, when it ends. */
    static constexpr int densityTicks = 4;

    explicit TubenwerkSarvaneAudioProcessorEditor (TubenwerkSarvaneAudioProcessor& processor);
    ~TubenwerkSarvaneAudioProcessorEditor() override;

    /** What the plug-in formats give the processor to make its windows. It holds no artwork: a
        window takes its share of the process's artwork cache when it opens. */
    static TubenwerkSarvaneAudioProcessor::EditorFactory factory();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The window's scale, 1 … 2: the window is the panel times it. */
    float windowScale() const noexcept { return scale; }
    /** Sizes the window for `newScale` (clamped to 1 … 2), as a choice of the user's: it becomes
        the instance's scale and, half a second later, the default of new windows. */
    void setWindowScale (float newScale);
    /** The component every child of the window lies in, at the panel's coordinates. */
    juce::Component& panelComponent() noexcept { return panel; }

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void labelTextChanged (juce::Label* label) override;
    void comboBoxChanged (ComboBoxCustom* comboBox) override;
    void timerCallback() override;

    sarvane::window::CabinetPanel& cabinetPanel() noexcept { return cabinet; }
    sarvane::window::PresetActions& presets() noexcept { return presetActions; }
    sarvane::window::ImpulseResponseActions& impulseResponses() noexcept { return irActions; }

private:
    /** The framework's look, with the corner's grip drawn only while the mouse is on it: the
        panel's artwork stays as it is drawn. */
    struct WindowLook final : juce::LookAndFeel_V3
    {
        void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    };

    /** The front panel: the amplifier's picture under every other child. */
    class Panel final : public juce::Component
    {
    public:
        explicit Panel (const sarvane::ArtworkImage& picture);
        void paint (juce::Graphics& g) override;

        /** The density (ArtworkImage::densityOf) the panel was last painted at; 0 before its
            first paint. */
        int paintedDensity = 0;

    private:
        const sarvane::ArtworkImage& picture;
    };

    /** Sizes the window for `newScale` without making it a choice of the user's (opening, a host
        state restored while the window is open). */
    void followScale (float newScale);
    /** Has the artwork the panel shows made at `density` (hundredths) before the window paints
        at it, so that the window's paints only draw. */
    void prepareArtwork (int density);
    /** Writes the scale as the default of new windows when one is pending. */

    void saveDefaultScale();

    /** Re-reads every control from the processor without notification; the per-area flags among
        the `raised` ones (UiRefreshFlags) decide which pictures and layouts are rebuilt. */
    void refreshAll (std::uint32_t raised);

    /** What follows a control's value being sent besides the processor's own refresh: the
        microphone's picture at once, the mono/stereo layout at the next tick. */
    void afterSending (int index);

    /** The microphone control of `side` for its menu's type and its angle button. */
    void showMicrophone (int side);
    /** Each microphone control visible while its cabinet is on; then the mono/stereo layout. */
    void showMicrophonesOfCabinets();

    float parameter (int index) const { return processor.getParameter (index); }

    TubenwerkSarvaneAudioProcessor& processor;
    sarvane::ArtworkCache::Lease artworkCache;
    WindowLook lookAndFeel;
    juce::TooltipWindow tooltipWindow;
    /** Set once every child is built: resizes before that only size the frame. */
    bool built = false;
    /** While set, a change of size is not the user's choice. */
    bool following = false;
    float scale = 0.0f;
    /** Ticks left before the scale becomes the default of new windows; 0 when none is pending. */
    int defaultTicksLeft = 0;
    /** The painted density last seen by the timer, and the ticks left before the cache is asked
        to hold it; 0 when nothing is pending. */
    int densitySeen = 0;
    int densityTicksLeft = 0;
    sarvane::ArtworkImage background;
    Panel panel{ background };
    juce::Font selectorFont{ 13.0f };

    sarvane::window::TopBar topBar;
    sarvane::window::CabinetPanel cabinet;
    sarvane::window::BottomBar bottomBar;
    sarvane::window::ParameterControls controls;

    OstrelSplashScreen aboutPanel;
    OstrelSarvanePresetBrowser savePresetBrowser;
    OstrelSarvaneOverwriteComponent overwriteQuestion;
    OstrelSarvaneIrBrowser irBrowser;
    OstrelAlertComponent alert{ "alert" };

    sarvane::window::ImpulseResponseActions irActions;
    sarvane::window::PresetActions presetActions;

    /** What each button that is not a parameter control does. */
    std::vector<std::pair<juce::Button*, std::function<void()>>> buttonActions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TubenwerkSarvaneAudioProcessorEditor)
};
