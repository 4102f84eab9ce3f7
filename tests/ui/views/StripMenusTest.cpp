/*
 * Exercises the strip's context menus without showing them: what they contain, which items are
 * enabled, and what a chosen id does to the chain. A test builds a chain, wraps a slot index in a
 * context with contextFor or makeSlotContext, and either reads the menu from buildSlotMenu or
 * passes an id to applySlotChoice, which edits the chain in place. Group menus work the same way
 * on a list of slot indices. Item texts are looked up in Russian, so tests that search by text
 * force language 0 before building the menu. Later groups check translations and the spelling of
 * bass notes.
 */
#include <ui/views/views.h>
#include <localisation/localisation.h>

#include <gtest/gtest.h>

#include <map>

namespace
{
    // Degrees run 0 to 6 and start again, so slot 7 has degree 0 like slot 0. Tests rely on a
    // slot's degree equalling its index in short chains.
    theory::Progression chainOf (int count)
    {
        theory::Progression chain;
        for (int i = 0; i < count; ++i)
            chain.slots[(size_t) i].degree = i % 7;
        chain.count = count;
        return chain;
    }

    struct Item
    {
        juce::String text;
        int id = 0;
        bool enabled = true, header = false, separator = false, submenu = false;
    };

    // Copies plain values out of the menu, because callers pass temporaries that are gone once the
    // call ends. For the same reason a submenu is kept as a flag, not a pointer.
    std::vector<Item> topLevel (const juce::PopupMenu& menu)
    {
        std::vector<Item> items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            items.push_back ({ item.text, item.itemID, item.isEnabled, item.isSectionHeader, item.isSeparator, item.subMenu != nullptr });
        }
        return items;
    }

    // The result points into items, so it is valid only while that vector lives unchanged. A
    // missing text gives nullptr, which tests also use to prove an item is absent.
    const Item* find (const std::vector<Item>& items, const char* russian)
    {
        for (const auto& item : items)
            if (item.text == juce::String::fromUTF8 (russian))
                return &item;
        return nullptr;
    }

    // Counts how often each id occurs at any depth. An item with a submenu contributes only its
    // children, and id 0, which headers and separators carry, is skipped.
    void collectIds (const juce::PopupMenu& menu, std::map<int, int>& seen)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.subMenu != nullptr)
                collectIds (*item.subMenu, seen);
            else if (item.itemID != 0)
                ++seen[item.itemID];
        }
    }

    // Uses key 0 and mode 0, C major, as the starting key; only the meter varies between callers.
    stripmenu::SlotContext contextFor (const theory::Progression& chain, int index, int beats = 4)
    {
        return stripmenu::makeSlotContext (chain, index, 0, 0, beats, true, 0.0f);
    }

    TEST (StripMenus, ARestOffersOnlyItsLengthAboveTheRestItem)
    {
        const ScopedLanguageOverride russian (0);
        auto chain = chainOf (4);
        chain.slots[1].rest = true;
        const auto items = topLevel (stripmenu::buildSlotMenu (chain, contextFor (chain, 1)));

        ASSERT_GE (items.size(), 3u);
        EXPECT_TRUE (items[0].header);
        EXPECT_TRUE (items[1].submenu);
        EXPECT_EQ (items[1].text, juce::String::fromUTF8 ("Длительность"));
        EXPECT_EQ (items[2].text, juce::String::fromUTF8 ("Вставить паузу после"));
        EXPECT_EQ (find (items, "Отклонение в этот аккорд"), nullptr);

        const auto chordItems = topLevel (stripmenu::buildSlotMenu (chain, contextFor (chain, 0)));
        EXPECT_NE (find (chordItems, "Тип аккорда"), nullptr);
        EXPECT_NE (find (chordItems, "Отклонение в этот аккорд"), nullptr);
    }

    TEST (StripMenus, LimitsDisableItems)
    {
        const ScopedLanguageOverride russian (0);
        auto chain = chainOf (31);
        // A chain holds 32 slots. With 31 there is room for one more, enough for a duplicate but
        // not for this item; with 30 it is enabled again, which fits an edit that adds two slots.
        auto items = topLevel (stripmenu::buildSlotMenu (chain, contextFor (chain, 5)));
        EXPECT_FALSE (find (items, "Отклонение в этот аккорд")->enabled);
        EXPECT_TRUE (find (items, "Дублировать")->enabled);

        chain = chainOf (32);
        items = topLevel (stripmenu::buildSlotMenu (chain, contextFor (chain, 5)));
        EXPECT_FALSE (find (items, "Дублировать")->enabled);

        chain = chainOf (30);
        items = topLevel (stripmenu::buildSlotMenu (chain, contextFor (chain, 5)));
        EXPECT_TRUE (find (items, "Отклонение в этот аккорд")->enabled);
        EXPECT_TRUE (find (items, "← Сдвинуть влево")->enabled);
        // Slot 29 is the last of 30, so it has nowhere to go on the right.
        items = topLevel (stripmenu::buildSlotMenu (chain, contextFor (chain, 29)));
        EXPECT_FALSE (find (items, "Сдвинуть вправо →")->enabled);
    }

    TEST (StripMenus, LiftsWithADominantNeedASlotBefore)
    {
        const ScopedLanguageOverride russian (0);
        const auto chain = chainOf (4);
        for (int index : { 0, 2 })
        {
            const auto items = topLevel (stripmenu::buildSlotMenu (chain, contextFor (chain, index)));
            const auto* lift = find (items, "Подъём отсюда");
            ASSERT_NE (lift, nullptr);
            const juce::PopupMenu* submenu = nullptr;
            // Kept in a named variable because submenu points into it; a temporary would leave the
            // pointer dangling when the loop ends.
            auto menu = stripmenu::buildSlotMenu (chain, contextFor (chain, index));
            for (juce::PopupMenu::MenuItemIterator walk (menu); walk.next();)
                if (walk.getItem().text == juce::String::fromUTF8 ("Подъём отсюда"))
                    submenu = walk.getItem().subMenu.get();
            ASSERT_NE (submenu, nullptr);
            for (const auto& item : topLevel (*submenu))
            {
                // These two lifts are disabled on slot 0 and enabled on slot 2; the other entries
                // of the submenu are not checked here.
                if (item.id == 1311 || item.id == 1312)
                {
                    EXPECT_EQ (item.enabled, index > 0) << item.id;
                }
            }
        }
    }

    TEST (StripMenus, EveryKindKeepsItsOwnIdsWhateverTheMeter)
    {
        auto chain = chainOf (6);
        chain.slots[2].keyTo = 5;
        // The meter decides how many length choices are offered, so extreme values test whether
        // their ids spill into the range of another kind of item.
        for (int beats : { 1, 4, 7, 150, 100000 })
        {
            std::map<int, int> seen;
            collectIds (stripmenu::buildSlotMenu (chain, contextFor (chain, 2, beats)), seen);
            // A repeated id would make two different items trigger the same edit. Only modulate
            // may appear twice, as both entries lead to the same action.
            for (const auto& [id, times] : seen)
                EXPECT_EQ (times, id == stripmenu::ids::modulate ? 2 : 1) << "id " << id << " beats " << beats;
            // The map is sorted by id, so its last entry holds the highest one.
            EXPECT_LT (seen.rbegin()->first, 1700);
            for (const auto& [id, times] : seen)
            {
                if (id > 700 && id < 1000)
                {
                    // The ids above 700 stop at 764, at most 64 choices, even for 100000 beats.
                    EXPECT_LE (id, 764);
                }
            }
        }
    }

    TEST (StripMenus, ChoicesEditTheSlot)
    {
        auto chain = chainOf (4);
        chain.slots[1].type = 2;        // sus4 on ii
        // An id is the base of its kind plus the value chosen, so degree + 3 asks for IV.
        auto outcome = stripmenu::applySlotChoice (chain, contextFor (chain, 1), stripmenu::ids::degree + 3);
        EXPECT_EQ (chain.slots[1].degree, 3);
        EXPECT_EQ (chain.slots[1].type, 0);     // IV has an augmented fourth: no sus4
        EXPECT_TRUE (outcome.audition);

        chain.slots[2].keyTo = 7;
        chain.slots[2].bars = 2.0;
        outcome = stripmenu::applySlotChoice (chain, contextFor (chain, 2), stripmenu::ids::makeRest);
        EXPECT_TRUE (chain.slots[2].rest);
        // A rest can't carry a key change, so keyTo goes back to -1, meaning none, while the
        // length of 2 bars is kept.
        EXPECT_EQ (chain.slots[2].keyTo, -1);
        EXPECT_EQ (chain.slots[2].bars, 2.0);

        // Six beats in a meter of four make 6 / 4 = 1.5 bars.
        outcome = stripmenu::applySlotChoice (chain, contextFor (chain, 0, 4), stripmenu::ids::beats + 6);
        EXPECT_EQ (chain.slots[0].bars, 1.5);

        outcome = stripmenu::applySlotChoice (chain, contextFor (chain, 3), stripmenu::ids::duplicate);
        EXPECT_EQ (chain.count, 5);
        EXPECT_EQ (outcome.selected, 4);

        auto gone = chainOf (2);
        // The context was made for slot 3 of a four-slot chain, but the chain now has two. A
        // choice that arrives after such a change must leave the chain alone and report no edit.
        outcome = stripmenu::applySlotChoice (gone, contextFor (chainOf (4), 3), stripmenu::ids::remove);
        EXPECT_FALSE (outcome.edited);
        EXPECT_EQ (gone.count, 2);
    }

    TEST (StripMenus, NamedTargetsApplyWhatTheyShow)
    {
        auto chain = chainOf (4);
        const auto context = stripmenu::makeSlotContext (chain, 2, 9, 1, 4, false, 0.0f);   // A minor
        const auto targets = stripmenu::namedTargets (chain, context);
        // Russian "параллельный" means the relative key, not the parallel one: three semitones
        // above A (9) is 12, which wraps to 0, C major.
        EXPECT_EQ (juce::String::fromUTF8 (targets[2].name), juce::String::fromUTF8 ("В параллельный мажор"));
        EXPECT_EQ (targets[2].key, 0);
        EXPECT_EQ (targets[2].mode, 0);

        stripmenu::applySlotChoice (chain, context, stripmenu::ids::namedTarget + 2);
        // Asks for the key at slot 2 given the same A minor start, so the change has to come from
        // the chain itself.
        const auto now = chain.keyInForce (2, 9, 1);
        EXPECT_EQ (now.key, 0);
        EXPECT_EQ (now.mode, 0);
    }

    TEST (StripMenus, GroupChoices)
    {
        const ScopedLanguageOverride russian (0);
        auto chain = chainOf (6);
        chain.slots[1].degree = 3;
        chain.slots[4].chromatic = true;
        int first = -1;
        stripmenu::applyGroupChoice (chain, { 1, 2, 4 }, stripmenu::ids::type + 2, 4, 0, first);
        EXPECT_EQ (chain.slots[1].type, 0);   // IV can't be sus4 in major
        EXPECT_EQ (chain.slots[2].type, 2);
        EXPECT_EQ (chain.slots[4].type, 0);   // chromatic slots keep their type

        // The copies go in after the last slot of the group, so they land on 3 and 4. The returned
        // mask has those two bits set, and first receives the lower index.
        const auto mask = stripmenu::applyGroupChoice (chain, { 1, 2 }, stripmenu::ids::duplicate, 4, 0, first);
        EXPECT_EQ (chain.count, 8);
        EXPECT_EQ (first, 3);
        EXPECT_EQ (mask, 0b11000u);
        EXPECT_EQ (chain.slots[3].degree, chain.slots[1].degree);

        const auto items = topLevel (stripmenu::buildGroupMenu (3, 4));
        EXPECT_TRUE (items[0].header);
        EXPECT_TRUE (items[0].text.startsWith ("3"));
    }
}

