/*
 * Tests the searchable picker from its row list up to the pop-up opened by a combo box. buildRows
 * is checked as a plain function of entries, query and favourite keys; the picker tests then click
 * rows and type queries against the same entries. Favourites are shared through the favourites
 * file, so tests that build a picker set its contents first.
 */
#include "ShellTestSupport.h"

#include <localisation/localisation.h>

using namespace shelltest;

namespace
{
    using Row = SearchPicker::Row;

    // Jazz comes back after Pop so that a repeated heading can be tested. The last entry has
    // neither group nor key: it gets no heading and cannot be a favourite.
    const std::vector<PickerEntry> entries {
        { 1, "Am7", "Jazz", "k1" },
        { 2, "C", "Pop", "k2" },
        { 3, "Dm", "Jazz", "k3" },
        { 4, "E", "", "" },
    };

    Row heading (const juce::String& text) { return { true, text, -1 }; }
    // The index is the position in entries, not the id: entry (2) is "Dm", whose id is 3. Headings
    // carry -1.
    Row entry (int index) { return { false, entries[(size_t) index].text, index }; }

    juce::String favouritesHeading()
    {
        // The star is not ASCII, so it has to go through fromUTF8; the plain juce::String
        // constructor expects ASCII text.
        return juce::String::fromUTF8 ("★ ")
               + localise ("Избранное");
    }

    // Takes one key per line and saves at once.
    void setFavourites (const juce::String& items)
    {
        favouritesFile().setValue ("items", items);
        favouritesFile().saveIfNeeded();
    }
}

TEST (PickerRows, FromQueryAndFavourites)
{
    struct Case { const char* name; juce::String query; juce::StringArray favourites; std::vector<Row> rows; };
    // The query is split at spaces: "  am 7 " becomes "am" and "7", and both occur in "Am7". A
    // favourite key that no entry has, such as "zz", adds no row. The favourites heading appears
    // only when a favourite passes the filter, so "xyz" with favourite "k1" gives an empty list.
    const Case cases[] {
        { "no favourites: no favourites heading; a group coming back gets its heading again", "", {},
          { heading ("Jazz"), entry (0), heading ("Pop"), entry (1), heading ("Jazz"), entry (2), entry (3) } },
        { "favourites first, listed twice", "", { "k3", "zz" },
          { heading (favouritesHeading()), entry (2), heading ("Jazz"), entry (0), heading ("Pop"), entry (1),
            heading ("Jazz"), entry (2), entry (3) } },
        { "every word must occur, ignoring case", "  am 7 ", { "k3" }, { heading ("Jazz"), entry (0) } },
        { "the group is searched too; adjacent matches share a heading", "jazz", {},
          { heading ("Jazz"), entry (0), entry (2) } },
        { "a filtered-out favourite is not shown", "pop", { "k3" }, { heading ("Pop"), entry (1) } },
        { "nothing matches", "xyz", { "k1" }, {} },
        { "favourite keys are case-sensitive", "", { "K1" },
          { heading ("Jazz"), entry (0), heading ("Pop"), entry (1), heading ("Jazz"), entry (2), entry (3) } },
    };

    for (auto& c : cases)
        EXPECT_EQ (SearchPicker::buildRows (entries, c.query, c.favourites), c.rows) << c.name;
}

TEST (PickerLaunch, FitsInsideItsEditor)
{
    // The numbers fit the editor height less 48, held between 200 and 460: 300 gives 252, 507
    // gives 459, 200 would give 152 and is raised to 200, and 1000 is cut to 460.
    EXPECT_EQ (SearchPicker::launchHeight (300, 460), 252);
    EXPECT_EQ (SearchPicker::launchHeight (200, 460), 200);
    EXPECT_EQ (SearchPicker::launchHeight (1000, 460), 460);
    EXPECT_EQ (SearchPicker::launchHeight (507, 460), 459);
}

