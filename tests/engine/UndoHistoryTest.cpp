/*
 * Checks the undo history of a processor, driven only by explicit captures. A changed state first
 * becomes a candidate and enters the history when the next capture finds it again, so values still
 * in motion leave no entries. Undo and redo capture as well before they move the index and load an
 * entry. The tests look at the history's internals beside the public state, since entry count and
 * index show errors that loaded values would hide.
 */
#include "StateFixture.h"

#include <support/ProcessorInternals.h>

namespace
{
    // The constructor's capture records the untouched state as entry 0, so each test starts with
    // one entry to return to. GoogleTest builds a new fixture, and with it a new processor, for
    // every test.
    struct UndoHistory : public statefixture::ProcessorWithState
    {
        UndoHistory() { processor.captureUndoState(); }

        /** A change confirmed by two captures. */
        void confirmedChange (float tempo)
        {
            set ("tempo", tempo);
            processor.captureUndoState();
            processor.captureUndoState();
        }

        size_t entries() const { return internals (processor).undoHistory.size(); }
    };
}

TEST_F (UndoHistory, OneEditWithTwoAgreeingCapturesIsOneEntry)
{
    EXPECT_EQ (entries(), 1u);
    EXPECT_EQ (internals (processor).undoIndex, 0);

    addSlot (4);
    processor.captureUndoState();
    EXPECT_EQ (entries(), 1u);

    // The second capture finds the same state as the candidate and pushes it. A third one sees no
    // difference from the entry and leaves the candidate empty.
    processor.captureUndoState();
    EXPECT_EQ (entries(), 2u);
    EXPECT_EQ (internals (processor).undoIndex, 1);

    processor.captureUndoState();
    EXPECT_EQ (entries(), 2u);
    EXPECT_TRUE (internals (processor).undoCandidate.isEmpty());
}

TEST_F (UndoHistory, AnEditSeenOnceAndChangedAgainNeverEnters)
{
    set ("tempo", 100.0f);
    processor.captureUndoState();
    // This change replaces the candidate 100 before it was confirmed, so the next capture starts
    // over with 110. The single undo to 120 shows that 100 left no entry in between.
    set ("tempo", 110.0f);
    processor.captureUndoState();
    EXPECT_EQ (entries(), 1u);

    processor.captureUndoState();
    EXPECT_EQ (entries(), 2u);

    processor.undoRedo (false);
    EXPECT_FLOAT_EQ (value ("tempo"), 120.0f);
}

TEST_F (UndoHistory, HundredFiftyChangesKeepTheLatestHundred)
{
    // The first state and 150 changes make 151 entries, of which the limit keeps 100. Those are
    // changes 50 to 149, so the oldest tempo is 40 + 50 = 90.
    for (int i = 0; i < 150; ++i)
        confirmedChange (40.0f + (float) i);

    EXPECT_EQ (entries(), 100u);
    EXPECT_EQ (internals (processor).undoIndex, 99);

    // More steps than there are entries, to check that undo stops at index 0.
    for (int i = 0; i < 120; ++i)
        processor.undoRedo (false);

    EXPECT_EQ (internals (processor).undoIndex, 0);
    EXPECT_FLOAT_EQ (value ("tempo"), 40.0f + 50.0f);
}

TEST_F (UndoHistory, ChangesTheSectionsLeaveOutAddNoEntry)
{
    // These fields are not part of what the history compares, so even two agreeing captures find
    // nothing new.
    processor.uiScale = 1.25f;
    processor.language = 6;
    processor.moodSetsMode = false;
    processor.resultInstrument = 2;
    processor.scoreMode = 2;
    processor.exploreGenre = 7;

    processor.captureUndoState();
    processor.captureUndoState();
    EXPECT_EQ (entries(), 1u);
    EXPECT_FALSE (processor.canUndo());
}

TEST_F (UndoHistory, UndoRightAfterASeenEditPushesItThenStepsBack)
{
    addSlot (5);
    processor.captureUndoState();

    // One capture has only made the edit a candidate. The capture inside undoRedo confirms it as
    // entry 1 before stepping back to 0; without that, the five-slot state would be lost and redo
    // would have nothing to return to.
    processor.undoRedo (false);
    EXPECT_EQ (entries(), 2u);
    EXPECT_EQ (internals (processor).undoIndex, 0);
    EXPECT_EQ (processor.copyProgression().count, 4);
    EXPECT_TRUE (processor.canRedo());

    processor.undoRedo (true);
    EXPECT_EQ (processor.copyProgression().count, 5);
    EXPECT_FALSE (processor.canRedo());
}

TEST_F (UndoHistory, UndoAtTheStartAndRedoAtTheEndLoadNothing)
{
    processor.undoRedo (false);
    EXPECT_EQ (entries(), 1u);
    EXPECT_EQ (internals (processor).undoIndex, 0);

    confirmedChange (90.0f);
    processor.undoRedo (true);
    EXPECT_FLOAT_EQ (value ("tempo"), 90.0f);
    EXPECT_EQ (entries(), 2u);
    EXPECT_EQ (internals (processor).undoIndex, 1);

    // An unconfirmed change is confirmed by the step's own capture, and undo then goes back before it.
    set ("tempo", 95.0f);
    processor.captureUndoState();
    processor.undoRedo (false);
    EXPECT_EQ (entries(), 3u);
    EXPECT_FLOAT_EQ (value ("tempo"), 90.0f);
}

TEST_F (UndoHistory, ANewEditAfterUndoCutsTheRedoTail)
{
    confirmedChange (100.0f);
    confirmedChange (110.0f);
    processor.undoRedo (false);
    processor.undoRedo (false);
    EXPECT_FLOAT_EQ (value ("tempo"), 120.0f);
    EXPECT_TRUE (processor.canRedo());

    // The index is back at 0 of 120, 100, 110. The new entry replaces everything after the index,
    // which leaves 120 and 130.
    confirmedChange (130.0f);
    EXPECT_FALSE (processor.canRedo());
    EXPECT_EQ (entries(), 2u);

    processor.undoRedo (false);
    EXPECT_FLOAT_EQ (value ("tempo"), 120.0f);
}

TEST_F (UndoHistory, UndoTakesBackParametersAndTheChainTogether)
{
    set ("key", 4.0f);
    addSlot (1);
    processor.captureUndoState();
    processor.captureUndoState();

    // Set after the entry was confirmed and not part of it, so the undo must leave this value
    // alone.
    processor.uiScale = 1.2f;
    processor.undoRedo (false);
    EXPECT_FLOAT_EQ (value ("key"), 0.0f);
    EXPECT_EQ (processor.copyProgression().count, 4);
    EXPECT_FLOAT_EQ (processor.uiScale, 1.2f);

    // The entry now equals what the live state writes: the next capture finds no change.
    processor.captureUndoState();
    EXPECT_TRUE (internals (processor).undoCandidate.isEmpty());
}
