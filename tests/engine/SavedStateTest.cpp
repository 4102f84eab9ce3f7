/*
 * Checks what the processor writes as its saved state and what it takes back from one. The tests
 * save through the processor, look at the decoded XML, or wrap hand-written XML as a block, which
 * gives the reader states that the writer does not produce. Several tests fill the processor
 * before they load, because a value that is kept or cleared can be seen only when it differs from
 * that of a new processor. Others load the result into a second processor, where nothing left over
 * from the first can hide a loss.
 */
#include "StateFixture.h"

#include <support/ProcessorInternals.h>

#include <state/ExternalTool.h>
#include <state/StateTestSupport.h>

#include <cmath>

using statefixture::ProcessorWithState;

namespace
{
    // Takes the XML text out of a saved block: a first word that must match, the text's length as
    // a little-endian integer, then the text from byte 8. With another first word the length
    // counts as 0 and the result is empty. The block must have at least its 8 bytes of header.
    juce::String textOf (const juce::MemoryBlock& block)
    {
        const auto length = juce::ByteOrder::littleEndianInt (block.getData()) == 0x21324356
                              ? (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4)
                              : 0;
        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) length);
    }
}

using statefixture::fillEverything;

//==============================================================================
TEST_F (ProcessorWithState, ANewProcessorWritesOnlyWhatItHas)
{
    const auto block = save();
    // The block is nine bytes longer than its text: eight for the header and one for the zero that
    // ends it.
    EXPECT_EQ (block.getSize(), (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4) + 9);
    EXPECT_EQ (static_cast<const char*> (block.getData())[block.getSize() - 1], 0);

    const auto xml = savedXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMS"));

    for (const auto* absent : { "guitarShapes", "userStyle", "userMelRhythm" })
        EXPECT_FALSE (xml->hasAttribute (absent)) << absent;

    for (const auto* absent : { "HOSTED", "VARIANTS", "MELODYKEEP" })
        EXPECT_EQ (xml->getChildByName (absent), nullptr) << absent;

    // Compared by index below, so this list fixes the order of the attributes as well as their
    // names. A new attribute in the writer has to be added here at its place.
    const juce::StringArray attributes { "moodSetsMode", "uiScale", "resultGuitar", "resultInstr", "scoreView",
                                         "explore", "language", "soundList" };
    ASSERT_EQ (xml->getNumAttributes(), attributes.size());
    for (int i = 0; i < attributes.size(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), attributes[i]);

    EXPECT_EQ (xml->getStringAttribute ("explore"), "0,1,0,1");
    EXPECT_EQ (xml->getIntAttribute ("soundList"), 2);

    int parameterCount = 0;
    // Stops at the first child that is not a PARAM. The count is complete only if the parameters
    // stand together ahead of the other children.
    for (const auto* child : xml->getChildIterator())
    {
        if (! child->hasTagName ("PARAM"))
            break;
        ++parameterCount;
    }
    EXPECT_EQ (parameterCount, ParameterIds::numParameters);

    const auto* chain = xml->getChildByName ("PROGRESSION");
    ASSERT_NE (chain, nullptr);
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 1), chain);
    EXPECT_EQ (chain->getNumChildElements(), 4);
    const int degrees[] = { 0, 2, 5, 3 };
    for (int i = 0; i < 4; ++i)
    {
        const auto* slot = chain->getChildElement (i);
        EXPECT_TRUE (slot->hasTagName ("SLOT"));
        EXPECT_EQ (slot->getIntAttribute ("degree"), degrees[i]);
        // Compared as text, so a length of one bar has to be written as 1.0 and not as 1.
        EXPECT_EQ (slot->getStringAttribute ("bars"), "1.0");
        EXPECT_FALSE (slot->hasAttribute ("keyTo"));
        EXPECT_FALSE (slot->hasAttribute ("keyMode"));
    }
}

