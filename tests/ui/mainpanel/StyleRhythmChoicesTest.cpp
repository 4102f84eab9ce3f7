/*
 * Checks what happens when the user picks an entry in the style or rhythm list: a built-in choice,
 * a file of their own, or the commands that create or edit one. An entry's id decides the path,
 * and the handlers then change the parameters, the style or rhythm in force on the processor, and
 * the editor laid over the panel. Files are found by position in the lists the panel timer keeps,
 * so an id is only as good as the latest listing. Other tests cover how those lists are filled and
 * renewed, how selection behaves when the chain is edited, and how the open editors are drawn.
 * Button clicks and text changes arrive through the message loop, so they are followed by a pump.
 */
#include <ui/editor/EditorRig.h>

using namespace editortest;
using namespace stylerhythmchoices;

namespace
{
    struct Choices : public ::testing::Test
    {
        void SetUp() override
        {
            // Whatever the two user folders hold is deleted before each test. This comes before
            // the panel is built, so no listing can pick up files left by an earlier test.
            userstyle::stylesFolder().deleteRecursively();
            melody::rhythmsFolder().deleteRecursively();
            rig = std::make_unique<ProcessorRig>();
            panel = std::make_unique<MainPanel> (*rig->processor);
        }

        void TearDown() override
        {
            // The panel refers to the processor inside the rig, so it has to go first.
            panel.reset();
            rig.reset();
        }

        ChordPlayerProcessor& processor() { return *rig->processor; }

        // Calls the handler directly with the timer's present file list, without going through the
        // combo box. Built-in ids start at 1, so id 3 sets the parameter to 2; from `firstFileId`
        // on, the id less `firstFileId` is the index into the list.
        void chooseStyle (int id)
        {
            Wiring w { processor(), panel->styleEditor, panel->rhythmEditor, {}, {} };
            styleChosen (w, id, panel->panelTimer.styleFiles);
        }

        void chooseRhythm (int id)
        {
            Wiring w { processor(), panel->styleEditor, panel->rhythmEditor, {}, {} };
            rhythmChosen (w, id, panel->panelTimer.rhythmFiles);
        }

        // Puts default slots in place of the first `count`, so tests about selection do not depend
        // on what a fresh project holds.
        void setChain (int count)
        {
            processor().editChain ([count] (theory::Progression& chain)
            {
                chain.count = count;
                for (int i = 0; i < count; ++i)
                    chain.slots[(size_t) i] = theory::Slot {};
            });
        }

        std::unique_ptr<ProcessorRig> rig;
        std::unique_ptr<MainPanel> panel;
    };
}

TEST_F (Choices, RhythmEditorStepsFollowTheMeter)
{
    struct Case { int timeSig, numerator, denominator, stepsPerBar, stepsPerBeat; };
    // A step is a sixteenth, so 7/8 has 14 and 9/8 has 18. The beat is a quarter (4 steps) in 4/4
    // and 2/4, a dotted quarter (6) in 6/8, 9/8 and 12/8, and an eighth (2) in 7/8. The host's
    // meter counts only when `timeSig` is 0: the second row says 4/4 there and still gets 12
    // steps. A host meter of 0/0 is taken as 4/4, and 1000/4 would need 4000 steps but is held at
    // 32.
    const Case cases[] {
        { 1, 4, 4, 16, 4 },     // 4/4
        { 5, 4, 4, 12, 6 },     // 6/8
        { 6, 4, 4, 24, 6 },     // 12/8
        { 3, 4, 4, 8, 4 },      // 2/4
        { 0, 7, 8, 14, 2 },     // from the host
        { 0, 9, 8, 18, 6 },
        { 0, 0, 0, 16, 4 },     // the host says nothing
        { 0, 1000, 4, 32, 4 },  // an absurd host meter: the longest bar a rhythm has
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.timeSig) + " " + juce::String (c.numerator) + "/" + juce::String (c.denominator));
        rig->setPlain (ParameterIds::timeSig, (float) c.timeSig);
        processor().published.hostTimeSigNumerator.store (c.numerator);
        processor().published.hostTimeSigDenominator.store (c.denominator);
        chooseRhythm (createId);

        const auto& grid = panel->rhythmEditor.grid;
        EXPECT_EQ (grid.rhythm.barSteps, c.stepsPerBar);
        EXPECT_EQ (grid.stepsPerBeat, c.stepsPerBeat);
        EXPECT_EQ (grid.rhythm.bars, 1);
        EXPECT_GT (grid.rhythm.steps[0], 0);      // the default phrase
    }
}

