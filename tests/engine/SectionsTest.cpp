/*
 * Checks switching, swapping and copying between three sections, each a saved state of the music.
 * The active section lives in the processor itself and the others as blocks in sectionStates; a
 * switch stores the one and loads the other. While stopped, a request switches at once; while
 * playing, it waits in pendingVariant until the bar line is reported and a timer tick on the
 * message thread takes it in. No audio runs here, so the tests set uiPlaying and
 * sectionSwitchState themselves. A new processor has four chords, the number from which the chain
 * lengths below are counted.
 */
#include "StateFixture.h"

#include <support/ProcessorInternals.h>

namespace
{
    struct Sections : public statefixture::ProcessorWithState
    {
        int chainLength() { return processor.copyProgression().count; }

        /** What the audio thread does at the bar line while a switch waits. */
        void reachBarLine() { processor.published.sectionSwitchState = 1; }
    };
}

TEST_F (Sections, ARequestWhileStoppedSwitchesAtOnce)
{
    set ("key", 2.0f);
    processor.requestVariant (1);

    EXPECT_EQ (processor.activeVariant(), 1);
    EXPECT_EQ (processor.published.variantSwitchCount.load(), 1);
    // -1 means that no section is waiting.
    EXPECT_EQ (processor.published.pendingVariant.load(), -1);
    EXPECT_FALSE (internals (processor).variantTimer.isTimerRunning());

    // B started as a copy of A; change it, go back, and A is as it was.
    set ("key", 9.0f);
    addSlot (4);
    processor.requestVariant (0);
    EXPECT_FLOAT_EQ (value ("key"), 2.0f);
    EXPECT_EQ (chainLength(), 4);

    processor.requestVariant (1);
    EXPECT_FLOAT_EQ (value ("key"), 9.0f);
    EXPECT_EQ (chainLength(), 5);
    EXPECT_EQ (processor.published.variantSwitchCount.load(), 3);

    // The active section loads nothing but still counts; an index above 2 does neither.
    processor.requestVariant (1);
    processor.requestVariant (3);
    EXPECT_EQ (processor.published.variantSwitchCount.load(), 4);
    EXPECT_EQ (processor.activeVariant(), 1);
}

TEST_F (Sections, TheFirstSwitchIntoAnEmptySectionCopiesTheSectionLeft)
{
    addSlot (6);
    set ("tempo", 133.0f);
    // For the active section this gives the processor's present state, so it has to be taken
    // before the switch.
    const auto before = processor.variantState (0);

    processor.applyVariant (2);

    EXPECT_EQ (processor.activeVariant(), 2);
    EXPECT_EQ (chainLength(), 5);
    EXPECT_FLOAT_EQ (value ("tempo"), 133.0f);
    EXPECT_EQ (processor.variantState (0), before);
    // The section now active also holds the copied block, equal to what was left in section 0;
    // section 1 is not touched.
    EXPECT_EQ (internals (processor).sectionStates[2], before);
    EXPECT_FALSE (processor.variantHasState (1));
}

TEST_F (Sections, BThenABeforeTheBarCancels)
{
    // This flag makes a request wait for the bar line instead of switching at once.
    processor.published.uiPlaying = true;
    processor.requestVariant (1);
    EXPECT_EQ (processor.published.pendingVariant.load(), 1);
    EXPECT_TRUE (internals (processor).variantTimer.isTimerRunning());

    // A tick before the bar line changes nothing and leaves the request waiting.
    processor.switchTick();
    EXPECT_EQ (processor.activeVariant(), 0);

    // A request for the section that is already active takes back the one that waits.
    processor.requestVariant (0);
    EXPECT_EQ (processor.published.pendingVariant.load(), -1);

    // A bar line reported after the cancel must find nothing to switch to, so neither the count
    // nor section 1 changes.
    reachBarLine();
    processor.switchTick();
    EXPECT_EQ (processor.activeVariant(), 0);
    EXPECT_EQ (processor.published.variantSwitchCount.load(), 0);
    EXPECT_FALSE (processor.variantHasState (1));
    EXPECT_FALSE (internals (processor).variantTimer.isTimerRunning());
}

