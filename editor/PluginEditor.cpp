/*
 * The plug-in window: a fixed panel of pictures, scaled as a whole to the window, holding the top
 * bar, the cabinet panel, the bottom bar and hidden overlays for the about panel, the browsers,
 * the overwrite question and alerts. Changes to parameter controls go to the processor through the
 * controls table, and afterSending then updates the microphone pictures; other buttons run entries
 * of buttonActions. A timer polls the processor: it follows a restored scale, saves the default
 * scale after a delay, prepares artwork for the density painted, feeds the meters and applies the
 * refresh flags the processor raised. resized does nothing until the constructor sets built.
 */
#include "PluginEditor.h"

#include <plugin/Version.h>
#include <presets/PresetFiles.h>

#include <algorithm>

using sarvane::artwork::Id;
namespace param = sarvane::param;
namespace window = sarvane::window;
using Flags = sarvane::UiRefreshFlags;
using window::CabinetPanel;

namespace
{
/** The window's frame, set before any child is added: its look, its size at scale 1, the sizes
    it may take (the panel's aspect ratio, 100 … 200 %) by the host or the corner; returns the
    panel's picture. */
sarvane::ArtworkImage openWindow (juce::AudioProcessorEditor& editor, juce::LookAndFeel& look, const sarvane::ArtworkCache::Lease& artwork)
{
    namespace scaling = window::scaling;
    // Runs from the initializer of background, before the bars and controls are constructed.
    editor.setLookAndFeel (&look);
    sarvane::ArtworkImage background (artwork, Id::background);
    editor.setSize (scaling::panelWidth, scaling::panelHeight);
    editor.setResizeLimits (scaling::widthAt (sarvane::preset::minimumWindowScale), scaling::heightAt (sarvane::preset::minimumWindowScale),
                            scaling::widthAt (sarvane::preset::maximumWindowScale), scaling::heightAt (sarvane::preset::maximumWindowScale));
    // A fixed ratio keeps corner drags on the panel's proportions; the constrainer may be absent.
    if (auto* constrainer = editor.getConstrainer())
        constrainer->setFixedAspectRatio (static_cast<double> (scaling::panelWidth) / scaling::panelHeight);
    editor.setResizable (true, true);
    return background;
}

/** Counts a pending action's ticks down: true on the tick it comes due, false before and after. */
bool comesDue (int& ticksLeft) noexcept
{
    // Zero or below means nothing is pending. A counter at 3 answers false, false, then true on
    // the third call, and false after that.
    if (ticksLeft <= 0)
        return false;
    --ticksLeft;
    return ticksLeft == 0;
}
} // namespace

