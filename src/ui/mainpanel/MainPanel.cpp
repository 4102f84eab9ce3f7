/*
 * Builds the main panel, binds its controls to the processor's parameters and keeps what is shown
 * in step with three settings: advanced, folded and the view index. The constructor creates the
 * controls, loads the stored settings, wires the helper objects and then applies the layout. From
 * then on a change of mode or fold goes through applyLayoutMode, which decides visibility and then
 * calls resized for the geometry, while a change of tab goes through showView. Both the layout and
 * the painting are computed afresh from those settings. A timer running about 30 times a second
 * picks up changes that arrive without a click.
 */
#include "MainPanel.h"

#include <localisation/localisation.h>
#include <sound/sound.h>
#include <state/state.h>
#include <theory/theory.h>

namespace
{
    // The Russian text is the lookup argument itself, so editing a literal in a call also changes
    // what is looked up for the other languages.
    juce::String tr (const char* source) { return localise (source); }

    // Both strings are source texts; buildTabsAndViews passes them through tr when it makes the
    // buttons.
    struct TabInfo
    {
        const char* caption;
        const char* tooltip;
    };

    // The row number is the view index used by showView, isolated nowhere else by name: row 4 goes
    // with resultView and row 5 with scoreView. Moving a row means changing showView too, as well
    // as applyLayoutMode, which hides rows 1 to 3 outside advanced mode.
    const TabInfo tabInfo[panellayout::numTabs] = {
        { "Аккорды лада", "клик — послушать · двойной клик или перетаскивание — в цепочку · жёлтая рамка — удачные следующие" },
        { "Круг квинт", "внешнее кольцо — мажоры, внутреннее — параллельные миноры" },
        { "Каденции", "клик — послушать · двойной клик или перетаскивание — в цепочку" },
        { "Вне лада", "жёлтая рамка — ведёт к аккорду после выбранного · «+» — весь мостик" },
        { "Как играть", "ноты цепочки: бас синий, аккорды красные, мелодия зелёная · зелёная линия — сейчас" },
        { "Ноты", "весь период нотами · зелёная линия — где мы сейчас" },
        { "Созвездие", "аккорды вокруг тоники по жанру и настроению: в центре надёжные, по краю смелые · слева темнее, справа светлее" },
    };

    // The position is the language index. The constructor's choice of typeface relies on it: 6 is
    // JA and 7 is ZH.
    const char* const languageCodes[] = { "RU", "EN", "ES", "DE", "FR", "IT", "JA", "ZH" };

    juce::String languageCaption (int index)
    {
        // The bound 8 is the length of languageCodes and has to grow with it. An index outside the
        // table falls back to English: 3 gives "DE", while -1 and 8 both give "EN".
        const auto* code = index >= 0 && index < 8 ? languageCodes[index] : "EN";
        return juce::String (code) + juce::String::fromUTF8 ("  ▾");
    }

    // Gathers what the layout depends on. applyLayoutMode and resized both go through here, so the
    // two compute the same layout from the same state.
    panellayout::Mode layoutModeOf (const MainPanel& panel, ChordPlayerProcessor& processor)
    {
        panellayout::Mode mode;
        mode.advanced = panel.advanced;
        mode.standalone = panel.isStandalone;
        mode.folded = panel.folded;
        mode.keepNaturalHeights = PanelPalette::current().styles[3] == 1;
        mode.pluginLoaded = panelface::hostedPluginLoaded (processor);
        // Measured from the button's present text, so syncToggle must already have its localised
        // caption when a layout is computed; buildControlRows sees to that before the first one.
        mode.dawCaptionWidth = makeUiFont (13.5f, false).getStringWidthFloat (panel.syncToggle.getButtonText());
        return mode;
    }
}

//==============================================================================
void MainPanel::SkinButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The look and feel draws the frame first and the icon goes over it. The icon is centred on
    // the button's own bounds, so it follows any size the layout gives.
    getLookAndFeel().drawButtonBackground (g, *this, juce::Colours::transparentBlack, highlighted, down);
    panelpainter::paintSkinIcon (g, getLocalBounds().toFloat().getCentre(), PanelPalette::current(), highlighted);
}

void MainPanel::GearButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    getLookAndFeel().drawButtonBackground (g, *this, juce::Colours::transparentBlack, highlighted, down);
    panelpainter::paintGearIcon (g, getLocalBounds().toFloat().getCentre(), PanelPalette::current(), highlighted);
}

//==============================================================================
MainPanel::MainPanel (ChordPlayerProcessor& p)
    : processor (p),
      lookAndFeel (currentLanguage()),
      isStandalone (panelface::isStandalone (p)),
      creditLink (juce::String::fromUTF8 ("Dovrin Kestrane · quorvelle"), "https://quorvelle.example.org"),
      random (juce::Random::getSystemRandom().nextInt64())
{
    // The typeface of the whole process follows the language of the panel built last, so that text drawn with
    // a plain font (the score's chord names and fret numbers) has the script's glyphs. Off Windows the system
    // has no such faces by those names, and the interface's own families (installed fonts) stand for them.
    const int language = currentLanguage();
   #if JUCE_WINDOWS
    // 6 and 7 are the positions of JA and ZH in languageCodes.
    const juce::String typeface = language == 6 ? "Yu Gothic UI" : language == 7 ? "Microsoft YaHei UI" : "";
   #else
    const juce::String typeface = language == 6 || language == 7
                                      ? uiTypeface (language == 6 ? UiFace::japanese : UiFace::chinese, false)->getName()
                                      : juce::String();
   #endif
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName (typeface);
    setLookAndFeel (&lookAndFeel);

    // The controls come first because the later steps address them: setTooltips, the wiring calls
    // and the first layout all expect them to be filled and attached.
    buildControlRows();
    setWantsKeyboardFocus (true);

    creditLink.setFont (makeUiFont (12.0f, false), false, juce::Justification::centredLeft);
    creditLink.setColour (juce::HyperlinkButton::textColourId, skin::palette.textDim);
    creditLink.setTooltip ("quorvelle.example.org");
    addAndMakeVisible (creditLink);
    updateLink.setFont (makeUiFont (12.5f, true), false, juce::Justification::centredLeft);
    updateLink.setColour (juce::HyperlinkButton::textColourId, skin::palette.accent2);
    updateLink.setTooltip (tr ("Открыть страницу загрузки на сайте"));
    // Added hidden, since it has no place of its own: resized gives it the same rectangle as
    // creditLink.
    addChildComponent (updateLink);

    buildCardButtons();
    setTooltips();
    buildTabsAndViews();

    languageButton.setButtonText (languageCaption (languageIndex.load()));
    languageButton.setTooltip (tr ("Язык интерфейса"));
    // The result handler captures nothing and receives the panel as an argument, so it holds no
    // pointer to this panel while the menu is open.
    languageButton.onClick = [this]
    {
        headermenus::showFrom (*this, languageButton, headermenus::languageMenu (languageIndex.load()),
                               [] (MainPanel& panel, int result)
                               {
                                   // A negative choice means no language was picked. The captions
                                   // were localised while the panel was being built, so the choice
                                   // is only passed on through onLanguageChange and no text is
                                   // changed here.
                                   const int chosen = headermenus::languageChoice (result, languageIndex.load());
                                   if (chosen >= 0 && panel.onLanguageChange)
                                       panel.onLanguageChange (chosen);
                               });
    };
    addAndMakeVisible (languageButton);

    // Both settings are read before buildHeader, which copies advanced into its toggle, and before
    // setSize, whose resized call already computes a layout from them.
    advanced = panelprefs::readBool (preferenceKeys::advanced, false);
    // Keeps the four low bits, so stray higher bits in a stored number cannot reach the layout: a
    // stored 21 (10101 in binary) becomes 5 (0101).
    folded = panelprefs::readInt (preferenceKeys::folded, 0) & 15;

    // Has to follow buildControlRows and buildCardButtons: it recolours captions and the credit
    // link that were set up earlier, and its colours must be the last ones applied.
    buildHeader();
    buttons.wire();
    menuCommands.wire();
    stylerhythmchoices::wire (*this);
    instrumentChoice.wire();
    panelcaptions::updateSectionButtons (*this);
    sideChain.wire();
    library.wire();

    // The height 860 is provisional. This call gives the children their first bounds through
    // resized, and applyLayoutMode then replaces the height with the computed one.
    setSize (panellayout::canvasWidth, 860);
    // The view index lives in the processor and so outlasts the panel: a reopened panel returns to
    // the tab last shown. applyLayoutMode may still move it to tab 0 if that tab is hidden in the
    // current mode.
    showView (panelface::viewIndex (processor));

    // A clicked button that took the keyboard focus would be offered key presses before the panel
    // is. Keeping buttons out of the focus order lets keyPressed here go on serving the shortcuts
    // after a click.
    for (auto* child : getChildren())
        markAllButtonsUnfocusable (*child);

    // Added after the other children, so it lies above them. It also misses the loop above, which
    // is why its buttons are marked separately.
    addChildComponent (quickGuide);
    markAllButtonsUnfocusable (quickGuide);
    quickGuide.steps = guidesteps::make (*this);
    // Runs after showView has restored the tab, because in simple mode it may have to leave that
    // tab again.
    applyLayoutMode();
    updatecheck::start();
    postFirstRunGuide();

    // One tick by hand brings the state up to date at once instead of 33 ms after the panel
    // appears.
    timerCallback();
    startTimer (33);
}