TEST_F (Sections, BThenCSwitchesToCAtTheBarLine)
{
    processor.published.uiPlaying = true;
    processor.requestVariant (1);
    // Replaces the waiting request. Section 1 is never entered, so it stays empty and only one
    // switch is counted.
    processor.requestVariant (2);

    reachBarLine();
    processor.switchTick();

    EXPECT_EQ (processor.activeVariant(), 2);
    // The tick answers the 1 of the bar line with a 2 once the new section is loaded. A switch
    // that follows a stop leaves the value at 0 instead.
    EXPECT_EQ (processor.published.sectionSwitchState.load(), 2);
    EXPECT_EQ (processor.published.variantSwitchCount.load(), 1);
    EXPECT_FALSE (processor.variantHasState (1));
    EXPECT_FALSE (internals (processor).variantTimer.isTimerRunning());
}

TEST_F (Sections, AStopBeforeTheBarLineSwitchesAtTheNextTick)
{
    processor.published.uiPlaying = true;
    processor.requestVariant (2);
    // With playback stopped no bar line will come, so the next tick has to switch without one.
    processor.published.uiPlaying = false;
    processor.switchTick();

    EXPECT_EQ (processor.activeVariant(), 2);
    EXPECT_EQ (processor.published.sectionSwitchState.load(), 0);
    EXPECT_EQ (processor.published.variantSwitchCount.load(), 1);
}

TEST_F (Sections, TheTimerTakesTheSwitchInOnTheMessageThread)
{
    processor.published.uiPlaying = true;
    processor.requestVariant (1);
    reachBarLine();

    // Runs the message loop for 100 ms so that the timer itself fires, where the tests above call
    // switchTick by hand.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    EXPECT_EQ (processor.activeVariant(), 1);
    EXPECT_EQ (processor.published.sectionSwitchState.load(), 2);
    EXPECT_FALSE (internals (processor).variantTimer.isTimerRunning());
}

TEST_F (Sections, SwapWithAnEmptySectionDoesNothing)
{
    addSlot (1);
    const auto before = save();

    // Tried both ways round, as the active section may be either argument.
    processor.swapVariants (0, 1);
    processor.swapVariants (1, 0);

    EXPECT_EQ (save(), before);
    EXPECT_FALSE (processor.variantHasState (1));
}

TEST_F (Sections, SwapWithTheActiveSectionExchangesTheMusic)
{
    // Section 1 begins as a copy of section 0 and then gets a fifth chord and key 5. After the
    // return, section 0 still has four chords and key 0, so the two can be told apart.
    processor.applyVariant (1);
    addSlot (1);
    set ("key", 5.0f);
    processor.applyVariant (0);
    ASSERT_EQ (chainLength(), 4);

    // Section 0 stays active, but its music is now that of section 1, so the swap has to load it
    // into the processor as well as exchange the blocks.
    processor.swapVariants (1, 0);

    EXPECT_EQ (processor.activeVariant(), 0);
    EXPECT_EQ (chainLength(), 5);
    EXPECT_FLOAT_EQ (value ("key"), 5.0f);

    int key = -1, mode = -1;
    ASSERT_TRUE (processor.variantKey (1, key, mode));
    EXPECT_EQ (key, 0);
}

TEST_F (Sections, SwapOfTwoInactiveSectionsExchangesThemEvenWhenOneIsEmpty)
{
    // Section 0 is active, so 1 and 2 are both at rest. Between these two an empty section may be
    // swapped, and the emptiness moves along with the block.
    internals (processor).sectionStates[1] = processor.variantState (0);
    processor.swapVariants (1, 2);
    EXPECT_FALSE (processor.variantHasState (1));
    EXPECT_TRUE (processor.variantHasState (2));
}