TubenwerkSarvaneAudioProcessorEditor::TubenwerkSarvaneAudioProcessorEditor (TubenwerkSarvaneAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , processor (p)
    , artworkCache (sarvane::ArtworkCache::acquire())
    , tooltipWindow (this)
    , background (openWindow (*this, lookAndFeel, artworkCache))
    , topBar (panel, artworkCache, selectorFont)
    , cabinet (panel, artworkCache)
    , bottomBar (panel, artworkCache, selectorFont)
    , controls (
          processor, artworkCache,
          [this] (window::Area area) -> juce::Component&
          {
              // Gives the controls table the parent for each area; any area other than the window
              // and the two bars belongs to the cabinet panel.
              switch (area)
              {
                  case window::Area::window:
                      return panel;
                  case window::Area::topBar:
                      return topBar.area();
                  case window::Area::bottomBar:
                      return bottomBar.area();
                  default:
                      return cabinet.area (area);
              }
          },
          *this, *this, *this)
    , savePresetBrowser ("savePresetBrowser", "Save Preset", sarvane::preset::userPresetFolder(), &processor, &topBar.presetMenu())
    , overwriteQuestion ("overwritePresetComponent", &processor, &topBar.presetMenu())
    , irBrowser ("irBrowser", "Load Impulse Response", &processor, &bottomBar.irMenu())
    , irActions (processor, bottomBar.irMenu(), irBrowser, alert)
    , presetActions (processor, topBar.presetMenu(), { alert, savePresetBrowser, overwriteQuestion },
                     [this] (int channel)
                     {
                         // Called by the preset actions when the channel changes, so the top bar
                         // and the IR actions follow it.
                         topBar.showChannel (channel == 1);
                         irActions.showChannel (channel);
                     })
{
    // Index 0 puts the panel behind anything the editor adds later.
    addAndMakeVisible (panel, 0);
    // The cast picks the Label::Listener base among the editor's listener bases.
    topBar.presetMenu().addListener (static_cast<juce::Label::Listener*> (this));
    bottomBar.irMenu().addListener (static_cast<juce::Label::Listener*> (this));
    topBar.cabinetPanelButton().setToggleState (processor.cabPanelShown.load(), juce::dontSendNotification);

    cabinet.placeMicrophones (panel, *this);
    // Each microphone takes its position from its parameters before its picture is chosen.
    for (const int side : { CabinetPanel::leftSide, CabinetPanel::rightSide })
    {
        auto& mic = cabinet.microphone (side);
        mic.setX (parameter (side == CabinetPanel::leftSide ? param::mixAxis1 : param::mixAxis2));
        mic.setY (parameter (side == CabinetPanel::leftSide ? param::micDistance1 : param::micDistance2));
        showMicrophone (side);
    }
    // The bottom bar covers the lower edge of the microphone pictures.
    bottomBar.area().toFront (false);
    showMicrophonesOfCabinets();
    bottomBar.placeAboutButton();

    // The overlay bounds are in panel coordinates, so they scale with the panel's transform.
    aboutPanel.setName ("aboutContainer");
    aboutPanel.setBounds (95, 60, 460, 381);
    savePresetBrowser.setBounds (50, 50, 550, 400);
    overwriteQuestion.setBounds (82, 150, 486, 200);
    irBrowser.setBounds (50, 50, 550, 400);
    alert.setBounds (82, 150, 486, 200);
    // Added without being made visible; each overlay is shown by its own code.
    for (juce::Component* overlay : std::initializer_list<juce::Component*>{ &aboutPanel, &savePresetBrowser, &overwriteQuestion, &irBrowser, &alert })
        panel.addChildComponent (overlay);

    auto& top = topBar;
    // Each entry pairs a button that is not a parameter control with its action; buttonClicked
    // searches this list only after the controls table has declined the button.
    buttonActions = {
        { &top.mainMenuButton(), [this]
          { presetActions.showMainMenu (topBar.mainMenuButton(), { scale, [this] (float chosen)
                                                                   { setWindowScale (chosen); } }); } },
        { &top.previousPresetButton(), [this]
          { presetActions.step (false); } },
        { &top.nextPresetButton(), [this]
          { presetActions.step (true); } },
        { &top.channelButton(), [this]
          { presetActions.switchChannel (topBar.channelButton().getToggleState()); } },
        { &top.copyButton(), [this]
          { presetActions.copyChannel(); } },
        { &top.cabinetPanelButton(),
          [this]
          {
              const bool shown = topBar.cabinetPanelButton().getToggleState();
              // Kept in the processor, where refreshAll and a later window read it.
              processor.cabPanelShown = shown;
              cabinet.area (window::Area::cabinetPanel).setVisible (shown);
          } },
        { &bottomBar.loadButton(), [this]
          { irActions.openBrowser(); } },
        { &bottomBar.unloadButton(), [this]
          { irActions.unload(); } },
        { &bottomBar.previousButton(), [this]
          { irActions.step (false); } },
        { &bottomBar.nextButton(), [this]
          { irActions.step (true); } },
        { &bottomBar.aboutButton(),
          [this]
          {
              // The version text is set every time the panel opens.
              aboutPanel.versionLabel().setText (juce::String (sarvane::productVersion) + " (64bit)", juce::dontSendNotification);
              aboutPanel.showPanel();
          } },
    };
    for (auto& [button, action] : buttonActions)
        button->addListener (this);

    // From here on resized acts; the setSize calls before this point found it returning early.
    built = true;
    const float stored = processor.windowScale.load();
    // A stored scale of 0 or below means none is stored, so the saved default is used.
    followScale (stored > 0.0f ? stored : sarvane::preset::readDefaultWindowScale());
    // The density the first frame draws at, as far as the window knows it (the host's content
    // scale and the screen's come later and are seen by the timer).
    if (const int density = sarvane::ArtworkImage::densityOf (scale); density > 100 && artworkCache != nullptr)
    {
        artworkCache->holdDensity (density);
        prepareArtwork (density);
    }

    // Raises these refresh flags so that the first tick fills every control from the processor.
    processor.uiRefreshFlags.raise (Flags::refreshAll | Flags::refreshChannel | Flags::refreshCab1 | Flags::refreshCab2 | Flags::refreshMonoStereo | Flags::refreshMic1 | Flags::refreshMic2 | Flags::refreshPresetName);
    startTimer (timerIntervalMs);
}

TubenwerkSarvaneAudioProcessorEditor::~TubenwerkSarvaneAudioProcessorEditor()
{
    // The timer stops first so no tick runs during teardown; a default scale still pending is
    // written now rather than lost.
    stopTimer();
    saveDefaultScale();
    // The editor's own look-and-feel is a member, so it is detached before that member is
    // destroyed.
    setLookAndFeel (nullptr);
}

TubenwerkSarvaneAudioProcessor::EditorFactory TubenwerkSarvaneAudioProcessorEditor::factory()
{
    return [] (TubenwerkSarvaneAudioProcessor& p)
    { return new TubenwerkSarvaneAudioProcessorEditor (p); };
}

void TubenwerkSarvaneAudioProcessorEditor::WindowLook::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    // The corner grip is drawn only while it is hovered or dragged.
    if (isMouseOver || isMouseDragging)
        juce::LookAndFeel_V3::drawCornerResizer (g, w, h, isMouseOver, isMouseDragging);
}

