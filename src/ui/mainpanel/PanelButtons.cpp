/*
 * Connects the panel's controls to the chain commands, the take recorder, the preset files and the
 * popup menus. wire() installs the captions and click handlers once; after that a click either
 * calls a command directly or builds a menu from the current state and passes it to showMenu,
 * whose callback applies the chosen id. File and MIDI output choices go on to onMenuCommand.
 * Handlers and callbacks refer to this object and the panel without owning them, so what may
 * finish later is guarded by a weak reference to the panel.
 */
#include "PanelButtons.h"

#include "FileMenu.h"
#include "MainPanel.h"
#include "PanelMenus.h"

#include <localisation/localisation.h>
#include <state/state.h>

namespace
{
    juce::String tr (const char* source) { return localise (source); }
}

// Members are initialised in the order of their declaration: host must come before commands, which
// is built on it, and panel comes last, so the earlier initialisers have to use panelToUse
// instead.
PanelButtons::PanelButtons (MainPanel& panelToUse)
    : host (panelToUse.processor), commands (host), recorder (panelToUse.processor, panelToUse.isStandalone),
      panel (panelToUse)
{
    showMenu = [this] (const juce::PopupMenu& menu, juce::Component& target, std::function<void (int)> done)
    {
        // The menu is answered asynchronously and the panel may be deleted meanwhile. Since done
        // usually refers to the panel or this object, the weak reference is tested before it is
        // called.
        juce::WeakReference<MainPanel> weak (&panel);
        // The menu arrives const, so the look and feel is set on a copy.
        auto shown = menu;
        shown.setLookAndFeel (&panel.lookAndFeel);
        shown.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target),
                             [weak, done = std::move (done)] (int result)
                             {
                                 // Result 0 means the menu was dismissed without a choice, so
                                 // callers are called back only for a real item id.
                                 if (weak.get() != nullptr && result != 0 && done)
                                     done (result);
                             });
    };
}

