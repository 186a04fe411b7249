#pragma once

#include "ArtworkCache.h"
#include "ArtworkImage.h"
#include "ComboBoxCustom.h"
#include "Ostrel2StateButton.h"
#include "Ostrel2StateKickButton.h"
#include "OstrelAlertComponent.h"
#include "OstrelFileBrowser.h"
#include "OstrelFxSpeedKnob.h"
#include "OstrelHorizontalSlider.h"
#include "OstrelImage.h"
#include "OstrelIrMenu.h"
#include "OstrelKnob.h"
#include "OstrelMicSlider.h"
#include "OstrelSarvanePresetMenu.h"
#include "OstrelSplashScreen.h"
#include "OstrelVerticalSwitch.h"

#include <plugin/PluginProcessor.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace sarvane
{
/** A framework image component whose picture is an artwork image: drawn at its logical size,
    centred, and sharp on dense screens. */
class ArtworkImageComponent final : public juce::ImageComponent
{
public:
    explicit ArtworkImageComponent (const juce::String& name = {})
        : juce::ImageComponent (name)
    {
    }

    void setArtwork (const ArtworkImage& image);
    const ArtworkImage& artwork() const noexcept { return picture; }
    void paint (juce::Graphics& g) override;

private:
    ArtworkImage picture;
};
} // namespace sarvane