// The teardown order matters: the timer stops first, so that no tick runs against helpers that are
// being detached.
MainPanel::~MainPanel()
{
    stopTimer();
    instrumentChoice.detach();
    // The look and feel is a member of this panel. JUCE requires that no component still uses one
    // when it is destroyed, so it is let go before the members are.
    setLookAndFeel (nullptr);
}

//==============================================================================
void MainPanel::addLabelled (juce::Component& control, juce::Label& caption, const juce::String& localisedCaption)
{
    addAndMakeVisible (control);
    // Skins with capital captions use a smaller size, 11 instead of 12, with 7% extra letter
    // spacing.
    const bool caps = skin::palette.capsCaptions;
    caption.setText (caps ? toUpperUi (localisedCaption) : localisedCaption, juce::dontSendNotification);
    caption.setFont (caps ? makeUiFont (11.0f, false).withExtraKerningFactor (0.07f) : makeUiFont (12.0f, false));
    // Lets a long translation be squeezed to 60% of its width before it is cut short.
    caption.setMinimumHorizontalScale (0.6f);
    caption.setInterceptsMouseClicks (false, false);
    // The attached label sits above the control and follows its position, width and visibility.
    // That is why applyLayoutMode hides only the controls, and resized touches a caption only
    // where its width must differ from the control's.
    caption.attachToComponent (&control, false);
}

// Chooses the list of names by parameter id, fills the combo and attaches it last, because the
// attachment selects the current value at once and needs the items to be there. Item ids start at
// 1, as JUCE keeps 0 for "nothing selected". Two kinds of attachment are used: JUCE's own works by
// position in the list, so it suits lists in parameter order, while lists with a missing or moved
// row use IdComboAttachment.
void MainPanel::addChoiceCombo (juce::ComboBox& combo, juce::Label& caption, const char* captionSource,
                                const char* parameterId)
{
    addLabelled (combo, caption, tr (captionSource));
    auto& parameters = panelface::parameters (processor);
    const juce::String id (parameterId);

    juce::StringArray items;
    // The position is the parameter's value, counted in semitones from C: Eb stands at 3 and gets
    // id 4.
    if (id == ParameterIds::key)
        items = { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
    else if (id == ParameterIds::mode)
        for (const auto& name : theory::modeNames())
            items.add (localise (name.toRawUTF8()));
    else if (id == ParameterIds::timeSig)
        items = timeSignatureNames();
    else if (id == ParameterIds::melody)
        items = liveInputModeNames();
    else
        items = soundNames();

    // May be null. The two special branches below test for that, while the plain path at the end
    // needs the parameter to exist.
    auto* parameter = parameters.getParameter (id);

    if (id == ParameterIds::timeSig && isStandalone)
    {
        // The standalone program has no host to follow: the automatic meter is neither offered nor kept.
        if (parameter != nullptr && juce::roundToInt (parameters.getRawParameterValue (id)->load()) == 0)
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (1.0f));

        // Starts at the second name, which leaves out the automatic meter but keeps its number
        // free: value 1 still has id 2, exactly as in the full list.
        for (int i = 2; i <= items.size(); ++i)
            combo.addItem (items[i - 1], i);

        // With the first row gone, position 0 stands for value 1. An attachment that works by
        // position would select the wrong meter, so this one goes by id.
        if (parameter != nullptr)
            idComboAttachments.push_back (std::make_unique<IdComboAttachment> (*parameter, combo));
        return;
    }

    if (id == ParameterIds::chordSound || id == ParameterIds::melodySound || id == ParameterIds::bassSound)
    {
        // The bass list has one extra entry in front, "as the chords", which takes id 1 and moves
        // the sounds up by one. Sound row 4 has id 5 in the chord and melody lists and id 6 in the
        // bass list.
        const int offset = id == ParameterIds::bassSound ? 1 : 0;
        if (offset == 1)
            combo.addItem (tr ("Как у аккордов"), 1);

        // The categories set the order on screen while the id is still derived from the catalogue
        // row, so sounds can be regrouped without changing what a stored value means.
        for (const auto& category : controlvalues::soundCategories())
        {
            combo.addSectionHeading (localise (category.heading));
            // A row without a name is still offered, under its number counted from 1: row 130 in a
            // list of 128 names appears as "131".
            for (const int row : category.rows)
                combo.addItem (row < items.size() ? items[row] : juce::String (row + 1), row + 1 + offset);
        }

        if (parameter != nullptr)
            idComboAttachments.push_back (std::make_unique<IdComboAttachment> (*parameter, combo));
        return;
    }

    // These lists have one item for each parameter value, in the same order, which is what the
    // attachment by position below relies on.
    for (int i = 0; i < items.size(); ++i)
        combo.addItem (items[i], i + 1);

    comboAttachments.push_back (std::make_unique<juce::ComboBoxParameterAttachment> (*parameters.getParameter (id), combo));
}

// Sets up a horizontal slider with its caption, attaches it to the parameter and then replaces the
// text functions. unitRange is true for parameters that run from 0 to 1; otherwise the text is
// worked out relative to the slider's own maximum.
void MainPanel::addSlider (juce::Slider& slider, juce::Label& caption, const char* captionSource,
                           const char* parameterId, bool unitRange)
{
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 46, 22);

    const bool caps = skin::palette.capsCaptions;
    const auto text = tr (captionSource);
    caption.setText (caps ? toUpperUi (text) : text, juce::dontSendNotification);
    caption.setFont (caps ? makeUiFont (11.0f, false).withExtraKerningFactor (0.07f) : makeUiFont (12.0f, false));
    caption.setInterceptsMouseClicks (false, false);
    caption.attachToComponent (&slider, false);

    auto& parameters = panelface::parameters (processor);
    // Without the parameter the slider still appears, with neither an attachment nor a reset
    // value.
    if (auto* parameter = parameters.getParameter (parameterId))
    {
        sliderAttachments.push_back (std::make_unique<juce::SliderParameterAttachment> (*parameter, slider));
        // getDefaultValue is normalised to 0..1, so it is converted to the parameter's own range
        // first. Besides the double click, a single click with Alt held also resets the slider.
        slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()),
                                          juce::ModifierKeys::altModifier);
    }

    // After the attachment, which installs the parameter's own texts.
    if (unitRange)
    {
        slider.textFromValueFunction = [] (double v) { return controlvalues::unitPercentText (v); };
        slider.valueFromTextFunction = [] (const juce::String& t) { return controlvalues::unitPercentValue (t); };
    }
    else
    {
        // The maximum is looked up at each call, so the text follows the slider's range as it is
        // then. The safe pointer covers a function that outlives its slider; 127 is used only in
        // that case.
        juce::Component::SafePointer<juce::Slider> safe (&slider);
        slider.textFromValueFunction = [safe] (double v)
        { return controlvalues::maximumPercentText (v, safe != nullptr ? safe->getMaximum() : 127.0); };
        slider.valueFromTextFunction = [safe] (const juce::String& t)
        { return controlvalues::maximumPercentValue (t, safe != nullptr ? safe->getMaximum() : 127.0); };
    }

    // Replacing the functions does not redraw the text box, which still shows what the attachment
    // wrote with the old ones.
    slider.updateText();
}