TEST_F (Sections, SwapIgnoresAnyIndexAboveTwo)
{
    internals (processor).sectionStates[1] = processor.variantState (0);
    const auto before = internals (processor).sectionStates;

    // Each index is tried out of range on both sides, and the last pair swaps a section with
    // itself. Section 1 is filled so that a swap that got through would show.
    for (const auto& [a, b] : { std::pair { 7u, 1u }, { 1u, 7u }, { 3u, 0u }, { 0u, 3u }, { 2u, 2u } })
        processor.swapVariants (a, b);

    EXPECT_EQ (internals (processor).sectionStates, before);
    EXPECT_EQ (processor.activeVariant(), 0);
}

TEST_F (Sections, ChordsOnlyCopyKeepsTheTargetsKeyAndDropsItsKeptMelody)
{
    processor.applyVariant (1);
    set ("key", 2.0f);
    processor.keptBars = 3;
    processor.keptNotes = { { 0.0, 1.0, 62, 90 } };
    processor.applyVariant (0);

    addSlot (6);
    set ("key", 7.0f);
    // With true, only the chords are copied. Section 1 gets the five chords of section 0 but keeps
    // its own key 2, and its kept melody is dropped.
    processor.copyVariant (0, 1, true);

    processor.applyVariant (1);
    EXPECT_FLOAT_EQ (value ("key"), 2.0f);
    EXPECT_EQ (chainLength(), 5);
    EXPECT_EQ (processor.copyProgression().slots[4].degree, 6);
    EXPECT_EQ (processor.keptBars, 0u);
    EXPECT_TRUE (processor.keptNotes.empty());
}

TEST_F (Sections, CopyIntoAnEmptySectionCopiesEverything)
{
    set ("key", 7.0f);
    // Only the chords are asked for, but an empty target has no key of its own to keep, so it
    // takes the whole state, key 7 included.
    processor.copyVariant (0, 2, true);
    ASSERT_FALSE (internals (processor).sectionStates[2].isEmpty());

    int key = -1, mode = -1;
    ASSERT_TRUE (processor.variantKey (2, key, mode));
    EXPECT_EQ (key, 7);

    // An empty source, a section copied onto itself and a target above 2 must each leave the
    // active section alone.
    processor.copyVariant (1, 0, false);
    processor.copyVariant (0, 0, false);
    processor.copyVariant (0, 3, false);
    EXPECT_FLOAT_EQ (value ("key"), 7.0f);
}

TEST_F (Sections, CopyIntoTheActiveSectionLoadsIt)
{
    // Stores four chords at tempo 120. The active section is changed afterwards, so the copy back
    // can be seen in both values.
    internals (processor).sectionStates[1] = processor.variantState (0);
    addSlot (2);
    set ("tempo", 150.0f);

    processor.copyVariant (1, 0, false);
    EXPECT_EQ (chainLength(), 4);
    EXPECT_FLOAT_EQ (value ("tempo"), 120.0f);
}

TEST_F (Sections, SectionKeysAreReadAndSet)
{
    set ("key", 2.0f);
    processor.setVariantKey (0, 11);
    EXPECT_FLOAT_EQ (value ("key"), 11.0f);

    set ("key", 1.0f);
    // Keys wrap at 12: 1 - 3 is -2, which becomes 10.
    processor.transpose (-3);
    EXPECT_FLOAT_EQ (value ("key"), 10.0f);

    int key = -1, mode = -1;
    EXPECT_FALSE (processor.variantKey (1, key, mode));

    internals (processor).sectionStates[1] = processor.variantState (0);
    // For a section at rest the key is changed inside its stored block, so the active key stays at
    // 10.
    processor.setVariantKey (1, 4);
    ASSERT_TRUE (processor.variantKey (1, key, mode));
    EXPECT_EQ (key, 4);
    EXPECT_FLOAT_EQ (value ("key"), 10.0f);

    // A block that does not decode must stay as it is, byte for byte, and its key cannot be read.
    internals (processor).sectionStates[2] = juce::MemoryBlock ("garbage", 7);
    processor.setVariantKey (2, 4);
    EXPECT_FALSE (processor.variantKey (2, key, mode));
    EXPECT_EQ (internals (processor).sectionStates[2], juce::MemoryBlock ("garbage", 7));
    EXPECT_FALSE (processor.variantKey (5, key, mode));
}