/** The plug-in window: a fixed 650 × 500 front panel drawn from the artwork, five areas top to
    bottom (top bar, amplifier and effect controls, the cabinet panel, two microphone controls over
    the speaker grille, bottom bar) and hidden overlays above them (about panel, save browser,
    overwrite question, impulse-response browser, alert). Every control mirrors a parameter or a
    piece of processor state; the window keeps no settings of its own. A 50 ms timer reads the
    meters and, when the processor has raised refresh flags, re-reads the controls.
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

    /** Travel of a microphone control in pixels for X and Y from 0 to 1. */
    static constexpr int micTravelX = 210;
    static constexpr int micTravelY = 120;

    enum MicSide
    {
        rightSide = 0,
        leftSide = 1
    };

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

    /** Sets a microphone control's filmstrip, bounds and grab rectangle for microphone type
        `micType` (1 … 4, the microphone menu's item id), straight or angled, on `side`; other
        types change nothing. */
    void updateMicSlider (int micType, bool angled, int side);

    /** Mono (a value ≤ 0) shows the mix scale, stereo the two volume/pan strips. */
    void applyMonoStereoLayout (float cabIrType);

    /** Each microphone control visible while its cabinet is on; then the mono/stereo layout. */
    void applyMicSliderVisibility();

    /** The main menu's items. */
    enum MainMenuItem
    {
        savePresetItem = 1,
        savePresetAsItem = 2,
        userManualItem = 3,
        websiteItem = 4
    };

    /** The maker's web site (main menu) and download page (named when a preset is newer). */
    static constexpr const char* websiteAddress = "https://ostrel.com";
    static constexpr const char* downloadsAddress = "https://ostrel.com/downloads";

    /** The preset-load status of a preset written by a newer version. */
    static constexpr int newerVersionStatus = 4;

    /** What a choice in the main menu does; 0 (dismissed) does nothing. */
    void handleMainMenuResult (int result);

    /** Accepts a user impulse response chosen in the window: refuses, with a message, a path the
        loader cannot hold (irPathCapacity bytes of UTF-8 or more) and a file the WAV reader's
        header check rejects, and then shows the response in use again; otherwise makes it the
        current channel's impulse response. True when accepted. */
    bool acceptIr (const juce::String& path);

    /** The user manual: "TubenwerkSarvane Manual.pdf" in "Ostrel/User Manuals" below the user's
        documents folder. */
    static juce::File userManualFile();

    /** Item index of a combo box of `items` items for a choice parameter's value, as the
        processor decodes it (param::decodeChoice: ⌈value × (items − 1)⌉ in single precision), kept
        inside the list. */
    static int comboIndexForValue (float value, int items) noexcept;

    //==============================================================================================
    // The children, for the owner's tests. Bounds of children inside containers are relative to
    // the container.
    juce::ImageComponent& inContainer() noexcept { return *inContainer_; }
    ComboBoxCustom& inChannelMenu() noexcept { return *inChannelMenu_; }
    OstrelKnob& inputKnob() noexcept { return *inputKnob_; }
    OstrelImage& inputMeter() noexcept { return *inputMeter_; }
    Ostrel2StateKickButton& fileButton() noexcept { return *fileButton_; }
    OstrelSarvanePresetMenu& presetMenu() noexcept { return *presetMenu_; }
    Ostrel2StateKickButton& presetDecButton() noexcept { return *presetDecButton_; }
    Ostrel2StateKickButton& presetIncButton() noexcept { return *presetIncButton_; }
    Ostrel2StateButton& presetABButton() noexcept { return *presetABButton_; }
    Ostrel2StateKickButton& presetCopyButton() noexcept { return *presetCopyButton_; }
    Ostrel2StateButton& gateOnSwitch() noexcept { return *gateOnSwitch_; }
    OstrelKnob& gateThrKnob() noexcept { return *gateThrKnob_; }
    OstrelKnob& gateAttKnob() noexcept { return *gateAttKnob_; }
    OstrelKnob& gateDecKnob() noexcept { return *gateDecKnob_; }
    Ostrel2StateButton& cabsetButton() noexcept { return *cabsetButton_; }
    Ostrel2StateButton& hiqButton() noexcept { return *hiqButton_; }
    Ostrel2StateButton& bypassButton() noexcept { return *bypassButton_; }

    Ostrel2StateButton& ampOnSwitch() noexcept { return *ampOnSwitch_; }
    OstrelKnob& ampGainKnob() noexcept { return *ampGainKnob_; }
    OstrelKnob& ampLowKnob() noexcept { return *ampLowKnob_; }
    OstrelKnob& ampMidKnob() noexcept { return *ampMidKnob_; }
    OstrelKnob& ampHighKnob() noexcept { return *ampHighKnob_; }
    OstrelKnob& ampPresKnob() noexcept { return *ampPresKnob_; }
    OstrelKnob& ampMasterKnob() noexcept { return *ampMasterKnob_; }
    OstrelVerticalSwitch& ampTypeSwitch() noexcept { return *ampTypeSwitch_; }
    OstrelVerticalSwitch& ampChannelSwitch() noexcept { return *ampChannelSwitch_; }
    Ostrel2StateButton& fxOnSwitch() noexcept { return *fxOnSwitch_; }
    Ostrel2StateButton& fxSyncButton() noexcept { return *fxSyncButton_; }
    OstrelFxSpeedKnob& fxSpeedKnob() noexcept { return *fxSpeedKnob_; }
    OstrelKnob& fxDepthKnob() noexcept { return *fxDepthKnob_; }
    OstrelKnob& fxReverbKnob() noexcept { return *fxReverbKnob_; }

    juce::ImageComponent& cabContainer() noexcept { return *cabContainer_; }
    Ostrel2StateButton& monoStereoButton() noexcept { return *monoStereoButton_; }
    Ostrel2StateButton& cabOnButton1() noexcept { return *cabOnButton1_; }
    sarvane::ArtworkImageComponent& cabTypeLeftBG() noexcept { return *cabTypeLeftBG_; }
    ComboBoxCustom& cabMenu1() noexcept { return *cabMenu1_; }
    Ostrel2StateKickButton& cabMenuDec1() noexcept { return *cabMenuDec1_; }
    Ostrel2StateKickButton& cabMenuInc1() noexcept { return *cabMenuInc1_; }
    Ostrel2StateButton& cabOnButton2() noexcept { return *cabOnButton2_; }
    sarvane::ArtworkImageComponent& cabTypeRightBG() noexcept { return *cabTypeRightBG_; }
    ComboBoxCustom& cabMenu2() noexcept { return *cabMenu2_; }
    Ostrel2StateKickButton& cabMenuDec2() noexcept { return *cabMenuDec2_; }
    Ostrel2StateKickButton& cabMenuInc2() noexcept { return *cabMenuInc2_; }
    Ostrel2StateButton& micPhaseButton1() noexcept { return *micPhaseButton1_; }
    sarvane::ArtworkImageComponent& micTypeLeftBG() noexcept { return *micTypeLeftBG_; }
    ComboBoxCustom& micMenu1() noexcept { return *micMenu1_; }
    Ostrel2StateKickButton& micMenuDec1() noexcept { return *micMenuDec1_; }
    Ostrel2StateKickButton& micMenuInc1() noexcept { return *micMenuInc1_; }
    Ostrel2StateButton& micPhaseButton2() noexcept { return *micPhaseButton2_; }
    sarvane::ArtworkImageComponent& micTypeRightBG() noexcept { return *micTypeRightBG_; }
    ComboBoxCustom& micMenu2() noexcept { return *micMenu2_; }
    Ostrel2StateKickButton& micMenuDec2() noexcept { return *micMenuDec2_; }
    Ostrel2StateKickButton& micMenuInc2() noexcept { return *micMenuInc2_; }
    Ostrel2StateButton& micAngleButton1() noexcept { return *micAngleButton1_; }
    Ostrel2StateButton& micAngleButton2() noexcept { return *micAngleButton2_; }
    sarvane::ArtworkImageComponent& cabMicMonoSliderBG() noexcept { return *cabMicMonoSliderBG_; }
    OstrelHorizontalSlider& monoPanning() noexcept { return *monoPanning_; }
    sarvane::ArtworkImageComponent& micVolPanLeftBG() noexcept { return *micVolPanLeftBG_; }
    OstrelHorizontalSlider& micVol1() noexcept { return *micVol1_; }
    OstrelHorizontalSlider& micPan1() noexcept { return *micPan1_; }
    sarvane::ArtworkImageComponent& micVolPanRightBG() noexcept { return *micVolPanRightBG_; }
    OstrelHorizontalSlider& micVol2() noexcept { return *micVol2_; }
    OstrelHorizontalSlider& micPan2() noexcept { return *micPan2_; }
    sarvane::ArtworkImageComponent& cabMicImage() noexcept { return *cabMicImage_; }

    OstrelMicSlider& micSlider1() noexcept { return *micSlider1_; }
    OstrelMicSlider& micSlider2() noexcept { return *micSlider2_; }

    juce::ImageComponent& outputContainer() noexcept { return *outputContainer_; }
    Ostrel2StateButton& autoResamplerButton() noexcept { return *autoResamplerButton_; }
    OstrelIrMenu& irMenu() noexcept { return *irMenu_; }
    Ostrel2StateKickButton& irLoadButton() noexcept { return *irLoadButton_; }
    Ostrel2StateKickButton& irUnloadButton() noexcept { return *irUnloadButton_; }
    Ostrel2StateKickButton& irDecButton() noexcept { return *irDecButton_; }
    Ostrel2StateKickButton& irIncButton() noexcept { return *irIncButton_; }
    Ostrel2StateButton& limiterButton() noexcept { return *limiterButton_; }
    OstrelImage& outputClipLed() noexcept { return *outputClipLed_; }
    OstrelKnob& outputKnob() noexcept { return *outputKnob_; }
    Ostrel2StateKickButton& aboutShowButton() noexcept { return *aboutShowButton_; }

    OstrelSplashScreen& aboutContainer() noexcept { return *aboutContainer_; }
    OstrelSarvanePresetBrowser& savePresetBrowser() noexcept { return *savePresetBrowser_; }
    OstrelSarvaneOverwriteComponent& overwritePresetComponent() noexcept { return *overwritePresetComponent_; }
    OstrelSarvaneIrBrowser& irBrowser() noexcept { return *irBrowser_; }
    OstrelAlertComponent& alert() noexcept { return *alert_; }

    /** The filmstrip a microphone control was last given. */
    sarvane::artwork::Id micStripOf (int side) const noexcept { return side == leftSide ? micStrip1 : micStrip2; }