// Captions are given as source text and localised here, unlike in addButton, where the caption
// arrives ready to show.
void MainPanel::addToggle (juce::ToggleButton& toggle, const char* captionSource, const char* parameterId)
{
    toggle.setButtonText (tr (captionSource));
    addAndMakeVisible (toggle);

    // A missing parameter still adds an empty entry, so buttonAttachments has one entry for each
    // call and its positions follow the order of the calls.
    if (auto* parameter = panelface::parameters (processor).getParameter (parameterId))
        buttonAttachments.push_back (std::make_unique<juce::ButtonParameterAttachment> (*parameter, toggle));
    else
        buttonAttachments.push_back (nullptr);
}

// The caption is shown as it is, so callers localise it themselves or pass a symbol; the tooltip
// is source text and is localised here. A null tooltip source leaves the button without one.
void MainPanel::addButton (juce::TextButton& button, const juce::String& caption, const char* tooltipSource, bool visible)
{
    button.setButtonText (caption);
    if (tooltipSource != nullptr)
        button.setTooltip (tr (tooltipSource));

    // A hidden button is still a child of the panel, so resized places it and a later setVisible
    // is enough to show it.
    if (visible)
        addAndMakeVisible (button);
    else
        addChildComponent (button);
}

//==============================================================================
void MainPanel::buildControlRows()
{
    addChoiceCombo (keyCombo, keyCaption, "Тональность", ParameterIds::key);
    addChoiceCombo (modeCombo, modeCaption, "Лад", ParameterIds::mode);
    addChoiceCombo (timeSigCombo, timeSigCaption, "Размер", ParameterIds::timeSig);
    addChoiceCombo (melodyCombo, melodyCaption, "Мелодия с клавиатуры", ParameterIds::melody);
    addChoiceCombo (chordSoundCombo, chordSoundCaption, "Звук аккордов", ParameterIds::chordSound);
    addChoiceCombo (melodySoundCombo, melodySoundCaption, "Звук мелодии", ParameterIds::melodySound);
    addChoiceCombo (bassSoundCombo, bassSoundCaption, "Звук баса", ParameterIds::bassSound);

    using controlvalues::FavouriteList;
    // Captured by value, because the function stored in styleCombo is called long after this
    // method has returned.
    const int numStyles = (int) styles::builtInStyles().size();
    // Each combo names its own list, so the same n in two combos makes two separate lookups. Only
    // the style list passes a count, that of the built-in styles.
    chordSoundCombo.favouriteKeyFor = [] (int n) { return controlvalues::favouriteKey (FavouriteList::chordSound, n, 0); };
    melodySoundCombo.favouriteKeyFor = [] (int n) { return controlvalues::favouriteKey (FavouriteList::melodySound, n, 0); };
    bassSoundCombo.favouriteKeyFor = [] (int n) { return controlvalues::favouriteKey (FavouriteList::bassSound, n, 0); };
    styleCombo.favouriteKeyFor = [numStyles] (int n) { return controlvalues::favouriteKey (FavouriteList::style, n, numStyles); };
    bassStyleCombo.favouriteKeyFor = [] (int n) { return controlvalues::favouriteKey (FavouriteList::bassStyle, n, 0); };
    drumStyleCombo.favouriteKeyFor = [] (int n) { return controlvalues::favouriteKey (FavouriteList::drumStyle, n, 0); };

    auto& parameters = panelface::parameters (processor);

    // Bass rhythms: "as the style", then the catalogue under a heading wherever its group changes.
    bassStyleCombo.addItem (tr ("Как в стиле"), 1);
    // Rhythms of one group must stand together in the catalogue: the heading is written whenever
    // the group differs from the previous row's, so a scattered group would get it several times.
    // Groups are compared by text, since equal literals need not share an address.
    const char* group = nullptr;
    for (int i = 0; i < bass::numRhythms; ++i)
    {
        const auto& rhythm = bass::rhythms[i];
        if (group == nullptr || juce::String::fromUTF8 (group) != juce::String::fromUTF8 (rhythm.category))
            bassStyleCombo.addSectionHeading (localise (rhythm.category));
        group = rhythm.category;
        // Id 1 is taken by "as the style", so rhythm i has id i + 2. Headings do not count as
        // items, so rhythm 0 is at position 1 and stands for parameter value 1, and an attachment
        // by position still fits.
        bassStyleCombo.addItem (juce::String::fromUTF8 (rhythm.name), i + 2);
    }
    addLabelled (bassStyleCombo, bassStyleCaption, tr ("Ритм баса"));
    comboAttachments.push_back (std::make_unique<juce::ComboBoxParameterAttachment> (
        *parameters.getParameter (ParameterIds::bassStyle), bassStyleCombo));

    // Lies just below 9001, the id of the "create your own style" entry added in setStyleList,
    // which keeps that command outside the limit.
    styleCombo.maxStepId = 9000;
    addLabelled (styleCombo, styleCaption, tr ("Стиль"));
    setStyleList();

    // The two velocity sliders show their text relative to their own maximum; the sliders after
    // them run from 0 to 1.
    addSlider (velocitySlider, velocityCaption, "Громкость аккордов", ParameterIds::velocity, false);
    addSlider (bassVelocitySlider, bassVelocityCaption, "Громкость баса", ParameterIds::bassVelocity, false);
    addSlider (melodyVolumeSlider, melodyVolumeCaption, "Громкость мелодии", ParameterIds::melodyVolume, true);
    addSlider (reverbSlider, reverbCaption, "Реверб", ParameterIds::reverb, true);
    addSlider (swingSlider, swingCaption, "Свинг", ParameterIds::swing, true);
    addSlider (humanizeSlider, humanizeCaption, "Живость: время", ParameterIds::humanize, true);
    addSlider (humanizeVelSlider, humanizeVelCaption, "Живость: сила", ParameterIds::humanizeVel, true);
    addToggle (voiceLeadToggle, "Плавное голосоведение", ParameterIds::voiceLead);
    addToggle (syncToggle, "Играть вместе с DAW", ParameterIds::sync);
    // Made visible here for now; the standalone branch below or applyLayoutMode settles whether it
    // stays so.
    addButton (dawMenuButton, juce::String::fromUTF8 ("▾"), nullptr, true);
    addToggle (chordsOnToggle, "Цепочка звучит", ParameterIds::chordsOn);
    addToggle (recordChordsToggle, "Записывать аккорды в DAW", ParameterIds::recordChords);
    addToggle (recordBassToggle, "Записывать бас в DAW", ParameterIds::recordBass);
    addToggle (autoMelodyToggle, "Сочинять мелодию", ParameterIds::autoMelody);
    addToggle (recordMelodyToggle, "Записывать мелодию в DAW", ParameterIds::recordMelody);

    if (isStandalone)
    {
        // Both were created above in either form, so the sync parameter keeps its attachment.
        // Hiding them here is enough for the standalone program, since applyLayoutMode touches
        // these two only when running as a plugin.
        syncToggle.setVisible (false);
        dawMenuButton.setVisible (false);
        addButton (fileButton, tr ("Файл  ▾"), nullptr, true);

        // Set up by hand instead of through addSlider: it has no caption, its number stands on the
        // left, and its reset value is a fixed 120.
        tempoSlider.setSliderStyle (juce::Slider::LinearHorizontal);
        tempoSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 70, 32);
        tempoSlider.setDoubleClickReturnValue (true, 120.0, juce::ModifierKeys::altModifier);
        if (auto* tempo = parameters.getParameter (ParameterIds::tempo))
            sliderAttachments.push_back (std::make_unique<juce::SliderParameterAttachment> (*tempo, tempoSlider));
        // Set after the attachment, which installs texts of its own, and followed by updateText so
        // that the number shown is rewritten with them.
        tempoSlider.textFromValueFunction = [] (double v) { return controlvalues::tempoText (v); };
        tempoSlider.valueFromTextFunction = [] (const juce::String& t) { return controlvalues::tempoValue (t); };
        tempoSlider.updateText();
        addAndMakeVisible (tempoSlider);

        addButton (recordButton, tr ("●  Запись"), nullptr, true);
        recordButton.getProperties().set ("record", true);
    }

    // The auto-melody card.
    addSlider (melIntensitySlider, melIntensityCaption, "Интенсивность", ParameterIds::melIntensity, true);
    addSlider (melComplexitySlider, melComplexityCaption, "Сложность", ParameterIds::melComplexity, true);
    addButton (newMelodyButton, tr ("Новая мелодия"), "Сочинить другую мелодию с теми же настройками.", true);
    // The same arrangement as in styleCombo: the command at the end of the list has id 9001 and
    // stays above this limit.
    melRhythmCombo.maxStepId = 9000;
    const auto rhythms = melodyRhythmNames();
    for (int i = 0; i < rhythms.size(); ++i)
        melRhythmCombo.addItem (rhythms[i], i + 1);
    melRhythmCombo.addItem (tr ("＋ Создать свою мелодию…"), 9001);
    // No attachment by position is used here, because the extra "create" entry would count as one
    // more value. The stored rhythm is therefore selected by hand, value 2 as id 3, and without a
    // notification, so that opening the panel does not look like a choice by the user.
    melRhythmCombo.setSelectedId (juce::roundToInt (parameters.getRawParameterValue (ParameterIds::melRhythm)->load()) + 1,
                                  juce::dontSendNotification);
    addLabelled (melRhythmCombo, melRhythmCaption, tr ("Ритм мелодии"));
    // Added hidden; resized spreads it over the whole panel.
    addChildComponent (rhythmEditor);
    addAndMakeVisible (barLockStrip);

    // The drums card, the voicing and the white-key chords.
    addToggle (drumsOnToggle, "Играть ударные", ParameterIds::drumsOn);

    const auto kits = drums::kitNames();
    for (int i = 0; i < kits.size(); ++i)
        drumKitCombo.addItem (kits[i], i + 1);
    addLabelled (drumKitCombo, drumKitCaption, tr ("Набор"));
    comboAttachments.push_back (std::make_unique<juce::ComboBoxParameterAttachment> (
        *parameters.getParameter (ParameterIds::drumKit), drumKitCombo));

    // Grooves grouped by their group in order of first appearance; the ids keep the catalogue order.
    drumStyleCombo.addItem (tr ("Как в стиле"), 1);
    const auto& grooves = styles::drumGrooves();
    // Unlike the bass rhythms, the grooves of one group may lie apart in the catalogue, so the
    // group names are collected first and each group then gathers its own rows.
    juce::StringArray groups;
    for (const auto& groove : grooves)
        groups.addIfNotAlreadyThere (juce::String::fromUTF8 (groove.category));
    for (const auto& g : groups)
    {
        drumStyleCombo.addSectionHeading (localise (g.toRawUTF8()));
        // For grooves whose groups run A, B, A the list shows catalogue rows 0, 2, 1 with ids 2,
        // 4, 3. The id still tells the row, though the position no longer does.
        for (size_t i = 0; i < grooves.size(); ++i)
            if (juce::String::fromUTF8 (grooves[i].category) == g)
                drumStyleCombo.addItem (localise (grooves[i].name), (int) i + 2);
    }
    addLabelled (drumStyleCombo, drumStyleCaption, tr ("Ритм ударных"));
    // Attached by id for that reason; an attachment by position would play a different groove from
    // the one chosen.
    idComboAttachments.push_back (std::make_unique<IdComboAttachment> (
        *parameters.getParameter (ParameterIds::drumStyle), drumStyleCombo));

    addSlider (drumComplexitySlider, drumComplexityCaption, "Сложность ударных", ParameterIds::drumComplexity, true);
    addSlider (drumVolumeSlider, drumVolumeCaption, "Громкость ударных", ParameterIds::drumVolume, true);

    const auto voicings = voicingNames();
    for (int i = 0; i < voicings.size(); ++i)
        voicingCombo.addItem (voicings[i], i + 1);
    addLabelled (voicingCombo, voicingCaption, tr ("Расположение аккорда"));
    comboAttachments.push_back (std::make_unique<juce::ComboBoxParameterAttachment> (
        *parameters.getParameter (ParameterIds::voicing), voicingCombo));

    addToggle (underMelodyToggle, "Аккорд под мелодией", ParameterIds::underMelody);
    addToggle (whiteChordsToggle, "Аккорды на белых клавишах", ParameterIds::whiteChords);
    addToggle (whiteChordsAddToggle, "Добавлять их в цепочку", ParameterIds::whiteChordsAdd);

    addChildComponent (styleEditor);
    addChildComponent (modulateView);
}