TEST (Picker, StarClickTogglesEveryCopyWithoutPicking)
{
    setFavourites ("k1\nk2\nk1");
    std::vector<int> picked;
    // The picker lives in an inner block because onDismiss is expected when it is destroyed: the
    // count is 0 after two picks and 1 once the block ends.
    auto dismissed = 0;
    {
        SearchPicker picker (entries, 2, [&picked] (int id) { picked.push_back (id); });
        picker.onDismiss = [&dismissed] { ++dismissed; };
        EXPECT_EQ (picker.getWidth(), 340);
        EXPECT_EQ (picker.getHeight(), 460);

        const auto& rows = picker.getRows();
        ASSERT_TRUE (rows.front().heading);
        ASSERT_EQ (rows[1], entry (0));

        // The second argument is the x position in the row. 12 hits the star and toggles the
        // favourite, while 100 further down hits the text and picks.
        picker.clickRow (1, 12);
        EXPECT_EQ (favouriteIds(), juce::StringArray ({ "k2" }));
        EXPECT_TRUE (picked.empty());
        EXPECT_EQ (picker.getRows()[1], entry (1)) << "rows rebuilt: C is the only favourite now";

        picker.clickRow (0, 12);
        EXPECT_TRUE (picked.empty()) << "a heading does nothing";

        // Setting the text without a notification and calling the listener directly rebuilds the
        // rows at once, with no message loop. "dm" leaves the Jazz heading and "Dm", so row 1 is
        // id 3.
        picker.getSearchField().setText ("dm", false);
        picker.textEditorTextChanged (picker.getSearchField());
        ASSERT_EQ (picker.getRows().size(), 2u);
        picker.clickRow (1, 100);
        EXPECT_EQ (picked, (std::vector<int> { 3 }));

        picker.getSearchField().setText ("", false);
        picker.textEditorTextChanged (picker.getSearchField());
        picker.textEditorReturnKeyPressed (picker.getSearchField());
        EXPECT_EQ (picked, (std::vector<int> { 3, 2 })) << "return picks the first row: the favourite";
        EXPECT_EQ (dismissed, 0);
    }
    EXPECT_EQ (dismissed, 1);
    setFavourites ({});
}

TEST (Picker, EntryWithoutKeyCannotBecomeFavourite)
{
    setFavourites ({});
    std::vector<int> picked;
    SearchPicker picker (entries, -1, [&picked] (int id) { picked.push_back (id); });
    const auto& rows = picker.getRows();
    const auto last = (int) rows.size() - 1;
    ASSERT_EQ (rows.back(), entry (3));
    picker.clickRow (last, 5);
    EXPECT_EQ (picked, (std::vector<int> { 4 })) << "no star column: the click picks";
    EXPECT_TRUE (favouriteIds().isEmpty());
}

TEST (Picker, OpenedFromASearchableComboFitsItsParentAndClosingRestoresTheCombo)
{
    setFavourites ({});
    juce::Component parent;
    parent.setSize (600, 300);
    SearchableCombo combo;
    combo.addItem ("Ballad", 1);
    combo.addItem ("Disco", 2);
    combo.setSelectedId (1, juce::dontSendNotification);
    parent.addAndMakeVisible (combo);
    combo.setBounds (20, 20, 200, 30);
    auto changes = 0;
    combo.onChange = [&changes] { ++changes; };

    // The list opens through the message loop, not inside the click, so the loop has to run before
    // the box is looked for among the parent's children.
    combo.mouseDown (mouseEventAt (combo, { 50.0f, 15.0f }));
    combo.mouseUp (mouseEventAt (combo, { 50.0f, 15.0f }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    juce::CallOutBox* box = nullptr;
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<juce::CallOutBox*> (child))
            box = found;
    ASSERT_NE (box, nullptr);
    ASSERT_TRUE (combo.isPopupActive());

    SearchPicker* picker = nullptr;
    for (auto* child : box->getChildren())
        if (auto* found = dynamic_cast<SearchPicker*> (child))
            picker = found;
    ASSERT_NE (picker, nullptr);
    // The parent is 300 high, which launchHeight turns into 252.
    EXPECT_EQ (picker->getHeight(), 252);
    EXPECT_EQ (picker->getRows().size(), 2u) << "no headings: entries only";

    box->dismiss();
    // Dismissing also completes on the message loop, so the combo's state is checked after another
    // run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_FALSE (combo.isPopupActive()) << "closing without a pick returns the combo to its closed look";
    EXPECT_EQ (combo.getSelectedId(), 1);
    EXPECT_EQ (changes, 0);
}
