/*
 * Checks the popup menu that belongs to one section of a project, from its contents to the effect
 * of a choice. Each test starts from a fresh processor and asks `describe` for a request about one
 * section; `build` turns that request into a menu and `apply` carries out an item id on the
 * processor. The helpers flatten a menu into plain records, so a test looks items up by id and no
 * menu has to be opened. The menu depends on whether the section is in play, empty or stored, so
 * the tests first bring the processor into the state they need.
 */
#include <ui/editor/EditorRig.h>

using namespace editortest;

namespace
{
    // A copy of what a test reads from a menu item. It keeps only whether a submenu was there, so
    // it stays valid after the menu, often a temporary, is gone.
    struct Item
    {
        int id;
        juce::String text;
        bool enabled, ticked, header, submenu;
    };

    // Lists the top level only: a submenu counts as one item, and its own items need a second
    // walk. Separators are left out, so `items[0]` is the first real entry.
    std::vector<Item> walk (const juce::PopupMenu& menu)
    {
        std::vector<Item> items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& i = it.getItem();
            if (i.isSeparator)
                continue;
            items.push_back ({ i.itemID, i.text, i.isEnabled, i.isTicked, i.isSectionHeader, i.subMenu != nullptr });
        }
        return items;
    }

    // The result points into `items`, so it is valid only while that vector lives unchanged; null
    // means no such item.
    const Item* find (const std::vector<Item>& items, int id)
    {
        for (const auto& i : items)
            if (i.id == id && ! i.header)
                return &i;
        return nullptr;
    }

    // Both ends count: 10 to 32 also tests 10 and 32.
    bool hasRange (const std::vector<Item>& items, int from, int to)
    {
        for (int id = from; id <= to; ++id)
            if (find (items, id) != nullptr)
                return true;
        return false;
    }

    const Item* submenu (const std::vector<Item>& items)
    {
        for (const auto& i : items)
            if (i.submenu)
                return &i;
        return nullptr;
    }
}

TEST (SectionMenu, SectionInPlayOfAFreshProject)
{
    ProcessorRig rig;
    const auto request = sectionmenu::describe (*rig.processor, 0);
    const auto items = walk (sectionmenu::build (request));

    ASSERT_FALSE (items.empty());
    EXPECT_TRUE (items[0].header);
    EXPECT_TRUE (items[0].text.endsWith (sectionmenu::longLabel (request.sections[0].key, request.sections[0].mode)));
    EXPECT_EQ (find (items, sectionmenu::openId), nullptr);
    EXPECT_FALSE (hasRange (items, 10, 32));
    EXPECT_NE (submenu (items), nullptr);
    EXPECT_EQ (find (items, sectionmenu::bridgeId), nullptr);
    EXPECT_EQ (find (items, sectionmenu::clearId), nullptr);

    // The key submenu ticks the section's key.
    auto full = sectionmenu::build (request);
    // The menu stays in a named variable because the submenu is owned by its item and goes when
    // the menu does.
    for (juce::PopupMenu::MenuItemIterator it (full); it.next();)
        if (auto* keys = it.getItem().subMenu.get())
        {
            const auto keyItems = walk (*keys);
            ASSERT_EQ (keyItems.size(), 12u);
            // Key items are numbered from `keyId`, so the id less `keyId` is the key. With key 0
            // only the first of the twelve may be ticked.
            for (const auto& k : keyItems)
                EXPECT_EQ (k.ticked, k.id - sectionmenu::keyId == request.sections[0].key);
        }
}

TEST (SectionMenu, EmptySectionOffersOpenAndOneCopy)
{
    ProcessorRig rig;
    const auto items = walk (sectionmenu::build (sectionmenu::describe (*rig.processor, 1)));

    EXPECT_TRUE (items[0].text.endsWith (localise ("пустая")));
    EXPECT_NE (find (items, sectionmenu::openId), nullptr);
    EXPECT_NE (find (items, sectionmenu::copyAllId + 0), nullptr);
    EXPECT_FALSE (hasRange (items, 11, 12));
    EXPECT_FALSE (hasRange (items, 20, 32));
    EXPECT_EQ (submenu (items), nullptr);
    EXPECT_EQ (find (items, sectionmenu::bridgeId), nullptr);
    EXPECT_EQ (find (items, sectionmenu::clearId), nullptr);
}

TEST (SectionMenu, StoredSectionInTheSameKeyHasADisabledBridge)
{
    ProcessorRig rig;
    auto& processor = *rig.processor;
    // Going to C and back leaves C stored while A is in play again, which is the state this test
    // is about.
    processor.requestVariant (2);   // C starts as a copy of A
    processor.requestVariant (0);
    ASSERT_EQ (processor.activeVariant(), 0);
    ASSERT_TRUE (processor.variantHasState (2));

    const auto request = sectionmenu::describe (processor, 2);
    const auto items = walk (sectionmenu::build (request));
    const auto* bridge = find (items, sectionmenu::bridgeId);
    ASSERT_NE (bridge, nullptr);
    EXPECT_FALSE (bridge->enabled);
    EXPECT_NE (find (items, sectionmenu::clearId), nullptr);
    EXPECT_NE (find (items, sectionmenu::swapId + 0), nullptr);
    EXPECT_NE (find (items, sectionmenu::copyChordsId + 0), nullptr);

    // Clearing empties C; a dismissal and the bridge refresh nothing.
    int bridgedTo = -1;
    // Only the key, the second argument, is recorded. The start value -1 would remain if the
    // callback were never called.
    const auto bridgeTo = [&] (int, int key, int) { bridgedTo = key; };
    EXPECT_FALSE (sectionmenu::apply (processor, request, 0, bridgeTo));
    // The result of `apply` tells whether the caller has to refresh. The bridge only passes its
    // target to the callback, so it returns false, while clearing returns true.
    EXPECT_FALSE (sectionmenu::apply (processor, request, sectionmenu::bridgeId, bridgeTo));
    EXPECT_EQ (bridgedTo, request.sections[2].key);
    EXPECT_TRUE (sectionmenu::apply (processor, request, sectionmenu::clearId, bridgeTo));
    EXPECT_FALSE (processor.variantHasState (2));

    // The section in play is never cleared, whatever the request says.
    auto forged = sectionmenu::describe (processor, 0);
    EXPECT_FALSE (sectionmenu::apply (processor, forged, sectionmenu::clearId, bridgeTo));
    EXPECT_TRUE (processor.variantHasState (0));
}

TEST (SectionMenu, KeyItemTransposesTheSectionInPlay)
{
    ProcessorRig rig;
    const auto request = sectionmenu::describe (*rig.processor, 0);
    EXPECT_TRUE (sectionmenu::apply (*rig.processor, request, sectionmenu::keyId + 7, {}));
    EXPECT_EQ (juce::roundToInt (rig.plain (ParameterIds::key)), 7);
}

TEST (SectionMenu, LongLabelNamesKeyAndMode)
{
    // Key 9 is nine semitones above C, hence A; mode 1 adds the "m" and puts its localised name in
    // brackets.
    EXPECT_EQ (sectionmenu::longLabel (9, 1), "Am (" + localise (theory::modeNames()[1].toRawUTF8()) + ")");
}
