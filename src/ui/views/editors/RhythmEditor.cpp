/*
 * Connects the rhythm grid to the processor: the grid holds the rhythm being edited, and a change,
 * whether drawn, resized, cleared, composed or saved, ends in loadRhythm, which hands it over and
 * refreshes the melody. The grid reports a change before it asks for a sound, so soundStep looks
 * the pitch up after that refresh. Saving runs from askNameAndSave through askName to saveAs;
 * deleting goes through the base's question to deleteCleanUp. The base's tick gets the playhead
 * from playheadFor.
 */
#include "RhythmEditor.h"

#include "EditorMeter.h"
#include "RhythmFromMelody.h"

#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

#include <cmath>

namespace
{
    const EditorOverlayFrame::Look rhythmLook {
        "Своя мелодия", 220,
        "Клик — нота (звучит сразу); тяни ноту вверх-вниз и вбок, а за край — длиннее или короче; клик по ноте — "
        "убрать; правый клик — акцент; пробел — играть / стоп. Строки — ступени лада от тоники аккорда: 1, 3, 5 — "
        "ноты аккорда; на каждом аккорде мелодия сама переносится, нот мимо лада не бывает. Строка «авто» — высоту "
        "подбирает авто-мелодия. «Новая мелодия» рисует новую мелодию прямо здесь. «Сохранить» — мелодия появится "
        "в списке «Ритм мелодии».",
        60, 48, 3
    };
}

