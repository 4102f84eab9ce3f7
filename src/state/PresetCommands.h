#pragma once

#include "StateAccess.h"

#include <functional>

/** The cores of the main panel's open-preset and save-preset commands: what happens once the user has chosen
    a file (or cancelled), and the message to show. The panel owns the file choosers and the message box and
    passes every text through its localise. Message thread. */
namespace presets
{
    /** Looks a Russian source text up in the interface language. */
    using Localise = std::function<juce::String (const juce::String&)>;

    enum class CommandOutcome
    {
        cancelled,  ///< no file was chosen: nothing is shown and nothing changes
        done,
        failed
    };

    struct CommandResult
    {
        CommandOutcome outcome = CommandOutcome::cancelled;

        /** Open: the chosen file, which becomes the panel's open preset file. Save: the file written. */
        juce::File file;
    };

    /** Creates the presets folder when it is missing (both commands do this before their chooser opens).
        Returns whether the folder exists. */
    bool preparePresetsFolder();

    /** Open-preset completion: reads the chosen file into the processor. An empty file means cancelled. */
    CommandResult openPresetFile (const StateAccess& processor, const juce::File& chosenFile);

    /** Save-preset completion: writes the processor's state as a preset for the chosen file. An empty file
        means cancelled. Saving never changes the panel's open preset file. */
    CommandResult savePresetFile (const StateAccess& processor, const juce::File& chosenFile);

    /** The text for the message box after a command, or an empty text when nothing is shown. */
    juce::String openPresetMessage (const CommandResult& result, const Localise& localise);
    juce::String savePresetMessage (const CommandResult& result, const Localise& localise);

    /** Source texts and patterns of the two choosers. */
    namespace commandTexts
    {
        juce::String openTitle();          ///< "Открыть пресет"
        juce::String saveTitle();          ///< "Сохранить пресет"
        juce::String defaultPresetName();  ///< "Мой пресет", proposed with ".vstpreset" in the presets folder
        inline constexpr const char* filePattern = "*.vstpreset";
    }
}