TEST_F (ProcessorWithState, RoundTripIsStableAndWellFormed)
{
    fillEverything (processor);
    set ("key", 7.0f);
    set ("tempo", 97.0f);
    set ("humanize", 0.3f);

    const auto first = save();

    // The state goes through two new processors in turn. If the first two blocks are equal, one
    // load and save loses nothing; if the last two are equal, further passes change nothing
    // either.
    ChordPlayerProcessor second;
    second.setStateInformation (first.getData(), (int) first.getSize());
    juce::MemoryBlock secondBlock;
    second.getStateInformation (secondBlock);

    ChordPlayerProcessor third;
    third.setStateInformation (secondBlock.getData(), (int) secondBlock.getSize());
    juce::MemoryBlock thirdBlock;
    third.getStateInformation (thirdBlock);

    EXPECT_EQ (secondBlock, thirdBlock);
    EXPECT_EQ (first, secondBlock);

    EXPECT_EQ (third.moodSetsMode, false);
    EXPECT_FLOAT_EQ (third.uiScale, 1.1f);
    EXPECT_EQ (third.resultInstrument, 2);
    EXPECT_EQ (third.scoreMode, 1);
    EXPECT_EQ (third.exploreGenre, 4);
    EXPECT_EQ (third.exploreShift, -5);
    EXPECT_FALSE (third.exploreDynamic);
    // The top bit is set on purpose: the mask is written as a signed number, here -2147483643, and
    // has to come back as the same 32 bits.
    EXPECT_EQ (third.keptBars, 0x80000005u);
    ASSERT_EQ (third.keptNotes.size(), 2u);
    EXPECT_EQ (third.keptNotes[1].velocity, 30);
    EXPECT_TRUE (third.userRhythmState.userRhythmActive.load());
    EXPECT_EQ (third.userRhythmState.copy(), processor.userRhythmState.copy());
    userstyle::Grid written, read;
    // installedGrid returns false when no grid is installed, so both calls must succeed before the
    // two grids are compared.
    ASSERT_TRUE (processor.styleSource.installedGrid (written));
    ASSERT_TRUE (third.styleSource.installedGrid (read));
    EXPECT_EQ (read, written);
    EXPECT_EQ (read.name, "Mine");
    EXPECT_EQ (third.guitarShapes.size(), 3u);
    EXPECT_EQ (internals (third).sectionStates[1], internals (processor).sectionStates[1]);
    EXPECT_EQ (third.copyProgression().count, 5);
    EXPECT_EQ (third.copyProgression().slots[1].keyTo, 5);
    EXPECT_FLOAT_EQ (third.parameterValues().key->load(), 7.0f);
    EXPECT_FLOAT_EQ (third.parameterValues().tempo->load(), 97.0f);
    // The saved state has a humanizeVel of its own, so the 0.3 of humanize does not spread to it.
    // That happens only when a state has humanize without humanizeVel, as in
    // ReaderClampsAndMigratesIntoTheProcessor.
    EXPECT_FLOAT_EQ (third.parameterValues().humanizeVel->load(), 0.0f);

    // Written as the framework writes it; checked by a reader nobody here wrote.
    const auto text = textOf (thirdBlock);
    const statetest::ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("state.xml");
    // Written as UTF-8, and the null line feed leaves the line ends as they are, so the tool reads
    // the text just as it was saved.
    ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));

    if (const auto xmllint = statetest::findTool ("xmllint"))
    {
        // With --noout the tool only parses the file, and its exit code says whether the XML is
        // well formed.
        const auto run = statetest::runTool (*xmllint, juce::StringArray { "--noout", file.getFullPathName().toRawUTF8() });
        EXPECT_EQ (run.exitCode, 0) << run.output;

        const auto count = statetest::runTool (*xmllint, juce::StringArray { "--xpath", "count(/PARAMS/PROGRESSION/SLOT)", file.getFullPathName().toRawUTF8() });
        EXPECT_EQ (count.output.trim(), "5");

        // The tool resolves the entities, so a chord name with quotes, angle brackets, an
        // ampersand and Cyrillic letters has to come back exactly as it was set.
        const auto shapes = statetest::runTool (*xmllint, juce::StringArray { "--xpath", "string(/PARAMS/@guitarShapes)", file.getFullPathName().toRawUTF8() });
        EXPECT_EQ (shapes.output.trim(), juce::String::fromUTF8 ("Am=2;G7=3;Ля<&\"'>=1"));
    }
    else
    {
        // Reached after the round-trip checks have run; only the reading by an outside tool is
        // skipped.
        GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
    }
}

