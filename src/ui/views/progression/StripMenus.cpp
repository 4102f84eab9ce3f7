/*
 * Builds the popup menus for one slot and for a group of slots, and applies the chosen item id to
 * the chain. The two halves are tied by ids: an item's id is a range base plus a row number, and
 * the apply functions subtract the base to get the row back, so both must agree on row order and
 * range size. For one slot, makeSlotContext() resolves the keys, buildSlotMenu() reads them, and
 * applySlotChoice() needs a context and chain that still match the menu. Its Outcome says which
 * slot to select, whether the chain was edited and whether to play the chord. Group removal has
 * its own function, removeSlots().
 */
#include "StripMenus.h"
#include "StripGeometry.h"

#include <localisation/localisation.h>

#include <cmath>

namespace stripmenu
{
    // The row number is part of the menu id, and the literal 10 is repeated in the menu loop and
    // in both apply functions; a new row needs all of them changed. The thirds are written as
    // divisions so that near() recognises a slot of that length.
    const DurationRow durationRows[10] {
        { 0.25, "1/4 такта" }, { 1.0 / 3.0, "1/3 такта" }, { 0.5, "1/2 такта" }, { 2.0 / 3.0, "2/3 такта" },
        { 0.75, "3/4 такта" }, { 1.0, "1 такт" }, { 1.5, "1½ такта" }, { 2.0, "2 такта" }, { 3.0, "3 такта" },
        { 4.0, "4 такта" }
    };

    namespace
    {
        // The remainder of a negative number is negative in C++, so 12 is added before the second
        // remainder: -1 becomes 11.
        int wrap12 (int value) noexcept { return ((value % 12) + 12) % 12; }

        // Lengths reached by different divisions may differ in their last bits, so the tick marks
        // cannot depend on exact equality.
        bool near (double a, double b) noexcept { return std::abs (a - b) < 1.0e-6; }

        bool exists (const theory::Progression& chain, int index) noexcept
        {
            return index >= 0 && index < chain.count;
        }

        // Adds the fixed fractions, then single beats up to two bars; with 4 beats per bar that is
        // 8 beat items. A null slot, as in the group menu, ticks nothing. One length can be ticked
        // in both lists: half a bar is also 2 beats of 4. beatsPerBar must be at least 1, as it is
        // a divisor.
        void addDurationItems (juce::PopupMenu& menu, const theory::Slot* slot, int beatsPerBar, int durationBase)
        {
            for (int r = 0; r < 10; ++r)
                menu.addItem (durationBase + r, localise (durationRows[r].label), true,
                              slot != nullptr && near (slot->bars, durationRows[r].bars));
            menu.addSeparator();
            for (int j = 1; j <= 2 * beatsPerBar; ++j)
                menu.addItem (ids::beats + j, strip::beatLabel (j), true,
                              slot != nullptr && near (slot->bars, (double) j / beatsPerBar));
        }

        // Tells whether the scale's own notes on this degree really form the type. The tonic is
        // passed as 0, so only mode, degree and type decide.
        bool typeAllowed (int mode, int degree, int type) noexcept
        {
            return theory::formsChordType (theory::stackedChord (0, mode, degree, type), type);
        }

        // Previews an approach by running the real addApproach() on a copy of the chain, so that
        // the label names the chords the edit would insert. r receives the index of the first
        // inserted chord, or a negative value when the approach is not possible; then only the
        // name is returned.
        juce::String approachText (const theory::Progression& chain, const SlotContext& c, int kind, int& r)
        {
            auto scratch = chain;
            r = scratch.addApproach (c.index, c.key, c.mode, kind);
            auto text = localise (theory::approachLabels[kind]) + ":   ";
            if (r < 0)
                return text;
            // Kinds 1 and 3 put in two chords, the others one. With r = 2 and two inserted, the
            // label reads slots 2 and 3 and then the target chord, which has moved to 4.
            const auto inserted = (kind == 1 || kind == 3) ? 2 : 1;
            const auto arrow = juce::String::fromUTF8 (" \xe2\x86\x92 ");
            for (int k = 0; k < inserted; ++k)
                text << scratch.chordName (r + k, c.key, c.mode) << arrow;
            return text + scratch.chordName (r + inserted, c.key, c.mode);
        }
    }

