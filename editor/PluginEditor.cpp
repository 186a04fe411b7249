#include "PluginEditor.h"

#include <plugin/Version.h>
#include <presets/PresetDocument.h>
#include <presets/PresetFiles.h>

#include <array>
#include <cmath>
#include <utility>

using sarvane::artwork::Id;
namespace param = sarvane::param;

namespace
{
constexpr const char* productName = "Tubenwerk Sarvane";
constexpr const char* tooLongMessage = "The Impulse Response file path is too long, it cannot be loaded.";
constexpr const char* unrecognisedMessage = "Unrecognised *.wav format. Please use another file.";
constexpr const char* overwriteQuestion = "Are you sure you want to overwrite this preset?\n\n";

const juce::StringArray inputItems{ "Input L", "Input R", "Sum L+R", "Stereo" };
const juce::StringArray cabinetItems{ "Black Tolex (2 x 12)", "Red Tolex (1 x 12)", "Blonde Vintage (1 x 10)", "Iron Grill (1 x 10)", "Cloth Grill (1 x 8)" };
const juce::StringArray microphoneItems{ "Dynamic 57", "Dynamic 441", "Condenser 1", "Ribbon 1" };

/** Where a microphone control lies in the window, by side, type (1 … 4) and angle. */
struct MicGeometry
{
    int x, y, w, h;
};

// [side: 0 right, 1 left][type − 1][angled]
constexpr std::array<std::array<std::array<MicGeometry, 2>, 4>, 2> micGeometry = { {
    { {
        { { { 359, 277, 291, 223 }, { 377, 277, 273, 229 } } },
        { { { 358, 276, 292, 224 }, { 376, 276, 274, 230 } } },
        { { { 354, 256, 296, 244 }, { 372, 256, 296, 244 } } },
        { { { 354, 254, 296, 246 }, { 372, 254, 296, 246 } } },
    } },
    { {
        { { { 0, 277, 291, 223 }, { -30, 277, 303, 229 } } },
        { { { 0, 276, 292, 224 }, { -50, 276, 326, 230 } } },
        { { { 0, 256, 295, 244 }, { -18, 256, 295, 244 } } },
        { { { 0, 254, 295, 246 }, { -18, 254, 295, 246 } } },
    } },
} };

void setUpComboBox (ComboBoxCustom& box, const juce::StringArray& items)
{
    box.addItemList (items, 1);
    box.setEditableText (false);
    box.setTextWhenNothingSelected ({});
    box.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    box.setJustificationType (juce::Justification::centred);
}

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }
} // namespace

//==================================================================================================
void sarvane::ArtworkImageComponent::setArtwork (const ArtworkImage& newPicture)
{
    picture = newPicture;
    setImage (newPicture.logicalImage());
}

void sarvane::ArtworkImageComponent::paint (juce::Graphics& g)
{
    if (!picture.isValid())
        return;
    const juce::Rectangle<int> source{ 0, 0, picture.getWidth(), picture.getHeight() };
    picture.draw (g, source.withCentre (getLocalBounds().getCentre()), source);
}

