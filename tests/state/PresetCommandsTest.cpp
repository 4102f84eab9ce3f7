/*
 * Exercises opening and saving presets as user commands, from the chosen file to the message shown
 * afterwards. Each command returns an outcome and a file, and a separate function turns that
 * result into text, so both halves are checked on the same result. A fake processor supplies the
 * state to save and counts how often one is restored. The presets folder is shared by the tests
 * and is deleted before and after each of them.
 */
#include "StateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    /** Marks every looked-up text, so the test sees which parts went through localise. */
    juce::String markLookup (const juce::String& source)
    {
        return "[" + source + "]";
    }

    class PresetCommandsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // An earlier run that was aborted may have skipped TearDown, so the folder is cleared
            // here as well.
            presets::presetsFolder().deleteRecursively();
            processor.state = statetest::makeSavedState();
        }

        void TearDown() override { presets::presetsFolder().deleteRecursively(); }

        statetest::FakeProcessor processor;
    };
}

TEST_F (PresetCommandsTest, PreparingCreatesThePresetsFolder)
{
    ASSERT_FALSE (presets::presetsFolder().exists());
    EXPECT_TRUE (presets::preparePresetsFolder());
    EXPECT_TRUE (presets::presetsFolder().isDirectory());
    // Preparing a folder that already exists counts as success, so callers need not check first.
    EXPECT_TRUE (presets::preparePresetsFolder());
}

TEST_F (PresetCommandsTest, CancelledChoosersDoNothingAndShowNothing)
{
    // An empty file stands for a chooser closed without a choice.
    const auto opened = presets::openPresetFile (processor.access(), {});
    const auto saved = presets::savePresetFile (processor.access(), {});

    EXPECT_EQ (opened.outcome, presets::CommandOutcome::cancelled);
    EXPECT_EQ (saved.outcome, presets::CommandOutcome::cancelled);
    EXPECT_TRUE (presets::openPresetMessage (opened, markLookup).isEmpty());
    EXPECT_TRUE (presets::savePresetMessage (saved, markLookup).isEmpty());
    EXPECT_EQ (processor.restoreCount, 0);
    // A cancelled save must not create the folder as a side effect.
    EXPECT_FALSE (presets::presetsFolder().exists());
}

TEST_F (PresetCommandsTest, SavingSongWritesSongPresetAndNamesItInTheMessage)
{
    ASSERT_TRUE (presets::preparePresetsFolder());
    // The name is given without an extension; the command adds .vstpreset and reports the file
    // actually written.
    const auto result = presets::savePresetFile (processor.access(), presets::presetsFolder().getChildFile ("Song"));

    ASSERT_EQ (result.outcome, presets::CommandOutcome::done);
    EXPECT_EQ (result.file, presets::presetsFolder().getChildFile ("Song.vstpreset"));
    EXPECT_TRUE (result.file.existsAsFile());
    EXPECT_EQ (presets::listPresets(), juce::StringArray ({ "Song" }));

    // The heading and the hint are looked up separately, as the brackets show. The preset's name
    // stays outside them, because a user's text must not be translated.
    EXPECT_EQ (presets::savePresetMessage (result, markLookup),
               juce::String::fromUTF8 ("[Пресет сохранён]: Song\n[Файл .vstpreset: в DAW он появится в меню "
                                       "пресетов плагина, если лежит в папке пресетов.]"));
}

TEST_F (PresetCommandsTest, OpeningASavedPresetRestoresItSilently)
{
    // Nothing has prepared the presets folder here, so a successful save also shows that saving
    // creates the folder it needs.
    const auto saved = presets::savePresetFile (processor.access(), presets::presetsFolder().getChildFile ("Song"));
    ASSERT_EQ (saved.outcome, presets::CommandOutcome::done);

    const auto opened = presets::openPresetFile (processor.access(), saved.file);
    EXPECT_EQ (opened.outcome, presets::CommandOutcome::done);
    EXPECT_EQ (opened.file, saved.file);
    EXPECT_EQ (processor.restoreCount, 1);
    EXPECT_TRUE (presets::openPresetMessage (opened, markLookup).isEmpty());
}

TEST_F (PresetCommandsTest, FailuresShowTheirOneMessage)
{
    statetest::ScratchFolder scratch;
    // The extension is right and the content is not, so the failure comes from reading the file
    // and not from its name.
    const auto text = scratch.folder.getChildFile ("notes.vstpreset");
    ASSERT_TRUE (text.replaceWithText ("not a preset"));

    const auto opened = presets::openPresetFile (processor.access(), text);
    EXPECT_EQ (opened.outcome, presets::CommandOutcome::failed);
    EXPECT_EQ (presets::openPresetMessage (opened, markLookup),
               juce::String::fromUTF8 ("[Не получилось открыть этот файл как пресет Quorvelle.]"));

    // An ordinary file takes the place of the parent folder, so nothing can be created below it
    // and the save has to fail.
    const auto blocker = scratch.folder.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto saved = presets::savePresetFile (processor.access(), blocker.getChildFile ("Song"));
    EXPECT_EQ (saved.outcome, presets::CommandOutcome::failed);
    EXPECT_EQ (presets::savePresetMessage (saved, markLookup),
               juce::String::fromUTF8 ("[Не получилось сохранить пресет.]"));
    // The rejected file never reached the processor, so its current state was left alone.
    EXPECT_EQ (processor.restoreCount, 0);
}