TEST_F (Sections, NextMelodySeedWrapsToOne)
{
    set ("melSeed", 5.0f);
    processor.nextMelodySeed();
    EXPECT_FLOAT_EQ (value ("melSeed"), 6.0f);

    // The last seed is followed by 1, not by 0.
    set ("melSeed", 100000.0f);
    processor.nextMelodySeed();
    EXPECT_FLOAT_EQ (value ("melSeed"), 1.0f);
}

TEST_F (Sections, StoredSectionsLeaveTheWindowAndTheHostedPluginOut)
{
    // Set away from their usual values before the section is taken, so the processor has something
    // to leave out.
    processor.uiScale = 1.2f;
    processor.language = 3;
    const auto stored = processor.variantState (0);
    const auto xml = savedstate::decodeXml (stored.getData(), stored.getSize());
    ASSERT_NE (xml, nullptr);

    for (const auto* gone : { "uiScale", "language", "moodSetsMode", "resultGuitar", "resultInstr", "scoreView", "explore" })
        EXPECT_FALSE (xml->hasAttribute (gone)) << gone;

    // Of the eight attributes that a new processor writes, this is the one that a stored section
    // keeps.
    EXPECT_TRUE (xml->hasAttribute ("soundList"));
    EXPECT_EQ (xml->getChildByName ("VARIANTS"), nullptr);
    EXPECT_EQ (xml->getChildByName ("HOSTED"), nullptr);
    EXPECT_NE (xml->getChildByName ("PROGRESSION"), nullptr);
}

TEST_F (Sections, ACraftedSectionCannotReplaceTheSections)
{
    // A stored section that itself carries sections would overwrite them when it is switched to.
    const auto inner = blockOf ("<PARAMS><PARAM id=\"key\" value=\"6\"/>"
                                "<VARIANTS active=\"2\"><V i=\"0\" data=\"3.abcd\"/></VARIANTS>"
                                "<PROGRESSION><SLOT degree=\"3\"/></PROGRESSION></PARAMS>");
    // The inner state travels as base 64 in the data of section 1, while the outer state names
    // section 0 as active.
    load (blockOf ("<PARAMS><VARIANTS active=\"0\"><V i=\"1\" data=\"" + savedstate::toBase64 (inner)
                   + "\"/></VARIANTS></PARAMS>"));

    processor.requestVariant (1);
    // The inner state's claim that section 2 is active has no effect, and section 0 keeps the
    // music that was just left.
    EXPECT_EQ (processor.activeVariant(), 1);
    EXPECT_FLOAT_EQ (value ("key"), 6.0f);
    EXPECT_EQ (chainLength(), 1);
    EXPECT_FALSE (internals (processor).sectionStates[0].isEmpty());
}

TEST_F (Sections, SectionsSurviveTheSavedState)
{
    // Each switch into an empty section copies the chain before it grows: 4 chords in section 0, 5
    // in section 1, and 5 + 2 = 7 in section 2.
    processor.applyVariant (1);
    addSlot (2);
    processor.applyVariant (2);
    addSlot (3);
    addSlot (3);

    const auto saved = save();
    ChordPlayerProcessor other;
    other.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (other.activeVariant(), 2);
    // The active section is not saved as a block of its own, so its place is empty after the load
    // and its seven chords come from the main state.
    EXPECT_TRUE (internals (other).sectionStates[2].isEmpty());
    EXPECT_EQ (internals (other).sectionStates[0], internals (processor).sectionStates[0]);
    EXPECT_EQ (internals (other).sectionStates[1], internals (processor).sectionStates[1]);
    EXPECT_EQ (other.copyProgression().count, 7);
}