TEST_F (ProcessorWithState, WriterFollowsItsConditions)
{
    // Shapes of 0 and below are not written, and when none is left the whole attribute is absent.
    processor.guitarShapes = { { "Am", 0 }, { "C", -2 } };
    processor.resultInstrument = 1;
    // Section 0 is the active one. Its stored block is not written, since the state around it
    // already holds its music, so VARIANTS appears without children.
    internals (processor).sectionStates[0] = juce::MemoryBlock ("x", 1);
    // Kept notes alone do not bring out MELODYKEEP while keptBars is 0. Further down, a single bit
    // in keptBars does.
    processor.keptNotes = { { 0.0, 1.0, 60, 90 } };

    auto xml = savedXml();
    EXPECT_FALSE (xml->hasAttribute ("guitarShapes"));
    EXPECT_EQ (xml->getIntAttribute ("resultGuitar"), 1);
    EXPECT_EQ (xml->getIntAttribute ("resultInstr"), 1);
    EXPECT_EQ (xml->getChildByName ("MELODYKEEP"), nullptr);

    const auto* variants = xml->getChildByName ("VARIANTS");
    ASSERT_NE (variants, nullptr);
    EXPECT_EQ (variants->getIntAttribute ("active"), 0);
    EXPECT_EQ (variants->getNumChildElements(), 0);

    processor.resultInstrument = 3;
    processor.keptBars = 0x80000000u;
    xml = savedXml();
    EXPECT_EQ (xml->getIntAttribute ("resultGuitar"), 0);
    ASSERT_NE (xml->getChildByName ("MELODYKEEP"), nullptr);
    EXPECT_EQ (xml->getChildByName ("MELODYKEEP")->getStringAttribute ("bars"), "-2147483648");
}

TEST_F (ProcessorWithState, BlocksThatDoNotDecodeChangeNothing)
{
    fillEverything (processor);
    const auto before = save();

    // Three ways to fail: a header without its text, a first word with one byte changed, and a
    // text 200 bytes shorter than the header says. Each is loaded into a filled processor, where
    // even a partial load would alter the next save.
    juce::MemoryBlock eightBytes (before.getData(), 8);
    auto wrongMagic = before;
    static_cast<char*> (wrongMagic.getData())[3] = 'x';
    juce::MemoryBlock truncated (before.getData(), before.getSize() - 200);

    for (const auto* block : { &eightBytes, &wrongMagic, &truncated })
    {
        load (*block);
        EXPECT_EQ (save(), before);
    }

    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (save(), before);
}

