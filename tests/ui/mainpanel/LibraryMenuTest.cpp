/*
 * Checks the chord library on two levels. The functions of librarymenu and librarycaption are
 * called directly for placement, texts, menu contents and stepping. The panel is driven through
 * LibraryRig, which replaces the popup with a callback: a test stores an answer, clicks a button,
 * and then reads the chain from the processor and the position, caption and open preset path from
 * the panel. Texts depend on the current language, so tests that compare translated ones set an
 * override first.
 */
#include "MenuWalk.h"

#include <ui/editor/EditorRig.h>

using namespace editortest;
using namespace menuwalk;

namespace
{
    juce::String u8 (const char* text) { return juce::String::fromUTF8 (text); }

    std::vector<int> degreesOf (const theory::Progression& chain)
    {
        // Only the first count slots belong to the chain, so the rest of the slot array is not
        // read.
        std::vector<int> degrees;
        for (int i = 0; i < chain.count; ++i)
            degrees.push_back (chain.slots[(size_t) i].degree);
        return degrees;
    }

    // Gives the index of the category, since itemId and favouriteId are built from indices, or -1
    // when no name matches.
    int categoryNamed (const char* name)
    {
        const auto& all = library::categories();
        for (int c = 0; c < (int) all.size(); ++c)
            if (library::nameOf (all[(size_t) c]) == u8 (name))
                return c;
        return -1;
    }

    /** A panel whose menus are answered by the test, with its own preset list and messages. */
    struct LibraryRig
    {
        explicit LibraryRig (bool standalone = false) : rig (standalone), panel (*rig.processor)
        {
            // Stands in for the popup. It notes what would have been shown and where, then answers
            // at once, inside the call that opened the menu. A test must therefore set answer
            // before it triggers the menu. With answer at 0 the menu counts as shown, but done is
            // not called.
            panel.buttons.showMenu = [this] (const juce::PopupMenu& menu, juce::Component& target, std::function<void (int)> done)
            {
                ++menusShown;
                lastMenu = menu;
                lastTarget = &target;
                if (answer != 0)
                {
                    const int chosen = answer;
                    // Cleared before done runs, because handling a choice may open the menu again.
                    // With the answer still set, the mode option would answer its own reopened
                    // menu without end.
                    answer = 0;
                    done (chosen);
                }
            };
            // Reads the member on each call, so a test can change presetFiles between two actions
            // and the panel sees the new list.
            panel.library.listPresetFiles = [this] { return presetFiles; };
        }

        juce::StringArray takeMessages()
        {
            // Messages may arrive only after the message loop has run, so this pumps once and then
            // keeps on until one is there or two seconds have passed. A timeout gives an empty
            // array. What is returned is also removed, so the next call sees only newer messages.
            const auto end = juce::Time::getMillisecondCounter() + 2000;
            pump();
            while (messages.isEmpty() && juce::Time::getMillisecondCounter() < end)
                pump (10);
            auto taken = messages;
            messages.clear();
            return taken;
        }

        void setKeyAndMode (int key, int mode)
        {
            rig.setPlain (ParameterIds::key, (float) key);
            rig.setPlain (ParameterIds::mode, (float) mode);
        }

        // The order of these members matters: panel is built from the processor inside rig, so rig
        // has to come first and be destroyed after it. In the same way messages comes before the
        // presenter that appends to it.
        ProcessorRig rig;
        juce::StringArray messages;
        ScopedMessagePresenter presenter { [this] (const juce::String& text) { messages.add (text); } };
        MainPanel panel;
        juce::Array<juce::File> presetFiles;
        juce::PopupMenu lastMenu;
        juce::Component* lastTarget = nullptr;
        int answer = 0, menusShown = 0;
    };
}