TubenwerkSarvaneAudioProcessorEditor::Panel::Panel (const sarvane::ArtworkImage& pictureToDraw)
    : picture (pictureToDraw)
{
    setName ("panel");
    // The panel always keeps its size at scale 1; resized scales it through a transform.
    setBounds (0, 0, width, height);
}

void TubenwerkSarvaneAudioProcessorEditor::Panel::paint (juce::Graphics& g)
{
    // Records the density the host really paints at; the timer compares it with the one it saw
    // last.
    paintedDensity = sarvane::ArtworkImage::densityOf (g.getInternalContext().getPhysicalPixelScaleFactor());
    picture.draw (g, getLocalBounds(), { 0, 0, picture.getWidth(), picture.getHeight() });
}

void TubenwerkSarvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Seen only where a host gives the window another aspect ratio than the panel's.
    g.fillAll (juce::Colours::black);
}

//==================================================================================================
void TubenwerkSarvaneAudioProcessorEditor::resized()
{
    if (!built)
        return;
    namespace scaling = window::scaling;
    const float fitted = scaling::scaleForSize (getWidth(), getHeight());
    // A size of another aspect ratio (a host that sets one without asking) shows the panel
    // whole, in the middle, on whole pixels.
    const int left = std::max (0, (getWidth() - scaling::widthAt (fitted)) / 2);
    const int top = std::max (0, (getHeight() - scaling::heightAt (fitted)) / 2);
    // Scaling before translating keeps the children at their scale-1 coordinates inside the panel.
    panel.setTransform (juce::AffineTransform::scale (fitted).translated (static_cast<float> (left), static_cast<float> (top)));
    // An unchanged scale stops here, so no default save is scheduled.
    if (fitted == scale)
        return;
    scale = fitted;
    // Stored in the processor so that its saved state and a reopened window carry the scale.
    processor.windowScale = fitted;
    // Only a size chosen by the user or the host starts the countdown to saving the default; a
    // scale followed from stored state does not.
    if (!following)
        defaultTicksLeft = defaultScaleTicks;
}

void TubenwerkSarvaneAudioProcessorEditor::setWindowScale (float newScale)
{
    namespace scaling = window::scaling;
    // resized does the rest once the size changes.
    setSize (scaling::widthAt (newScale), scaling::heightAt (newScale));
}