    // The position in this list is the number stored in Slot::type and the offset added to
    // ids::type, so the order must not change.
    juce::StringArray chordTypeNames()
    {
        return { localise ("Трезвучие"), "Sus2", "Sus4", localise ("Септаккорд"), localise ("Нонаккорд") };
    }

    // Collects what the menu and the edit both need. keyHere is the key in force at the slot,
    // including a change made by the slot itself; keyBefore is the key just before it, which for
    // slot 0 is the chain's own key and mode.
    SlotContext makeSlotContext (const theory::Progression& chain, int index, int key, int mode, int beatsPerBar,
                                 bool canModulate, float voiceLead)
    {
        SlotContext c;
        c.index = index;
        c.key = key;
        c.mode = mode;
        const auto here = chain.keyInForce (index, key, mode);
        c.keyHere = here.key;
        c.modeHere = here.mode;
        const auto before = index > 0 ? chain.keyInForce (index - 1, key, mode) : theory::KeyInForce { key, mode };
        c.keyBefore = before.key;
        c.modeBefore = before.mode;
        c.beatsPerBar = juce::jlimit (1, 32, beatsPerBar);
        c.canModulate = canModulate;
        c.voiceLead = voiceLead;
        return c;
    }

    // Lists the key changes offered by name. The position of an entry is its id offset, and
    // applySlotChoice() builds the list again to look the row up, so the result must depend on
    // nothing but the chain and the context.
    juce::Array<Target> namedTargets (const theory::Progression& chain, const SlotContext& c)
    {
        // Targets are measured from the key before the slot. If they started from the slot's own
        // key, choosing the dominant a second time would climb another fifth instead of naming the
        // same key.
        const auto kb = c.keyBefore, mb = c.modeBefore;
        const auto minor = theory::modeAt (mb).isMinor;
        // Mode 0 stands for major and mode 1 for minor. From key 0 in major the relative minor is
        // key 9; from key 9 in minor the relative major is (9 + 3) % 12 = 0.
        juce::Array<Target> targets {
            { "В доминанту", wrap12 (kb + 7), mb },
            { "В субдоминанту", wrap12 (kb + 5), mb },
            minor ? Target { "В параллельный мажор", wrap12 (kb + 3), 0 } : Target { "В параллельный минор", wrap12 (kb + 9), 1 },
            { "В одноимённый", kb, minor ? 0 : 1 },
            { "На полтона вверх", wrap12 (kb + 1), mb },
            { "На тон вверх", wrap12 (kb + 2), mb },
        };

        const auto& slot = chain.slots[(size_t) juce::jlimit (0, 31, c.index)];
        if (! slot.rest)
        {
            const auto chord = chain.chordAt (c.index, c.key, c.mode);
            // The tonic entry depends on the chord, so it comes last and leaves the six rows
            // before it at fixed positions. A chord with neither a minor nor a major third adds
            // none.
            if (chord.count > 1 && chord.intervals[1] == 3)
                targets.add ({ "Сделать этот аккорд тоникой (минор)", chord.root, 1 });
            else if (chord.count > 1 && chord.intervals[1] == 4)
                targets.add ({ "Сделать этот аккорд тоникой (мажор)", chord.root, 0 });
        }
        return targets;
    }