//==================================================================================================
TubenwerkSarvaneAudioProcessorEditor::TubenwerkSarvaneAudioProcessorEditor (TubenwerkSarvaneAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , processor (p)
    , artworkCache (sarvane::ArtworkCache::acquire())
    , tooltipWindow (this)
{
    setLookAndFeel (&lookAndFeel);

    background = image (Id::background);
    setResizable (false, false);
    setSize (width, height);

    buildTopBar();
    buildAmplifierControls();
    buildCabinetPanel();
    buildBottomBar();
    buildMicrophoneControls();
    buildOverlays();

    skipNextIrNameRefresh = false;
    presetNameRefreshPending = true;
    presetNameRefreshCount = 0;
    using Flags = sarvane::UiRefreshFlags;
    processor.uiRefreshFlags.raise (Flags::refreshAll | Flags::refreshChannel | Flags::refreshCab1 | Flags::refreshCab2 | Flags::refreshMonoStereo | Flags::refreshMic1 | Flags::refreshMic2 | Flags::refreshPresetName);

    startTimer (timerIntervalMs);
}

TubenwerkSarvaneAudioProcessorEditor::~TubenwerkSarvaneAudioProcessorEditor()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

TubenwerkSarvaneAudioProcessor::EditorFactory TubenwerkSarvaneAudioProcessorEditor::factory()
{
    return [artwork = sarvane::ArtworkCache::acquire()] (TubenwerkSarvaneAudioProcessor& p)
    { return new TubenwerkSarvaneAudioProcessorEditor (p); };
}

float TubenwerkSarvaneAudioProcessorEditor::parameter (int index) { return processor.getParameter (index); }

sarvane::ArtworkImage TubenwerkSarvaneAudioProcessorEditor::image (Id id) const { return sarvane::ArtworkImage (artworkCache, id); }

int TubenwerkSarvaneAudioProcessorEditor::comboIndexForValue (float value, int items) noexcept
{
    if (items <= 1)
        return 0;
    // The processor's decoding: the value sent for item k, k ÷ (items − 1) in single precision,
    // reads back as item k.
    return juce::jlimit (0, items - 1, param::decodeChoice (value, items - 1));
}

bool TubenwerkSarvaneAudioProcessorEditor::switchIsOn (int index)
{
    return param::decodeSwitch (param::table[static_cast<size_t> (index)].kind, parameter (index));
}

//==================================================================================================
namespace
{
template <typename Child>
Child& place (std::unique_ptr<Child>& child, juce::Component& parent, const juce::String& name, juce::Rectangle<int> bounds, bool visible = true)
{
    child = std::make_unique<Child>();
    child->setName (name);
    child->setBounds (bounds);
    if (visible)
        parent.addAndMakeVisible (*child);
    else
        parent.addChildComponent (*child);
    return *child;
}

void setKnob (OstrelKnob& knob, const sarvane::ArtworkImage& strip, int frames, double doubleClickValue, float value)
{
    knob.setFilmstrip (strip, frames);
    knob.setDoubleClickReturnValue (true, doubleClickValue);
    knob.setValue (value, juce::dontSendNotification);
}

void setButton (Ostrel2StateButton& button, const sarvane::ArtworkImage& strip, bool on)
{
    button.setImage (strip);
    button.setToggleState (on, juce::dontSendNotification);
}
} // namespace

void TubenwerkSarvaneAudioProcessorEditor::buildTopBar()
{
    inContainer_ = std::make_unique<sarvane::ArtworkImageComponent> ("inContainer_");
    inContainer_->setBounds (0, 0, width, 30);
    inContainer_->setArtwork (image (Id::topBar));
    addAndMakeVisible (*inContainer_);
    auto& bar = *inContainer_;

    auto& inChannel = place (inChannelMenu_, bar, "inChannelMenu_", { 2, 8, 54, 15 });
    setUpComboBox (inChannel, inputItems);
    inChannel.setSelectedItemIndex (comboIndexForValue (parameter (param::inChannel), inputItems.size()), juce::dontSendNotification);
    inChannel.addListener (static_cast<ComboBoxCustom::Listener*> (this));

    const auto smallKnob = image (Id::smallKnob);
    setKnob (place (inputKnob_, bar, "inputKnob_", { 59, 3, 26, 26 }), smallKnob, 51, 0.5, parameter (param::inputVol));
    inputKnob_->addListener (this);

    place (inputMeter_, bar, "inputMeter_", { 89, 9, 43, 12 }).setImage (image (Id::inputMeter), 10);

    place (fileButton_, bar, "fileButton_", { 140, 6, 27, 18 }).setImage (image (Id::fileButton));
    fileButton_->addListener (this);

    auto& presets = place (presetMenu_, bar, "presetMenu_", { 172, 5, 138, 20 });
    presets.setRootFolder (sarvane::preset::userPresetFolder().getFullPathName());
    presets.setWildcard ("*.osp");
    presets.setCurrentName (processor.programs().currentPresetName());
    presets.setFont (selectorFont);
    presets.addListener (static_cast<juce::Label::Listener*> (this));

    place (presetDecButton_, bar, "presetDecButton_", { 309, 7, 14, 16 }).setImage (image (Id::presetPrevious));
    presetDecButton_->addListener (this);
    place (presetIncButton_, bar, "presetIncButton_", { 323, 7, 14, 16 }).setImage (image (Id::presetNext));
    presetIncButton_->addListener (this);

    const bool channelB = processor.getActiveChannel() == 1;
    setButton (place (presetABButton_, bar, "presetABButton_", { 344, 5, 47, 20 }), image (Id::abButton), channelB);
    presetABButton_->addListener (this);
    place (presetCopyButton_, bar, "presetCopyButton_", { 394, 5, 47, 20 }).setImage (image (channelB ? Id::copyBToA : Id::copyAToB));
    presetCopyButton_->addListener (this);

    setButton (place (gateOnSwitch_, bar, "gateOnSwitch_", { 450, 14, 32, 12 }), image (Id::gateSwitch), switchIsOn (param::gateOn));
    gateOnSwitch_->addListener (this);
    const auto gateKnob = image (Id::gateKnob);
    setKnob (place (gateThrKnob_, bar, "gateThrKnob_", { 487, 13, 15, 15 }), gateKnob, 51, 0.0, parameter (param::gateThr));
    setKnob (place (gateAttKnob_, bar, "gateAttKnob_", { 511, 13, 15, 15 }), gateKnob, 51, 0.1, parameter (param::gateAtt));
    setKnob (place (gateDecKnob_, bar, "gateDecKnob_", { 535, 13, 15, 15 }), gateKnob, 51, 0.1, parameter (param::gateDec));
    for (auto* knob : { gateThrKnob_.get(), gateAttKnob_.get(), gateDecKnob_.get() })
        knob->addListener (this);

    setButton (place (cabsetButton_, bar, "cabsetButton_", { 559, 6, 29, 18 }), image (Id::cabPanelButton), processor.cabPanelShown.load());
    cabsetButton_->addListener (this);
    setButton (place (hiqButton_, bar, "hiqButton_", { 592, 5, 29, 19 }), image (Id::hiqButton), switchIsOn (param::hiq));
    hiqButton_->addListener (this);

    setButton (place (bypassButton_, *this, "bypassButton_", { 626, 5, 21, 21 }), image (Id::bypassButton), switchIsOn (param::bypass));
    bypassButton_->addListener (this);
}

void TubenwerkSarvaneAudioProcessorEditor::buildAmplifierControls()
{
    setButton (place (ampOnSwitch_, *this, "ampOnSwitch_", { 33, 97, 76, 48 }), image (Id::powerSwitch), switchIsOn (param::ampOn));
    ampOnSwitch_->addListener (this);

    struct KnobRow
    {
        std::unique_ptr<OstrelKnob>* knob;
        const char* name;
        juce::Rectangle<int> bounds;
        Id strip;
        int index;
    };
    const std::array<KnobRow, 6> ampKnobs = { {
        { &ampGainKnob_, "ampGainKnob_", { 109, 85, 48, 50 }, Id::gainKnob, param::ampGain },
        { &ampLowKnob_, "ampLowKnob_", { 157, 85, 47, 50 }, Id::bassKnob, param::ampLow },
        { &ampMidKnob_, "ampMidKnob_", { 204, 85, 46, 50 }, Id::middleKnob, param::ampMid },
        { &ampHighKnob_, "ampHighKnob_", { 252, 85, 46, 50 }, Id::trebleKnob, param::ampHigh },
        { &ampPresKnob_, "ampPresKnob_", { 299, 85, 46, 50 }, Id::presenceKnob, param::ampPresence },
        { &ampMasterKnob_, "ampMasterKnob_", { 347, 85, 44, 50 }, Id::masterKnob, param::ampMaster },
    } };
    for (const auto& row : ampKnobs)
    {
        setKnob (place (*row.knob, *this, row.name, row.bounds), image (row.strip), 101, 0.5, parameter (row.index));
        (*row.knob)->addListener (this);
    }

    auto& model = place (ampTypeSwitch_, *this, "ampTypeSwitch_", { 393, 79, 13, 34 });
    model.setFilmstrip (image (Id::modelSwitch), 3);
    model.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    model.showParameter (parameter (param::ampType));
    model.addListener (this);
    auto& channel = place (ampChannelSwitch_, *this, "ampChannelSwitch_", { 393, 119, 13, 24 });
    channel.setFilmstrip (image (Id::channelSwitch), 2);
    channel.showParameter (parameter (param::ampChannel));
    channel.addListener (this);

    setButton (place (fxOnSwitch_, *this, "fxOnSwitch_", { 596, 109, 14, 14 }), image (Id::fxOnButton), switchIsOn (param::fxOn));
    fxOnSwitch_->addListener (this);
    setButton (place (fxSyncButton_, *this, "fxSyncButton_", { 596, 89, 14, 13 }), image (Id::fxSyncButton), switchIsOn (param::fxSync));
    fxSyncButton_->addListener (this);

    auto& speed = place (fxSpeedKnob_, *this, "fxSpeedKnob_", { 449, 84, 46, 50 });
    speed.setPopupDisplayEnabled (true, false, this);
    setKnob (speed, image (Id::speedKnob), 101, 0.5, parameter (param::fxSpeed));
    speed.addListener (this);
    setKnob (place (fxDepthKnob_, *this, "fxDepthKnob_", { 497, 84, 46, 50 }), image (Id::depthKnob), 101, 0.5, parameter (param::fxDepth));
    fxDepthKnob_->addListener (this);
    setKnob (place (fxReverbKnob_, *this, "fxReverbKnob_", { 545, 84, 46, 50 }), image (Id::reverbKnob), 101, 0.5, parameter (param::fxReverb));
    fxReverbKnob_->addListener (this);
}

void TubenwerkSarvaneAudioProcessorEditor::buildCabinetPanel()
{
    cabContainer_ = std::make_unique<sarvane::ArtworkImageComponent> ("cabContainer_");
    cabContainer_->setBounds (32, 160, 588, 110);
    addAndMakeVisible (*cabContainer_);
    auto& panel = *cabContainer_;

    const auto previous = image (Id::presetPrevious);
    const auto next = image (Id::presetNext);
    const auto menuStrip = image (Id::menuStrip);
    const auto cabOnStrip = image (Id::cabOnButton);
    const auto phaseStrip = image (Id::phaseButton);

    setButton (place (monoStereoButton_, panel, "monoStereoButton_", { 280, 78, 24, 20 }), image (Id::monoStereoButton), switchIsOn (param::cabIrType));
    monoStereoButton_->addListener (this);

    // One strip: a menu over a dark background with its previous/next buttons.
    auto strip = [&] (std::unique_ptr<sarvane::ArtworkImageComponent>& bg, const char* bgName, juce::Rectangle<int> bgBounds, std::unique_ptr<ComboBoxCustom>& menu,
                      const char* menuName, juce::Rectangle<int> menuBounds, const juce::StringArray& items, int index, std::unique_ptr<Ostrel2StateKickButton>& dec,
                      const char* decName, juce::Rectangle<int> decBounds, std::unique_ptr<Ostrel2StateKickButton>& inc, const char* incName,
                      juce::Rectangle<int> incBounds)
    {
        place (bg, panel, bgName, bgBounds).setArtwork (menuStrip);
        auto& box = place (menu, *bg, menuName, menuBounds);
        setUpComboBox (box, items);
        box.setSelectedItemIndex (comboIndexForValue (parameter (index), items.size()), juce::dontSendNotification);
        box.addListener (static_cast<ComboBoxCustom::Listener*> (this));
        place (dec, *bg, decName, decBounds).setImage (previous);
        dec->addListener (this);
        place (inc, *bg, incName, incBounds).setImage (next);
        inc->addListener (this);
    };

    setButton (place (cabOnButton1_, panel, "cabOnButton1_", { 7, 0, 20, 20 }), cabOnStrip, switchIsOn (param::cabOn1));
    cabOnButton1_->addListener (this);
    strip (cabTypeLeftBG_, "cabTypeLeftBG_", { 31, 0, 240, 21 }, cabMenu1_, "cabMenu1_", { 0, 0, 207, 18 }, cabinetItems, param::cabType1, cabMenuDec1_, "cabMenuDec1_",
           { 207, 3, 14, 16 }, cabMenuInc1_, "cabMenuInc1_", { 222, 3, 14, 16 });
    setButton (place (cabOnButton2_, panel, "cabOnButton2_", { 559, 0, 20, 20 }), cabOnStrip, switchIsOn (param::cabOn2));
    cabOnButton2_->addListener (this);
    strip (cabTypeRightBG_, "cabTypeRightBG_", { 315, 0, 240, 21 }, cabMenu2_, "cabMenu2_", { 32, 0, 207, 18 }, cabinetItems, param::cabType2, cabMenuDec2_, "cabMenuDec2_",
           { 3, 3, 14, 16 }, cabMenuInc2_, "cabMenuInc2_", { 18, 3, 14, 16 });

    setButton (place (micPhaseButton1_, panel, "micPhaseButton1_", { 7, 26, 20, 20 }), phaseStrip, switchIsOn (param::micPhase1));
    micPhaseButton1_->addListener (this);
    strip (micTypeLeftBG_, "micTypeLeftBG_", { 31, 26, 240, 21 }, micMenu1_, "micMenu1_", { 0, 0, 207, 18 }, microphoneItems, param::micType1, micMenuDec1_, "micMenuDec1_",
           { 207, 3, 14, 16 }, micMenuInc1_, "micMenuInc1_", { 222, 3, 14, 16 });
    setButton (place (micPhaseButton2_, panel, "micPhaseButton2_", { 559, 26, 20, 20 }), phaseStrip, switchIsOn (param::micPhase2));
    micPhaseButton2_->addListener (this);
    strip (micTypeRightBG_, "micTypeRightBG_", { 315, 26, 240, 21 }, micMenu2_, "micMenu2_", { 32, 0, 207, 18 }, microphoneItems, param::micType2, micMenuDec2_,
           "micMenuDec2_", { 3, 3, 14, 16 }, micMenuInc2_, "micMenuInc2_", { 18, 3, 14, 16 });

    setButton (place (micAngleButton1_, panel, "micAngleButton1_", { 7, 52, 20, 20 }), image (Id::micAngleButtonLeft), switchIsOn (param::micAngle1));
    micAngleButton1_->addListener (this);
    setButton (place (micAngleButton2_, panel, "micAngleButton2_", { 559, 52, 20, 20 }), image (Id::micAngleButtonRight), switchIsOn (param::micAngle2));
    micAngleButton2_->addListener (this);

    const auto handle = image (Id::sliderHandle);
    place (cabMicMonoSliderBG_, panel, "cabMicMonoSliderBG_", { 146, 52, 292, 21 }).setArtwork (image (Id::mixScale));
    auto& mix = place (monoPanning_, *cabMicMonoSliderBG_, "monoPanning_", { 0, 0, 292, 9 });
    mix.setHandleImage (handle);
    mix.setValue (parameter (param::micRatio), juce::dontSendNotification);
    mix.addListener (this);

    place (micVolPanLeftBG_, panel, "micVolPanLeftBG_", { 31, 52, 240, 21 }, false).setArtwork (image (Id::volPanLeft));
    place (micVol1_, *micVolPanLeftBG_, "micVol1_", { 0, 0, 116, 9 }).setHandleImage (handle);
    place (micPan1_, *micVolPanLeftBG_, "micPan1_", { 125, 0, 116, 9 }).setHandleImage (handle);
    place (micVolPanRightBG_, panel, "micVolPanRightBG_", { 315, 52, 240, 21 }, false).setArtwork (image (Id::volPanRight));
    place (micVol2_, *micVolPanRightBG_, "micVol2_", { 124, 0, 116, 8 }).setHandleImage (handle);
    place (micPan2_, *micVolPanRightBG_, "micPan2_", { 0, 0, 116, 8 }).setHandleImage (handle);
    for (auto* slider : { micVol1_.get(), micPan1_.get(), micVol2_.get(), micPan2_.get() })
        slider->addListener (this);

    place (cabMicImage_, panel, "cabMicImage_", { 279, 5, 28, 35 }).setArtwork (image (Id::cabMicCaption));
}

void TubenwerkSarvaneAudioProcessorEditor::buildBottomBar()
{
    outputContainer_ = std::make_unique<sarvane::ArtworkImageComponent> ("outputContainer_");
    outputContainer_->setBounds (0, 470, width, 30);
    outputContainer_->setArtwork (image (Id::bottomBar));
    addAndMakeVisible (*outputContainer_);
    auto& bar = *outputContainer_;

    setButton (place (autoResamplerButton_, bar, "autoResamplerButton_", { 105, 6, 27, 18 }), image (Id::resampleButton), switchIsOn (param::autoResample));
    autoResamplerButton_->setTooltip ("IR Auto Resample");
    autoResamplerButton_->addListener (this);

    auto& irs = place (irMenu_, bar, "irMenu_", { 185, 4, 290, 21 });
    irs.setWildcard ("*.wav");
    irs.showIrPath (processor.programs().currentIrPath());
    irs.setJustificationType (juce::Justification::centred);
    irs.setFont (selectorFont);
    irs.addListener (static_cast<juce::Label::Listener*> (this));

    place (irLoadButton_, bar, "irLoadButton_", { 141, 5, 20, 20 }).setImage (image (Id::irLoadButton));
    place (irUnloadButton_, bar, "irUnloadButton_", { 162, 5, 20, 20 }).setImage (image (Id::irUnloadButton));
    place (irDecButton_, bar, "irDecButton_", { 479, 5, 14, 20 }).setImage (image (Id::irPrevious));
    place (irIncButton_, bar, "irIncButton_", { 494, 5, 14, 20 }).setImage (image (Id::irNext));
    for (auto* button : { irLoadButton_.get(), irUnloadButton_.get(), irDecButton_.get(), irIncButton_.get() })
        button->addListener (this);

    setButton (place (limiterButton_, bar, "limiterButton_", { 518, 6, 27, 18 }), image (Id::limiterButton), switchIsOn (param::limiterOn));
    limiterButton_->addListener (this);
    place (outputClipLed_, bar, "outputClipLed_", { 558, 9, 12, 12 }).setImage (image (Id::clipLed), 2);
    setKnob (place (outputKnob_, bar, "outputKnob_", { 580, 3, 26, 26 }), image (Id::smallKnob), 51, 0.5, parameter (param::outputVol));
    outputKnob_->addListener (this);
}

void TubenwerkSarvaneAudioProcessorEditor::buildMicrophoneControls()
{
    auto& left = place (micSlider1_, *this, "micSlider1_", {});
    left.setX (parameter (param::mixAxis1));
    left.setY (parameter (param::micDistance1));
    updateMicSlider (micMenu1_->getSelectedId(), micAngleButton1_->getToggleState(), leftSide);
    left.addListener (this);

    auto& right = place (micSlider2_, *this, "micSlider2_", {});
    right.setX (parameter (param::mixAxis2));
    right.setY (parameter (param::micDistance2));
    updateMicSlider (micMenu2_->getSelectedId(), micAngleButton2_->getToggleState(), rightSide);
    right.addListener (this);

    // The bottom bar covers the lower edge of the microphone pictures.
    outputContainer_->toFront (false);
    applyMicSliderVisibility();

    place (aboutShowButton_, *outputContainer_, "aboutShowButton_", { 10, 10, 80, 10 });
    aboutShowButton_->addListener (this);
}

void TubenwerkSarvaneAudioProcessorEditor::buildOverlays()
{
    const auto presetFolder = sarvane::preset::userPresetFolder();

    aboutContainer_ = std::make_unique<OstrelSplashScreen>();
    aboutContainer_->setName ("aboutContainer_");
    aboutContainer_->setBounds (95, 60, 460, 381);
    addChildComponent (*aboutContainer_);

    savePresetBrowser_ = std::make_unique<OstrelSarvanePresetBrowser> ("savePresetBrowser_", "Save Preset", presetFolder, &processor, presetMenu_.get());
    savePresetBrowser_->setBounds (50, 50, 550, 400);
    addChildComponent (*savePresetBrowser_);

    overwritePresetComponent_ = std::make_unique<OstrelSarvaneOverwriteComponent> ("overwritePresetComponent_", &processor, presetMenu_.get());
    overwritePresetComponent_->setBounds (82, 150, 486, 200);
    addChildComponent (*overwritePresetComponent_);

    irBrowser_ = std::make_unique<OstrelSarvaneIrBrowser> ("irBrowser_", "Load Impulse Response", &processor, irMenu_.get());
    irBrowser_->setBounds (50, 50, 550, 400);
    addChildComponent (*irBrowser_);

    alert_ = std::make_unique<OstrelAlertComponent> ("alert_");
    alert_->setBounds (82, 150, 486, 200);
    addChildComponent (*alert_);
}

//==================================================================================================
void TubenwerkSarvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds(), { 0, 0, background.getWidth(), background.getHeight() });
}

