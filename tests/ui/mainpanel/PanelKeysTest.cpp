/*
 * Checks how computer keys become panel shortcuts and notes, in the standalone program and as a
 * plug-in. A key press is mapped to an action, which may move the octave, while notes come from
 * keyStateChanged comparing the characters held now with the notes already sounding. The rig
 * replaces the keyboard and the MIDI output with a set and a vector, so no real input or device is
 * needed.
 */
#include <ui/mainpanel/MainPanel.h>

#include <gtest/gtest.h>

#include <set>

namespace
{
    using Action = PanelKeys::Action;

    // The character serves as key code and as text, so a Cyrillic letter arrives under its own
    // code and not under that of the Latin key.
    juce::KeyPress press (juce::juce_wchar c, int modifiers = 0)
    {
        return juce::KeyPress ((int) c, juce::ModifierKeys (modifiers), c);
    }

    constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
    constexpr int shift = juce::ModifierKeys::shiftModifier;

    /** A keyboard whose held characters the test sets. */
    struct KeyboardRig
    {
        explicit KeyboardRig (bool standalone = true) : keys (standalone)
        {
            // Both callbacks capture this, so a rig has to stay where it was built; a copy would
            // still read and write the first one's members.
            keys.isKeyDown = [this] (juce::juce_wchar c) { return down.count (c) > 0; };
            keys.send = [this] (const juce::MidiMessage& m) { sent.push_back ((m.isNoteOn() ? 1 : -1) * m.getNoteNumber()); };
        }

        PanelKeys keys;
        std::set<juce::juce_wchar> down;
        std::vector<int> sent;   // note-ons positive, note-offs negative
    };
}

TEST (PanelKeys, ShortcutTable)
{
    struct Case
    {
        // The action is what the panel should do; consumed tells whether the key stops here or
        // goes on to the host or parent.
        juce::KeyPress key;
        bool standalone;
        Action action;
        bool consumed;
    };

    // As a plug-in just undo and redo are taken, on either layout, and the rest goes to the host.
    // In the standalone program a note letter such as "a" has no action of its own but is
    // swallowed, since its note comes from the key state. A modifier matters too: Shift with the
    // space bar no longer plays or stops.
    const Case cases[] = {
        { press ('z', ctrl), false, Action::undo, true },
        { press ('Z', ctrl), false, Action::undo, true },
        { press ('z', ctrl | shift), false, Action::redo, true },
        { press ('y', ctrl | shift), false, Action::redo, true },
        { press (0x44f, ctrl), false, Action::undo, true },          // я
        { press (0x43d, ctrl), true, Action::redo, true },           // н
        { press ('s', ctrl), false, Action::none, false },           // the host's save
        { press ('s', ctrl), true, Action::savePreset, true },
        { press ('o', ctrl), true, Action::openPreset, true },
        { press ('e', ctrl), true, Action::saveChain, true },
        { press (0x43a, ctrl), true, Action::toggleRecording, true },// к
        { press (',', ctrl), true, Action::audioSettings, true },
        { press ('q', ctrl), true, Action::none, false },
        { press (' '), true, Action::playStop, true },
        { press (' ', shift), true, Action::none, false },
        { press (' '), false, Action::none, false },
        { press ('a'), false, Action::none, false },
        { press ('a'), true, Action::swallow, true },
        { press (0x436), true, Action::swallow, true },              // ж
        { press ('q'), true, Action::none, false },
        { press ('x'), true, Action::octaveUp, true },
        { press (0x42f), true, Action::octaveDown, true },           // Я
        { press (0x427), true, Action::octaveUp, true },             // Ч
        { press ('X'), true, Action::octaveUp, true },
    };

    for (const auto& c : cases)
    {
        const auto mapping = PanelKeys::map (c.key, c.standalone);
        EXPECT_EQ (mapping.action, c.action) << c.key.getTextDescription() << " standalone " << c.standalone;
        EXPECT_EQ (mapping.consumed, c.consumed) << c.key.getTextDescription() << " standalone " << c.standalone;
    }
}