void MainPanel::setStyleList()
{
    // The combo is not cleared first, so this has to be called once for each panel; a second call
    // would add the styles again under ids already in use.
    const auto& builtIn = styles::builtInStyles();
    juce::String heading;
    for (size_t i = 0; i < builtIn.size(); ++i)
    {
        const auto& style = builtIn[i];
        // The category is compared and categoryText is shown. As with the bass rhythms, styles of
        // one category have to be neighbours for the heading to appear once.
        if (style.category != heading)
        {
            styleCombo.addSectionHeading (localise (style.categoryText));
            heading = style.category;
        }
        styleCombo.addItem (style.name, (int) i + 1);
    }
    // The id is far above the built-in ones, which start at 1 and follow the catalogue, so the
    // list of styles can grow without meeting it.
    styleCombo.addItem (tr ("＋ Создать свой стиль…"), 9001);

    const auto value = panelface::parameters (processor).getRawParameterValue (ParameterIds::style)->load();
    // Parameter value 0 is the first style and has id 1. No notification is sent, because this
    // only reflects the stored value.
    styleCombo.setSelectedId (juce::roundToInt (value) + 1, juce::dontSendNotification);
}

// Creates the buttons of the cards and the overlays. Those created hidden wait for a condition
// decided elsewhere: the loaded plugin, or the tab they belong to.
void MainPanel::buildCardButtons()
{
    addButton (playButton, tr ("▶  Играть"), nullptr, true);
    playButton.getProperties().set ("primary", true);
    addButton (randomButton, tr ("Случайная цепочка"), nullptr, true);
    addButton (pauseButton, tr ("+ Пауза"), nullptr, true);
    addButton (clearButton, tr ("Очистить"), nullptr, true);
    clearButton.getProperties().set ("quiet", true);
    addButton (libraryButton, tr ("Выбрать прогрессию…"),
               "Готовые цепочки по настроению и жанрам", true);
    addButton (previousButton, juce::String::fromUTF8 ("‹"), nullptr, true);
    addButton (nextButton, juce::String::fromUTF8 ("›"), nullptr, true);
    addButton (savePresetButton, tr ("Сохранить пресет"), nullptr, true);
    addButton (saveAsNewButton, tr ("Как новый…"), nullptr, true);
    addButton (synthHostButton, tr ("Синтезатор аккордов: встроенный"),
               "Играть аккорды (и бас «как у аккордов») другим синтезатором", true);
    // Hidden until a hosted plugin is loaded; applyLayoutMode and timerCallback both check for
    // that.
    addButton (windowButton, tr ("Окно"), nullptr, false);

    // The button belongs to the side-chain panel and not to the main one: it appears together with
    // that panel, and resized places it in that panel's coordinates.
    sideChainPanel.addAndMakeVisible (sideChainButton);
    addChildComponent (sideChainPanel);

    addButton (helpButton, "?", "Справка: за что отвечает каждая функция", true);
    helpButton.onClick = [this]
    {
        headermenus::showFrom (*this, helpButton, headermenus::helpMenu(),
                               [] (MainPanel& panel, int result) { headermenus::applyHelpChoice (panel, result); });
    };
    addButton (midiOutButton, tr ("MIDI-выход"), nullptr, true);

    if (isStandalone)
    {
        // The symbol is replaced after translation, so the shortcut reads "Ctrl+," in any language
        // whose text keeps the symbol.
        gearButton.setTooltip (tr ("Настройки звука и MIDI (⌘,)").replace (juce::String::fromUTF8 ("⌘"), "Ctrl+"));
        // Its click is the panel's menu command 6, the audio and MIDI settings (see MenuCommands).
        addAndMakeVisible (gearButton);
    }

    addButton (undoButton, juce::String::fromUTF8 ("↺"), nullptr, true);
    addButton (redoButton, juce::String::fromUTF8 ("↻"), nullptr, true);

    // One letter for each section button; sectionButtons must not be longer than this list.
    const char* letters[] = { "A", "B", "C" };
    for (size_t i = 0; i < sectionButtons.size(); ++i)
    {
        sectionButtons[i].setButtonText (letters[i]);
        sectionButtons[i].letter = letters[i];
        // i is captured by value, so each button keeps its own section number after the loop has
        // moved on.
        sectionButtons[i].onClick = [this, i]
        {
            processor.requestVariant ((unsigned int) i);
            refreshSectionButtons();
        };
        sectionButtons[i].onRightClick = [this, i] { showSectionMenu ((int) i); };
        sectionButtons[i].setTooltip (tr ("Секции песни A / B / C (куплет, припев, бридж): у каждой своя цепочка, тональность и настройки. Новая начинается с копии текущей. Правый клик — скопировать из другой секции, поменять местами, тональность секции, связка в неё."));
        // The lit button shows the processor's active section and not the last click. With
        // toggling on click left on, clicking the active section would switch its light off.
        sectionButtons[i].setClickingTogglesState (false);
        sectionButtons[i].getProperties().set ("solid", true);
        sectionButtons[i].setColour (juce::TextButton::textColourOnId, skin::palette.onAccent);
        sectionButtons[i].setToggleState (processor.activeVariant() == (int) i, juce::dontSendNotification);
        // A dimmed letter marks a section that has no stored state yet.
        sectionButtons[i].setColour (juce::TextButton::textColourOffId,
                                     processor.variantHasState ((unsigned int) i) ? skin::palette.text : skin::palette.textDim);
        addAndMakeVisible (sectionButtons[i]);
    }

    addButton (semitoneDownButton, juce::String::fromUTF8 ("−½"), nullptr, true);
    addButton (semitoneUpButton, juce::String::fromUTF8 ("+½"), nullptr, true);
    addButton (doubleButton, juce::String::fromUTF8 ("×2"), nullptr, true);
    addButton (halveButton, juce::String::fromUTF8 ("÷2"), nullptr, true);
    lengthCaption.setText (tr ("Длина аккордов"), juce::dontSendNotification);
    lengthCaption.setFont (makeUiFont (12.0f, false));
    lengthCaption.setInterceptsMouseClicks (false, false);
    // Attached to the ×2 button alone, so it disappears with it in simple mode. Its width is set
    // separately in resized.
    lengthCaption.attachToComponent (&doubleButton, false);

    // This button and the two score buttons start hidden, because they belong to single tabs:
    // showView shows the first on tab 4 and the other two on tab 5.
    addButton (instrumentButton, tr ("Фортепиано"), "На каком инструменте показать: фортепиано, гитара, укулеле или бас-гитара", false);
    addButton (scoreExportButton, tr ("Сохранить ноты"),
               "Сохранить ноты картинкой (PNG), документом (PDF) или MIDI-файлом для MuseScore, Sibelius, Finale", false);
    addButton (scoreModeButton, tr ("Фортепиано"),
               "Как показать ноты: для фортепиано, табулатурой для гитары или гитарной аранжировкой «фингерстайл»", false);

    addChildComponent (helpOverlay);
    addChildComponent (aboutOverlay);
    addChildComponent (updateOverlay);
}