void TubenwerkSarvaneAudioProcessorEditor::updateMicSlider (int micType, bool angled, int side)
{
    if (micType < 1 || micType > sarvane::artwork::microphoneTypes)
        return;
    const bool left = side == leftSide;
    auto& slider = left ? *micSlider1_ : *micSlider2_;
    const auto strip = sarvane::artwork::microphoneStrip (left ? sarvane::artwork::Side::left : sarvane::artwork::Side::right, micType, angled);
    const auto& art = sarvane::artwork::microphone (strip);
    const auto& g = micGeometry[left ? 1 : 0][static_cast<size_t> (micType - 1)][angled ? 1 : 0];

    slider.setFilmstrip (image (strip), left);
    slider.setBounds (g.x, g.y, g.w, g.h);
    slider.setHandleSize (art.handleWidth, art.handleHeight);
    slider.setTravel (micTravelX, micTravelY, 0, 0);
    (left ? micStrip1 : micStrip2) = strip;
}

void TubenwerkSarvaneAudioProcessorEditor::applyMonoStereoLayout (float cabIrType)
{
    const bool stereo = cabIrType > 0.0f;
    cabMicMonoSliderBG_->setVisible (!stereo);
    micVolPanLeftBG_->setVisible (stereo);
    micVolPanRightBG_->setVisible (stereo);
}