    // Builds the full menu of one slot. Names and ticks use the key in force at the slot, while
    // chordAt() and namedTargets() start from the chain's key. A rest gets only the entries that
    // make sense without a chord: length, key change, lift, moving, copying and removing.
    juce::PopupMenu buildSlotMenu (const theory::Progression& chain, const SlotContext& c)
    {
        const auto i = c.index;
        const auto& slot = chain.slots[(size_t) juce::jlimit (0, 31, i)];
        const auto K = c.keyHere, Mo = c.modeHere;
        const auto chord = chain.chordAt (i, c.key, c.mode);
        const auto symbol = [K, Mo] (const theory::Chord& ch) { return theory::chordSymbol (ch, K, Mo); };

        juce::PopupMenu menu;

        juce::PopupMenu duration;
        duration.addSectionHeader (localise ("Или тяните аккорд за правый край"));
        addDurationItems (duration, &slot, c.beatsPerBar, ids::duration);

        if (slot.rest)
        {
            menu.addSectionHeader (localise ("Пауза"));
            menu.addSubMenu (localise ("Длительность"), duration);
        }
        else
        {
            menu.addSectionHeader (symbol (chord));

            juce::PopupMenu types;
            if (slot.chromatic)
            {
                // rootSemi is a distance from the tonic, so the key is added to get the root. Here
                // the offset from ids::type means a chord quality; for a diatonic slot the same
                // ids mean a type.
                for (int q = 0; q < theory::numQualities; ++q)
                    types.addItem (ids::type + q, symbol (theory::qualityChord (wrap12 (slot.rootSemi + K), q)), true, q == slot.quality);
            }
            else
            {
                const auto names = chordTypeNames();
                for (int t = 0; t < 5; ++t)
                {
                    // The label shows the chord from diatonicChord(), but the entry is enabled
                    // only when the notes stacked from the scale form that type. applySlotChoice()
                    // does not repeat this test for a type choice.
                    const auto stacked = theory::stackedChord (K, Mo, slot.degree, t);
                    types.addItem (ids::type + t, names[t] + "  (" + symbol (theory::diatonicChord (K, Mo, slot.degree, t)) + ")",
                                   theory::formsChordType (stacked, t), t == slot.type);
                }
            }
            menu.addSubMenu (localise ("Тип аккорда"), types);

            if (! slot.chromatic)
            {
                juce::PopupMenu degrees;
                for (int d = 0; d < 7; ++d)
                {
                    const auto ch = theory::diatonicChord (K, Mo, d, slot.type);
                    degrees.addItem (ids::degree + d, theory::romanNumeral (ch, d) + "   " + symbol (ch), true, d == slot.degree);
                }
                menu.addSubMenu (localise ("Ступень"), degrees);
            }

            juce::PopupMenu inversions;
            if (c.voiceLead > 0.5f)
                inversions.addSectionHeader (localise ("При плавном голосоведении — автоматически"));
            // One entry per chord note, at most five: a triad offers the root position and two
            // inversions.
            const auto offered = juce::jmin (chord.count, 5);
            for (int j = 0; j < offered; ++j)
                inversions.addItem (ids::inversion + j, j == 0 ? localise ("Основной вид") : juce::String (j) + localise ("-е обращение"),
                                    true, j == slot.inversion);
            menu.addSubMenu (localise ("Обращение"), inversions);

            juce::PopupMenu bass;
            bass.addItem (ids::bassAsChord, localise ("Как в аккорде"), true, slot.bassSemi < 0);
            // Flat or sharp names follow the parent major key, found by stepping down from the
            // tonic by the mode's parentOffset.
            const auto flats = theory::isFlatMajorKey (wrap12 (K - theory::modeAt (Mo).parentOffset));
            // k is the distance above the tonic, the form in which bassSemi is kept; a negative
            // value means the chord's own bass. For K = 2 and k = 5 the entry shows note 7 under
            // id bassAsChord + 6, and the edit turns that back into 5.
            for (int k = 0; k < 12; ++k)
                bass.addItem (ids::bassAsChord + 1 + k, theory::noteNames[flats ? 1 : 0][wrap12 (K + k)], true,
                              k == slot.bassSemi);
            menu.addSubMenu (localise ("Бас (слэш-аккорд)"), bass);

            menu.addSubMenu (localise ("Длительность"), duration);
            menu.addItem (ids::makeRest, localise ("Заменить паузой (оставить пустое место)"));
        }

        menu.addItem (ids::restAfter, localise ("Вставить паузу после"), chain.count < theory::Progression::capacity);
        menu.addSeparator();

        // Key change from here.
        juce::PopupMenu keys;
        keys.addItem (ids::modulate, localise ("Модулировать в… (варианты перехода, послушать)"), c.canModulate);
        keys.addSeparator();
        keys.addSectionHeader (localise ("Аккорды звучат так же, меняется тональность после них"));
        const auto targets = namedTargets (chain, c);
        const auto changes = slot.keyTo >= 0;
        for (int t = 0; t < targets.size(); ++t)
        {
            const auto& target = targets.getReference (t);
            // The key in force is greyed out only when this slot set it. If the key is merely
            // inherited, the entry stays available.
            const auto same = changes && wrap12 (target.key) == wrap12 (K) && target.mode == Mo;
            keys.addItem (ids::namedTarget + t,
                          localise (target.name) + "  (" + theory::keyName (target.key, target.mode) + ")", ! same);
        }
        keys.addSeparator();
        const auto modeNames = theory::modeNames();
        for (int m = 0; m < theory::numModes; ++m)
        {
            juce::PopupMenu grid;
            for (int k = 0; k < 12; ++k)
                grid.addItem (ids::keyGrid + 12 * m + k, theory::keyName (k, m), true, changes && k == K && m == Mo);
            keys.addSubMenu (localise (modeNames[m].toRawUTF8()), grid);
        }
        if (changes)
        {
            keys.addSeparator();
            keys.addItem (ids::removeKeyChange, localise ("Убрать смену тональности"));
        }
        auto keysTitle = localise ("Тональность отсюда");
        if (changes)
            keysTitle << juce::String::fromUTF8 ("  \xe2\x86\x92 ") << theory::keyName (K, Mo);
        menu.addSubMenu (keysTitle, keys);

        if (! slot.rest)
        {
            juce::PopupMenu approach;
            approach.addSectionHeader (localise ("Займут вторую половину предыдущего аккорда"));
            for (int a = 0; a < theory::numApproachKinds; ++a)
            {
                int r = -1;
                // A statement of its own, because r must be filled in before it is tested below;
                // the order in which call arguments are evaluated is not fixed.
                const auto text = approachText (chain, c, a, r);
                approach.addItem (ids::approach + a, text, r >= 0);
            }
            // An approach may insert two chords, so the submenu closes one slot earlier than the
            // entries that insert one.
            menu.addSubMenu (localise ("Отклонение в этот аккорд"), approach, chain.count < 31);
        }

        juce::PopupMenu lift;
        lift.addSectionHeader (localise ("Всё отсюда звучит выше (последний припев)"));
        // The last digit of the offset is the lift in semitones, and 10 more asks for a dominant
        // in front. Those two entries need a preceding slot, hence i > 0.
        lift.addItem (ids::lift + 1, localise ("На полтона вверх") + "  (" + theory::keyName (wrap12 (K + 1), Mo) + ")");
        lift.addItem (ids::lift + 2, localise ("На тон вверх") + "  (" + theory::keyName (wrap12 (K + 2), Mo) + ")");
        lift.addItem (ids::lift + 11, localise ("На полтона вверх, с доминантой перед ним"), i > 0);
        lift.addItem (ids::lift + 12, localise ("На тон вверх, с доминантой перед ним"), i > 0);
        menu.addSubMenu (localise ("Подъём отсюда"), lift);

        menu.addItem (ids::modulate, localise ("Модулировать в…"), c.canModulate);
        menu.addSeparator();
        menu.addItem (ids::moveLeft, localise ("← Сдвинуть влево"), i > 0);
        menu.addItem (ids::moveRight, localise ("Сдвинуть вправо →"), i < chain.count - 1);
        menu.addItem (ids::duplicate, localise ("Дублировать"), chain.count < theory::Progression::capacity);
        menu.addItem (ids::remove, localise ("Удалить   (Delete)"));
        return menu;
    }