void TubenwerkSarvaneAudioProcessorEditor::followScale (float newScale)
{
    namespace scaling = window::scaling;
    // following is true only for this call, and ScopedValueSetter restores it on every exit path.
    const juce::ScopedValueSetter<bool> notChosen (following, true);
    setSize (scaling::widthAt (newScale), scaling::heightAt (newScale));
    // When the size is unchanged, setSize makes no resized call, yet the transform must still be
    // applied.
    resized(); // the size may be the one the window has
}

void TubenwerkSarvaneAudioProcessorEditor::prepareArtwork (int density)
{
    // Drawing the panel once off screen at that density has every picture it shows fetched, and
    // resampled where it must be, before the window paints.
    (void)panel.createComponentSnapshot (panel.getLocalBounds(), true, static_cast<float> (density) / 100.0f);
}

void TubenwerkSarvaneAudioProcessorEditor::saveDefaultScale()
{
    // With nothing pending nothing is written; clearing the counter first keeps a later tick or
    // the destructor from writing the same value again.
    if (defaultTicksLeft <= 0)
        return;
    defaultTicksLeft = 0;
    (void)sarvane::preset::writeDefaultWindowScale (scale);
}

//==================================================================================================
void TubenwerkSarvaneAudioProcessorEditor::showMicrophone (int side)
{
    const bool left = side == CabinetPanel::leftSide;
    // A control that is missing or of another kind leaves the picture as it is.
    const auto* menu = dynamic_cast<ComboBoxCustom*> (controls.control (left ? param::micType1 : param::micType2, window::ControlKind::menu));
    const auto* angle = dynamic_cast<juce::Button*> (controls.control (left ? param::micAngle1 : param::micAngle2, window::ControlKind::toggle));
    if (menu != nullptr && angle != nullptr)
        cabinet.showMicrophone (menu->getSelectedId(), angle->getToggleState(), side);
}

void TubenwerkSarvaneAudioProcessorEditor::showMicrophonesOfCabinets()
{
    cabinet.microphone (CabinetPanel::leftSide).setVisible (parameter (param::cabOn1) > 0.0f);
    cabinet.microphone (CabinetPanel::rightSide).setVisible (parameter (param::cabOn2) > 0.0f);
    cabinet.showMonoStereo (parameter (param::cabIrType));
}

void TubenwerkSarvaneAudioProcessorEditor::afterSending (int index)
{
    // Microphone type and angle redraw that microphone at once; an IR type change is handed to the
    // next timer tick through a flag.
    if (index == param::micType1 || index == param::micAngle1)
        showMicrophone (CabinetPanel::leftSide);
    else if (index == param::micType2 || index == param::micAngle2)
        showMicrophone (CabinetPanel::rightSide);
    else if (index == param::cabIrType)
        processor.uiRefreshFlags.raise (Flags::refreshMonoStereo);
}

void TubenwerkSarvaneAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // Parameter buttons are fully handled here; only other buttons reach buttonActions.
    if (const auto* binding = controls.find (button))
    {
        controls.send (*binding);
        afterSending (binding->row.parameter);
        return;
    }
    for (const auto& [actionButton, action] : buttonActions)
        if (actionButton == button)
            action();
}

void TubenwerkSarvaneAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    // A microphone slider carries two parameters, its x and y, so it is matched before the
    // controls table.
    for (const int side : { CabinetPanel::leftSide, CabinetPanel::rightSide })
    {
        const auto& mic = cabinet.microphone (side);
        if (slider != &mic)
            continue;
        const bool left = side == CabinetPanel::leftSide;
        processor.setParameterNotifyingHost (left ? param::mixAxis1 : param::mixAxis2, mic.getX());
        processor.setParameterNotifyingHost (left ? param::micDistance1 : param::micDistance2, mic.getY());
        return;
    }
    if (const auto* binding = controls.find (slider))
        controls.send (*binding);
}

void TubenwerkSarvaneAudioProcessorEditor::comboBoxChanged (ComboBoxCustom* comboBox)
{
    if (const auto* binding = controls.find (comboBox))
    {
        controls.send (*binding);
        afterSending (binding->row.parameter);
    }
}