void TubenwerkSarvaneAudioProcessorEditor::applyMicSliderVisibility()
{
    micSlider1_->setVisible (parameter (param::cabOn1) > 0.0f);
    micSlider2_->setVisible (parameter (param::cabOn2) > 0.0f);
    applyMonoStereoLayout (parameter (param::cabIrType));
}

//==================================================================================================
void TubenwerkSarvaneAudioProcessorEditor::send (int index, float value) { processor.setParameterNotifyingHost (index, value); }

void TubenwerkSarvaneAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    const float state = button->getToggleState() ? 1.0f : 0.0f;
    const std::array<std::pair<juce::Button*, int>, 13> toggles = { {
        { bypassButton_.get(), param::bypass },
        { gateOnSwitch_.get(), param::gateOn },
        { hiqButton_.get(), param::hiq },
        { ampOnSwitch_.get(), param::ampOn },
        { fxOnSwitch_.get(), param::fxOn },
        { fxSyncButton_.get(), param::fxSync },
        { cabOnButton1_.get(), param::cabOn1 },
        { cabOnButton2_.get(), param::cabOn2 },
        { micPhaseButton1_.get(), param::micPhase1 },
        { micPhaseButton2_.get(), param::micPhase2 },
        { limiterButton_.get(), param::limiterOn },
        { autoResamplerButton_.get(), param::autoResample },
        { monoStereoButton_.get(), param::cabIrType },
    } };
    for (const auto& [toggle, index] : toggles)
    {
        if (toggle != button)
            continue;
        send (index, state);
        if (button == monoStereoButton_.get())
            processor.uiRefreshFlags.raise (sarvane::UiRefreshFlags::refreshMonoStereo);
        return;
    }

    if (button == micAngleButton1_.get())
    {
        send (param::micAngle1, state);
        updateMicSlider (micMenu1_->getSelectedId(), state != 0.0f, leftSide);
    }
    else if (button == micAngleButton2_.get())
    {
        send (param::micAngle2, state);
        updateMicSlider (micMenu2_->getSelectedId(), state != 0.0f, rightSide);
    }
    else if (button == cabsetButton_.get())
    {
        processor.cabPanelShown = state != 0.0f;
        cabContainer_->setVisible (state != 0.0f);
    }
    else if (button == cabMenuDec1_.get() || button == cabMenuInc1_.get())
        stepMenu (*cabMenu1_, button == cabMenuInc1_.get(), param::cabType1);
    else if (button == cabMenuDec2_.get() || button == cabMenuInc2_.get())
        stepMenu (*cabMenu2_, button == cabMenuInc2_.get(), param::cabType2);
    else if (button == micMenuDec1_.get() || button == micMenuInc1_.get())
        stepMenu (*micMenu1_, button == micMenuInc1_.get(), param::micType1);
    else if (button == micMenuDec2_.get() || button == micMenuInc2_.get())
        stepMenu (*micMenu2_, button == micMenuInc2_.get(), param::micType2);
    else if (button == fileButton_.get())
        showMainMenu();
    else if (button == presetDecButton_.get() || button == presetIncButton_.get())
        stepPreset (button == presetIncButton_.get());
    else if (button == presetABButton_.get())
        switchChannel (state != 0.0f);
    else if (button == presetCopyButton_.get())
    {
        const bool channelB = processor.getActiveChannel() == 1;
        processor.copyChannel (channelB ? 1 : 0, channelB ? 0 : 1);
    }
    else if (button == irLoadButton_.get())
    {
        irBrowser_->skipFlag = &skipNextIrNameRefresh;
        irBrowser_->showPanel();
    }
    else if (button == irUnloadButton_.get())
        unloadIr();
    else if (button == irDecButton_.get() || button == irIncButton_.get())
        stepIr (button == irIncButton_.get());
    else if (button == aboutShowButton_.get())
    {
        aboutContainer_->versionLabel().setText (juce::String (sarvane::productVersion) + " (64bit)", juce::dontSendNotification);
        aboutContainer_->showPanel();
    }
}

void TubenwerkSarvaneAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    if (slider == micSlider1_.get() || slider == micSlider2_.get())
    {
        const bool left = slider == micSlider1_.get();
        const auto& mic = left ? *micSlider1_ : *micSlider2_;
        send (left ? param::mixAxis1 : param::mixAxis2, mic.getX());
        send (left ? param::micDistance1 : param::micDistance2, mic.getY());
        return;
    }
    const std::array<std::pair<juce::Slider*, int>, 21> sliders = { {
        { inputKnob_.get(), param::inputVol },
        { gateThrKnob_.get(), param::gateThr },
        { gateAttKnob_.get(), param::gateAtt },
        { gateDecKnob_.get(), param::gateDec },
        { ampGainKnob_.get(), param::ampGain },
        { ampLowKnob_.get(), param::ampLow },
        { ampMidKnob_.get(), param::ampMid },
        { ampHighKnob_.get(), param::ampHigh },
        { ampPresKnob_.get(), param::ampPresence },
        { ampMasterKnob_.get(), param::ampMaster },
        { ampTypeSwitch_.get(), param::ampType },
        { ampChannelSwitch_.get(), param::ampChannel },
        { fxSpeedKnob_.get(), param::fxSpeed },
        { fxDepthKnob_.get(), param::fxDepth },
        { fxReverbKnob_.get(), param::fxReverb },
        { monoPanning_.get(), param::micRatio },
        { micVol1_.get(), param::micVol1 },
        { micPan1_.get(), param::micPan1 },
        { micVol2_.get(), param::micVol2 },
        { micPan2_.get(), param::micPan2 },
        { outputKnob_.get(), param::outputVol },
    } };
    for (const auto& [control, index] : sliders)
        if (control == slider)
            send (index, static_cast<float> (slider->getValue()));
}