namespace
{
    bool hasCyrillic (const juce::String& text)
    {
        // Tests the Unicode block 0400 to 04FF. The source texts are Russian, so a letter from it
        // in another language means a translation is absent.
        for (auto c : text)
            if (c >= 0x400 && c <= 0x4ff)
                return true;
        return false;
    }

    void expectTranslated (const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            EXPECT_FALSE (hasCyrillic (item.text)) << item.text;
            if (item.subMenu != nullptr)
                expectTranslated (*item.subMenu);
        }
    }

    TEST (StripMenus, EveryTextIsTranslated)
    {
        // The four slots differ on purpose: a plain chord, a key change, a rest and a chromatic
        // chord, so that entries offered for only some kinds of slot are built as well.
        theory::Progression chain;
        chain.count = 4;
        chain.slots[1].keyTo = 4;
        chain.slots[1].keyMode = 2;
        chain.slots[2].rest = true;
        chain.slots[3].chromatic = true;
        chain.slots[3].quality = 8;

        for (int language : { 1, 3, 6, 7 })
        {
            // Must be in force while the menus are built, since the texts are put into them at
            // that moment.
            const ScopedLanguageOverride override (language);
            for (int i = 0; i < chain.count; ++i)
                expectTranslated (stripmenu::buildSlotMenu (chain, stripmenu::makeSlotContext (chain, i, 0, 0, 4, true, 1.0f)));
            expectTranslated (stripmenu::buildGroupMenu (3, 4));
        }
    }
}

namespace
{
    juce::StringArray bassNames (int key, int mode)
    {
        theory::Progression chain;
        chain.count = 1;
        auto menu = stripmenu::buildSlotMenu (chain, stripmenu::makeSlotContext (chain, 0, key, mode, 4, false, 0.0f));
        juce::StringArray names;
        // The second argument makes the iterator descend into submenus. The range leaves out
        // bassAsChord itself and keeps the twelve notes after it.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().itemID > stripmenu::ids::bassAsChord && it.getItem().itemID <= stripmenu::ids::bassAsChord + 12)
                names.add (it.getItem().text);
        return names;
    }

    TEST (StripMenus, BassNamesFollowTheKeysSpelling)
    {
        // The index counts semitones above the tonic, not above C: F is 5, and 5 + 5 = 10 is Bb; D
        // is 2, and 2 + 4 = 6 is F#.
        EXPECT_EQ (bassNames (5, 0)[5], "Bb");      // F major: flats
        EXPECT_EQ (bassNames (2, 0)[4], "F#");      // D major: sharps
        EXPECT_EQ (bassNames (2, 1)[1], "Eb");      // D minor, parent F: flats
        EXPECT_EQ (bassNames (0, 0).size(), 12);
    }
}
