#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>
#include <vector>

/** The panel's keyboard: Ctrl shortcuts in every deliverable, and in the standalone program the space bar, two
    octave keys and a piano octave and a half on the letter rows (Latin and Cyrillic layouts). The mapping of a
    key press to an action is a pure function; the held-note bookkeeping polls an injectable key-state function
    so that tests drive it without a real keyboard. [message thread] */
class PanelKeys
{
public:
    enum class Action
    {
        none,
        undo,
        redo,
        savePreset,
        openPreset,
        saveChain,
        toggleRecording,
        audioSettings,
        playStop,
        octaveUp,
        octaveDown,
        swallow
    };

    struct Mapping
    {
        Action action = Action::none;
        bool consumed = false;
    };

    /** Lowers ASCII and Cyrillic letters (the inverse of the interface's upper-casing); the C library's towlower
        leaves Cyrillic alone in the C locale. */
    static juce::juce_wchar lowerUi (juce::juce_wchar c) noexcept;

    /** What a key press does; consumed is what keyPressed must return. */
    static Mapping map (const juce::KeyPress& key, bool standalone);

    static constexpr int numNoteKeys = 17;
    /** The note keys by semitone offset, in the Latin and the Cyrillic layout. */
    static juce::juce_wchar latinKey (int offset) noexcept;
    static juce::juce_wchar cyrillicKey (int offset) noexcept;

    /** 60 + 12 × octave + offset, clamped to 0..127. */
    static int noteFor (int offset, int octave) noexcept;

    //==============================================================================
    explicit PanelKeys (bool standalone);

    /** Maps the press and applies the octave moves; the panel carries out the other actions. */
    Mapping keyPressed (const juce::KeyPress& key);

    /** Polls the note keys and sends note-offs then note-ons (each ascending) for what changed since the last
        poll; true when something was sent. Does nothing in the plug-ins. */
    bool keyStateChanged();

    /** Sends a note-off for every held note (ascending) and forgets them: another application took the focus. */
    void releaseAll();

    const bool isStandalone;
    int octave = 0;
    /** The notes as last sent. */
    std::set<int> heldKeys;

    /** Whether the key typing this character is down; by default the framework's key state. */
    std::function<bool (juce::juce_wchar)> isKeyDown;
    /** Carries out the commands the panel leaves to others (presets, chain files, recording, settings). */
    std::function<void (Action)> onCommand;
    /** Where note messages go; the panel points it at the processor's keyboard ring. */
    std::function<void (const juce::MidiMessage&)> send;
};