void TubenwerkSarvaneAudioProcessorEditor::labelTextChanged (juce::Label* label)
{
    if (label == presetMenu_.get())
    {
        loadChosenPreset();
        using Flags = sarvane::UiRefreshFlags;
        processor.uiRefreshFlags.raise (Flags::refreshCab1 | Flags::refreshCab2 | Flags::refreshMonoStereo | Flags::refreshMic1 | Flags::refreshMic2 | Flags::refreshPresetName | Flags::refreshAll);
        processor.updateHostDisplay();
    }
    else if (label == irMenu_.get())
        acceptIr (irMenu_->selectedPath());
}

void TubenwerkSarvaneAudioProcessorEditor::comboBoxChanged (ComboBoxCustom* comboBox)
{
    if (comboBox == inChannelMenu_.get())
        processor.setParameter (param::inChannel, valueOf (*comboBox));
    else if (comboBox == micMenu1_.get())
    {
        updateMicSlider (comboBox->getSelectedId(), micAngleButton1_->getToggleState(), leftSide);
        send (param::micType1, valueOf (*comboBox));
    }
    else if (comboBox == micMenu2_.get())
    {
        updateMicSlider (comboBox->getSelectedId(), micAngleButton2_->getToggleState(), rightSide);
        send (param::micType2, valueOf (*comboBox));
    }
    else if (comboBox == cabMenu1_.get())
        send (param::cabType1, valueOf (*comboBox));
    else if (comboBox == cabMenu2_.get())
        send (param::cabType2, valueOf (*comboBox));
}

float TubenwerkSarvaneAudioProcessorEditor::valueOf (const ComboBoxCustom& box)
{
    const int items = box.getNumItems();
    return items > 1 ? static_cast<float> (box.getSelectedItemIndex()) / static_cast<float> (items - 1) : 0.0f;
}

void TubenwerkSarvaneAudioProcessorEditor::stepMenu (ComboBoxCustom& box, bool forward, int index)
{
    const int items = box.getNumItems();
    const int id = box.getSelectedId();
    const int nextId = forward ? (id >= items ? 1 : id + 1) : (id <= 1 ? items : id - 1);
    box.setSelectedId (nextId, juce::dontSendNotification);
    send (index, valueOf (box));
}

