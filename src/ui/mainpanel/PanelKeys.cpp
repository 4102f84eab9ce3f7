/*
 * Turns key presses into panel commands and held letter keys into MIDI notes, along two separate
 * paths. keyPressed asks the pure map function for an action and carries out only the octave moves
 * itself; a note key is merely swallowed there. The notes come from keyStateChanged, which polls
 * the keys that are down, compares them with heldKeys and sends the difference. The octave joins
 * the two paths: keyPressed changes it and the next poll computes its notes from it.
 */
#include "PanelKeys.h"

namespace
{
    // The index is the semitone offset: at octave 0, 'a' (0) gives note 60, 'k' (12) gives 72 and
    // ';' (16) gives 76. Both tables must keep the same order, because the poll treats equal
    // indexes as one note.
    const char32_t latinNoteKeys[PanelKeys::numNoteKeys] = { U'a', U'w', U's', U'e', U'd', U'f', U't', U'g', U'y',
                                                             U'h', U'u', U'j', U'k', U'o', U'l', U'p', U';' };
    // ф ц ы у в а е п н р г о л щ д з ж
    const char32_t cyrillicNoteKeys[PanelKeys::numNoteKeys] = { 0x444, 0x446, 0x44b, 0x443, 0x432, 0x430, 0x435, 0x43f,
                                                                0x43d, 0x440, 0x433, 0x43e, 0x43b, 0x449, 0x434, 0x437,
                                                                0x436 };

    bool isNoteKey (juce::juce_wchar c) noexcept
    {
        for (int i = 0; i < PanelKeys::numNoteKeys; ++i)
            if ((char32_t) c == latinNoteKeys[i] || (char32_t) c == cyrillicNoteKeys[i])
                return true;
        return false;
    }

    // A character without a capital, such as ';', comes back unchanged, and the poll then skips
    // its second query.
    juce::juce_wchar upperOf (juce::juce_wchar c) noexcept
    {
        if (c >= 'a' && c <= 'z')
            return c - 32;
        if (c >= 0x430 && c <= 0x44f)
            return c - 32;
        if (c >= 0x450 && c <= 0x45f)
            return c - 80;
        return c;
    }
}

juce::juce_wchar PanelKeys::lowerUi (juce::juce_wchar c) noexcept
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    // 0xd7 is the multiplication sign, which sits among the Latin-1 capitals but has no lower
    // case.
    if (c >= 0xc0 && c <= 0xde && c != 0xd7)
        return c + 32;
    if (c >= 0x410 && c <= 0x42f)
        return c + 32;
    // These capitals lie 80 below their small forms, not 32: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40f)
        return c + 80;
    if (c >= 0x100 && c <= 0x17e && (c & 1) == 0 && c != 0x130 && c != 0x148)
        return c + 1;
    return c;
}

// Neither lookup checks its index: offset must be 0 to numNoteKeys - 1.
juce::juce_wchar PanelKeys::latinKey (int offset) noexcept     { return (juce::juce_wchar) latinNoteKeys[offset]; }
juce::juce_wchar PanelKeys::cyrillicKey (int offset) noexcept  { return (juce::juce_wchar) cyrillicNoteKeys[offset]; }

int PanelKeys::noteFor (int offset, int octave) noexcept
{
    // With the octave held in -3..3 the result runs from 24 to 112; the clamp matters only for
    // octaves beyond that.
    return juce::jlimit (0, 127, 60 + 12 * octave + offset);
}

