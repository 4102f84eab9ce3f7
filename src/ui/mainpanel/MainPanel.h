#pragma once

#include "AudioFrontEnd.h"
#include "ChainCommands.h"
#include "ControlValues.h"
#include "FileCommands.h"
#include "FileMenu.h"
#include "GuideSteps.h"
#include "HeaderMenus.h"
#include "HostScan.h"
#include "HostedPluginWindow.h"
#include "IdComboAttachment.h"
#include "InstrumentChoice.h"
#include "InstrumentMenu.h"
#include "LibraryCaption.h"
#include "LibraryMenu.h"
#include "ListeningOverlay.h"
#include "MainCardTabs.h"
#include "MenuCommands.h"
#include "MidiOutMenu.h"
#include "PanelCaptions.h"
#include "PanelButtons.h"
#include "PanelFace.h"
#include "PanelLayout.h"
#include "PanelMessage.h"
#include "PanelMenus.h"
#include "PanelModulation.h"
#include "PanelPainter.h"
#include "PanelPalette.h"
#include "PanelKeys.h"
#include "PanelPreferences.h"
#include "PanelSnapshot.h"
#include "PanelTimer.h"
#include "PanelViews.h"
#include "PlaceholderView.h"
#include "SectionMenu.h"
#include "StyleRhythmChoices.h"
#include "SideChainPanel.h"
#include "TimerRules.h"
#include "UpdateNotice.h"

#include <engine/engine.h>
#include <ui/shell/Shell.h>
#include <ui/notation/notation.h>
#include <ui/views/views.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// This header is also the folder's umbrella: it includes every public header of ui/mainpanel.

/** The editor's one child: every control, view and overlay of the interface on a 1,680-wide design canvas that
    the editor scales to its window. Rebuilt whole on every language and skin change, so it keeps no state of its
    own that the processor or the preferences do not hold. */