void TubenwerkSarvaneAudioProcessorEditor::loadChosenPreset()
{
    auto& store = processor.programs();
    store.setCurrentPresetName (presetMenu_->selectedName());
    const auto name = store.currentPresetName();
    if (presetMenu_->loadPreset (processor, name) == newerVersionStatus)
    {
        alert_->setMessage (quoted (name) + "\nwas made using a newer version of " + productName + ".\nTo use this preset correctly, please install the newest version from: " + downloadsAddress);
        alert_->showAlert (OstrelAlertComponent::Buttons::ok, OstrelAlertComponent::Icon::warning);
    }
}

void TubenwerkSarvaneAudioProcessorEditor::stepPreset (bool forward)
{
    if (forward)
        presetMenu_->selectNext();
    else
        presetMenu_->selectPrevious();
    loadChosenPreset();
    processor.uiRefreshFlags.raise (sarvane::UiRefreshFlags::refreshPresetName | sarvane::UiRefreshFlags::refreshAll);
    processor.updateHostDisplay();
}

void TubenwerkSarvaneAudioProcessorEditor::switchChannel (bool channelB)
{
    // The processor re-sends every value of the newly active channel to the chain and the host, in
    // index order.
    processor.setActiveChannel (channelB ? 1 : 0);
    presetMenu_->setCurrentName (processor.programs().presetNameOfChannel (channelB ? 1 : 0));
    presetCopyButton_->setImage (image (channelB ? Id::copyBToA : Id::copyAToB));
    irMenu_->showIrPath (processor.programs().irPathOfChannel (channelB ? 1 : 0));
    processor.uiRefreshFlags.raise (sarvane::UiRefreshFlags::refreshPresetName | sarvane::UiRefreshFlags::refreshAll);
    processor.updateHostDisplay();
}

bool TubenwerkSarvaneAudioProcessorEditor::acceptIr (const juce::String& path)
{
    const bool fits = sarvane::preset::irPathFits (path);
    if (!fits || !irBrowser_->checkWavFile (path))
    {
        alert_->setMessage (fits ? unrecognisedMessage : tooLongMessage);
        alert_->showAlert (OstrelAlertComponent::Buttons::ok, OstrelAlertComponent::Icon::warning);
        // The menu may already show the refused file (a choice or a step): it goes back to the
        // response in use.
        irMenu_->showIrPath (processor.programs().currentIrPath());
        return false;
    }
    processor.programs().setCurrentIrPath (path);
    skipNextIrNameRefresh = true;
    processor.uiRefreshFlags.raise (sarvane::UiRefreshFlags::refreshAll | sarvane::UiRefreshFlags::refreshIrName);
    return true;
}

void TubenwerkSarvaneAudioProcessorEditor::stepIr (bool forward)
{
    if (irMenu_->selectedPath().isEmpty())
        return;
    if (forward)
        irMenu_->selectNext();
    else
        irMenu_->selectPrevious();
    acceptIr (irMenu_->selectedPath());
}

void TubenwerkSarvaneAudioProcessorEditor::unloadIr()
{
    if (processor.programs().currentIrPath().isEmpty())
        return;
    processor.programs().setCurrentIrPath ({});
    irMenu_->showIrPath ({});
    skipNextIrNameRefresh = true;
    processor.uiRefreshFlags.raise (sarvane::UiRefreshFlags::refreshAll | sarvane::UiRefreshFlags::refreshIrName);
}

void TubenwerkSarvaneAudioProcessorEditor::showMainMenu()
{
    juce::PopupMenu menu;
    menu.addItem (savePresetItem, "Save Preset");
    menu.addItem (savePresetAsItem, "Save Preset As...");
    menu.addSeparator();
    menu.addItem (userManualItem, "User Manual");
    menu.addSeparator();
    menu.addItem (websiteItem, "Ostrel Website");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (fileButton_.get()),
                        [safeThis = juce::Component::SafePointer<TubenwerkSarvaneAudioProcessorEditor> (this)] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->handleMainMenuResult (result);
                        });
}

void TubenwerkSarvaneAudioProcessorEditor::ensurePresetFolder()
{
    const auto folder = sarvane::preset::userPresetFolder();
    if (!folder.isDirectory())
        (void)folder.createDirectory();
}

juce::File TubenwerkSarvaneAudioProcessorEditor::userManualFile()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Ostrel")
        .getChildFile ("User Manuals")
        .getChildFile ("TubenwerkSarvane Manual.pdf");
}

void TubenwerkSarvaneAudioProcessorEditor::handleMainMenuResult (int result)
{
    switch (result)
    {
        case savePresetItem:
        {
            const auto name = processor.programs().currentPresetName();
            const auto target = presetMenu_->presetFile (name);
            if (target.has_value() && target->existsAsFile())
            {
                overwritePresetComponent_->targetPath = target->getFullPathName();
                overwritePresetComponent_->setMessage (overwriteQuestion + quoted (name));
                overwritePresetComponent_->showAlert (OstrelAlertComponent::Buttons::okAndCancel, OstrelAlertComponent::Icon::warning);
                break;
            }
            ensurePresetFolder();
            savePresetBrowser_->showPanel();
            break;
        }
        case savePresetAsItem:
            ensurePresetFolder();
            savePresetBrowser_->showPanel();
            break;
        case userManualItem:
        {
            const auto manual = userManualFile();
            if (manual.existsAsFile())
                (void)manual.startAsProcess();
            else
            {
                alert_->setMessage ("User manual on: " + quoted (manual.getFullPathName()) + " not available.");
                alert_->showAlert (OstrelAlertComponent::Buttons::ok, OstrelAlertComponent::Icon::sad);
            }
            break;
        }
        case websiteItem:
            (void)juce::URL (websiteAddress).launchInDefaultBrowser();
            break;
        default:
            break;
    }
}

