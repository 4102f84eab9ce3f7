/*
 * Carries out opening and saving a preset once a file has been chosen, and words the reply. A
 * command function turns the chosen file into a CommandResult, and the matching message function
 * turns that result into text without touching the processor again. Nothing is kept between calls,
 * so the result is the only link between the two stages.
 */
#include "PresetCommands.h"

#include "PresetsFolder.h"
#include "VstPresetFile.h"

namespace presets
{
    namespace
    {
        // These texts are the keys handed to localise, so a reworded one no longer finds its
        // translation until that is changed too. fromUTF8 is needed because a juce::String made
        // from a plain char pointer expects ASCII.
        juce::String openFailedText()  { return juce::String::fromUTF8 ("Не получилось открыть этот файл как пресет Quorvelle."); }
        juce::String savedText()       { return juce::String::fromUTF8 ("Пресет сохранён"); }
        juce::String saveFailedText()  { return juce::String::fromUTF8 ("Не получилось сохранить пресет."); }

        juce::String savedHintText()
        {
            return juce::String::fromUTF8 ("Файл .vstpreset: в DAW он появится в меню пресетов плагина, "
                                           "если лежит в папке пресетов.");
        }
    }

    namespace commandTexts
    {
        juce::String openTitle()          { return juce::String::fromUTF8 ("Открыть пресет"); }
        juce::String saveTitle()          { return juce::String::fromUTF8 ("Сохранить пресет"); }
        juce::String defaultPresetName()  { return juce::String::fromUTF8 ("Мой пресет"); }
    }

    bool preparePresetsFolder()
    {
        return presetsFolder().createDirectory().wasOk();
    }

    CommandResult openPresetFile (const StateAccess& processor, const juce::File& chosenFile)
    {
        if (chosenFile == juce::File())
            return {};

        // The file goes into the result even when reading fails, so a caller must check the
        // outcome before using it.
        return { readPreset (processor, chosenFile) ? CommandOutcome::done : CommandOutcome::failed, chosenFile };
    }

    CommandResult savePresetFile (const StateAccess& processor, const juce::File& chosenFile)
    {
        if (chosenFile == juce::File())
            return {};

        const auto target = vstPresetTarget (chosenFile);
        return { writeVstPreset (processor, chosenFile) ? CommandOutcome::done : CommandOutcome::failed, target };
    }

    juce::String openPresetMessage (const CommandResult& result, const Localise& localise)
    {
        if (result.outcome != CommandOutcome::failed)
            return {};

        return localise (openFailedText());
    }

    juce::String savePresetMessage (const CommandResult& result, const Localise& localise)
    {
        switch (result.outcome)
        {
            case CommandOutcome::done:
                // Only the fixed texts go through localise; the file name is joined in
                // untranslated. A result file Bass.vstpreset gives "Пресет сохранён: Bass" and the
                // hint on the next line.
                return localise (savedText()) + ": " + result.file.getFileNameWithoutExtension() + "\n"
                     + localise (savedHintText());

            case CommandOutcome::failed:
                return localise (saveFailedText());

            case CommandOutcome::cancelled:
                break;
        }

        return {};
    }
}
