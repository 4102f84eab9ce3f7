/*
 * Checks what happens when an item of the style or rhythm list is chosen: a built-in item sets its
 * parameter, a file item installs the user's style or rhythm, and the create and edit items call
 * the editor callbacks. The tests write real files into a temporary folder and put them straight
 * into the panel timer's list, because an item's id is firstFileId plus the position there. The
 * last test covers how a meter turns into steps.
 */
#include <ui/editor/EditorRig.h>

using namespace editortest;

namespace
{
    // Deletes what an interrupted run may have left before creating the folder. The name is the
    // whole identity of the folder, so tests that could overlap need different names.
    juce::File freshFolder (const char* name)
    {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
        folder.deleteRecursively();
        folder.createDirectory();
        return folder;
    }
}

TEST (ComboChoices, StyleItemsPlayBuiltInStylesUserFilesAndOpenTheEditor)
{
    ProcessorRig rig;
    MainPanel panel (*rig.processor);
    auto& processor = *rig.processor;

    const auto folder = freshFolder ("combo-styles");
    userstyle::Grid grid;
    grid.name = "Mine";
    grid.resize (1);
    grid.rows[0][0] = 2;
    const auto good = folder.getChildFile ("Mine.qvstyle");
    ASSERT_TRUE (good.replaceWithText (userstyle::toJson (grid)));
    const auto bad = folder.getChildFile ("Bad.qvstyle");
    ASSERT_TRUE (bad.replaceWithText ("{ nothing"));
    // The order decides the ids: the good file answers to firstFileId and the broken one to
    // firstFileId + 1.
    panel.panelTimer.styleFiles = { good, bad };

    userstyle::Grid installed;
    // Any text that is not empty will do; choosing a file must clear the key, which the check
    // below can see only if it was set.
    panel.panelTimer.styleListKey = "x";
    combochoices::styleChosen (panel, combochoices::firstFileId);
    EXPECT_TRUE (processor.styleSource.installedGrid (installed));
    EXPECT_EQ (installed.name, "Mine");
    EXPECT_TRUE (panel.panelTimer.styleListKey.isEmpty());

    // An unreadable file and an id past the list change nothing.
    combochoices::styleChosen (panel, combochoices::firstFileId + 1);
    combochoices::styleChosen (panel, combochoices::firstFileId + 5);
    EXPECT_TRUE (processor.styleSource.installedGrid (installed));

    // A built-in style clears the user style and sets the parameter.
    combochoices::styleChosen (panel, 3);
    EXPECT_FALSE (processor.styleSource.installedGrid (installed));
    // Combo ids start at 1 because JUCE keeps 0 for "nothing selected", so id 3 is parameter value
    // 2.
    EXPECT_EQ (juce::roundToInt (rig.plain (ParameterIds::style)), 2);

    std::vector<bool> editorCalls;
    panel.buttons.onStyleEditor = [&editorCalls] (bool edit) { editorCalls.push_back (edit); };
    // The first call goes through the combo box and so also tests its wiring; the second calls the
    // function directly. The flag is false for create and true for edit.
    panel.styleCombo.setSelectedId (combochoices::createId, juce::sendNotificationSync);
    combochoices::styleChosen (panel, combochoices::editId);
    EXPECT_EQ (editorCalls, (std::vector<bool> { false, true }));
    folder.deleteRecursively();
}

TEST (ComboChoices, RhythmItemsPlayBuiltInRhythmsAndUserFiles)
{
    ProcessorRig rig;
    MainPanel panel (*rig.processor);
    auto& state = rig.processor->userRhythmState;

    const auto folder = freshFolder ("combo-rhythms");
    melody::UserRhythm rhythm;
    rhythm.name = "Run";
    rhythm.reset (16);
    const auto file = folder.getChildFile ("Run.qvrhythm");
    ASSERT_TRUE (file.replaceWithText (melody::writeRhythm (rhythm)));
    panel.panelTimer.rhythmFiles = { file };

    combochoices::rhythmChosen (panel, combochoices::firstFileId);
    EXPECT_TRUE (state.userRhythmActive.load());
    combochoices::rhythmChosen (panel, 4);
    EXPECT_FALSE (state.userRhythmActive.load());
    EXPECT_EQ (juce::roundToInt (rig.plain (ParameterIds::melRhythm)), 3);
    // One file is listed, so this id lies just past the end and must not switch the user rhythm
    // on.
    combochoices::rhythmChosen (panel, combochoices::firstFileId + 1);
    EXPECT_FALSE (state.userRhythmActive.load());

    // The create item hands the editor the bar of the meter in force.
    std::vector<int> steps;
    panel.buttons.onRhythmEditor = [&steps] (bool, const combochoices::RhythmMeter& meter)
    {
        steps.push_back (meter.stepsPerBar);
        steps.push_back (meter.stepsPerBeat);
    };
    rig.setPlain (ParameterIds::timeSig, 5.0f);
    combochoices::rhythmChosen (panel, combochoices::createId);
    EXPECT_EQ (steps, (std::vector<int> { 12, 6 }));
    folder.deleteRecursively();
}

// Steps are sixteenths when timeSig is 0 and the host's meter counts: 7/8 gives 7 * 2 = 14 steps
// with 2 to the beat, while 6/8 has beats of 6. The numerator is capped at 32, so 1000/4 gives 32
// * 4 = 128 and the largest int cannot overflow. A zero on either side falls back to 16 and 4, and
// 1/16 is raised to 4 steps.
TEST (ComboChoices, TheRhythmMeterHoldsTheHostsNumerator)
{
    struct Case { int timeSig, numerator, denominator, stepsPerBar, stepsPerBeat; };
    const Case cases[] = {
        { 1, 7, 8, 16, 4 },   // a fixed meter ignores the host
        { 5, 4, 4, 12, 6 },   // 6/8
        { 6, 4, 4, 24, 6 },   // 12/8
        { 0, 7, 8, 14, 2 },
        { 0, 6, 8, 12, 6 },
        { 0, 3, 4, 12, 4 },
        { 0, 0, 4, 16, 4 },   // no meter reported
        { 0, 4, 0, 16, 4 },
        { 0, 1000, 4, 128, 4 },
        { 0, 2147483647, 8, 64, 2 },
        { 0, 1, 16, 4, 1 },
    };
    for (const auto& c : cases)
    {
        const auto meter = combochoices::rhythmMeter (c.timeSig, c.numerator, c.denominator);
        EXPECT_EQ (meter.stepsPerBar, c.stepsPerBar) << c.timeSig << " " << c.numerator << "/" << c.denominator;
        EXPECT_EQ (meter.stepsPerBeat, c.stepsPerBeat) << c.timeSig << " " << c.numerator << "/" << c.denominator;
    }
}