void TubenwerkSarvaneAudioProcessorEditor::timerCallback()
{
    inputMeter_->setLevel (processor.getInputMeterLevel());
    outputClipLed_->setLevel (processor.getOutputClipLevel());

    // Every flag raised up to now, in one step: one raised meanwhile waits for the next tick.
    if (const auto raised = processor.uiRefreshFlags.take(); raised != 0)
        refreshAll (raised);

    if (presetNameRefreshPending)
    {
        if (presetNameRefreshCount >= 3)
            presetNameRefreshPending = false;
        else
        {
            presetMenu_->setCurrentName (processor.programs().currentPresetName());
            presetMenu_->checkModified (processor);
            ++presetNameRefreshCount;
        }
    }
}

void TubenwerkSarvaneAudioProcessorEditor::refreshAll (std::uint32_t raised)
{
    using Flags = sarvane::UiRefreshFlags;
    const auto asked = [raised] (std::uint32_t flag)
    { return (raised & flag) != 0; };
    auto combo = [this] (ComboBoxCustom& box, int index)
    { box.setSelectedItemIndex (comboIndexForValue (parameter (index), box.getNumItems()), juce::dontSendNotification); };
    auto slider = [this] (juce::Slider& control, int index)
    { control.setValue (parameter (index), juce::dontSendNotification); };
    auto button = [this] (juce::Button& control, int index)
    { control.setToggleState (switchIsOn (index), juce::dontSendNotification); };

    combo (*inChannelMenu_, param::inChannel);
    slider (*inputKnob_, param::inputVol);
    button (*gateOnSwitch_, param::gateOn);
    slider (*gateThrKnob_, param::gateThr);
    slider (*gateAttKnob_, param::gateAtt);
    slider (*gateDecKnob_, param::gateDec);

    cabsetButton_->setToggleState (processor.cabPanelShown.load(), juce::dontSendNotification);
    button (*hiqButton_, param::hiq);
    button (*bypassButton_, param::bypass);
    button (*ampOnSwitch_, param::ampOn);
    ampTypeSwitch_->showParameter (parameter (param::ampType));
    ampChannelSwitch_->showParameter (parameter (param::ampChannel));
    slider (*ampGainKnob_, param::ampGain);
    slider (*ampLowKnob_, param::ampLow);
    slider (*ampMidKnob_, param::ampMid);
    slider (*ampHighKnob_, param::ampHigh);
    slider (*ampPresKnob_, param::ampPresence);
    slider (*ampMasterKnob_, param::ampMaster);
    button (*fxOnSwitch_, param::fxOn);
    button (*fxSyncButton_, param::fxSync);

    fxSpeedKnob_->setPopupDisplayEnabled (fxSyncButton_->getToggleState(), false, this);
    slider (*fxSpeedKnob_, param::fxSpeed);
    slider (*fxDepthKnob_, param::fxDepth);
    slider (*fxReverbKnob_, param::fxReverb);

    button (*monoStereoButton_, param::cabIrType);
    if (asked (Flags::refreshMonoStereo))
        applyMonoStereoLayout (parameter (param::cabIrType));

    button (*cabOnButton1_, param::cabOn1);
    combo (*cabMenu1_, param::cabType1);
    if (asked (Flags::refreshCab1))
        micSlider1_->setVisible (parameter (param::cabOn1) > 0.0f);
    button (*cabOnButton2_, param::cabOn2);
    combo (*cabMenu2_, param::cabType2);
    if (asked (Flags::refreshCab2))
        micSlider2_->setVisible (parameter (param::cabOn2) > 0.0f);

    combo (*micMenu1_, param::micType1);
    button (*micAngleButton1_, param::micAngle1);
    if (asked (Flags::refreshMic1))
        updateMicSlider (micMenu1_->getSelectedId(), micAngleButton1_->getToggleState(), leftSide);
    combo (*micMenu2_, param::micType2);
    button (*micAngleButton2_, param::micAngle2);
    if (asked (Flags::refreshMic2))
        updateMicSlider (micMenu2_->getSelectedId(), micAngleButton2_->getToggleState(), rightSide);

    button (*micPhaseButton1_, param::micPhase1);
    button (*micPhaseButton2_, param::micPhase2);
    slider (*monoPanning_, param::micRatio);
    slider (*micVol1_, param::micVol1);
    slider (*micPan1_, param::micPan1);
    slider (*micVol2_, param::micVol2);
    slider (*micPan2_, param::micPan2);

    micSlider1_->setX (parameter (param::mixAxis1));
    micSlider1_->setY (parameter (param::micDistance1));
    micSlider2_->setX (parameter (param::mixAxis2));
    micSlider2_->setY (parameter (param::micDistance2));

    button (*limiterButton_, param::limiterOn);
    slider (*outputKnob_, param::outputVol);

    if (asked (Flags::refreshChannel))
    {
        const bool channelB = processor.getActiveChannel() == 1;
        presetABButton_->setToggleState (channelB, juce::dontSendNotification);
        presetCopyButton_->setImage (image (channelB ? Id::copyBToA : Id::copyAToB));
    }

    button (*autoResamplerButton_, param::autoResample);

    if (asked (Flags::refreshIrName))
    {
        if (!std::exchange (skipNextIrNameRefresh, false))
            irMenu_->showIrPath (processor.programs().currentIrPath());
    }

    if (asked (Flags::refreshPresetName))
    {
        presetNameRefreshPending = true;
        presetNameRefreshCount = 0;
    }
    else
        presetMenu_->markModified();

    cabContainer_->setVisible (processor.cabPanelShown.load());
}