TEST (LibraryMenu, AnItemMeetsTheUsersModeAsTheOptionSays)
{
    const library::Item minor { 1, "i iv v", nullptr };
    const library::Item major { 0, "I IV V", nullptr };

    // Tonics are semitones above C and degrees count from 0. In the first row A minor (tonic 9)
    // shares its notes with C major, so i iv v become Am Dm Em, which are degrees 5, 1 and 2 of C.
    // In the second, I IV V are read from C inside A minor and land on 2, 5 and 6. With the option
    // on, the tonic stays at the user's key and the mode becomes the item's own.
    const struct { const library::Item* item; int key, mode; bool sets; int tonic, placedMode; std::vector<int> degrees; } cases[] = {
        { &minor, 0, 0, false, 9, 0, { 5, 1, 2 } },     // C major keeps its mode: vi ii iii
        { &major, 9, 1, false, 0, 1, { 2, 5, 6 } },     // A minor: III VI VII
        { &major, 0, 2, false, 10, 2, {} },             // C Dorian reads a major item from B flat
        { &minor, 0, 2, true, 0, 1, { 0, 3, 4 } },      // switching: natural minor from C
        { &major, 0, 2, true, 0, 0, { 0, 3, 4 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " " + juce::String (c.mode) + " " + juce::String ((int) c.sets));
        const auto placement = librarymenu::place (*c.item, c.key, c.mode, c.sets);
        EXPECT_EQ (placement.tonic, c.tonic);
        EXPECT_EQ (placement.mode, c.placedMode);
        // A row without degrees checks the placement only.
        if (! c.degrees.empty())
        {
            const auto chain = librarymenu::parse (*c.item, c.key, placement);
            EXPECT_EQ (degreesOf (chain), c.degrees);
            // Chords of these plain items must stay within the scale they were placed in, so none
            // may be marked as chromatic.
            for (int i = 0; i < chain.count; ++i)
                EXPECT_FALSE (chain.slots[(size_t) i].chromatic) << i;
        }
    }
}

TEST (LibraryMenu, ItemTextsShowEightChordsThenAnEllipsis)
{
    const library::Item twelve { 0, "I ii iii IV V vi I ii iii IV V vi", nullptr };
    EXPECT_EQ (librarymenu::itemText (twelve, 0, 0, true), u8 ("C  Dm  Em  F  G  Am  C  Dm  …"));
    // The last argument limits the number of chords, and -1 lifts the limit, so all twelve appear
    // and no ellipsis follows.
    EXPECT_EQ (librarymenu::chordSymbols (twelve, 0, 0, true, -1), "C  Dm  Em  F  G  Am  C  Dm  Em  F  G  Am");

    const ScopedLanguageOverride russian (0);
    const library::Item titled { 1, "i bVII bVI V", "Андалузская каденция" };
    EXPECT_EQ (librarymenu::itemText (titled, 9, 1, true), u8 ("Андалузская каденция   —   Am  G  F  E"));
    // Exactly eight chords, the edge of the limit: all are shown and there is no ellipsis. Without
    // a title the text is the chords alone.
    const library::Item eight { 0, "I V vi iii IV I IV V", nullptr };
    EXPECT_EQ (librarymenu::itemText (eight, 7, 0, true), u8 ("G  D  Em  Bm  C  G  C  D"));
}

TEST (LibraryMenu, CountHeadersUseTheThreeRussianForms)
{
    const ScopedLanguageOverride russian (0);
    // The last digit picks the form, except that 11 to 14 take the third one. So 21 goes with 1
    // and 22 with 2, but 11 and 12 go with 5, as 0 does too.
    const struct { int n; const char* text; } cases[] = {
        { 1, "1 аккорд" }, { 2, "2 аккорда" }, { 4, "4 аккорда" }, { 5, "5 аккордов" }, { 11, "11 аккордов" },
        { 12, "12 аккордов" }, { 14, "14 аккордов" }, { 21, "21 аккорд" }, { 22, "22 аккорда" }, { 25, "25 аккордов" },
        { 0, "0 аккордов" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (librarymenu::countHeader (c.n), u8 (c.text));

    // Overrides stack within a test: the newest one is in force, and they are undone in reverse
    // order at the end.
    const ScopedLanguageOverride english (1);
    EXPECT_EQ (librarymenu::countHeader (1), "1 chord");
    EXPECT_EQ (librarymenu::countHeader (4), "4 chords");
    const ScopedLanguageOverride german (3);
    EXPECT_EQ (librarymenu::countHeader (1), "1 Akkord");
    EXPECT_EQ (librarymenu::countHeader (5), "5 Akkorde");
}

TEST (LibraryMenu, TheMenuListsSearchFavouritesCategoriesAudioPresetsAndTheOption)
{
    const ScopedLanguageOverride russian (0);
    librarymenu::MenuState state;
    state.moodSetsMode = false;

    const auto built = librarymenu::buildMenu (state);
    const auto plain = lines (built);
    ASSERT_FALSE (plain.empty());
    EXPECT_EQ (plain[0].id, librarymenu::searchId);
    EXPECT_EQ (plain[0].text, u8 ("🔍  Поиск и избранное…"));
    EXPECT_TRUE (plain[1].separator);           // no favourites, no submenu

    // Top categories first with their items, then the two kinds, each a header and submenus.
    const auto& categories = library::categories();
    // Looks for the first featured category instead of assuming an index, so the test does not
    // depend on where it stands in the library. The condition on top ends the loop at the first
    // hit.
    int top = -1;
    for (int c = 0; c < (int) categories.size() && top < 0; ++c)
        if (categories[(size_t) c].featured)
            top = c;
    ASSERT_GE (top, 0);
    EXPECT_TRUE (plain[2].header);
    // Items of a featured category stand directly in the main menu under its header, not in a
    // submenu.
    EXPECT_EQ (plain[3].id, librarymenu::itemId (top, 0));

    const auto menu = librarymenu::buildMenu (state);
    // An id of 0 from find means that the menu has no such entry. The side-chain item is left out
    // until offerSideChain is set.
    EXPECT_EQ (find (menu, librarymenu::sideChainId).id, 0);
    EXPECT_TRUE (find (menu, librarymenu::audioFileId).enabled);
    EXPECT_EQ (find (menu, librarymenu::audioFileId).text, u8 ("Аккорды из аудиофайла…  (или перетащи файл в окно)"));
    // The id -1 marks the greyed line shown while there are no presets. Once presets exist it must
    // be gone, which is checked near the end of this test.
    const auto placeholder = find (menu, -1);
    EXPECT_FALSE (placeholder.enabled);
    EXPECT_EQ (placeholder.text, u8 ("Сохрани пресет — он появится здесь"));
    EXPECT_FALSE (find (menu, librarymenu::switchModeId).ticked);
    EXPECT_TRUE (find (menu, librarymenu::keepModeId).ticked);
    EXPECT_EQ (find (menu, librarymenu::savePresetId).text, u8 ("Сохранить пресет…"));

    // A mood submenu starts with its count header, and a new header comes at each new chord count.
    const int wistful = categoryNamed ("Тоска · Wistful");
    ASSERT_GE (wistful, 0);
    // A plain pointer into the menu built above, which therefore has to stay alive while the
    // submenu is read.
    const juce::PopupMenu* sub = nullptr;
    for (const auto& line : plain)
        if (line.subMenu != nullptr && line.text == u8 ("Тоска · Wistful"))
            sub = line.subMenu;
    ASSERT_NE (sub, nullptr);
    const auto subLines = lines (*sub);
    ASSERT_GE (subLines.size(), 3u);
    EXPECT_TRUE (subLines[0].header);
    EXPECT_EQ (subLines[0].text, u8 ("4 аккорда"));
    EXPECT_EQ (subLines[1].id, librarymenu::itemId (wistful, 0));
    // Item 8 is the last in the category and the only one with eight chords, so its header stands
    // right before it.
    EXPECT_TRUE (subLines.back().id == librarymenu::itemId (wistful, 8));
    EXPECT_TRUE (subLines[subLines.size() - 2].header);
    EXPECT_EQ (subLines[subLines.size() - 2].text, u8 ("8 аккордов"));

    // Favourites, the side-chain entry and the presets when there are some.
    state.favourites = { librarymenu::favouriteId (top, 3), "sound:4", librarymenu::favouriteId (wistful, 1) };
    state.offerSideChain = true;
    // The item text is the file name without its extension, and ids count up from firstPresetId in
    // list order. Nothing here creates these files.
    state.presetFiles = { juce::File ("/presets/Alpha.vstpreset"), juce::File ("/presets/beta 2.vstpreset") };
    state.moodSetsMode = true;
    state.key = 9;
    state.mode = 1;
    const auto full = librarymenu::buildMenu (state);
    const auto fullLines = lines (full);
    ASSERT_NE (fullLines[1].subMenu, nullptr);
    EXPECT_EQ (fullLines[1].text, u8 ("★  Избранное"));
    const auto favourites = lines (*fullLines[1].subMenu);
    ASSERT_EQ (favourites.size(), 2u);
    // In category order; the switching option reads the major item in A major.
    EXPECT_EQ (favourites[0].id, librarymenu::itemId (wistful, 1));
    EXPECT_EQ (favourites[0].text, u8 ("A  C#m  D  Dm   (Тоска · Wistful)"));
    EXPECT_EQ (favourites[1].id, librarymenu::itemId (top, 3));
    // Title and category name are taken from the library and localised, so only the chords are
    // fixed: the item read in A minor gives Am G F E.
    EXPECT_EQ (favourites[1].text, localise (categories[(size_t) top].items[3].title) + u8 ("  —  Am  G  F  E   (")
                                       + localise (categories[(size_t) top].name) + ")");
    EXPECT_EQ (find (full, librarymenu::sideChainId).text, u8 ("Аккорды из сайдчейна — послушать дорожку DAW (8 тактов)"));
    EXPECT_EQ (find (full, librarymenu::firstPresetId).text, "Alpha");
    EXPECT_EQ (find (full, librarymenu::firstPresetId + 1).text, "beta 2");
    EXPECT_EQ (find (full, -1).id, 0);
    EXPECT_TRUE (find (full, librarymenu::switchModeId).ticked);
}

TEST (LibraryMenu, ApplyingAnItemReplacesTheChainAndNamesItsPlaceInTheCaption)
{
    const ScopedLanguageOverride russian (0);
    LibraryRig r;
    auto& processor = *r.rig.processor;
    // Starts in mode 2 so that the switch is visible: a minor item must set mode 1 and leave the
    // key at 0.
    r.setKeyAndMode (0, 2);
    processor.moodSetsMode = true;
    // Filled in beforehand, because applying a library item must clear the path of an open preset.
    r.panel.buttons.openPresetFile = "/presets/old.vstpreset";

    const int wistful = categoryNamed ("Тоска · Wistful");
    r.answer = librarymenu::itemId (wistful, 0);       // i bIII bVII iv, a minor item
    r.panel.libraryButton.onClick();
    EXPECT_EQ (r.lastTarget, &r.panel.libraryButton);

    EXPECT_EQ (r.rig.plain (ParameterIds::mode), 1.0f);
    EXPECT_EQ (r.rig.plain (ParameterIds::key), 0.0f);
    // The numerals i bIII bVII iv, counted from 0 in the minor scale.
    EXPECT_EQ (degreesOf (processor.copyProgression()), (std::vector<int> { 0, 2, 6, 3 }));
    EXPECT_EQ (processor.getSelectedSlot(), -1);
    EXPECT_TRUE (r.panel.buttons.openPresetFile.isEmpty());

    const auto entries = library::buildEntries();
    // The position is an index into the flat list from buildEntries, so it must not be negative
    // before it is used as one below.
    ASSERT_GE (r.panel.library.libraryPosition, 0);
    EXPECT_EQ (entries[(size_t) r.panel.library.libraryPosition].category, wistful);
    // Counted from the entries so that the expected caption follows the size of the category. The
    // caption itself keeps only the part of the name before " · ".
    int total = 0;
    for (const auto& e : entries)
        total += e.category == wistful ? 1 : 0;
    EXPECT_EQ (r.panel.libraryButton.getButtonText(), u8 ("Тоска  1/") + juce::String (total) + u8 ("  ▾"));

    // The caption counts the place among the category's entries in list order: here the third one.
    const auto third = r.panel.library.libraryPosition + 2;
    EXPECT_EQ (librarycaption::text (entries, third, {}), u8 ("Тоска  3/") + juce::String (total) + u8 ("  ▾"));
    EXPECT_EQ (librarycaption::text (entries, -1, {}), u8 ("Выбрать прогрессию…  ▾"));

    const ScopedLanguageOverride english (1);
    // The cut applies only where the localised name carries the " · " of the source.
    EXPECT_EQ (librarycaption::text (entries, third, {}),
               localise (library::categories()[(size_t) wistful].name) + "  3/" + juce::String (total) + u8 ("  ▾"));
}

TEST (LibraryMenu, TheModeOptionReopensTheMenu)
{
    LibraryRig r;
    auto& processor = *r.rig.processor;
    processor.moodSetsMode = true;

    // Starting with the option on, the sequence 1, 2, 2, 1 covers both changes as well as choosing
    // the option that is already active.
    for (const int id : { 1, 2, 2, 1 })
    {
        r.answer = id;
        const int before = r.menusShown;
        r.panel.library.showMoodMenu();
        EXPECT_EQ (processor.moodSetsMode, id == 1);
        // Two menus per round: the one that was answered and the one reopened after it. The rig
        // has dropped its answer by then, so the second stays open. That second menu is lastMenu,
        // and it must already show the new tick.
        EXPECT_EQ (r.menusShown, before + 2);
        EXPECT_EQ (find (r.lastMenu, id).ticked, true);
    }
}

TEST (LibraryMenu, SteppingWrapsAroundTheLibraryAndThePresets)
{
    LibraryRig r;
    auto& processor = *r.rig.processor;
    const auto entries = library::buildEntries();
    const int n = (int) entries.size();

    // A position of -1 means that nothing has been applied yet: forward starts at 0 and backward
    // at the last entry. An index past the end, such as n + 5, counts as no position as well. An
    // empty list gives -1.
    EXPECT_EQ (librarymenu::stepIndex (-1, 1, n), 0);
    EXPECT_EQ (librarymenu::stepIndex (-1, -1, n), n - 1);
    EXPECT_EQ (librarymenu::stepIndex (n - 1, 1, n), 0);
    EXPECT_EQ (librarymenu::stepIndex (0, -1, n), n - 1);
    EXPECT_EQ (librarymenu::stepIndex (n + 5, 1, n), 0);
    EXPECT_EQ (librarymenu::stepIndex (-1, 1, 0), -1);

    // "›" with no position applies the first entry.
    r.panel.nextButton.onClick();
    EXPECT_EQ (r.panel.library.libraryPosition, 0);
    const auto& first = library::categories()[(size_t) entries[0].category].items[(size_t) entries[0].item];
    // The expected chain comes from the same place and parse steps, read from C major, so it holds
    // whatever the first entry of the library is.
    const auto placement = librarymenu::place (first, 0, 0, processor.moodSetsMode);
    EXPECT_EQ (degreesOf (processor.copyProgression()), degreesOf (librarymenu::parse (first, 0, placement)));

    // "‹" from the first entry goes to the last: with presets, the last user preset.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("library presets");
    folder.createDirectory();
    const auto saved = folder.getChildFile ("Zeta.vstpreset");
    // The preset is written from the processor's current state, so the chain has to be edited
    // before the write.
    processor.editChain ([] (theory::Progression& chain) { chain.count = 2; chain.slots[0].degree = 6; chain.slots[1].degree = 6; });
    ASSERT_TRUE (presets::writeVstPreset (presets::stateAccessOf (processor), saved));
    // User presets follow the library entries. The list grows from n to n + 1, the preset gets
    // index n, and one step back from 0 wraps to it.
    r.presetFiles = { saved };

    r.panel.previousButton.onClick();
    EXPECT_EQ (r.panel.library.libraryPosition, n);
    EXPECT_EQ (r.panel.buttons.openPresetFile, saved.getFullPathName());
    EXPECT_EQ (r.panel.libraryButton.getButtonText(), u8 ("User: Zeta  ▾"));
    EXPECT_EQ (degreesOf (processor.copyProgression()), (std::vector<int> { 6, 6 }));

    // "›" from the preset wraps to the first entry again.
    r.panel.nextButton.onClick();
    // From index n, now the last, one step forward returns to 0, and the library entry clears the
    // preset path again.
    EXPECT_EQ (r.panel.library.libraryPosition, 0);
    EXPECT_TRUE (r.panel.buttons.openPresetFile.isEmpty());
    folder.deleteRecursively();
}

TEST (LibraryMenu, OpeningAPresetThatIsNotOneSaysSoAndChangesNothing)
{
    const ScopedLanguageOverride russian (0);
    LibraryRig r;
    auto& processor = *r.rig.processor;
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("bad presets");
    folder.createDirectory();
    const auto bad = folder.getChildFile ("Broken.vstpreset");
    // The name has the right extension, so the refusal has to come from the content.
    bad.replaceWithText ("not a preset");
    r.presetFiles = { bad };
    const auto before = degreesOf (processor.copyProgression());

    r.answer = librarymenu::firstPresetId;
    r.panel.library.showMoodMenu();
    EXPECT_EQ (r.takeMessages(), juce::StringArray (u8 ("Не получилось открыть этот файл как пресет Quorvelle.")));
    EXPECT_EQ (degreesOf (processor.copyProgression()), before);
    // A preset that fails to open from the menu leaves the position as it was, here still at the
    // initial -1.
    EXPECT_EQ (r.panel.library.libraryPosition, -1);
    EXPECT_TRUE (r.panel.buttons.openPresetFile.isEmpty());

    // Stepping onto it still moves the position there.
    r.panel.previousButton.onClick();
    // Going back from -1 lands on the last entry, which is the broken preset. Stepping keeps the
    // new position although the file does not open, so the user can step on past it.
    EXPECT_EQ (r.panel.library.libraryPosition, (int) library::buildEntries ({ bad }).size() - 1);
    // Takes the message caused by that step, or the check for no messages below would find it.
    r.takeMessages();

    // A menu whose list has shrunk since it was built opens nothing.
    r.presetFiles.clear();
    r.panel.library.handleMenuResult (librarymenu::firstPresetId);
    // Gives a posted message the chance to arrive, since without this the list could be empty
    // merely because nothing had been delivered yet.
    pump();
    EXPECT_TRUE (r.messages.isEmpty());
    folder.deleteRecursively();
}

TEST (LibraryMenu, TheSearchPickerListsEveryItemWithAllItsChords)
{
    const auto entries = librarymenu::searchEntries (0, 0, true);
    size_t items = 0;
    for (const auto& category : library::categories())
        items += category.items.size();
    // Asserted first, because entries[0] is read next. The picker must hold one entry for each
    // item of each category.
    ASSERT_EQ (entries.size(), items);
    EXPECT_EQ (entries[0].id, 1000);
    EXPECT_EQ (entries[0].favouriteKey, "mood:0:0");
    EXPECT_FALSE (entries[0].text.contains (juce::String::fromUTF8 ("…")));

    for (const auto& entry : entries)
    {
        // Undoes the numbering 1000 + category * 100 + item: 1203 is item 3 of category 2. This
        // works as long as a category has no more than 100 items.
        const int c = (entry.id - 1000) / 100, i = (entry.id - 1000) % 100;
        const auto& item = library::categories()[(size_t) c].items[(size_t) i];
        // Compared at the end only, since a title may stand before the chords.
        EXPECT_TRUE (entry.text.endsWith (librarymenu::chordSymbols (item, 0, 0, true, -1))) << entry.text;
        EXPECT_EQ (entry.favouriteKey, librarymenu::favouriteId (c, i));
    }
}