// The methods that add combos, sliders and toggles take no tooltip, so these controls get theirs
// here, once they have been built.
void MainPanel::setTooltips()
{
    keyCombo.setTooltip (tr ("Тональность: главная нота. При смене вся цепочка транспонируется."));
    modeCombo.setTooltip (tr ("Лад: какие аккорды в палитре и в какие ноты попадает мелодия."));
    styleCombo.setTooltip (tr ("Стиль: ритмический рисунок аккордов и баса."));
    timeSigCombo.setTooltip (tr ("Размер такта. «Авто» — как в проекте DAW."));
    syncToggle.setTooltip (tr ("Цепочка играет вместе с воспроизведением проекта."));
    chordSoundCombo.setTooltip (tr ("Инструмент аккордов."));
    melodySoundCombo.setTooltip (tr ("Инструмент, которым звучит твоя игра на клавиатуре."));
    bassSoundCombo.setTooltip (tr ("Инструмент баса или «как у аккордов»."));
    bassStyleCombo.setTooltip (tr ("Какой ритм играет бас. «Как в стиле» — рисунок выбранного стиля."));
    autoMelodyToggle.setTooltip (tr ("Плагин сам сочиняет мелодию под цепочку: в ладу, по звукам аккордов, в диапазоне мелодии."));
    melIntensitySlider.setTooltip (tr ("Сколько нот: от редких долгих до потока восьмых и шестнадцатых."));
    melComplexitySlider.setTooltip (tr ("От простых ходов по звукам аккорда до скачков, синкоп и хроматики."));
    melRhythmCombo.setTooltip (tr ("Ритм авто-мелодии: ровные доли, синкопы, триоли, пунктир (долгая-короткая) или долгие ноты."));
    drumsOnToggle.setTooltip (tr ("Барабанщик под цепочку. Ноты ударных идут на канал 10 — в перетаскиваемый MIDI и в запись."));
    drumKitCombo.setTooltip (tr ("Живые и лоу-фай барабаны — записи настоящей установки; 808 и 909 — классические драм-машины."));
    drumStyleCombo.setTooltip (tr ("«Как в стиле» подбирает ритм под выбранный стиль аккордов."));
    drumComplexitySlider.setTooltip (tr ("Больше сложности — больше нот: призрачные удары, перкуссия, тарелка в начале круга и сбивки в конце."));
    voicingCombo.setTooltip (tr ("Тесное — звуки рядом; широкое — раздвинуто (drop 2); без квинты — у септ- и нонаккордов; пустые квинты — без терции, как пауэр-аккорд."));
    underMelodyToggle.setTooltip (tr ("Верхний голос аккорда не поднимается выше авто-мелодии, чтобы аккорд не перекрывал её."));
    whiteChordsToggle.setTooltip (tr ("Белые клавиши в любой октаве играют аккорды лада: до — I, ре — II, ми — III … си — VII. Аккорд звучит, пока держишь клавишу; чёрные клавиши — мелодия. Быстрый способ перебрать аккорды на MIDI-клавиатуре."));
    whiteChordsAddToggle.setTooltip (tr ("Каждый аккорд, сыгранный белой клавишей, встаёт в конец цепочки (отмена — ↺)."));
    swingSlider.setTooltip (tr ("Сдвигает слабые доли; 100% — триольный свинг."));
    humanizeSlider.setTooltip (tr ("Ноты чуть раньше или позже, каждая по-своему, как у живого музыканта. До упора — разброс около 1/16."));
    humanizeVelSlider.setTooltip (tr ("Каждая нота чуть сильнее или слабее (velocity), как у живого музыканта."));
    melodyCombo.setTooltip (tr ("Как подстраивается мелодия: под лад, под аккорд или только белыми клавишами."));
    voiceLeadToggle.setTooltip (tr ("Аккорды переходят друг в друга без скачков."));
    chordsOnToggle.setTooltip (tr ("Выключи, чтобы звучала только мелодия."));
    tempoSlider.setTooltip (tr ("Темп: тяни ползунок, двойной клик — 120 BPM, по числу можно ввести своё."));
}

// Creates the tab buttons and the views behind them, and connects the views to the editing
// commands. Nothing is selected here; the constructor does that afterwards with showView.
void MainPanel::buildTabsAndViews()
{
    for (int i = 0; i < panellayout::numTabs; ++i)
    {
        auto& tab = tabButtons[(size_t) i];
        tab.setButtonText (tr (tabInfo[i].caption));
        tab.setTooltip (tr (tabInfo[i].tooltip));
        tab.getProperties().set ("tab", true);
        // The button does not light itself through this handler: showView sets the state of the
        // whole row, so a tab opened by a click and one opened from code look the same.
        tab.onClick = [this, i] { showView (i); };
        addAndMakeVisible (tab);
    }

    keyHintLabel.setTooltip (tr ("Выбранный аккорд стоит после смены тональности"));
    // Stays hidden while it has no text; showView makes the same test each time the tab changes.
    addChildComponent (keyHintLabel);

    paletteView.onAdd = [this] (const theory::Slot& slot) { buttons.commands.addSlot (slot); };
    panelviews::wire (*this);
    panelmodulation::wire (*this);
    // All seven views are added hidden, and showView then shows one of them. They share one
    // rectangle in resized, so two visible at once would cover each other.
    for (auto* view : std::initializer_list<juce::Component*> { &paletteView, &circleView, &cadenceView, &outsideView,
                                                                &resultView, &scoreView, &exploreView })
        addChildComponent (*view);

    addAndMakeVisible (progressionView);
    addAndMakeVisible (keyboardView);
    addAndMakeVisible (midiDragButton);
    maincardtabs::configure (*this);
}