    // Resets the slot to its defaults and puts back only the length, so the slots after it keep
    // their place in time.
    void makeRest (theory::Slot& slot) noexcept
    {
        const auto bars = slot.bars;
        slot = theory::Slot {};
        slot.bars = bars;
        slot.rest = true;
    }

    // Applies one menu id to the slot of the context. The id is tested against one range after
    // another and the first match wins, so the ranges must not overlap. Outcome starts with the
    // slot itself selected, and each branch that moves or inserts slots corrects that index.
    Outcome applySlotChoice (theory::Progression& chain, const SlotContext& c, int id)
    {
        Outcome outcome;
        const auto i = c.index;
        outcome.selected = i;
        // A menu closed without a choice reports 0. The modulate entry leaves the chain alone as
        // well, and the outcome comes back with edited still false.
        if (! exists (chain, i) || id <= 0 || id == ids::modulate)
            return outcome;

        // Set in advance for all branches; the final else takes it back for an unknown id.
        outcome.edited = true;
        // A reference to a place in the array, not to a chord: once slots are moved or inserted it
        // names whatever stands at index i. Branches that write through it must do so before such
        // a call.
        auto& slot = chain.slots[(size_t) i];
        const auto B = juce::jlimit (1, 32, c.beatsPerBar);

        if (id >= ids::type && id < ids::type + theory::numQualities)
        {
            // The menu gives the same ids two meanings, so the kind of slot decides. Offsets from
            // 5 up exist only as qualities and leave a diatonic type as it was.
            if (slot.chromatic)
                slot.quality = id - ids::type;
            else if (id - ids::type < 5)
                slot.type = id - ids::type;
            outcome.audition = true;
        }
        else if (id >= ids::degree && id < ids::degree + 7)
        {
            slot.degree = id - ids::degree;
            const auto here = chain.keyInForce (i, c.key, c.mode);
            // A suspended chord may not exist on the new degree of the scale; it then falls back
            // to a triad. Sevenths and ninths are kept. The mode is read at the slot, as an
            // earlier key change may have replaced the chain's own.
            if ((slot.type == 1 || slot.type == 2) && ! typeAllowed (here.mode, slot.degree, slot.type))
                slot.type = 0;
            outcome.audition = true;
        }
        else if (id >= ids::inversion && id < ids::inversion + 7)
        {
            slot.inversion = id - ids::inversion;
            outcome.audition = true;
        }
        else if (id >= ids::duration && id < ids::duration + 10)
            slot.bars = durationRows[id - ids::duration].bars;
        else if (id == ids::moveLeft)
        {
            chain.moveSlot (i, i - 1);
            outcome.selected = i - 1;
        }
        else if (id == ids::moveRight)
        {
            // The target is an insertion index counted with the slot still in place. To pass its
            // right neighbour, slot 2 must go to gap 4; gap 3 is its own right side.
            chain.moveSlot (i, i + 2);
            outcome.selected = i + 1;
        }
        else if (id == ids::duplicate)
        {
            // Copied first, since slot refers into the array that the insertion shifts.
            const auto copy = slot;
            chain.insertSlot (i + 1, copy);
            outcome.selected = i + 1;
        }
        else if (id == ids::remove)
        {
            chain.removeSlot (i);
            outcome.selected = -1;
        }
        else if (id == ids::makeRest)
            makeRest (slot);
        else if (id == ids::restAfter)
        {
            theory::Slot rest;
            rest.rest = true;
            chain.insertSlot (i + 1, rest);
            outcome.selected = i + 1;
        }
        else if (id == ids::bassAsChord)
        {
            slot.bassSemi = -1;
            outcome.audition = true;
        }
        else if (id > ids::bassAsChord && id <= ids::bassAsChord + 12)
        {
            slot.bassSemi = id - ids::bassAsChord - 1;
            outcome.audition = true;
        }
        else if (id > ids::beats && id <= ids::beats + 2 * B)
            slot.bars = (double) (id - ids::beats) / B;
        else if (id >= ids::keyGrid && id < ids::keyGrid + 12 * theory::numModes)
            chain.setKeyChange (i, c.key, c.mode, (id - ids::keyGrid) % 12, (id - ids::keyGrid) / 12);
        else if (id >= ids::namedTarget && id < ids::namedTarget + 16)
        {
            const auto targets = namedTargets (chain, c);
            const auto row = id - ids::namedTarget;
            // The list has six or seven rows depending on the chord, while the id range has 16, so
            // the row is checked before it is used.
            if (row < targets.size())
                chain.setKeyChange (i, c.key, c.mode, targets[row].key, targets[row].mode);
        }
        else if (id == ids::removeKeyChange)
        {
            if (slot.keyTo >= 0)
            {
                // Must be read before the change is cleared, because afterwards keyInForce() gives
                // the inherited key.
                const auto old = chain.keyInForce (i, c.key, c.mode);
                slot.keyTo = -1;
                slot.keyMode = 0;
                const auto now = chain.keyInForce (i, c.key, c.mode);
                // Slots describe chords relative to the key in force, so each slot under the
                // removed change is respelled from the old key to the new one. The run ends at the
                // next slot with a change of its own: with changes at 2 and 5, slots 2, 3 and 4
                // are rewritten.
                for (int j = i; j < chain.count; ++j)
                {
                    if (j > i && chain.slots[(size_t) j].keyTo >= 0)
                        break;
                    chain.slots[(size_t) j] = theory::respell (chain.slots[(size_t) j], old.key, old.mode, now.key, now.mode);
                }
            }
        }
        else if (id == ids::lift + 1 || id == ids::lift + 2 || id == ids::lift + 11 || id == ids::lift + 12)
        {
            // Offsets 1 and 11 both give 1 semitone, 2 and 12 both give 2.
            const auto s = (id - ids::lift) % 10;
            const auto here = chain.keyInForce (i, c.key, c.mode);
            const auto before = chain.count;
            // keyTo is a distance from the chain's key, not from the previous change: with chain
            // key 2, key 9 in force and a lift of 1 it becomes 8. Nothing is respelled here,
            // unlike when a change is removed, and that is what makes the chords sound higher.
            slot.keyTo = wrap12 (here.key + s - c.key);
            slot.keyMode = here.mode;
            if (id > ids::lift + 10 && i > 0)
            {
                // The root lies a fifth above the lifted key: from key 0 with a lift of 2 it is 9.
                // The chord goes in at i and pushes the lifted slot right, so this has to follow
                // the writes through slot.
                const theory::ChordPair dominant[] { { wrap12 (here.key + s + 7), 7 } };
                chain.insertChords (i, c.key, c.mode, dominant);
            }
            // Follows the lifted slot by the number of slots really added, which is 0 when no
            // dominant was inserted.
            outcome.selected = i + (chain.count - before);
        }
        else if (id >= ids::approach && id < ids::approach + theory::numApproachKinds)
        {
            const auto r = chain.addApproach (i, c.key, c.mode, id - ids::approach);
            // The first inserted chord is selected; if the approach was refused, the selection
            // stays on the slot.
            outcome.selected = r >= 0 ? r : i;
        }
        else
            outcome.edited = false;

        return outcome;
    }