PanelKeys::Mapping PanelKeys::map (const juce::KeyPress& key, bool standalone)
{
    const auto mods = key.getModifiers();
    const auto code = lowerUi ((juce::juce_wchar) key.getKeyCode());
    const auto text = lowerUi (key.getTextCharacter());
    // A shortcut matches on the key code or the typed character, in either layout, so it works
    // whichever of the two carries the letter.
    const auto is = [&] (juce::juce_wchar latin, juce::juce_wchar cyrillic)
    {
        return code == latin || text == latin || code == cyrillic || text == cyrillic;
    };

    // Every path in this block returns, so a letter pressed with Ctrl never reaches the octave and
    // note rows below.
    if (mods.isCtrlDown())
    {
        if (is ('z', 0x44f))
            return { mods.isShiftDown() ? Action::redo : Action::undo, true };
        if (is ('y', 0x43d))
            return { Action::redo, true };
        if (! standalone)
            return {};
        if (is ('s', 0x44b))
            return { Action::savePreset, true };
        if (is ('o', 0x449))
            return { Action::openPreset, true };
        if (is ('e', 0x443))
            return { Action::saveChain, true };
        if (is ('r', 0x43a))
            return { Action::toggleRecording, true };
        if (is (',', 0x431))
            return { Action::audioSettings, true };
        return {};
    }

    if (! standalone)
        return {};

    if (key.getKeyCode() == juce::KeyPress::spaceKey && ! mods.isShiftDown() && ! mods.isAltDown())
        return { Action::playStop, true };

    if (text == 'x' || text == 0x447)
        return { Action::octaveUp, true };
    if (text == 'z' || text == 0x44f)
        return { Action::octaveDown, true };
    // Consumed without a sound: the note itself is sent by the poll in keyStateChanged.
    if (isNoteKey (text))
        return { Action::swallow, true };

    // The octave letters typed with a modifier the rows above did not take are still kept from the host.
    for (auto c : { (juce::juce_wchar) 'z', (juce::juce_wchar) 'x', (juce::juce_wchar) 0x44f, (juce::juce_wchar) 0x447,
                    (juce::juce_wchar) 'Z', (juce::juce_wchar) 'X', (juce::juce_wchar) 0x42f, (juce::juce_wchar) 0x427 })
        if (key.getTextCharacter() == c)
            return { Action::swallow, true };

    return {};
}

//==============================================================================
PanelKeys::PanelKeys (bool standalone)
    : isStandalone (standalone),
      isKeyDown ([] (juce::juce_wchar c) { return juce::KeyPress::isKeyCurrentlyDown ((int) c); })
{
}

PanelKeys::Mapping PanelKeys::keyPressed (const juce::KeyPress& key)
{
    const auto mapping = map (key, isStandalone);

    // A note key held across an octave move changes pitch at the next poll: with 'a' down, going
    // from octave 0 to 1 sends note-off 60, then note-on 72.
    if (mapping.action == Action::octaveUp)
        octave = juce::jmin (octave + 1, 3);
    else if (mapping.action == Action::octaveDown)
        octave = juce::jmax (octave - 1, -3);

    return mapping;
}

bool PanelKeys::keyStateChanged()
{
    if (! isStandalone)
        return false;

    const auto down = [this] (juce::juce_wchar c)
    {
        return isKeyDown != nullptr && (isKeyDown (c) || (upperOf (c) != c && isKeyDown (upperOf (c))));
    };

    // A set, so the Latin and Cyrillic characters of one offset give a single note, and the
    // messages go out in ascending order.
    std::set<int> now;
    for (int offset = 0; offset < numNoteKeys; ++offset)
        if (down (latinKey (offset)) || down (cyrillicKey (offset)))
            now.insert (noteFor (offset, octave));

    bool sent = false;
    for (const int note : heldKeys)
        if (now.count (note) == 0)
        {
            if (send)
                send (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0));
            sent = true;
        }

    for (const int note : now)
        if (heldKeys.count (note) == 0)
        {
            if (send)
                send (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100));
            sent = true;
        }

    heldKeys = std::move (now);
    return sent;
}

void PanelKeys::releaseAll()
{
    for (const int note : heldKeys)
        if (send)
            send (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0));

    // With the set empty, the next poll treats a key that is still down as newly pressed.
    heldKeys.clear();
}