void MainPanel::buildHeader()
{
    advancedToggle.setButtonText (tr ("Расширенный режим"));
    advancedToggle.setTooltip (tr ("Показать все настройки: круг квинт, каденции, аккорды вне лада, размер такта, свинг, живость, ритм мелодии, расположение аккордов. Выключи — останется только главное."));
    // Without a notification, because the value has just been read from the preferences and there
    // is nothing to store or lay out again.
    advancedToggle.setToggleState (advanced, juce::dontSendNotification);
    advancedToggle.onClick = [this]
    {
        // The field is set before the layout is applied, because applyLayoutMode reads the field
        // and not the button.
        advanced = advancedToggle.getToggleState();
        panelprefs::store (preferenceKeys::advanced, advanced);
        applyLayoutMode();
    };
    addAndMakeVisible (advancedToggle);

    skinButton.setTooltip (tr ("Оформление: скин и размер окна"));
    skinButton.onClick = [this]
    {
        // Refreshed at each opening, so the picker marks the scale in use now and not the one from
        // when the panel was built.
        skinPicker.currentScale = panelface::uiScale (processor);
        skinPicker.setBounds (getLocalBounds());
        skinPicker.setVisible (true);
        // Passing false brings the picker to the front without moving the keyboard focus to it.
        skinPicker.toFront (false);
    };
    addAndMakeVisible (skinButton);
    buildChrome();
    addChildComponent (skinPicker);

    // Header captions take the header's own text colour where the skin gives it one.
    syncToggle.setColour (juce::ToggleButton::textColourId, skin::palette.onBackground);
    // Equal colours mean that the skin sets no separate header text, and the colours given earlier
    // stay. Otherwise the captions take the header colour at alpha 0x99, which is 153 of 255 or
    // 60%, and the advanced toggle takes it in full.
    if (skin::palette.headerText != skin::palette.text)
    {
        for (auto* caption : { &keyCaption, &modeCaption, &styleCaption, &timeSigCaption, &lengthCaption })
            caption->setColour (juce::Label::textColourId, skin::palette.headerText.withAlpha ((juce::uint8) 0x99));
        advancedToggle.setColour (juce::ToggleButton::textColourId, skin::palette.headerText);
        creditLink.setColour (juce::HyperlinkButton::textColourId, skin::palette.headerText.withAlpha ((juce::uint8) 0x99));
    }
}

void MainPanel::buildChrome()
{
    // Ordered by skin index. The loop below includes customSkinIndex itself, so a new skin needs a
    // name here at the same position, before the custom one at the end.
    const char* skinNames[] = { "Графит", "Тетрадь", "Студия", "Crimson", "Yams", "Sakura", "Deep Ocean", "Obsidian",
                                "Old School", "Universal", "Metalic", "Liquid Glass", "Свой" };
    // Read once before the loop and handed to each makePalette call, so the previews all come from
    // the same set of custom colours.
    const auto customColours = skin::loadCustomSkin();
    for (int i = 0; i <= skin::customSkinIndex; ++i)
    {
        skinPicker.names[(size_t) i] = tr (skinNames[i]);
        // The previews are appended while the names are placed by index; the two match only if the
        // list is empty at the start, so this must run once for each panel.
        skinPicker.previews.push_back (SkinPicker::previewOf (skin::makePalette (i, customColours)));
    }
    skinPicker.onSkin = [this] (int index) { skinChosen (index); };
    skinPicker.onScale = [this] (float scale) { scaleChosen (scale); };
    skinPicker.onCustomColour = [this] (int slot, juce::Rectangle<int> anchor) { editColour (slot, anchor); };
}

//==============================================================================
void MainPanel::markAllButtonsUnfocusable (juce::Component& root)
{
    // Takes in the root itself and then everything below it, so buttons inside views and nested
    // panels are reached too. Components added after the call are not covered and need a call of
    // their own.
    if (auto* button = dynamic_cast<juce::Button*> (&root))
        button->setWantsKeyboardFocus (false);

    for (auto* child : root.getChildren())
        markAllButtonsUnfocusable (*child);
}

// Used on the timer path as well, about 30 times a second. The test keeps an unchanged state from
// reaching setVisible, which a component may override.
void MainPanel::setVisibleIfChanged (juce::Component& c, bool visible)
{
    if (c.isVisible() != visible)
        c.setVisible (visible);
}

// Puts the guide off to a later message, because the panel is still inside its constructor at this
// point and may not yet be on screen.
void MainPanel::postFirstRunGuide()
{
    if (panelprefs::readBool (preferenceKeys::guideSeen, false))
        return;

    // The panel can be closed before the message arrives; the weak reference then yields null and
    // nothing happens.
    juce::WeakReference<MainPanel> weak (this);
    juce::MessageManager::callAsync ([weak]
    {
        if (auto* panel = weak.get())
            panel->showFirstRunGuide();
    });
}

void MainPanel::showFirstRunGuide()
{
    // Read a second time because the preference may have been set between posting the message and
    // its arrival, for example by another open panel.
    if (panelprefs::readBool (preferenceKeys::guideSeen, false))
        return;

    // Brings the panel to a known tab before the guide covers it.
    showView (0);
    quickGuide.setBounds (getLocalBounds());
    quickGuide.begin();
}

void MainPanel::skinChosen (int skinIndex)
{
    // Stored before the callback, so that a listener that reads the preference already finds the
    // new skin.
    panelprefs::store (preferenceKeys::skin, skinIndex);
    if (onSkinChange)
        onSkinChange (skinIndex);
}

// Unlike the skin, the scale is not stored here; it is only passed on to the listener, if there is
// one.
void MainPanel::scaleChosen (float scale)
{
    if (onScaleChange)
        onScaleChange (scale);
}

void MainPanel::editColour (int colourIndex, juce::Rectangle<int> anchor)
{
    if (onSkinEdit)
        onSkinEdit (colourIndex, anchor);
}

// Edits go through the shared commands object and are followed by a repaint of the whole panel,
// since the chain may be drawn by several of its views.
void MainPanel::applyEdit (const std::function<void (theory::Progression&)>& edit)
{
    buttons.commands.applyEdit (edit);
    repaint();
}

void MainPanel::selectSlot (int slot)
{
    buttons.commands.selectSlot (slot);
    repaint();
}

bool MainPanel::isBusy() const
{
    // Any one of these is enough: an open instrument window, the style editor or the modulation
    // view.
    return instrumentChoice.hasWindow() || styleEditor.isVisible() || modulateView.isVisible();
}

//==============================================================================
void MainPanel::showView (int index)
{
    // Keeps the index within the seven tabs: -1 becomes 0 and 9 becomes 6. The upper bound 6 has
    // to follow numTabs if a tab is added.
    index = juce::jlimit (0, 6, index);
    // Stored before the repaint below, because paint asks the processor for the index instead of
    // keeping a copy.
    panelface::setViewIndex (processor, index);

    for (int i = 0; i < panellayout::numTabs; ++i)
        tabButtons[(size_t) i].setToggleState (i == index, juce::dontSendNotification);

    setVisibleIfChanged (paletteView, index == 0);
    setVisibleIfChanged (circleView, index == 1);
    setVisibleIfChanged (cadenceView, index == 2);
    setVisibleIfChanged (outsideView, index == 3);
    setVisibleIfChanged (resultView, index == 4);
    setVisibleIfChanged (instrumentButton, index == 4);
    setVisibleIfChanged (scoreView, index == 5);
    setVisibleIfChanged (scoreExportButton, index == 5);
    setVisibleIfChanged (scoreModeButton, index == 5);
    setVisibleIfChanged (exploreView, index == 6);
    // The hint belongs to the chord views, tabs 0 to 3 and 6, and needs a text: on tab 2 with an
    // empty label it stays hidden, as it does on tabs 4 and 5 with any text.
    setVisibleIfChanged (keyHintLabel, (index <= 3 || index == 6) && keyHintLabel.getText().isNotEmpty());
    repaint();
}