TEST_F (ProcessorWithState, ReaderClampsAndMigratesIntoTheProcessor)
{
    // Holds values outside their ranges, attributes left out and older forms side by side. The
    // scale comes down from 2.0 to 1.3 and the shift goes from -20 to -11.
    load (blockOf ("<PARAMS uiScale=\"2.0\" explore=\"5,9,-20\">"
                   "<PARAM id=\"chordSound\" value=\"49\"/><PARAM id=\"bassSound\" value=\"50\"/>"
                   "<PARAM id=\"humanize\" value=\"0.3\"/><PARAM id=\"melSeed\" value=\"nan\"/>"
                   "<MELODYKEEP bars=\"1\"><NOTE velocity=\"0\"/><NOTE/></MELODYKEEP>"
                   "<PROGRESSION><SLOT bars=\"0\"/><SLOT bars=\"12\"/><SLOT beats=\"6\"/></PROGRESSION>"
                   "</PARAMS>"));

    EXPECT_FLOAT_EQ (processor.uiScale, 1.3f);
    EXPECT_EQ (processor.exploreMood, 2);
    EXPECT_EQ (processor.exploreShift, -11);
    // This state has no soundList, and its sound numbers come out two lower: 49 becomes 47 and 50
    // becomes 48.
    EXPECT_FLOAT_EQ (value ("chordSound"), 47.0f);
    EXPECT_FLOAT_EQ (value ("bassSound"), 48.0f);
    EXPECT_NEAR (value ("humanize"), 0.3f, 1.0e-6f);
    // humanizeVel is missing from the state and takes the value of humanize.
    EXPECT_NEAR (value ("humanizeVel"), 0.3f, 1.0e-6f);
    // A value of nan must not reach the parameter, which reads 1 instead.
    EXPECT_FLOAT_EQ (value ("melSeed"), 1.0f);
    EXPECT_FLOAT_EQ (value ("tempo"), 120.0f);
    ASSERT_EQ (processor.keptNotes.size(), 2u);
    // A velocity of 0 is raised to 1, while a note without the attribute gets 90.
    EXPECT_EQ (processor.keptNotes[0].velocity, 1);
    EXPECT_EQ (processor.keptNotes[1].velocity, 90);

    const auto chain = processor.copyProgression();
    ASSERT_EQ (chain.count, 3);
    // Lengths are held between 0.125 and 8 bars. A slot that gives beats in place of bars is
    // converted at four to the bar, so 6 beats are 1.5 bars.
    EXPECT_DOUBLE_EQ (chain.slots[0].bars, 0.125);
    EXPECT_DOUBLE_EQ (chain.slots[1].bars, 8.0);
    EXPECT_DOUBLE_EQ (chain.slots[2].bars, 1.5);
}

TEST_F (ProcessorWithState, MissingItemsKeepOrClearAsEachOneSays)
{
    fillEverything (processor);
    const auto sectionsBefore = internals (processor).sectionStates;

    // An empty state shows what absence means for each item. The style, the user rhythm, the kept
    // melody and the guitar shapes are cleared; the explore settings, the stored sections, the
    // chord chain and the window scale stay as they were filled.
    load (blockOf ("<PARAMS/>"));

    userstyle::Grid grid;
    EXPECT_FALSE (processor.styleSource.installedGrid (grid));
    EXPECT_FALSE (processor.userRhythmState.userRhythmActive.load());
    EXPECT_EQ (processor.userRhythmState.copy().steps.size(), 16u);
    EXPECT_EQ (processor.exploreGenre, 4);
    EXPECT_EQ (processor.keptBars, 0u);
    EXPECT_TRUE (processor.keptNotes.empty());
    EXPECT_TRUE (processor.guitarShapes.empty());
    EXPECT_EQ (internals (processor).sectionStates, sectionsBefore);
    EXPECT_EQ (processor.copyProgression().count, 5);
    EXPECT_FLOAT_EQ (processor.uiScale, 1.1f);
}

TEST_F (ProcessorWithState, UnreadableUserPartsSwitchThemOff)
{
    fillEverything (processor);
    // Both attributes are valid JSON but of the wrong shape: a list, and an object whose name is a
    // number. The parts installed before must then go off and not play on.
    load (blockOf ("<PARAMS userStyle=\"[1, 2]\" userMelRhythm=\"{&quot;name&quot;: 1}\"/>"));
    userstyle::Grid grid;
    EXPECT_FALSE (processor.styleSource.installedGrid (grid));
    EXPECT_FALSE (processor.userRhythmState.userRhythmActive.load());
}