class MainPanel : public juce::Component,
                  public juce::DragAndDropContainer,
                  public juce::FileDragAndDropTarget,
                  private juce::Timer
{
public:
    using IdComboAttachment = ::IdComboAttachment;
    using HostScan = ::HostScan;

    /** [message thread] Builds the whole interface for the processor. */
    explicit MainPanel (ChordPlayerProcessor& processor);
    ~MainPanel() override;

    //==============================================================================
    /** A component that paints through a function. */
    class PaintedPanel : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override
        {
            if (painter)
                painter (g, getLocalBounds());
        }

        std::function<void (juce::Graphics&, juce::Rectangle<int>)> painter;
    };

    /** The header's skin button: a painter's palette. */
    class SkinButton : public juce::Button
    {
    public:
        SkinButton() : juce::Button ("skin") {}
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    /** The header's settings button (standalone program): a gear. */
    class GearButton : public juce::Button
    {
    public:
        GearButton() : juce::Button ("settings") {}
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    //==============================================================================
    /** Selects a tab of the main card (0..6) and shows its view and header controls. */
    void showView (int index);

    /** Applies the advanced mode and the folded cards, computes canvasHeight, lays out, then tells the editor. */
    void applyLayoutMode();

    /** The layout in force (the last one resized applied). */
    const panellayout::Layout& currentLayout() const noexcept { return layout; }

    /** What the skin picker's choices do: a skin is stored under "skin" and handed to the editor; a scale and a
        custom colour go to the editor as they are. */
    void skinChosen (int skinIndex);
    void scaleChosen (float scale);
    void editColour (int colourIndex, juce::Rectangle<int> anchor);

    /** Whether the panel is in a state that a rebuild for another editor's skin change must not interrupt: a
        hosted plug-in's window, the style editor or the modulation view is open. */
    bool isBusy() const;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==============================================================================
    // Members in construction order; the teardown relies on it (the look-and-feel before every child; the
    // attachments after the controls they bind, so they go first).
    std::function<void (int)> onLanguageChange;
    std::function<void (float)> onScaleChange;
    std::function<void()> onContentResized;

    juce::ToggleButton advancedToggle;
    bool advanced = false;
    int folded = 0;
    int canvasHeight = 860;
    int tabRowEnd = 0;

    ChordPlayerProcessor& processor;
    CPLookAndFeel lookAndFeel;
    juce::TextButton languageButton;

    juce::ComboBox keyCombo, modeCombo, timeSigCombo, melodyCombo;
    SearchableCombo chordSoundCombo, melodySoundCombo, bassSoundCombo, bassStyleCombo;
    SearchableCombo styleCombo;
    StepCombo voicingCombo, drumKitCombo, melRhythmCombo;
    SearchableCombo drumStyleCombo;
    juce::Label keyCaption, modeCaption, timeSigCaption, melodyCaption, chordSoundCaption, melodySoundCaption,
                bassSoundCaption, bassStyleCaption, styleCaption, voicingCaption, drumKitCaption, drumStyleCaption,
                melRhythmCaption, lengthCaption;
    juce::Slider velocitySlider, bassVelocitySlider, melodyVolumeSlider, reverbSlider, swingSlider, humanizeSlider,
                 humanizeVelSlider, drumComplexitySlider, drumVolumeSlider, melIntensitySlider, melComplexitySlider;
    juce::Label velocityCaption, bassVelocityCaption, melodyVolumeCaption, reverbCaption, swingCaption,
                humanizeCaption, humanizeVelCaption, drumComplexityCaption, drumVolumeCaption, melIntensityCaption,
                melComplexityCaption;
    juce::ToggleButton voiceLeadToggle, chordsOnToggle, underMelodyToggle, whiteChordsToggle, whiteChordsAddToggle,
                       drumsOnToggle, syncToggle, recordChordsToggle, recordBassToggle, recordMelodyToggle;

    PaintedPanel sideChainPanel;
    juce::TextButton sideChainButton;

    juce::TextButton synthHostButton, windowButton, libraryButton, previousButton, nextButton, savePresetButton,
                     saveAsNewButton, newMelodyButton;
    BarLockStrip barLockStrip { processor };

    const bool isStandalone;

    juce::TextButton fileButton, recordButton, midiOutButton, dawMenuButton;
    juce::Slider tempoSlider;
    juce::ToggleButton autoMelodyToggle;

    WebLink creditLink;
    WebLink updateLink;

    juce::TextButton helpButton, playButton, randomButton, clearButton, pauseButton, undoButton, redoButton,
                     semitoneDownButton, semitoneUpButton, doubleButton, halveButton;
    GearButton gearButton;
    SkinButton skinButton;
    SkinPicker skinPicker;
    std::function<void (int)> onSkinChange;
    std::function<void (int, juce::Rectangle<int>)> onSkinEdit;

    juce::TextButton instrumentButton, scoreModeButton, scoreExportButton;
    std::array<SectionButton, 3> sectionButtons;

    ModulateView modulateView { processor };
    HelpOverlay helpOverlay;
    AboutOverlay aboutOverlay;
    UpdateOverlay updateOverlay;
    StyleEditor styleEditor { processor };
    RhythmEditor rhythmEditor { processor };
    juce::String melRhythmSignature;
    juce::StringArray melRhythmFiles;
    QuickGuide quickGuide;
    juce::String styleSignature;
    juce::StringArray styleFiles;
    juce::TooltipWindow tooltipWindow { this, 500 };

    std::array<juce::TextButton, panellayout::numTabs> tabButtons;
    juce::Label keyHintLabel;
    PaletteView paletteView { processor };
    CircleView circleView { processor };
    CadenceView cadenceView { processor };
    OutsideView outsideView { processor };
    ResultView resultView;
    notation::ScoreView scoreView;
    ExploreView exploreView { processor };
    ProgressionView progressionView { processor };
    KeyboardView keyboardView;
    MidiDragButton midiDragButton;

    std::vector<std::unique_ptr<juce::ComboBoxParameterAttachment>> comboAttachments;
    std::vector<std::unique_ptr<IdComboAttachment>> idComboAttachments;
    std::vector<std::unique_ptr<juce::ButtonParameterAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;

    juce::Random random;
    /** The panel's one pending file dialog: each file command replaces (and so closes) the previous one. */
    std::unique_ptr<juce::FileChooser> fileChooser;
    PanelButtons buttons { *this };
    /** The hosted instrument: its menu, its window, the plug-in scan and the instrument button's caption. */
    InstrumentChoice instrumentChoice { *this };

    panellayout::Layout layout;
    juce::Rectangle<int> headerBox, mainCardBox, chainCardBox, soundCardBox, drumsCardBox, melodyCardBox,
                         keyboardCardBox;

    /** The computer keyboard and the shortcuts; then the tick body, which reads everything above. */
    PanelKeys panelKeys { isStandalone };
    PanelTimer panelTimer { *this };

    /** The file dialogs, then the numbered commands of the menus, the gear and the shortcuts. */
    FileCommands fileCommands { *this };
    MenuCommands menuCommands { *this };

    /** [message thread] Carries out a numbered command (see MenuCommands). */
    void handleMenuCommand (int commandId) { menuCommands.handle (commandId); }
    /** [message thread] The MIDI output menu, built anew. */
    juce::PopupMenu midiOutMenu() { return menuCommands.midiOutMenu(); }
    /** [message thread] Opens the score's save dialog: 1 PNG, 2 PDF, anything else MIDI. */
    void saveScore (int choice) { fileCommands.saveScore (choice); }
    /** Files and the side-chain into the song, and the progression library; they go before everything above. */
    AudioFrontEnd audioFrontEnd { *this };
    SideChainPanel sideChain { *this };
    LibraryMenu library { *this };

    /** Opens the section menu of button i (its right click). */
    void showSectionMenu (int section);
    /** Brings the section buttons in line after a section command. */
    void refreshSectionButtons();
    /** The edit step of the views that change the chain (the modulation view): copy out, edit, copy back, the
        selection brought into range, the panel repainted. */
    void applyEdit (const std::function<void (theory::Progression&)>& edit);
    /** Selects one slot alone (the modulation view's onSelectSlot). */
    void selectSlot (int slot);

    /** The section menu's bridge: opens the modulation view after the last slot, towards the key and mode. */
    std::function<void (int lastSlot, int key, int mode)> sectionMenuBridge;

private:
    void addLabelled (juce::Component& control, juce::Label& caption, const juce::String& localisedCaption);
    void addChoiceCombo (juce::ComboBox& combo, juce::Label& caption, const char* captionSource,
                         const char* parameterId);
    void addSlider (juce::Slider& slider, juce::Label& caption, const char* captionSource, const char* parameterId,
                    bool unitRange);
    void addToggle (juce::ToggleButton& toggle, const char* captionSource, const char* parameterId);
    void addButton (juce::TextButton& button, const juce::String& caption, const char* tooltipSource, bool visible);

    void buildHeader();
    void buildChrome();
    void buildControlRows();
    void buildCardButtons();
    void buildTabsAndViews();
    void setTooltips();
    void setStyleList();
    void markAllButtonsUnfocusable (juce::Component& root);
    void setVisibleIfChanged (juce::Component& c, bool visible);
    void postFirstRunGuide();
    void showFirstRunGuide();
    void toggleFold (int bit);

    void timerCallback() override;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MainPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPanel)
};