TEST_F (Choices, OpeningTheRhythmEditorSwitchesTheMelodyOnAndShowsIt)
{
    rig->setPlain (ParameterIds::autoMelody, 0.0f);
    chooseRhythm (editId);
    EXPECT_GT (rig->plain (ParameterIds::autoMelody), 0.5f);
    EXPECT_TRUE (panel->rhythmEditor.isVisible());
    EXPECT_TRUE (panel->rhythmEditor.isTicking());
    // Opening the editor also puts the user rhythm in force, so what is being edited is what the
    // melody plays.
    EXPECT_TRUE (processor().userRhythmState.userRhythmActive.load());
}

TEST_F (Choices, EditingWhileABuiltInRhythmIsInForceStartsAFreshRhythm)
{
    melody::UserRhythm old;
    old.reset (16);
    old.resize (4, 16);
    old.name = "Old";
    processor().userRhythmState.use (old);
    // `use` also puts the rhythm in force, so the flag has to be cleared to get a stored rhythm
    // that is not playing.
    processor().userRhythmState.userRhythmActive.store (false);

    chooseRhythm (editId);
    EXPECT_EQ (panel->rhythmEditor.grid.rhythm.bars, 1);
    EXPECT_TRUE (panel->rhythmEditor.grid.rhythm.name.isEmpty());

    // While it is in force the editor gets it, resized to the meter.
    old.name = "Kept";
    processor().userRhythmState.use (old);
    // A bar of 3/4 has 12 sixteenths: the four bars stay and each shrinks from 16 steps to 12.
    rig->setPlain (ParameterIds::timeSig, 2.0f);     // 3/4
    chooseRhythm (editId);
    EXPECT_EQ (panel->rhythmEditor.grid.rhythm.name, "Kept");
    EXPECT_EQ (panel->rhythmEditor.grid.rhythm.bars, 4);
    EXPECT_EQ (panel->rhythmEditor.grid.rhythm.barSteps, 12);
}

TEST_F (Choices, EditingAStyleNeverInstalledOpensAnEmptyBarThatPlays)
{
    chooseStyle (editId);
    const auto& grid = panel->styleEditor.grid.grid;
    EXPECT_EQ (grid.bars, 1);
    for (const auto& row : grid.rows)
    {
        EXPECT_EQ (row.size(), 16u);
        EXPECT_TRUE (std::all_of (row.begin(), row.end(), [] (int v) { return v == 0; }));
    }
    // Even the empty grid is installed, so hits drawn from now on belong to a style already in
    // force.
    EXPECT_NE (processor().styleSource.userStyle.load(), nullptr);
    EXPECT_TRUE (panel->styleEditor.isVisible());
    EXPECT_TRUE (panel->styleEditor.isTicking());
}

