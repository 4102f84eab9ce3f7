/*
 * Turns the open and save commands into a dialog request plus a completion that does the work once
 * a file is chosen. The commands fill in a Request and hand it to launch, which passes it through
 * the replaceable choose function and calls the completion only for a real file. A completion is
 * given the panel as an argument and reaches the processor, the recorder or the score export
 * through it, so it captures no reference of its own. Most failures end in a localised message
 * box.
 */
#include "FileCommands.h"

#include "MainPanel.h"

#include <localisation/localisation.h>
#include <state/state.h>
#include <ui/notation/notation.h>

namespace
{
    juce::String tr (const char* source) { return localise (source); }
    juce::String tr (const juce::String& source) { return localise (source.toRawUTF8()); }

    juce::File desktop() { return juce::File::getSpecialLocation (juce::File::userDesktopDirectory); }
}

FileCommands::FileCommands (MainPanel& panelToUse) : panel (panelToUse)
{
    // Uses this only while the dialog is being set up; the callback given to the chooser keeps
    // nothing but done, so it does not depend on this object when the user answers.
    choose = [this] (const Request& request, std::function<void (const juce::File&)> done)
    {
        // One pending dialog for the whole panel: a new one replaces (and so closes) the previous one.
        auto& chooser = panel.fileChooser;
        chooser = std::make_unique<juce::FileChooser> (request.title, request.initialFile, request.pattern);
        const int flags = request.save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                             | juce::FileBrowserComponent::warnAboutOverwriting
                                       : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
        // launchAsync returns before the user has answered, so the chooser has to live on in the
        // panel. After a cancel getResult is an empty File, which launch filters out.
        chooser->launchAsync (flags, [done = std::move (done)] (const juce::FileChooser& fc) { done (fc.getResult()); });
    };
}

void FileCommands::launch (const Request& request, std::function<void (MainPanel&, const juce::File&)> done)
{
    juce::WeakReference<MainPanel> weak (&panel);
    choose (request, [weak, done = std::move (done)] (const juce::File& file)
    {
        // The panel may have been destroyed while the dialog was open, so it is looked up again at
        // the moment of the answer.
        if (auto* p = weak.get())
            if (file != juce::File())
                done (*p, file);
    });
}

void FileCommands::presetOpened (const juce::File& file)
{
    panel.buttons.openPresetFile = file.getFullPathName();
    panel.repaint();
}

void FileCommands::chooseOpenPreset()
{
    // Comes before the dialog because the dialog starts in that folder.
    presets::preparePresetsFolder();
    launch ({ tr (presets::commandTexts::openTitle()), presets::presetsFolder(), presets::commandTexts::filePattern, false },
            [] (MainPanel& p, const juce::File& file)
            {
                // The file becomes the panel's open preset only when the outcome is done;
                // otherwise openPresetFile keeps its earlier value and the user gets a message
                // made from the result.
                const auto result = presets::openPresetFile (presets::stateAccessOf (p.processor), file);
                if (result.outcome == presets::CommandOutcome::done)
                    p.fileCommands.presetOpened (file);
                else
                    showMessage (presets::openPresetMessage (result, [] (const juce::String& s) { return tr (s); }));
            });
}

void FileCommands::chooseSaveChain()
{
    launch ({ tr ("Сохранить цепочку как MIDI"), desktop().getChildFile ("Quorvelle.mid"), "*.mid", true },
            [] (MainPanel& p, const juce::File& file)
            {
                // Filled in by the export. If it stays empty or names no existing file, the copy
                // is not attempted and the failure message appears. A typed name "song" is saved
                // as "song.mid".
                juce::File written;
                p.processor.exportChainMidi (written, false, -1);
                if (! written.existsAsFile() || ! statefiles::replaceFileWithCopy (file.withFileExtension ("mid"), written))
                    showMessage (tr ("Не получилось сохранить MIDI-файл."));
            });
}

void FileCommands::chooseSaveRecording()
{
    // With nothing recorded the command ends here, without a dialog or a message.
    if (! panel.processor.hasRecordedEvents())
        return;

    launch ({ tr ("Сохранить запись как MIDI"), desktop().getChildFile (tr ("Запись Quorvelle") + ".mid"), "*.mid", true },
            [] (MainPanel& p, const juce::File& file)
            {
                if (! p.processor.writeRecordingMidi (file.withFileExtension ("mid")))
                    showMessage (tr ("Не получилось сохранить MIDI-файл."));
            });
}

void FileCommands::chooseSaveAudio()
{
    if (! panel.buttons.recorder.hasSavableTake())
        return;

    // Proposes a name not yet taken on the desktop: if the plain name exists, JUCE appends a
    // number in brackets, starting with (2).
    const auto proposed = desktop().getNonexistentChildFile (tr ("Запись Quorvelle"), ".wav", true);
    launch ({ tr ("Сохранить запись (аудио WAV и MIDI рядом)"), proposed, "*.wav", true },
            [] (MainPanel& p, const juce::File& file) { p.buttons.recorder.saveTake (file); });
}

// The proposed file and the filter pattern come from one format, so they agree: choice 2 gives PDF
// for both, while 0 or 7 falls through to MIDI.
FileCommands::Request FileCommands::scoreRequest (int choice)
{
    const auto format = choice == 1 ? scoreexport::Format::png
                      : choice == 2 ? scoreexport::Format::pdf
                                    : scoreexport::Format::midi;
    const auto extension = scoreexport::extensionOf (format);
    return { tr (scoreexport::chooserTitle()), scoreexport::proposedFile (desktop(), tr (scoreexport::baseName()), format),
             "*" + extension, true };
}

void FileCommands::saveScore (int choice)
{
    // Repeats the mapping in scoreRequest. The two must stay equal, or the dialog would offer one
    // format and the export would write another.
    const auto format = choice == 1 ? scoreexport::Format::png
                      : choice == 2 ? scoreexport::Format::pdf
                                    : scoreexport::Format::midi;
    // The format is captured by value because the completion runs after saveScore has returned.
    launch (scoreRequest (choice), [format] (MainPanel& p, const juce::File& file)
    {
        if (! scoreexport::exportScore (format, file, notation::scoreExportSources (p.processor)))
            showMessage (tr (scoreexport::failureText()));
    });
}