RhythmEditor::RhythmEditor (ChordPlayerProcessor& p)
    : EditorOverlayFrame (p, rhythmLook)
{
    setWantsKeyboardFocus (true);

    newMelodyButton.setButtonText (localise ("Новая мелодия"));
    newMelodyButton.setTooltip (localise ("Новая мелодия от авто-мелодии — сразу в сетке, её можно поправить"));
    oneBarButton.setButtonText (localise ("1 такт"));
    twoBarsButton.setButtonText (localise ("2 такта"));
    fourBarsButton.setButtonText (localise ("4 такта"));
    clearButton.setButtonText (localise ("Очистить"));
    for (auto* button : { &newMelodyButton, &oneBarButton, &twoBarsButton, &fourBarsButton, &clearButton })
    {
        button->setClickingTogglesState (false);
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }

    newMelodyButton.onClick = [this] { newMelody(); };
    oneBarButton.onClick = [this] { resizeBars (1); };
    twoBarsButton.onClick = [this] { resizeBars (2); };
    fourBarsButton.onClick = [this] { resizeBars (4); };
    // clearRhythm leaves the name alone, so the delete button still refers to the same saved file.
    clearButton.onClick = [this] { editors::clearRhythm (grid.rhythm); loadRhythm(); };
    saveButton.onClick = [this] { askNameAndSave(); };
    deleteButton.onClick = [this]
    {
        confirmDelete (melody::savedRhythmFile (grid.rhythm.name), grid.rhythm.name, "Удалить мелодию?");
    };

    askName = [this] (const juce::String& initial, std::function<void (bool, juce::String)> answer)
    {
        auto* window = new juce::AlertWindow (localise ("Сохранить мелодию"), localise ("Название мелодии"),
                                              juce::MessageBoxIconType::NoIcon, this);
        window->addTextEditor ("name", initial);
        if (auto* field = window->getTextEditor ("name"))
            field->selectAll();
        window->addButton (localise ("Сохранить"), 1, juce::KeyPress (juce::KeyPress::returnKey));
        window->addButton (localise ("Отмена"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
        // The final true makes JUCE delete the window once it is dismissed; the callback runs
        // before that, so it can still read the text field.
        window->enterModalState (true, juce::ModalCallbackFunction::create ([window, answer] (int result)
        {
            answer (result == 1, window->getTextEditorContents ("name"));
        }), true);
    };

    grid.onChange = [this] { loadRhythm(); };
    grid.onNoteSound = [this] (int step) { soundStep (step); };
    addAndMakeVisible (grid);
}

void RhythmEditor::open (const melody::UserRhythm& rhythm, int stepsPerBeat)
{
    grid.rhythm = rhythm;
    grid.stepsPerBeat = juce::jmax (1, stepsPerBeat);
    loadRhythm();
}

void RhythmEditor::resizeBars (int bars)
{
    grid.rhythm.resize (bars, grid.rhythm.barSteps);
    loadRhythm();
}

void RhythmEditor::loadRhythm()
{
    const auto& r = grid.rhythm;
    oneBarButton.setToggleState (r.bars == 1, juce::dontSendNotification);
    twoBarsButton.setToggleState (r.bars == 2, juce::dontSendNotification);
    fourBarsButton.setToggleState (r.bars == 4, juce::dontSendNotification);
    deleteButton.setEnabled (melody::savedRhythmFile (r.name).existsAsFile());
    grid.repaint();
    // Repaints the rectangle where paintExtra draws the name; the two must stay equal, or part of
    // an old name could remain.
    repaint (panelBounds.getX() + 20, panelBounds.getY() + 44, 220, 24);

    // The rhythm is handed over before the refresh, so the melody is rebuilt from the new one.
    processor.userRhythmState.use (r);
    processor.refreshMelody();
}

void RhythmEditor::soundStep (int step)
{
    // Steps are sixteenths and note starts are in quarter notes, so step 6 looks for a note at
    // 1.5. The first match wins; a step where no note starts stays silent.
    const double time = step * 0.25;
    for (const auto& note : processor.melodyNotes())
        if (std::abs (note.start - time) <= 1.0e-6)
        {
            processor.published.melodyAudition.store (note.pitch);
            return;
        }
}

void RhythmEditor::newMelody()
{
    // Comes before melSeed is read below, so the composition uses the new seed.
    processor.nextMelodySeed();

    const auto& v = processor.parameterValues();
    const auto meter = editors::meterFor ((int) v.timeSig->load(), processor.published.hostTimeSigNumerator.load(),
                                          processor.published.hostTimeSigDenominator.load());
    melody::Settings settings;
    settings.key = (int) v.key->load();
    settings.mode = (int) v.mode->load();
    settings.barLength = meter.bar;
    settings.beatLength = meter.beat;
    settings.lowNote = (int) v.melLo->load();
    // Keeps a range of at least five semitones: with a low note of 60, a high note of 57 or 62
    // becomes 65.
    settings.highNote = juce::jmax (settings.lowNote + 5, (int) v.melHi->load());
    settings.intensity = v.melIntensity->load();
    settings.complexity = v.melComplexity->load();
    settings.seed = (int) v.melSeed->load();
    settings.rhythmMode = (int) v.melRhythm->load();

    // One copy of the chain serves both composing and drawing, so the degrees are worked out
    // against the harmony the notes were written for.
    const auto chain = processor.copyProgression();
    std::vector<melody::Note> notes;
    melody::compose (notes, chain, settings);
    editors::drawMelodyIntoRhythm (grid.rhythm, notes, chain, settings);
    loadRhythm();
}

void RhythmEditor::askNameAndSave()
{
    const auto initial = grid.rhythm.name.isNotEmpty() ? grid.rhythm.name : localise ("Моя мелодия");
    // Cancelling leaves the name and the file as they were. The safe pointer covers an editor
    // destroyed while the question is open.
    if (askName)
        askName (initial, [safe = juce::Component::SafePointer<RhythmEditor> (this)] (bool ok, juce::String name)
        {
            if (ok && safe != nullptr)
                safe->saveAs (name);
        });
}

void RhythmEditor::saveAs (const juce::String& typed)
{
    const auto name = typed.trim();
    grid.rhythm.name = name.isNotEmpty() ? name : localise ("Моя мелодия");
    // Saved before loadRhythm, whose file check then finds the new file and enables the delete
    // button.
    const bool saved = melody::saveRhythm (grid.rhythm).existsAsFile();
    loadRhythm();
    reportSave (saved);
    if (isShowing())
        grabKeyboardFocus();
}

void RhythmEditor::deleteCleanUp()
{
    // Switched off before the refresh, so the melody is rebuilt without following the deleted
    // rhythm.
    processor.userRhythmState.userRhythmActive.store (false);
    processor.refreshMelody();
    // The timer is left running here; its next tick finds the editor hidden and stops it.
    setVisible (false);
    if (onClose)
        onClose();
}

double RhythmEditor::playheadFor (double chainPosition)
{
    const auto& r = grid.rhythm;
    if (chainPosition < 0.0 || r.bars < 1)
        return -1.0;
    // The position counts bars, and the rhythm repeats under a longer chain: with 2 bars of 16
    // steps, 3.25 wraps to 1.25 bars, which is step 20.
    return std::fmod (chainPosition, (double) r.bars) * r.barSteps;
}

bool RhythmEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown();

    if (plain && key.getKeyCode() == juce::KeyPress::spaceKey)
        togglePlay();
    else if (plain && key.getKeyCode() == juce::KeyPress::escapeKey)
        doneButton.triggerClick();

    // Every key counts as handled, so none travels on to a parent component while the editor has
    // the focus.
    return true;
}

void RhythmEditor::paintExtra (juce::Graphics& g)
{
    if (grid.rhythm.name.isEmpty())
        return;

    g.setColour (skin::palette.colourAt (5));
    g.setFont (makeUiFont (15.0f, true));
    g.drawFittedText (grid.rhythm.name, juce::Rectangle<int> (panelBounds.getX() + 20, panelBounds.getY() + 44, 220, 24),
                      juce::Justification::centredLeft, 1, 0.8f);
}

void RhythmEditor::resized()
{
    layOutPanel (juce::jmin (getHeight() - 40, 560));
    const int x = panelBounds.getX(), y = panelBounds.getY(), w = panelBounds.getWidth(), h = panelBounds.getHeight();
    const int r = panelBounds.getRight();

    playButton.setBounds (x + 250, y + 14, 104, 30);
    newMelodyButton.setBounds (x + 360, y + 14, 140, 30);
    oneBarButton.setBounds (x + 512, y + 14, 70, 30);
    twoBarsButton.setBounds (x + 586, y + 14, 74, 30);
    fourBarsButton.setBounds (x + 664, y + 14, 74, 30);
    clearButton.setBounds (r - 438, y + 54, 100, 28);
    deleteButton.setBounds (r - 332, y + 54, 90, 28);
    saveButton.setBounds (r - 236, y + 54, 120, 28);
    doneButton.setBounds (r - 110, y + 54, 90, 28);
    // The grid starts 82 below the panel's top and ends 70 above its bottom, which leaves 10
    // before the help text at 60.
    grid.setBounds (x + 20, y + 82, w - 40, h - 152);
}