// The single route for a change of mode or fold. It sets visibility, corrects the height, places
// the children and reports last, so the listener finds everything settled.
void MainPanel::applyLayoutMode()
{
    // The layout is computed first for the rule of the DAW menu button, which depends on where it falls.
    layout = panellayout::computeLayout (layoutModeOf (*this, processor));

    // A set bit means the card is folded, so these four flags are true for cards that are open.
    const bool sound = (folded & panellayout::foldSound) == 0;
    const bool drums = (folded & panellayout::foldDrums) == 0;
    const bool melody = (folded & panellayout::foldMelody) == 0;
    const bool keys = (folded & panellayout::foldKeyboard) == 0;

    for (auto* c : std::initializer_list<juce::Component*> { &semitoneDownButton, &semitoneUpButton, &timeSigCombo,
                                                             &doubleButton, &halveButton, &pauseButton })
        setVisibleIfChanged (*c, advanced);
    // The tabs for the circle of fifths, the cadences and the chords outside the key.
    for (int i = 1; i <= 3; ++i)
        setVisibleIfChanged (tabButtons[(size_t) i], advanced);

    if (! isStandalone)
    {
        setVisibleIfChanged (syncToggle, advanced);
        setVisibleIfChanged (dawMenuButton, advanced && layout.dawMenuFits);
    }

    // The current tab may be one of the three just hidden. Moving to tab 0 avoids showing a view
    // whose button is gone, and the move is stored in the processor like any other.
    if (! advanced && panelface::viewIndex (processor) >= 1 && panelface::viewIndex (processor) <= 3)
        showView (0);

    for (auto* c : std::initializer_list<juce::Component*> { &synthHostButton, &chordSoundCombo, &melodySoundCombo,
                                                             &bassSoundCombo, &bassStyleCombo, &velocitySlider,
                                                             &bassVelocitySlider, &melodyVolumeSlider, &reverbSlider })
        setVisibleIfChanged (*c, sound);
    // timerCallback repeats this condition, so a change to one has to be made in both; otherwise
    // the next tick would undo it.
    setVisibleIfChanged (windowButton, sound && panelface::hostedPluginLoaded (processor));
    for (auto* c : std::initializer_list<juce::Component*> { &swingSlider, &humanizeSlider, &humanizeVelSlider })
        setVisibleIfChanged (*c, sound && advanced);

    for (auto* c : std::initializer_list<juce::Component*> { &drumKitCombo, &drumStyleCombo, &drumComplexitySlider,
                                                             &drumVolumeSlider })
        setVisibleIfChanged (*c, drums);

    for (auto* c : std::initializer_list<juce::Component*> { &newMelodyButton, &melIntensitySlider, &melComplexitySlider })
        setVisibleIfChanged (*c, melody);
    setVisibleIfChanged (melRhythmCombo, melody && advanced);
    setVisibleIfChanged (barLockStrip, melody && advanced);

    for (auto* c : std::initializer_list<juce::Component*> { &melodyCombo, &keyboardView, &whiteChordsToggle,
                                                             &whiteChordsAddToggle })
        setVisibleIfChanged (*c, keys);
    // These need both an open keyboard card and advanced mode, whereas the controls in the loop
    // before need only the open card.
    for (auto* c : std::initializer_list<juce::Component*> { &voiceLeadToggle, &chordsOnToggle, &voicingCombo,
                                                             &underMelodyToggle })
        setVisibleIfChanged (*c, keys && advanced);

    // Hidden in every mode. They were created with attachments, so they stay tied to their
    // parameters all the same.
    for (auto* c : { &recordChordsToggle, &recordBassToggle, &recordMelodyToggle })
        setVisibleIfChanged (*c, false);

    canvasHeight = layout.canvasHeight;
    // The width is fixed, so only the height can call for new bounds. The position is kept.
    if (getHeight() != canvasHeight)
        setBounds (getX(), getY(), panellayout::canvasWidth, canvasHeight);

    // setBounds calls resized only when the size changes, and a change of mode can move controls
    // at the same height. The explicit call covers that case; after a real change the placing
    // simply runs twice with the same result.
    resized();
    repaint();

    if (onContentResized)
        onContentResized();
}

// Places the children from a freshly computed layout. It does so for hidden ones too, so a control
// shown later by setVisible alone is already in its place.
void MainPanel::resized()
{
    // Computed again here because JUCE also calls this method directly on a change of size,
    // without applyLayoutMode before it.
    layout = panellayout::computeLayout (layoutModeOf (*this, processor));
    const auto& l = layout;

    // Copied out of the layout for the code that needs a card's outline: the side-chain panel
    // below and the overlay in paintOverChildren use chainCardBox.
    headerBox = l.headerBox;
    mainCardBox = l.mainCardBox;
    chainCardBox = l.chainCardBox;
    soundCardBox = l.soundCardBox;
    drumsCardBox = l.drumsCardBox;
    melodyCardBox = l.melodyCardBox;
    keyboardCardBox = l.keyboardCardBox;
    tabRowEnd = l.tabs.tabsEndX;

    keyCombo.setBounds (l.keyCombo);
    semitoneDownButton.setBounds (l.semitoneDown);
    semitoneUpButton.setBounds (l.semitoneUp);
    // Must follow the combo's setBounds: moving the combo gives the attached caption the combo's
    // width, which would overwrite a width set earlier. The height is left as the label chose it.
    keyCaption.setSize (l.keyCaptionWidth, keyCaption.getHeight());
    modeCombo.setBounds (l.modeCombo);
    styleCombo.setBounds (l.styleCombo);
    timeSigCombo.setBounds (l.timeSigCombo);
    doubleButton.setBounds (l.doubleLength);
    halveButton.setBounds (l.halveLength);
    // The same order applies here, with the caption attached to the ×2 button and then given a
    // width of its own.
    lengthCaption.setSize (l.lengthCaptionWidth, lengthCaption.getHeight());
    creditLink.setBounds (l.creditLink);
    // Shares the credit link's rectangle, so only one of the two can be shown clearly at a time.
    updateLink.setBounds (l.creditLink);
    languageButton.setBounds (l.languageButton);
    helpButton.setBounds (l.helpButton);
    gearButton.setBounds (l.gearButton);
    skinButton.setBounds (l.skinButton);
    advancedToggle.setBounds (l.advancedToggle);

    for (int i = 0; i < panellayout::numTabs; ++i)
        tabButtons[(size_t) i].setBounds (l.tabs.bounds[(size_t) i]);
    for (auto* view : std::initializer_list<juce::Component*> { &paletteView, &circleView, &cadenceView, &outsideView,
                                                                &resultView, &scoreView, &exploreView })
        view->setBounds (l.views);
    keyHintLabel.setBounds (l.keyHint);
    instrumentButton.setBounds (l.instrumentButton);
    scoreExportButton.setBounds (l.scoreExportButton);
    scoreModeButton.setBounds (l.scoreModeButton);

    // The overlays cover the whole panel whatever the mode, so they need nothing from the layout.
    for (auto* overlay : std::initializer_list<juce::Component*> { &helpOverlay, &skinPicker, &aboutOverlay,
                                                                   &updateOverlay, &quickGuide, &styleEditor,
                                                                   &rhythmEditor, &modulateView })
        overlay->setBounds (getLocalBounds());

    playButton.setBounds (l.playButton);
    randomButton.setBounds (l.randomButton);
    pauseButton.setBounds (l.pauseButton);
    // The standalone controls get bounds in the plugin form too; as they were not added to the
    // panel there, this shows nothing.
    fileButton.setBounds (l.fileButton);
    midiOutButton.setBounds (l.midiOutButton);
    tempoSlider.setBounds (l.tempoSlider);
    recordButton.setBounds (l.recordButton);
    clearButton.setBounds (l.clearButton);
    midiDragButton.setBounds (l.dragButton);
    syncToggle.setBounds (l.syncToggle);
    dawMenuButton.setBounds (l.dawMenuButton);

    undoButton.setBounds (l.undoButton);
    redoButton.setBounds (l.redoButton);
    for (size_t i = 0; i < sectionButtons.size(); ++i)
        sectionButtons[i].setBounds (l.sectionButtons[i]);
    libraryButton.setBounds (l.libraryButton);
    previousButton.setBounds (l.previousButton);
    nextButton.setBounds (l.nextButton);
    saveAsNewButton.setBounds (l.saveAsNewButton);
    savePresetButton.setBounds (l.savePresetButton);
    progressionView.setBounds (l.progressionView);

    melodyCombo.setBounds (l.melodyCombo);
    voiceLeadToggle.setBounds (l.voiceLeadToggle);
    chordsOnToggle.setBounds (l.chordsOnToggle);
    voicingCombo.setBounds (l.voicingCombo);
    underMelodyToggle.setBounds (l.underMelodyToggle);
    whiteChordsToggle.setBounds (l.whiteChordsToggle);
    whiteChordsAddToggle.setBounds (l.whiteChordsAddToggle);
    keyboardView.setBounds (l.keyboardView);

    windowButton.setBounds (l.windowButton);
    synthHostButton.setBounds (l.synthHostButton);
    chordSoundCombo.setBounds (l.chordSoundCombo);
    melodySoundCombo.setBounds (l.melodySoundCombo);
    bassSoundCombo.setBounds (l.bassSoundCombo);
    bassStyleCombo.setBounds (l.bassStyleCombo);
    velocitySlider.setBounds (l.velocitySlider);
    bassVelocitySlider.setBounds (l.bassVelocitySlider);
    melodyVolumeSlider.setBounds (l.melodyVolumeSlider);
    reverbSlider.setBounds (l.reverbSlider);
    swingSlider.setBounds (l.swingSlider);
    humanizeSlider.setBounds (l.humanizeSlider);
    humanizeVelSlider.setBounds (l.humanizeVelSlider);

    drumsOnToggle.setBounds (l.drumsOnToggle);
    drumKitCombo.setBounds (l.drumKitCombo);
    drumStyleCombo.setBounds (l.drumStyleCombo);
    drumComplexitySlider.setBounds (l.drumComplexitySlider);
    drumVolumeSlider.setBounds (l.drumVolumeSlider);

    autoMelodyToggle.setBounds (l.autoMelodyToggle);
    melRhythmCombo.setBounds (l.melRhythmCombo);
    newMelodyButton.setBounds (l.newMelodyButton);
    melIntensitySlider.setBounds (l.melIntensitySlider);
    melComplexitySlider.setBounds (l.melComplexitySlider);
    barLockStrip.setBounds (l.barLockStrip);

    sideChainPanel.setBounds (chainCardBox);
    // Relative to the side-chain panel, whose bounds must therefore be set first. The button is
    // 220 wide and centred, with a gap of 42 - 30 = 12 below it: in a panel of 1000 by 200 it
    // starts at x 390, y 158 and ends at y 188.
    sideChainButton.setBounds (sideChainPanel.getWidth() / 2 - 110, sideChainPanel.getHeight() - 42, 220, 30);
}