// Takes the value in the parameter's own units and converts it to the 0..1 scale the host
// notification expects. An unknown id is ignored.
void PanelButtons::setParameter (const char* id, float plainValue)
{
    if (auto* p = panel.processor.parameters.getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
}

// Reads the value in the parameter's own units, the counterpart of setParameter(); fallback is
// returned only for an unknown id.
float PanelButtons::parameter (const char* id, float fallback) const
{
    if (auto* value = panel.processor.parameters.getRawParameterValue (id))
        return value->load();
    return fallback;
}

// The export fills in file itself. On failure an empty File is returned whatever was filled in, so
// the drag can tell that there is nothing to carry.
juce::File PanelButtons::makeDragFile()
{
    juce::File file;
    if (! panel.processor.exportChainMidi (file, false, dragPart))
        return {};
    return file;
}

void PanelButtons::transpose (int semitones)
{
    commands.transpose (semitones);
}

// Auto-melody is switched on before the new seed is requested, and only when it is off, so
// repeated clicks send the host no needless parameter change.
void PanelButtons::newMelody()
{
    // "recordMelody" is left alone: no layout shows its switch, so a user could never turn it off again.
    if (parameter (ParameterIds::autoMelody, 0.0f) < 0.5f)
        setParameter (ParameterIds::autoMelody, 1.0f);
    panel.processor.nextMelodySeed();
}

void PanelButtons::saveOpenPreset()
{
    // A preset file that has gone (deleted or moved away meanwhile) is not written again under its old name:
    // the user picks a new one, as for a first save.
    const juce::File file (openPresetFile);
    if (openPresetFile.isEmpty() || ! file.existsAsFile())
    {
        chooseSavePreset();
        return;
    }

    // Both outcomes end in a message, so a failed write does not pass unnoticed.
    if (presets::writeVstPreset (presets::stateAccessOf (panel.processor), file))
        showMessage (tr ("Пресет обновлён") + ": " + file.getFileNameWithoutExtension());
    else
        showMessage (tr ("Не получилось сохранить пресет."));
}

void PanelButtons::chooseSavePreset()
{
    presets::preparePresetsFolder();
    const auto proposed = presets::presetsFolder().getChildFile (localise (presets::commandTexts::defaultPresetName().toRawUTF8())
                                                                 + ".vstpreset");
    const FileCommands::Request request { localise (presets::commandTexts::saveTitle().toRawUTF8()), proposed,
                                          presets::commandTexts::filePattern, true };
    // The dialog's answer may come after the panel has gone, and this object goes with it, so the
    // callback tests the weak reference before touching any member.
    juce::WeakReference<MainPanel> weak (&panel);
    panel.fileCommands.choose (request, [this, weak] (const juce::File& chosen)
                               {
                                   if (weak.get() == nullptr)
                                       return;
                                   // The state is fetched here, once a file has been chosen, so
                                   // the preset holds the settings of this moment and not those
                                   // from when the dialog was opened.
                                   const auto result = presets::savePresetFile (presets::stateAccessOf (panel.processor), chosen);
                                   const auto message = presets::savePresetMessage (result, [] (const juce::String& source)
                                                                                    { return localise (source.toRawUTF8()); });
                                   // An empty message stands for a result that needs no notice to
                                   // the user.
                                   if (message.isNotEmpty())
                                       showMessage (message);
                               });
}

void PanelButtons::wire()
{
    // p refers to the panel itself, so handlers capturing it by reference stay valid after wire()
    // returns. The local texts does not live that long, so setText, which captures it, must not be
    // stored in a handler.
    auto& p = panel;
    const auto texts = chainButtonTexts (p.isStandalone);
    const auto setText = [&texts] (juce::TextButton& button, int row)
    {
        button.setButtonText (texts[row].caption);
        button.setTooltip (texts[row].tooltip);
    };

    // The row numbers must match the order of chainButtonTexts(). Row 0 belongs to the play
    // button, which takes only its tooltip from there.
    setText (p.randomButton, 1);
    setText (p.clearButton, 2);
    setText (p.pauseButton, 3);
    setText (p.undoButton, 4);
    setText (p.redoButton, 5);
    setText (p.semitoneDownButton, 6);
    setText (p.semitoneUpButton, 7);
    setText (p.doubleButton, 8);
    setText (p.halveButton, 9);
    p.playButton.setTooltip (texts[0].tooltip);

    commands.onStripChanged = [&p] { p.progressionView.repaint(); };
    commands.onPanelChanged = [&p] { p.progressionView.repaint(); p.repaint(); };

    // During a take the play button ends the take rather than the playback under it.
    p.playButton.onClick = [this, &p]
    {
        if (p.processor.published.recordingArmed.load())
            recorder.toggleRecording();
        else
            commands.play();
    };
    p.randomButton.onClick = [this] { commands.randomChain(); };
    p.pauseButton.onClick = [this] { commands.insertRest(); };
    p.clearButton.onClick = [this] { commands.clear(); };
    p.undoButton.onClick = [this] { commands.undoRedo (false); };
    p.redoButton.onClick = [this] { commands.undoRedo (true); };
    p.semitoneDownButton.onClick = [this] { transpose (-1); };
    p.semitoneUpButton.onClick = [this] { transpose (1); };
    p.doubleButton.onClick = [this] { commands.scaleTime (2.0); };
    p.halveButton.onClick = [this] { commands.scaleTime (0.5); };
    p.newMelodyButton.onClick = [this] { newMelody(); };
    p.savePresetButton.onClick = [this] { saveOpenPreset(); };
    p.saveAsNewButton.onClick = [this] { chooseSavePreset(); };
    p.recordButton.onClick = [this] { recorder.toggleRecording(); };
    // A record request raised through the chain commands reaches the same recorder as the record
    // button, so both toggle one and the same take.
    commands.onToggleRecording = [this] { recorder.toggleRecording(); };

    // The toggle's binding sets "autoMelody"; recording the melody into the DAW stays the user's own switch.

    // Only VST3 instruments are hosted here, so the tooltip promises no other format.
    p.synthHostButton.setTooltip (tr ("Играть аккорды (и бас «как у аккордов») другим синтезатором: любым VST3-инструментом на этом компьютере. Мелодия и ударные остаются встроенными."));

    // 0x52 is 82 of 255, an opacity of about 32 %. The cast selects the 0..255 overload of
    // withAlpha() rather than the one taking a 0..1 float.
    p.libraryButton.setColour (juce::TextButton::buttonColourId, skin::palette.accent.withAlpha ((juce::uint8) 0x52));
    p.libraryButton.setColour (juce::TextButton::textColourOffId, skin::palette.controlText);
    p.libraryButton.setTooltip (tr ("Готовые цепочки по настроению и жанрам в твоей тональности, и твои пресеты (раздел User). Стрелки ‹ › — листать подряд."));
    p.previousButton.setTooltip (tr ("Предыдущая цепочка или пресет"));
    p.nextButton.setTooltip (tr ("Следующая цепочка или пресет"));
    p.savePresetButton.setTooltip (tr ("Сохранить изменения в открытый пресет (раздел User). Если открыт не твой пресет — сохранить как новый."));
    p.saveAsNewButton.setTooltip (tr ("Сохранить всё (цепочку, звуки, стиль, ручки) как новый пресет."));
    p.windowButton.setTooltip (tr ("Открыть окно синтезатора: выбрать в нём пресет, покрутить ручки."));

    p.dawMenuButton.setTooltip (tr ("Как цепочка совпадает с тактами DAW"));
    p.dawMenuButton.onClick = [this, &p]
    {
        showMenu (panelmenus::dawBarsMenu (parameter (ParameterIds::dawBars, 1.0f) > 0.5f), p.dawMenuButton,
                  [this] (int result)
                  {
                      // Item 1 stores 1.0 and item 2 stores 0.0; other results leave the parameter
                      // alone.
                      if (result == 1 || result == 2)
                          setParameter (ParameterIds::dawBars, result == 1 ? 1.0f : 0.0f);
                  });
    };

    p.instrumentButton.onClick = [this, &p]
    {
        showMenu (panelmenus::instrumentMenu (p.processor.resultInstrument), p.instrumentButton, [&p] (int result)
        {
            // Menu ids start at 1 because 0 means dismissed, while the stored index starts at 0:
            // item 3 is stored as 2. The view is refreshed after the store so that it reads the
            // new value.
            if (result >= 1 && result <= 4)
            {
                p.processor.resultInstrument = result - 1;
                panelviews::refreshResult (p);
            }
        });
    };

    p.scoreModeButton.onClick = [this, &p]
    {
        showMenu (panelmenus::scoreModeMenu (p.processor.scoreMode), p.scoreModeButton, [&p] (int result)
        {
            // Same shift as for the instrument: items 1 to 3 become score modes 0 to 2.
            if (result >= 1 && result <= 3)
            {
                p.processor.scoreMode = result - 1;
                panelviews::refreshScore (p);
            }
        });
    };

    p.scoreExportButton.setButtonText (juce::String::fromUTF8 ("⇩  ") + tr ("Сохранить ноты"));
    p.scoreExportButton.onClick = [this, &p]
    {
        showMenu (panelmenus::scoreExportMenu(), p.scoreExportButton, [this] (int result)
        {
            // The callback is looked up at the moment of the choice, so its owner may set it after
            // wire() has run.
            if (result >= 1 && onSaveScore)
                onSaveScore (result);
        });
    };

    // "Длина аккордов" names the ×2 and ÷2 pair, in capitals where the skin writes them.
    const bool caps = skin::palette.capsCaptions;
    const auto lengthText = tr ("Длина аккордов");
    p.lengthCaption.setText (caps ? toUpperUi (lengthText) : lengthText, juce::dontSendNotification);
    p.lengthCaption.setFont (caps ? makeUiFont (11.0f, false).withExtraKerningFactor (0.07f) : makeUiFont (12.0f, false));
    // Lets a long translation be squeezed to 60 % of its width before the label cuts it off.
    p.lengthCaption.setMinimumHorizontalScale (0.6f);

    p.fileButton.setTooltip (tr ("Пресеты, сохранение MIDI и настройки звука и MIDI-клавиатуры."));
    p.fileButton.onClick = [this, &p]
    {
        // Built anew at each click so that it shows the current state. Without a fileMenu builder
        // the menu comes from the processor's state, with an empty MIDI output sub-menu if that
        // builder is not set either.
        const auto menu = fileMenu ? fileMenu()
                                   : filemenu::buildFileMenu (filemenu::stateOf (p.processor, midiOutMenu ? midiOutMenu()
                                                                                                          : juce::PopupMenu()));
        showMenu (menu, p.fileButton, [this] (int result)
        {
            if (onMenuCommand)
                onMenuCommand (result);
        });
    };
    p.recordButton.setTooltip (tr ("Записать исполнение в MIDI: аккорды, бас, авто-мелодию и то, что играешь ты."));
    p.midiOutButton.setButtonText (tr ("MIDI-выход") + "  " + juce::String::fromUTF8 ("▾"));
    p.midiOutButton.onClick = [this, &p]
    {
        // Without a builder there is nothing to show and the click is ignored.
        if (! midiOutMenu)
            return;
        showMenu (midiOutMenu(), p.midiOutButton, [this] (int result)
        {
            if (onMenuCommand)
                onMenuCommand (result);
        });
    };

    // The MIDI drag button.
    auto& drag = p.midiDragButton;
    const bool standalone = p.isStandalone;
    drag.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    drag.setTooltip (panelmenus::dragTooltip (standalone));
    drag.makeFile = [this] { return makeDragFile(); };
    // Caption and export both read dragPart when they are called, so the button always names the
    // part that a drag would write.
    drag.label = [this, standalone] { return panelmenus::dragCaption (dragPart, standalone); };
    drag.onMenu = [this, &p]
    {
        showMenu (panelmenus::dragPartMenu (dragPart), p.midiDragButton, [this, &p] (int result)
        {
            // The current part is passed along with the result. The repaint is needed because
            // changing dragPart does not by itself redraw the caption.
            dragPart = panelmenus::dragPartForResult (result, dragPart);
            p.midiDragButton.repaint();
        });
    };
}