TEST_F (Choices, CreatingAStyleStartsFromTheDefaultHits)
{
    chooseStyle (createId);
    const auto& grid = panel->styleEditor.grid.grid;
    // Row 0 has a hit of 2 on each of the four beats (steps 0, 4, 8 and 12), and row 8 has a 4 on
    // steps 0 and 8.
    EXPECT_EQ (grid.rows[0], (std::vector<int> { 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0 }));
    EXPECT_EQ (grid.rows[8], (std::vector<int> { 4, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_TRUE (panel->styleEditor.nameField.getText().isEmpty());
}

TEST_F (Choices, ABuiltInStyleSwitchesTheUserStyleOffButKeepsItsGrid)
{
    chooseStyle (createId);
    panel->styleEditor.nameField.setText ("Mine", true);
    pump (30);      // the field reports its change asynchronously
    ASSERT_NE (processor().styleSource.userStyle.load(), nullptr);

    chooseStyle (3);
    EXPECT_EQ (processor().styleSource.userStyle.load(), nullptr);
    EXPECT_EQ (juce::roundToInt (rig->plain (ParameterIds::style)), 2);

    chooseStyle (editId);
    EXPECT_EQ (panel->styleEditor.grid.grid.name, "Mine");
    // The 2 on step 4 comes from the default hits. An empty bar would have 0 there, so the old
    // grid itself came back and not just its name.
    EXPECT_EQ (panel->styleEditor.grid.grid.rows[0][4], 2);
}

TEST_F (Choices, UserFilesGoInForceWithoutTouchingTheParameters)
{
    // Values other than the defaults, so that a file choice which wrote to either parameter would
    // show up below.
    rig->setPlain (ParameterIds::style, 4.0f);
    rig->setPlain (ParameterIds::melRhythm, 2.0f);

    auto grid = userstyle::Grid {};
    grid.resize (1);
    grid.rows[3][5] = 3;
    grid.name = "Filed";
    const auto styleFile = userstyle::saveStyle (grid);
    melody::UserRhythm rhythm;
    rhythm.reset (16);
    rhythm.name = "Line";
    const auto rhythmFile = melody::saveRhythm (rhythm);
    // The lists are filled by hand because no tick has listed the folders yet; `firstFileId` then
    // means index 0.
    panel->panelTimer.styleFiles = { styleFile };
    panel->panelTimer.rhythmFiles = { rhythmFile };

    chooseStyle (firstFileId);
    chooseRhythm (firstFileId);
    EXPECT_NE (processor().styleSource.userStyle.load(), nullptr);
    userstyle::Grid installed;
    ASSERT_TRUE (processor().styleSource.installedGrid (installed));
    EXPECT_EQ (installed.name, "Filed");
    EXPECT_TRUE (processor().userRhythmState.userRhythmActive.load());
    EXPECT_EQ (processor().userRhythmState.copy().name, "Line");
    EXPECT_EQ (juce::roundToInt (rig->plain (ParameterIds::style)), 4);
    EXPECT_EQ (juce::roundToInt (rig->plain (ParameterIds::melRhythm)), 2);

    // The built-in rhythm that was in force comes back by picking it.
    chooseRhythm (3);
    EXPECT_FALSE (processor().userRhythmState.userRhythmActive.load());
    EXPECT_EQ (juce::roundToInt (rig->plain (ParameterIds::melRhythm)), 2);

    // An index past the list, a damaged file and an oversized one change nothing.
    chooseStyle (firstFileId + 1);
    styleFile.replaceWithText ("{ nonsense");
    // The style in force is taken out first. Otherwise the pointer would not be null in any case,
    // and a damaged file that got in could not be told from the old style.
    userstyle::install (processor().styleSource, nullptr);
    chooseStyle (firstFileId);
    EXPECT_EQ (processor().styleSource.userStyle.load(), nullptr);

    // Trailing spaces leave the JSON valid, as the `fromJson` check confirms, so the size alone
    // makes `readUserFile` return nothing.
    const auto big = userstyle::toJson (grid) + juce::String::repeatedString (" ", (int) maximumFileBytes);
    styleFile.replaceWithText (big);
    EXPECT_TRUE (userstyle::fromJson (big, installed));
    EXPECT_TRUE (readUserFile (styleFile).isEmpty());
    chooseStyle (firstFileId);
    EXPECT_EQ (processor().styleSource.userStyle.load(), nullptr);
}

TEST_F (Choices, ListsNeverReachTheCommandIds)
{
    const auto folder = userstyle::stylesFolder();
    folder.createDirectory();
    // Three files more than the limit, so the listing has to cut some off. They are empty, as only
    // their names matter here.
    for (int i = 0; i < maximumListedFiles + 3; ++i)
        folder.getChildFile ("s" + juce::String (i) + ".qvstyle").create();

    const auto files = timerrules::listUserFiles (folder, "*.qvstyle");
    EXPECT_EQ (files.size(), 3999);

    juce::ComboBox combo;
    PanelSnapshot snapshot;
    userfilecombos::fillStyleCombo (combo, files, snapshot);
    int highest = 0;
    // Ids from `createId` up belong to commands. Among the rest the last file has the highest id,
    // so the limit on the listing is what keeps file ids below the commands.
    for (int i = 0; i < combo.getNumItems(); ++i)
        if (combo.getItemId (i) < createId)
            highest = juce::jmax (highest, combo.getItemId (i));
    EXPECT_EQ (highest, 8999);
}

TEST_F (Choices, ClosingAnEditorRebuildsItsListFromAFreshListing)
{
    // Gets the first listing, of an empty folder, out of the way. Without it the next tick would
    // list the folder anyway and the check after saving would prove nothing.
    panel->panelTimer.tick();
    chooseStyle (createId);
    panel->styleEditor.nameField.setText ("Listed", true);
    pump (30);
    panel->styleEditor.save();
    panel->panelTimer.tick();
    EXPECT_TRUE (panel->panelTimer.styleFiles.isEmpty());      // not listed again before the slow duty

    // `triggerClick` only posts the click, so the editor closes during the pump; the tick after
    // that makes the new listing.
    panel->styleEditor.doneButton.triggerClick();
    pump (30);
    EXPECT_FALSE (panel->styleEditor.isVisible());
    panel->panelTimer.tick();
    ASSERT_EQ (panel->panelTimer.styleFiles.size(), 1);
    bool listed = false;
    for (int i = 0; i < panel->styleCombo.getNumItems(); ++i)
        listed = listed || panel->styleCombo.getItemText (i) == "Listed";
    EXPECT_TRUE (listed);
}

TEST_F (Choices, TheComboHandlersOpenTheEditors)
{
    // The synchronous notification runs the combo's handler inside this call, so the editor can be
    // checked without a pump.
    panel->melRhythmCombo.setSelectedId (createId, juce::sendNotificationSync);
    EXPECT_TRUE (panel->rhythmEditor.isVisible());
    EXPECT_TRUE (panel->panelTimer.rhythmListKey.isEmpty());
}

TEST_F (Choices, SelectingOneSlotAndTheEditStep)
{
    setChain (8);
    panel->selectSlot (5);
    // Slot 5 is bit 5 of the mask, 1 << 5 = 32. Further down, slot 37 gives the same mask because
    // 37 is 32 + 5.
    EXPECT_EQ (processor().getSelectionMask(), 32u);
    EXPECT_EQ (processor().getSelectedSlot(), 5);
    panel->selectSlot (-1);
    EXPECT_EQ (processor().getSelectionMask(), 0u);
    panel->selectSlot (37);
    EXPECT_EQ (processor().getSelectionMask(), 32u);
    panel->selectSlot (5);

    // An edit that keeps the count keeps the multi-selection; one that changes it clears it.
    processor().setSelection (6, 0b1100u);
    panel->applyEdit ([] (theory::Progression& chain) { std::swap (chain.slots[0], chain.slots[1]); });
    EXPECT_EQ (processor().getSelectionMask(), 0b1100u);
    panel->applyEdit ([] (theory::Progression& chain) { chain.insertSlot (2, theory::Slot {}); });
    EXPECT_EQ (processor().getSelectionMask(), 0u);
    EXPECT_EQ (processor().getSelectedSlot(), 6);

    // An emptied chain has no slot 6 any more, so the selected slot falls back to -1, meaning
    // none.
    panel->applyEdit ([] (theory::Progression& chain) { chain.count = 0; });
    EXPECT_EQ (processor().getSelectedSlot(), -1);
    EXPECT_EQ (processor().getSelectionMask(), 0u);
}

TEST_F (Choices, OpenEditorsCoverTheWholePanel)
{
    panel->setSize (panellayout::canvasWidth, 860);
    // Taken before an editor opens, as the undimmed image the later ones are compared with.
    const auto plain = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);

    chooseStyle (createId);
    EXPECT_EQ (panel->styleEditor.getBounds(), panel->getLocalBounds());
    const auto withStyle = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);
    panel->styleEditor.doneButton.triggerClick();
    // The style editor has to be gone before the next picture, or the corner would be dimmed by
    // two editors and the two images would differ.
    pump (30);

    chooseRhythm (createId);
    const auto withRhythm = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);

    // The panel's corner shows through dimmed.
    const auto corner = plain.getPixelAt (5, 5), dimmed = withStyle.getPixelAt (5, 5);
    // The small tolerance lets equal brightness pass, since a corner that is already black cannot
    // get darker.
    EXPECT_LT (dimmed.getBrightness(), corner.getBrightness() + 1.0e-6f);
    EXPECT_EQ (withRhythm.getPixelAt (5, 5), dimmed);

    // The pictures are written to disk only if the environment variable names a folder; an
    // ordinary run leaves no files.
    if (const auto folder = juce::SystemStats::getEnvironmentVariable ("QUORVELLE_SHOTS_DIR", {}); folder.isNotEmpty())
    {
        juce::File (folder).createDirectory();
        for (const auto& [name, image] : { std::pair { "panel-style-editor.png", withStyle },
                                           std::pair { "panel-rhythm-editor.png", withRhythm } })
        {
            juce::FileOutputStream out (juce::File (folder).getChildFile (name));
            // `juce::FileOutputStream` opens an existing file at its end. Without going back to
            // the start and truncating, a second run would append its picture to the old one.
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
    }
}