//==============================================================================
void MainPanel::paint (juce::Graphics& g)
{
    // Filled anew for each paint from the present fields and child positions, so the painter
    // itself needs no access to the panel.
    panelpainter::PaintState state;
    state.width = getWidth();
    state.height = getHeight();
    state.advanced = advanced;
    state.standalone = isStandalone;
    state.folded = folded;
    state.viewIndex = panelface::viewIndex (processor);
    // 0 stands for a hidden hint, since the label keeps its old bounds while it is invisible.
    state.keyHintRight = keyHintLabel.isVisible() ? keyHintLabel.getRight() : 0;
    // These limits are the left edges of the toggles, so they are right only once resized has
    // placed them.
    state.drumsTitleLimit = drumsOnToggle.getX();
    state.melodyTitleLimit = autoMelodyToggle.getX();
    state.keyboardTitleLimit = isStandalone ? 0 : whiteChordsToggle.getX();
    panelpainter::paintPanel (g, layout, PanelPalette::current(), state);
}

// Runs after the children have been painted, so the message about listening or a dragged file lies
// on top of the chain card's controls.
void MainPanel::paintOverChildren (juce::Graphics& g)
{
    listeningoverlay::paint (g, chainCardBox, audioFrontEnd.analysisName, audioFrontEnd.fileDragOver);
}

// Shows the hand wherever mouseUp would act. Both use the same two tests, the logo and the fold
// areas, and have to be changed together.
void MainPanel::mouseMove (const juce::MouseEvent& e)
{
    const auto point = e.getPosition();
    const bool pointing = panellayout::isOnLogo (layout, point) || panellayout::foldBitAt (layout, point) != 0;
    setMouseCursor (pointing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void MainPanel::mouseUp (const juce::MouseEvent& e)
{
    // Releasing the button after a drag does not count as a click, so a drag that happens to end
    // on a card title does not fold it.
    if (e.mouseWasDraggedSinceMouseDown())
        return;

    const auto point = e.getPosition();
    if (panellayout::isOnLogo (layout, point))
    {
        aboutOverlay.setVisible (true);
        aboutOverlay.toFront (false);
        return;
    }

    // 0 means that the point is on no fold area.
    if (const int bit = panellayout::foldBitAt (layout, point); bit != 0)
        toggleFold (bit);
}

// Flips one card and leaves the others: with folded at 5, bit 4 gives 1, and a second click gives
// 5 again. The new value is stored before the layout is applied.
void MainPanel::toggleFold (int bit)
{
    folded ^= bit;
    panelprefs::store (preferenceKeys::folded, folded);
    applyLayoutMode();
}

bool MainPanel::keyPressed (const juce::KeyPress& key)
{
    // The mapping carries two separate answers: the action to run and whether the key counts as
    // used. A key can therefore be taken without starting an action.
    const auto mapping = panelKeys.keyPressed (key);

    // Undo and redo share one command, whose argument is true for redo. Play goes through the
    // button's own click, so the key and the mouse take the same path; other actions go to
    // onCommand if it is set.
    if (mapping.action == PanelKeys::Action::undo || mapping.action == PanelKeys::Action::redo)
        panelTimer.commands.undoRedo (mapping.action == PanelKeys::Action::redo);
    else if (mapping.action == PanelKeys::Action::playStop)
        playButton.triggerClick();
    else if (mapping.action != PanelKeys::Action::none && panelKeys.onCommand)
        panelKeys.onCommand (mapping.action);

    // Returning false lets JUCE offer the key to the components further up.
    return mapping.consumed;
}

// Reports the releasing of keys as well as the pressing. The argument is not used; panelKeys works
// out for itself what has changed.
bool MainPanel::keyStateChanged (bool) { return panelKeys.keyStateChanged(); }

void MainPanel::refreshSectionButtons()
{
    // The processor is asked for the active section each time, so the lights show its state even
    // if it differs from the section last clicked.
    const int active = processor.activeVariant();
    for (size_t i = 0; i < sectionButtons.size(); ++i)
        sectionButtons[i].setToggleState (active == (int) i, juce::dontSendNotification);
    panelcaptions::updateSectionButtons (*this);
}

// The menu is shown asynchronously, so this method returns before a choice is made and the rest
// happens in the callback.
void MainPanel::showSectionMenu (int section)
{
    // The description is made once, used to build the menu and copied into the callback, so the
    // chosen id is read against the same request that produced the menu items.
    const auto request = sectionmenu::describe (processor, section);
    auto& button = sectionButtons[(size_t) request.clicked];
    juce::Component::SafePointer<MainPanel> safe (this);

    sectionmenu::build (request).showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&button),
        [safe, request] (int id)
        {
            // JUCE reports 0 when the menu is closed without a choice. The panel may also have
            // been deleted while the menu was open, which leaves the safe pointer null.
            if (id == 0 || safe == nullptr)
                return;

            auto& panel = *safe;
            // False means that nothing was applied, so the refresh below is skipped.
            if (! sectionmenu::apply (panel.processor, request, id, panel.sectionMenuBridge))
                return;

            panel.panelTimer.keyHintState = -1;
            panel.progressionView.repaint();
            panel.repaint();
            panel.refreshSectionButtons();
            // Copying or swapping can change which sections hold a state, so the letter colours
            // are set again for all of them and not just for the one clicked. The condition is the
            // same as in buildCardButtons.
            for (size_t i = 0; i < panel.sectionButtons.size(); ++i)
                panel.sectionButtons[i].setColour (juce::TextButton::textColourOffId,
                                                   skin::palette.colourAt (panel.processor.variantHasState ((unsigned int) i) ? 5 : 6));
        });
}

// The four drag handlers pass the event on to audioFrontEnd. The drop position is left out, so it
// makes no difference where on the panel a file is dropped.
bool MainPanel::isInterestedInFileDrag (const juce::StringArray& files) { return audioFrontEnd.isInterestedInFileDrag (files); }
void MainPanel::fileDragEnter (const juce::StringArray&, int, int) { audioFrontEnd.fileDragEnter(); }
void MainPanel::fileDragExit (const juce::StringArray&) { audioFrontEnd.fileDragExit(); }
void MainPanel::filesDropped (const juce::StringArray& files, int, int) { audioFrontEnd.filesDropped (files); }

// A hosted plugin can be loaded or unloaded without a call to applyLayoutMode, so the window
// button is checked at each tick under the same condition as there. The last call looks for the
// outcome of the update check that the constructor started.
void MainPanel::timerCallback()
{
    setVisibleIfChanged (windowButton, (folded & panellayout::foldSound) == 0 && panelface::hostedPluginLoaded (processor));
    panelTimer.tick();
    updatenotice::poll (*this);
}