TEST (PanelKeys, LowersAsciiAndCyrillic)
{
    EXPECT_EQ (PanelKeys::lowerUi ('Q'), (juce::juce_wchar) 'q');
    // The main Cyrillic block lowers by 0x20 (0x42f to 0x44f), but Ё lies outside it and needs
    // 0x50 (0x401 to 0x451).
    EXPECT_EQ (PanelKeys::lowerUi (0x42f), (juce::juce_wchar) 0x44f);   // Я → я
    EXPECT_EQ (PanelKeys::lowerUi (0x401), (juce::juce_wchar) 0x451);   // Ё → ё
    EXPECT_EQ (PanelKeys::lowerUi (';'), (juce::juce_wchar) ';');
    EXPECT_EQ (PanelKeys::lowerUi (0x44f), (juce::juce_wchar) 0x44f);
}

TEST (PanelKeys, OctaveStaysInRangeAndIsConsumed)
{
    PanelKeys keys (true);
    // Five presses from octave 0 pass the limit of -3. The extra ones change nothing yet are still
    // consumed, so they don't leak out as ordinary letters.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (keys.keyPressed (press ('z')).consumed);
    EXPECT_EQ (keys.octave, -3);

    // Six presses lead from -3 to 3, the last two meet the upper limit.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE (keys.keyPressed (press (0x427)).consumed);
    EXPECT_EQ (keys.octave, 3);
}

TEST (PanelKeys, NotesFollowTheKeysAndTheOctave)
{
    KeyboardRig rig;
    // "k" is the C above the base octave, 72, and three octaves up make 72 + 36 = 108. Below, "a"
    // gives 60 - 36 = 24.
    rig.keys.octave = 3;
    rig.down = { 'k' };
    EXPECT_TRUE (rig.keys.keyStateChanged());
    EXPECT_EQ (rig.sent, std::vector<int> ({ 108 }));

    KeyboardRig low;
    low.keys.octave = -3;
    low.down = { 'A' };   // the upper-case form counts too
    low.keys.keyStateChanged();
    EXPECT_EQ (low.sent, std::vector<int> ({ 24 }));

    // Two layouts' keys of one note give it once; nothing changed, nothing sent.
    KeyboardRig both;
    // 0x444 is the Cyrillic letter on the key of the Latin "a", so both stand for note 60.
    both.down = { 'a', 0x444 };
    both.keys.keyStateChanged();
    EXPECT_EQ (both.sent, std::vector<int> ({ 60 }));
    EXPECT_FALSE (both.keys.keyStateChanged());
}

TEST (PanelKeys, OctaveChangeWhileHoldingMovesTheHeldNotes)
{
    KeyboardRig rig;
    rig.down = { 'a', 's' };
    rig.keys.keyStateChanged();
    rig.sent.clear();

    // The keys stay down while the octave moves, so the wanted notes change from 60 and 62 to 72
    // and 74. The old notes have to end first, or they would hang with no key left to release
    // them.
    rig.keys.keyPressed (press ('x'));
    EXPECT_TRUE (rig.keys.keyStateChanged());
    EXPECT_EQ (rig.sent, std::vector<int> ({ -60, -62, 72, 74 }));
    EXPECT_EQ (rig.keys.heldKeys, std::set<int> ({ 72, 74 }));

    rig.sent.clear();
    // The characters are still in the down set: releaseAll goes by the sounding notes and does not
    // ask the keyboard.
    rig.keys.releaseAll();
    EXPECT_EQ (rig.sent, std::vector<int> ({ -72, -74 }));
    EXPECT_TRUE (rig.keys.heldKeys.empty());
}

TEST (PanelKeys, PluginsLeaveTheKeyboardToTheHost)
{
    KeyboardRig rig (false);
    rig.down = { 'a' };
    EXPECT_FALSE (rig.keys.keyStateChanged());
    EXPECT_TRUE (rig.sent.empty());
}