private:
    void buildTopBar();
    void buildAmplifierControls();
    void buildCabinetPanel();
    void buildBottomBar();
    void buildMicrophoneControls();
    void buildOverlays();

    /** Re-reads every control from the processor without notification; the per-area flags among
        the `raised` ones (UiRefreshFlags) decide which pictures and layouts are rebuilt. */
    void refreshAll (std::uint32_t raised);

    void send (int index, float value);
    static float valueOf (const ComboBoxCustom& box);
    /** Selects the next or previous item (wrapping) without notification and sends its value. */
    void stepMenu (ComboBoxCustom& box, bool forward, int index);
    /** Makes the preset menu's choice current and loads it, telling of a newer preset's version. */
    void loadChosenPreset();
    void stepPreset (bool forward);
    void switchChannel (bool channelB);
    void stepIr (bool forward);
    void unloadIr();
    void showMainMenu();
    static void ensurePresetFolder();

    float parameter (int index);
    /** A switch parameter as the processor decodes it (param::decodeSwitch by its kind): "fxOn"
        at 0.5 is off, since the effects take only 1 as on. */
    bool switchIsOn (int index);
    sarvane::ArtworkImage image (sarvane::artwork::Id id) const;

    TubenwerkSarvaneAudioProcessor& processor;
    sarvane::ArtworkCache::Lease artworkCache;

    juce::LookAndFeel_V3 lookAndFeel;
    sarvane::ArtworkImage background;

    std::unique_ptr<sarvane::ArtworkImageComponent> inContainer_;
    std::unique_ptr<ComboBoxCustom> inChannelMenu_;
    std::unique_ptr<OstrelKnob> inputKnob_;
    std::unique_ptr<OstrelImage> inputMeter_;
    std::unique_ptr<Ostrel2StateKickButton> fileButton_;
    std::unique_ptr<OstrelSarvanePresetMenu> presetMenu_;
    std::unique_ptr<Ostrel2StateKickButton> presetDecButton_;
    std::unique_ptr<Ostrel2StateKickButton> presetIncButton_;
    std::unique_ptr<Ostrel2StateButton> presetABButton_;
    std::unique_ptr<Ostrel2StateKickButton> presetCopyButton_;
    std::unique_ptr<Ostrel2StateButton> gateOnSwitch_;
    std::unique_ptr<OstrelKnob> gateThrKnob_;
    std::unique_ptr<OstrelKnob> gateAttKnob_;
    std::unique_ptr<OstrelKnob> gateDecKnob_;
    std::unique_ptr<Ostrel2StateButton> cabsetButton_;
    std::unique_ptr<Ostrel2StateButton> hiqButton_;
    std::unique_ptr<Ostrel2StateButton> bypassButton_;

    std::unique_ptr<Ostrel2StateButton> ampOnSwitch_;
    std::unique_ptr<OstrelKnob> ampGainKnob_;
    std::unique_ptr<OstrelKnob> ampLowKnob_;
    std::unique_ptr<OstrelKnob> ampMidKnob_;
    std::unique_ptr<OstrelKnob> ampHighKnob_;
    std::unique_ptr<OstrelKnob> ampPresKnob_;
    std::unique_ptr<OstrelKnob> ampMasterKnob_;
    std::unique_ptr<OstrelVerticalSwitch> ampTypeSwitch_;
    std::unique_ptr<OstrelVerticalSwitch> ampChannelSwitch_;
    std::unique_ptr<Ostrel2StateButton> fxOnSwitch_;
    std::unique_ptr<Ostrel2StateButton> fxSyncButton_;
    std::unique_ptr<OstrelFxSpeedKnob> fxSpeedKnob_;
    std::unique_ptr<OstrelKnob> fxDepthKnob_;
    std::unique_ptr<OstrelKnob> fxReverbKnob_;

    std::unique_ptr<sarvane::ArtworkImageComponent> cabContainer_;
    std::unique_ptr<Ostrel2StateButton> monoStereoButton_;
    std::unique_ptr<Ostrel2StateButton> cabOnButton1_;
    std::unique_ptr<sarvane::ArtworkImageComponent> cabTypeLeftBG_;
    std::unique_ptr<ComboBoxCustom> cabMenu1_;
    std::unique_ptr<Ostrel2StateKickButton> cabMenuDec1_;
    std::unique_ptr<Ostrel2StateKickButton> cabMenuInc1_;
    std::unique_ptr<Ostrel2StateButton> cabOnButton2_;
    std::unique_ptr<sarvane::ArtworkImageComponent> cabTypeRightBG_;
    std::unique_ptr<ComboBoxCustom> cabMenu2_;
    std::unique_ptr<Ostrel2StateKickButton> cabMenuDec2_;
    std::unique_ptr<Ostrel2StateKickButton> cabMenuInc2_;
    std::unique_ptr<Ostrel2StateButton> micPhaseButton1_;
    std::unique_ptr<sarvane::ArtworkImageComponent> micTypeLeftBG_;
    std::unique_ptr<ComboBoxCustom> micMenu1_;
    std::unique_ptr<Ostrel2StateKickButton> micMenuDec1_;
    std::unique_ptr<Ostrel2StateKickButton> micMenuInc1_;
    std::unique_ptr<Ostrel2StateButton> micPhaseButton2_;
    std::unique_ptr<sarvane::ArtworkImageComponent> micTypeRightBG_;
    std::unique_ptr<ComboBoxCustom> micMenu2_;
    std::unique_ptr<Ostrel2StateKickButton> micMenuDec2_;
    std::unique_ptr<Ostrel2StateKickButton> micMenuInc2_;
    std::unique_ptr<Ostrel2StateButton> micAngleButton1_;
    std::unique_ptr<Ostrel2StateButton> micAngleButton2_;
    std::unique_ptr<sarvane::ArtworkImageComponent> cabMicMonoSliderBG_;
    std::unique_ptr<OstrelHorizontalSlider> monoPanning_;
    std::unique_ptr<sarvane::ArtworkImageComponent> micVolPanLeftBG_;
    std::unique_ptr<OstrelHorizontalSlider> micVol1_;
    std::unique_ptr<OstrelHorizontalSlider> micPan1_;
    std::unique_ptr<sarvane::ArtworkImageComponent> micVolPanRightBG_;
    std::unique_ptr<OstrelHorizontalSlider> micVol2_;
    std::unique_ptr<OstrelHorizontalSlider> micPan2_;
    std::unique_ptr<sarvane::ArtworkImageComponent> cabMicImage_;

    std::unique_ptr<OstrelMicSlider> micSlider1_;
    std::unique_ptr<OstrelMicSlider> micSlider2_;
    std::unique_ptr<sarvane::ArtworkImageComponent> outputContainer_;
    std::unique_ptr<Ostrel2StateButton> autoResamplerButton_;

    juce::TooltipWindow tooltipWindow;

    std::unique_ptr<OstrelIrMenu> irMenu_;
    std::unique_ptr<Ostrel2StateKickButton> irLoadButton_;
    std::unique_ptr<Ostrel2StateKickButton> irUnloadButton_;
    std::unique_ptr<Ostrel2StateKickButton> irDecButton_;
    std::unique_ptr<Ostrel2StateKickButton> irIncButton_;
    std::unique_ptr<Ostrel2StateButton> limiterButton_;
    std::unique_ptr<OstrelImage> outputClipLed_;
    std::unique_ptr<OstrelKnob> outputKnob_;
    std::unique_ptr<Ostrel2StateKickButton> aboutShowButton_;

    std::unique_ptr<OstrelSplashScreen> aboutContainer_;
    std::unique_ptr<OstrelSarvanePresetBrowser> savePresetBrowser_;
    std::unique_ptr<OstrelSarvaneOverwriteComponent> overwritePresetComponent_;
    std::unique_ptr<OstrelSarvaneIrBrowser> irBrowser_;
    std::unique_ptr<OstrelAlertComponent> alert_;

    bool skipNextIrNameRefresh = false;
    bool presetNameRefreshPending = false;
    int presetNameRefreshCount = 0;

    sarvane::artwork::Id micStrip1{};
    sarvane::artwork::Id micStrip2{};
    juce::Font selectorFont{ 13.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TubenwerkSarvaneAudioProcessorEditor)
};