TEST_F (ProcessorWithState, AStaleDuplicateNeverWinsOnTheNextLoad)
{
    // A foreign state with a second chain: before the fix, it reached the parameter tree, was written back
    // ahead of the writer's own chain and replaced it on the next load.
    load (blockOf ("<PARAMS><PARAM id=\"key\" value=\"2\"/>"
                   "<PROGRESSION><SLOT degree=\"1\"/></PROGRESSION>"
                   "<PROGRESSION><SLOT degree=\"4\"/><SLOT degree=\"4\"/></PROGRESSION>"
                   "<MELODYKEEP bars=\"1\"/><MELODYKEEP bars=\"2\"/></PARAMS>"));

    // The first of the two chains is the one loaded, so the added slot makes two chords, of
    // degrees 1 and 6.
    addSlot (6);
    // Differs from both masks in the loaded state, so an old MELODYKEEP that came back would show
    // as 1 or 2.
    processor.keptBars = 8;
    const auto saved = save();

    const auto xml = savedstate::decodeXml (saved.getData(), saved.getSize());
    int chains = 0;
    for (const auto* child : xml->getChildIterator())
        chains += child->hasTagName ("PROGRESSION") ? 1 : 0;
    EXPECT_EQ (chains, 1);

    ChordPlayerProcessor other;
    other.setStateInformation (saved.getData(), (int) saved.getSize());
    const auto chain = other.copyProgression();
    ASSERT_EQ (chain.count, 2);
    EXPECT_EQ (chain.slots[0].degree, 1);
    EXPECT_EQ (chain.slots[1].degree, 6);
    EXPECT_EQ (other.keptBars, 8u);
}

TEST_F (ProcessorWithState, AMissingParameterTakesItsDefault)
{
    // Away from the default of 120, so that a tempo merely left alone by the load would be seen as
    // 150.
    set ("tempo", 150.0f);
    set ("key", 4.0f);
    load (savedWith ([] (juce::XmlElement& xml)
    {
        for (auto* child : xml.getChildWithTagNameIterator ("PARAM"))
        {
            if (child->getStringAttribute ("id") == "tempo")
            {
                // The child is deleted here, so the loop has to end at once: the iterator would
                // otherwise step on from a deleted element.
                xml.removeChildElement (child, true);
                break;
            }
        }
    }));

    EXPECT_FLOAT_EQ (value ("tempo"), 120.0f);
    EXPECT_FLOAT_EQ (value ("key"), 4.0f);
}

TEST_F (ProcessorWithState, LanguageIsNeverRead)
{
    // The writer does put the language out, but the reader passes over it, so the processor keeps
    // its own 5 against the state's 2.
    processor.language = 5;
    load (blockOf ("<PARAMS language=\"2\"/>"));
    EXPECT_EQ (processor.language, 5);
}

TEST_F (ProcessorWithState, PresetsKeepExploreAndDropTheWindowAndTheSections)
{
    fillEverything (processor);
    // Takes a full saved block and returns one in the same format, which is why the result can be
    // decoded like any other.
    const auto reduced = presets::reducedPresetState (save());
    const auto xml = savedstate::decodeXml (reduced.getData(), reduced.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasAttribute ("explore"));
    EXPECT_FALSE (xml->hasAttribute ("uiScale"));
    EXPECT_EQ (xml->getChildByName ("VARIANTS"), nullptr);
    EXPECT_NE (xml->getChildByName ("MELODYKEEP"), nullptr);
}

TEST_F (ProcessorWithState, EveryParameterIsWrittenWithItsValue)
{
    // The state names tempo alone. All the other parameters must still be written with a value
    // afterwards, and not as a bare id.
    load (blockOf ("<PARAMS><PARAM id=\"tempo\" value=\"90\"/></PARAMS>"));

    const auto xml = savedXml();
    int parameterCount = 0;
    for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        ++parameterCount;
        EXPECT_TRUE (child->hasAttribute ("value")) << child->getStringAttribute ("id");
    }

    EXPECT_EQ (parameterCount, ParameterIds::numParameters);
}
