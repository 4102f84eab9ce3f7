/*
 * Tests a combo box whose right end holds two arrows that step through its items, and the list of
 * entries a searchable combo hands to the picker. The fixture sends real press and release events
 * to a combo 200 wide and records the selected id at each change callback. Starting selections are
 * set without notification, so the record holds only what the clicks caused.
 */
#include "ShellTestSupport.h"

using namespace shelltest;

namespace
{
    struct Combo : ::testing::Test
    {
        Combo()
        {
            combo.setBounds (0, 0, 200, 30);
            // Stores the id as it is during the callback, so a notification sent before the
            // selection changed would record the old one.
            combo.onChange = [this] { changes.push_back (combo.getSelectedId()); };
        }

        void fill (std::initializer_list<int> ids)
        {
            for (auto id : ids)
                combo.addItem ("item " + juce::String (id), id);
        }

        void clickAt (int x)
        {
            combo.mouseDown (mouseEventAt (combo, { (float) x, 15.0f }));
            combo.mouseUp (mouseEventAt (combo, { (float) x, 15.0f }));
        }

        StepCombo combo;
        std::vector<int> changes;
    };

    // x positions inside the two arrows for the fixture's width of 200: next covers 178 to 199 and
    // previous 156 to 177.
    constexpr int nextZone = 190, previousZone = 165;
}

TEST (StepZones, SplitTheRightEnd)
{
    // Each arrow is 22 wide: 200 - 22 = 178 starts next and 200 - 44 = 156 starts previous. The
    // checks sit on both sides of these edges.
    EXPECT_EQ (StepCombo::zoneAt (199, 200), StepCombo::Zone::next);
    EXPECT_EQ (StepCombo::zoneAt (178, 200), StepCombo::Zone::next);
    EXPECT_EQ (StepCombo::zoneAt (177, 200), StepCombo::Zone::previous);
    EXPECT_EQ (StepCombo::zoneAt (156, 200), StepCombo::Zone::previous);
    EXPECT_EQ (StepCombo::zoneAt (155, 200), StepCombo::Zone::list);
}

TEST_F (Combo, StepsWrapBothWaysAndNotifyBeforeReturning)
{
    fill ({ 1, 2, 3 });
    combo.setSelectedId (3, juce::dontSendNotification);
    clickAt (nextZone);
    EXPECT_EQ (combo.getSelectedId(), 1);
    clickAt (previousZone);
    EXPECT_EQ (combo.getSelectedId(), 3);
    // No message loop has run, so both callbacks must have come from within the clicks.
    EXPECT_EQ (changes, (std::vector<int> { 1, 3 }));
    EXPECT_FALSE (combo.isPopupActive()) << "a click on an arrow never opens the list";
}

TEST_F (Combo, SkipsIdsAboveTheStepLimit)
{
    fill ({ 1, 2, 3, 9001, 9002 });
    // Ids above this limit can be selected but are never stepped to. From 3, next passes over 9001
    // and 9002 and wraps to 1.
    combo.maxStepId = 9000;

    combo.setSelectedId (3, juce::dontSendNotification);
    clickAt (nextZone);
    EXPECT_EQ (combo.getSelectedId(), 1);

    combo.setSelectedId (9001, juce::dontSendNotification);
    clickAt (nextZone);
    EXPECT_EQ (combo.getSelectedId(), 2) << "an action item selected starts from the first";

    // Such an item counts as standing on the first one, so stepping back wraps from 1 to 3.
    combo.setSelectedId (9002, juce::dontSendNotification);
    clickAt (previousZone);
    EXPECT_EQ (combo.getSelectedId(), 3);
}

TEST_F (Combo, NothingSelectedStepsToSecondOrLast)
{
    fill ({ 4, 5, 6 });
    // No selection also counts as the first item: forward from 4 gives 5, and back wraps to 6.
    EXPECT_EQ (StepCombo::steppedId (combo, combo.maxStepId, 1), 5);
    EXPECT_EQ (StepCombo::steppedId (combo, combo.maxStepId, -1), 6);
}

TEST_F (Combo, NoSteppableItemsDoesNothing)
{
    clickAt (nextZone);
    // 0 is what a juce::ComboBox reports when nothing is selected.
    EXPECT_EQ (combo.getSelectedId(), 0);

    fill ({ 9001, 9002 });
    combo.maxStepId = 9000;
    clickAt (nextZone);
    clickAt (previousZone);
    EXPECT_EQ (combo.getSelectedId(), 0);
    EXPECT_TRUE (changes.empty());
}

TEST_F (Combo, DisabledComboOrParentDoesNotStep)
{
    fill ({ 1, 2, 3 });
    combo.setSelectedId (1, juce::dontSendNotification);

    combo.setEnabled (false);
    clickAt (nextZone);
    EXPECT_EQ (combo.getSelectedId(), 1);

    // The combo's own flag is on again, so only the disabled parent can stop the step; JUCE treats
    // a component as disabled while a parent is.
    combo.setEnabled (true);
    juce::Component parent;
    parent.addChildComponent (combo);
    parent.setEnabled (false);
    clickAt (nextZone);
    EXPECT_EQ (combo.getSelectedId(), 1);
    EXPECT_TRUE (changes.empty());
    // The combo belongs to the fixture and outlives this local parent, so it is detached first.
    parent.removeChildComponent (&combo);
}

TEST (SearchableComboEntries, HeadingsBecomeGroupsAndSeparatorsAreLeftOut)
{
    // A heading applies to the items after it until the next heading, and a separator does not end
    // the group: "Disco" is still in Pop. "Loose" comes before any heading, so its group is empty.
    SearchableCombo combo;
    combo.addItem ("Loose", 7);
    combo.addSectionHeading ("Pop");
    combo.addItem ("Ballad", 1);
    combo.addSeparator();
    combo.addItem ("Disco", 2);
    combo.addSectionHeading ("Jazz");
    combo.addItem ("Swing", 3);
    // An empty key, as for id 2, means the picker offers no star for that entry. With no function
    // set, the key is empty too.
    combo.favouriteKeyFor = [] (int id) { return id == 2 ? juce::String() : "style:" + juce::String (id); };

    const auto entries = combo.pickerEntries();
    ASSERT_EQ (entries.size(), 4u);
    EXPECT_EQ (entries[0].group, "");
    EXPECT_EQ (entries[0].favouriteKey, "style:7");
    EXPECT_EQ (entries[1].group, "Pop");
    EXPECT_EQ (entries[2].text, "Disco");
    EXPECT_EQ (entries[2].group, "Pop");
    EXPECT_EQ (entries[2].favouriteKey, "");
    EXPECT_EQ (entries[3].id, 3);
    EXPECT_EQ (entries[3].group, "Jazz");

    combo.favouriteKeyFor = nullptr;
    EXPECT_EQ (combo.pickerEntries()[0].favouriteKey, "");
}