    // The menu for several slots. It shows no ticks and no chord symbols, because the selected
    // slots may differ in length and degree, but it uses the same ids as the slot menu.
    juce::PopupMenu buildGroupMenu (int selectedCount, int beatsPerBar)
    {
        juce::PopupMenu menu;
        menu.addSectionHeader (juce::String (selectedCount) + localise (" аккорд(а/ов) выбрано"));

        juce::PopupMenu duration;
        addDurationItems (duration, nullptr, juce::jlimit (1, 32, beatsPerBar), ids::duration);
        menu.addSubMenu (localise ("Длительность для всех"), duration);

        juce::PopupMenu types;
        const auto names = chordTypeNames();
        for (int t = 0; t < 5; ++t)
            types.addItem (ids::type + t, names[t]);
        menu.addSubMenu (localise ("Тип для всех (аккорды лада)"), types);

        menu.addSeparator();
        menu.addItem (ids::duplicate, localise ("Дублировать выбранные"));
        menu.addItem (ids::makeRest, localise ("Заменить паузами"));
        menu.addItem (ids::remove, localise ("Удалить выбранные   (Delete)"));
        menu.addItem (ids::deselect, localise ("Снять выделение   (Esc)"));
        return menu;
    }

    // Applies one id to all selected slots. The indexes must be in ascending order, since the last
    // is taken as the highest. Only duplicating returns a mask, that of the copies, and sets
    // firstCopy; other choices return 0 and leave firstCopy at -1.
    juce::uint32 applyGroupChoice (theory::Progression& chain, const juce::Array<int>& selected, int id,
                                   int beatsPerBar, int mode, int& firstCopy)
    {
        const auto B = juce::jlimit (1, 32, beatsPerBar);
        firstCopy = -1;

        if (id == ids::duplicate)
        {
            if (selected.isEmpty())
                return 0;
            const auto last = selected.getLast();
            const auto n = selected.size();
            // Copies go in behind the last selected slot, so the originals still to be read do not
            // shift. Selecting 1 and 3 puts the copies at 4 and 5, with firstCopy 4 and bits 4 and
            // 5 in the mask.
            for (int k = 0; k < n; ++k)
            {
                if (chain.count >= theory::Progression::capacity)
                    break;
                const auto copy = chain.slots[(size_t) juce::jlimit (0, 31, selected[k])];
                chain.insertSlot (juce::jmin (last + 1 + k, chain.count), copy);
            }
            juce::uint32 mask = 0;
            // The limit of 32 keeps the shift within the width of the mask; shifting further is
            // undefined.
            for (int p = last + 1; p <= last + n && p < 32; ++p)
                mask |= juce::uint32 { 1 } << p;
            firstCopy = last + 1;
            return mask;
        }

        for (auto index : selected)
        {
            // An index that no longer names a slot is skipped, and the rest of the group is still
            // edited.
            if (! exists (chain, index))
                continue;
            auto& slot = chain.slots[(size_t) index];

            if (id >= ids::duration && id < ids::duration + 10)
                slot.bars = durationRows[id - ids::duration].bars;
            else if (id > ids::beats && id <= ids::beats + 2 * B)
                slot.bars = (double) (id - ids::beats) / B;
            else if (id == ids::makeRest)
                makeRest (slot);
            else if (id >= ids::type && id < ids::type + 5 && ! slot.chromatic)
            {
                const auto t = id - ids::type;
                // A suspended type is written only where the degree can form it in the given mode.
                // The other slots keep their type, so one choice may change just part of the
                // group.
                if ((t != 1 && t != 2) || typeAllowed (mode, slot.degree, t))
                    slot.type = t;
            }
        }
        return 0;
    }

    // Works from the highest index down, which needs an ascending list: removing slot 1 of 1 and 3
    // first would move the other to 2, and the wrong slot would go next.
    void removeSlots (theory::Progression& chain, const juce::Array<int>& selected)
    {
        for (int k = selected.size(); --k >= 0;)
            if (exists (chain, selected[k]))
                chain.removeSlot (selected[k]);
    }
}