void TubenwerkSarvaneAudioProcessorEditor::labelTextChanged (juce::Label* label)
{
    // The preset label's text changes when a choice in its popup notifies listeners; the IR
    // label's new path is handed to the IR actions.
    if (label == &topBar.presetMenu())
        presetActions.chosenInMenu();
    else if (label == &bottomBar.irMenu())
        irActions.accept (bottomBar.irMenu().selectedPath());
}

//==================================================================================================
void TubenwerkSarvaneAudioProcessorEditor::timerCallback()
{
    // A host state restored while the window is open brings its own scale.
    if (const float stored = processor.windowScale.load(); stored > 0.0f && stored != scale)
        followScale (stored);
    // When the delay runs out the counter is set back to 1, because saveDefaultScale writes only
    // while it is above 0; it then clears the counter.
    if (comesDue (defaultTicksLeft))
    {
        defaultTicksLeft = 1;
        saveDefaultScale();
    }
    // Once the density the panel is painted at has stayed, the artwork is made for it.
    if (panel.paintedDensity != densitySeen)
    {
        // A change restarts the wait, so artwork is prepared only for a density that stays
        // unchanged for densityTicks ticks.
        densitySeen = panel.paintedDensity;
        densityTicksLeft = densityTicks;
    }
    else if (comesDue (densityTicksLeft) && densitySeen > 100 && densitySeen != 200 && artworkCache != nullptr && artworkCache->heldDensity() != densitySeen)
    {
        artworkCache->holdDensity (densitySeen);
        prepareArtwork (densitySeen);
        // Redraws with the prepared artwork.
        panel.repaint();
    }

    // The meters are polled on every tick, whatever the flags say.
    topBar.inputMeter().setLevel (processor.getInputMeterLevel());
    bottomBar.clipLamp().setLevel (processor.getOutputClipLevel());

    // Every flag raised up to now, in one step: one raised meanwhile waits for the next tick.
    if (const auto raised = processor.uiRefreshFlags.take(); raised != 0)
        refreshAll (raised);
    // Runs on every tick, after the flags have been applied.
    presetActions.tick();
}

void TubenwerkSarvaneAudioProcessorEditor::refreshAll (std::uint32_t raised)
{
    const auto asked = [raised] (std::uint32_t flag)
    { return (raised & flag) != 0; };

    // Every control is reloaded on any flag; the flags choose only the extra work below.
    controls.refreshAll();
    const bool panelShown = processor.cabPanelShown.load();
    // No notification, so its action does not run and nothing is written back to the processor.
    topBar.cabinetPanelButton().setToggleState (panelShown, juce::dontSendNotification);

    if (asked (Flags::refreshMonoStereo))
        cabinet.showMonoStereo (parameter (param::cabIrType));
    if (asked (Flags::refreshCab1))
        cabinet.microphone (CabinetPanel::leftSide).setVisible (parameter (param::cabOn1) > 0.0f);
    if (asked (Flags::refreshCab2))
        cabinet.microphone (CabinetPanel::rightSide).setVisible (parameter (param::cabOn2) > 0.0f);
    if (asked (Flags::refreshMic1))
        showMicrophone (CabinetPanel::leftSide);
    if (asked (Flags::refreshMic2))
        showMicrophone (CabinetPanel::rightSide);
    // Microphone positions are set on every refresh, whatever the flags.
    for (const int side : { CabinetPanel::leftSide, CabinetPanel::rightSide })
    {
        auto& mic = cabinet.microphone (side);
        mic.setX (parameter (side == CabinetPanel::leftSide ? param::mixAxis1 : param::mixAxis2));
        mic.setY (parameter (side == CabinetPanel::leftSide ? param::micDistance1 : param::micDistance2));
    }

    if (asked (Flags::refreshChannel))
        topBar.showChannel (processor.getActiveChannel() == 1);
    if (asked (Flags::refreshIrName))
        irActions.refreshName();
    // Always called, and told whether the preset name was asked for.
    presetActions.refresh (asked (Flags::refreshPresetName));

    // Visibility follows the processor's flag on every refresh.
    cabinet.area (window::Area::cabinetPanel).setVisible (panelShown);
}
