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

#include <plugin/PluginProcessor.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <utility>
#include <vector>

/** The plug-in window: a fixed 650 × 500 front panel drawn from the artwork, five areas top to
    bottom (top bar, amplifier and effect controls, the cabinet panel, two microphone controls over
    the speaker grille, bottom bar) and hidden overlays above them (about panel, save browser,
    overwrite question, impulse-response browser, alert). Every parameter control is a row of the
    binding table (ControlBindings.cpp); the parts own the rest of their children, and the preset
    and impulse-response actions live in classes of their own. The window keeps no settings of its
    own. A 50 ms timer reads the meters and, when the processor has raised refresh flags, re-reads
    the controls. Children are found by their component names.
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

    explicit TubenwerkSarvaneAudioProcessorEditor (TubenwerkSarvaneAudioProcessor& processor);
    ~TubenwerkSarvaneAudioProcessorEditor() override;

    /** What the plug-in formats give the processor to make its windows. It holds no artwork: a
        window takes its share of the process's artwork cache when it opens. */
    static TubenwerkSarvaneAudioProcessor::EditorFactory factory();

    void paint (juce::Graphics& g) override;

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void labelTextChanged (juce::Label* label) override;
    void comboBoxChanged (ComboBoxCustom* comboBox) override;
    void timerCallback() override;

    sarvane::window::CabinetPanel& cabinetPanel() noexcept { return cabinet; }
    sarvane::window::PresetActions& presets() noexcept { return presetActions; }
    sarvane::window::ImpulseResponseActions& impulseResponses() noexcept { return irActions; }

private:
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
    juce::LookAndFeel_V3 lookAndFeel;
    juce::TooltipWindow tooltipWindow;
    sarvane::ArtworkImage background;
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
