/*
 * Checks how a saved state block is turned into a ReadState: values are clamped or defaulted,
 * older forms are converted, duplicates are dropped and malformed blocks are refused. Most tests
 * write the state as XML text, which blockOf encodes with the program's own encoder and readXml
 * then reads, expecting success. Text that has to reach the reader exactly as typed goes through
 * rawBlockOf instead, which lays out the header by hand. Some tests make the round trip through
 * writeState, toBase64 or reducedState, to show that what is read can be written again.
 */
#include <state/state.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    juce::MemoryBlock blockOf (const juce::String& xmlText)
    {
        const auto xml = juce::parseXML (xmlText);
        EXPECT_NE (xml, nullptr) << xmlText;
        // The check above does not stop the function, so a failed parse must not be dereferenced.
        // The empty block then fails in the reader.
        return xml != nullptr ? savedstate::encodeXml (*xml) : juce::MemoryBlock();
    }

    /** The block around the text as it stands, for text the framework's writer could not write. */
    juce::MemoryBlock rawBlockOf (const juce::String& xmlText)
    {
        // The conversion to UTF-8 comes first because the header counts bytes, not characters.
        const auto text = xmlText.toStdString();
        // The length is stored little-endian whatever the machine. For "<PARAMS/>" it is 9, and
        // the whole block is 4 + 4 + 9 + 1 = 18 bytes.
        const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size());

        juce::MemoryBlock block;
        block.append ("VC2!", 4);
        block.append (&length, 4);
        block.append (text.data(), text.size());
        // Appends the literal's own terminating zero, which belongs to the block but is not
        // counted in the length.
        block.append ("", 1);
        return block;
    }

    // Keeps the optional result, for tests that expect a refusal or want to check for one
    // themselves.
    std::optional<savedstate::ReadState> read (const juce::MemoryBlock& block, savedstate::ReadDefaults defaults = {})
    {
        return savedstate::readState (block.getData(), block.getSize(), defaults);
    }

    // For states that must be readable. On failure it records the text and returns an empty state,
    // so the caller's remaining checks still run.
    savedstate::ReadState readXml (const juce::String& xmlText, savedstate::ReadDefaults defaults = {})
    {
        auto state = read (blockOf (xmlText), defaults);
        EXPECT_TRUE (state.has_value()) << xmlText;
        return state.has_value() ? std::move (*state) : savedstate::ReadState();
    }

    // Wraps the attributes in a chain of one slot and returns that slot as the reader understood
    // it.
    theory::Slot slotOf (const juce::String& attributes)
    {
        const auto state = readXml ("<PARAMS><PROGRESSION><SLOT " + attributes + "/></PROGRESSION></PARAMS>");
        EXPECT_TRUE (state.progression.has_value());
        return state.progression.has_value() ? state.progression->slots[0] : theory::Slot();
    }

    // Tells apart a parameter that is there without a value, "(none)", from one that is not there
    // at all, "(missing)". With duplicates the first match is returned.
    juce::String parameterValue (const savedstate::ReadState& state, const juce::String& id)
    {
        if (state.parameters != nullptr)
            for (const auto* child : state.parameters->getChildIterator())
                if (child->getStringAttribute ("id") == id)
                    return child->getStringAttribute ("value", "(none)");

        return "(missing)";
    }
}

//==============================================================================
TEST (StateReader, SlotFieldsAreClampedAndDefaulted)
{
    struct Case
    {
        const char* attributes;
        // One of the two member pointers is set in each case and selects the field to compare. The
        // other is null.
        double theory::Slot::* doubleField;
        int theory::Slot::* intField;
        double expected;
    };

    // Bars stay within 0.125 and 8, and beats are quarters of a bar, so 6 gives 1.5. An unreadable
    // "bars" gives the default 1.0 and does not fall back to "beats", which would have given 0.5.
    // Roots wrap by octave: -2147483648 leaves a remainder of -8, and -8 + 12 = 4. A negative
    // keyTo becomes -1 and also resets keyMode to 0. Other numbers are clamped to the ends of
    // their range, even when they overflow an int.
    const Case cases[] = {
        { "bars=\"0\"",                     &theory::Slot::bars, nullptr, 0.125 },
        { "bars=\"12\"",                    &theory::Slot::bars, nullptr, 8.0 },
        { "beats=\"6\"",                    &theory::Slot::bars, nullptr, 1.5 },
        { "",                               &theory::Slot::bars, nullptr, 1.0 },
        { "bars=\"nan\" beats=\"2\"",       &theory::Slot::bars, nullptr, 1.0 },
        { "bars=\"-1e308\"",                &theory::Slot::bars, nullptr, 0.125 },
        { "rootSemi=\"-1\"",                nullptr, &theory::Slot::rootSemi, 11 },
        { "rootSemi=\"14\"",                nullptr, &theory::Slot::rootSemi, 2 },
        { "rootSemi=\"-2147483648\"",       nullptr, &theory::Slot::rootSemi, 4 },
        { "keyTo=\"-3\" keyMode=\"5\"",     nullptr, &theory::Slot::keyTo, -1 },
        { "keyTo=\"-3\" keyMode=\"5\"",     nullptr, &theory::Slot::keyMode, 0 },
        { "keyTo=\"13\"",                   nullptr, &theory::Slot::keyTo, 1 },
        { "keyTo=\"2\" keyMode=\"12\"",     nullptr, &theory::Slot::keyMode, 8 },
        { "inversion=\"7\"",                nullptr, &theory::Slot::inversion, 4 },
        { "quality=\"40\"",                 nullptr, &theory::Slot::quality, 26 },
        { "degree=\"9\"",                   nullptr, &theory::Slot::degree, 6 },
        { "type=\"-2\"",                    nullptr, &theory::Slot::type, 0 },
        { "degree=\"99999999999999999999\"", nullptr, &theory::Slot::degree, 6 },
        { "degree=\"  3x\"",                nullptr, &theory::Slot::degree, 3 },
        { "bassSemi=\"4\"",                 nullptr, &theory::Slot::bassSemi, 4 },
        { "",                               nullptr, &theory::Slot::bassSemi, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        const auto slot = slotOf (c.attributes);
        // An int fits into a double exactly, so one comparison serves both kinds of field.
        const auto actual = c.doubleField != nullptr ? slot.*c.doubleField : (double) (slot.*c.intField);
        EXPECT_DOUBLE_EQ (actual, c.expected);
    }
}

TEST (StateReader, ChainKeepsAtMostThirtyTwoSlots)
{
    juce::String slots;
    // One slot more than the chain holds. The degrees follow i % 7, so the last slot kept, number
    // 31, must have degree 3, and the one with degree 4 is dropped.
    for (int i = 0; i < 33; ++i)
        slots << "<SLOT degree=\"" << (i % 7) << "\"/>";

    const auto full = readXml ("<PARAMS><PROGRESSION>" + slots + "</PROGRESSION></PARAMS>");
    ASSERT_TRUE (full.progression.has_value());
    EXPECT_EQ (full.progression->count, 32);
    EXPECT_EQ (full.progression->slots[31].degree, 31 % 7);

    // An empty chain and a missing one are different results: the first has a count of 0, the
    // second has no value.
    const auto empty = readXml ("<PARAMS><PROGRESSION/></PARAMS>");
    ASSERT_TRUE (empty.progression.has_value());
    EXPECT_EQ (empty.progression->count, 0);

    EXPECT_FALSE (readXml ("<PARAMS/>").progression.has_value());
}

TEST (StateReader, WindowSettingsAreClamped)
{
    struct Case
    {
        const char* attributes;
        std::optional<float> uiScale;
        std::optional<int> resultInstrument;
        std::optional<int> scoreMode;
    };

    // The scale is kept within 0.5 and 1.3, the instrument ends at 3 and the score view lies
    // between 0 and 2. The older "resultGuitar" counts just when "resultInstr" is absent, and then
    // only a 1 sets anything. A setting that is absent or not a number stays without a value, so
    // it can be told from one that was saved.
    const Case cases[] = {
        { "uiScale=\"2.0\"",                         1.3f, {}, {} },
        { "uiScale=\"0.1\"",                         0.5f, {}, {} },
        { "uiScale=\"nan\"",                         {}, {}, {} },
        { "resultInstr=\"7\"",                       {}, 3, {} },
        { "resultInstr=\"2\" resultGuitar=\"1\"",    {}, 2, {} },
        { "resultGuitar=\"1\"",                      {}, 1, {} },
        { "resultGuitar=\"0\"",                      {}, {}, {} },
        { "scoreView=\"-4\"",                        {}, {}, 0 },
        { "scoreView=\"5\"",                         {}, {}, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        const auto state = readXml (juce::String ("<PARAMS ") + c.attributes + "/>");
        EXPECT_EQ (state.resultInstrument, c.resultInstrument);
        EXPECT_EQ (state.scoreMode, c.scoreMode);
        // Both sides must agree on having a value before either is dereferenced below.
        ASSERT_EQ (state.uiScale.has_value(), c.uiScale.has_value());
        if (c.uiScale.has_value())
        {
            EXPECT_FLOAT_EQ (*state.uiScale, *c.uiScale);
        }
    }
}

TEST (StateReader, ExploreIsClampedToItsTables)
{
    struct Case
    {
        const char* text;
        int genre, mood, shift;
        bool dynamic;
    };

    // The text holds genre, mood, shift and dynamic, in that order. Clamping limits genre to 9,
    // mood to 2 and shift to 11 either way. Missing numbers count as 0, but a missing fourth one
    // means true, and any number there other than 0 is true as well, as the 7 shows. An empty
    // attribute still gives a full set of defaults, whereas no attribute gives no value.
    const Case cases[] = {
        { "5,9,-20",       5, 2, -11, true },
        { "3,1,-2,0",      3, 1, -2, false },
        { "-4,0,30,7",     0, 0, 11, true },
        { "250,1,0,1",     9, 1, 0, true },
        { "",              0, 0, 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto state = readXml (juce::String ("<PARAMS explore=\"") + c.text + "\"/>");
        ASSERT_TRUE (state.explore.has_value());
        EXPECT_EQ (state.explore->genre, c.genre);
        EXPECT_EQ (state.explore->mood, c.mood);
        EXPECT_EQ (state.explore->shift, c.shift);
        EXPECT_EQ (state.explore->dynamic, c.dynamic);
    }

    EXPECT_FALSE (readXml ("<PARAMS/>").explore.has_value());
}

TEST (StateReader, GuitarShapesSplitAtSemicolonsAndLaterPiecesWin)
{
    const auto state = readXml ("<PARAMS guitarShapes=\"C=2;;Am=1;junk;G7=3;C=4;F=x\"/>");
    // The empty piece and "junk" have no "=" and are skipped. "F=x" is kept with 0 because its
    // number cannot be read, and "C=4" replaces the earlier "C=2".
    const std::map<juce::String, int> expected { { "Am", 1 }, { "C", 4 }, { "F", 0 }, { "G7", 3 } };
    EXPECT_EQ (state.guitarShapes, expected);
    EXPECT_TRUE (readXml ("<PARAMS/>").guitarShapes.empty());
}

TEST (StateReader, KeptNotesAreClampedAndDefaulted)
{
    // The pair after the text gives the default key and mode. Here the mode is missing and becomes
    // 3, while the key is present and wraps from 14 to 2.
    const auto state = readXml ("<PARAMS><MELODYKEEP bars=\"-2147483648\" key=\"14\">"
                                "<NOTE start=\"1.5\" length=\"0.5\" pitch=\"200\" velocity=\"0\"/>"
                                "<NOTE start=\"nan\" pitch=\"-3\"/>"
                                "</MELODYKEEP></PARAMS>",
                                { 7, 3 });

    // The bar field is unsigned, and a negative number keeps its bit pattern instead of being
    // clamped to 0.
    EXPECT_EQ (state.kept.bars, 0x80000000u);
    EXPECT_EQ (state.kept.key, 2);
    EXPECT_EQ (state.kept.mode, 3);
    ASSERT_EQ (state.kept.notes.size(), 2u);
    EXPECT_DOUBLE_EQ (state.kept.notes[0].start, 1.5);
    EXPECT_EQ (state.kept.notes[0].pitch, 127);
    // The lowest velocity is 1, since MIDI treats a note-on with velocity 0 as a note-off.
    EXPECT_EQ (state.kept.notes[0].velocity, 1);
    EXPECT_DOUBLE_EQ (state.kept.notes[1].start, 0.0);
    EXPECT_EQ (state.kept.notes[1].pitch, 0);
    // A missing velocity becomes 90, unlike the 0 above, which was given and is raised to 1.
    EXPECT_EQ (state.kept.notes[1].velocity, 90);

    const auto none = readXml ("<PARAMS/>", { 7, 3 });
    EXPECT_EQ (none.kept.bars, 0u);
    EXPECT_TRUE (none.kept.notes.empty());
}

TEST (StateReader, OlderSoundIndicesMoveToTheCurrentList)
{
    struct Case
    {
        const char* id;
        const char* value;
        const char* older;      // without "soundList"
        const char* current;    // with "soundList" 2
    };

    // Without "soundList" an index refers to the older list and is converted, differently for each
    // parameter: 50 becomes 49 for the melody but 48 for the bass. With "soundList" 2 the index
    // stays. A fraction is rounded, so 50.4 is read as 50, yet "48.0" keeps its text. An empty
    // value stays empty, and "nan" loses its value attribute.
    const Case cases[] = {
        { "chordSound",  "49",   "47",  "49" },
        { "chordSound",  "55",   "54",  "55" },
        { "chordSound",  "48",   "48",  "48" },
        { "chordSound",  "48.0", "48.0", "48.0" },
        { "melodySound", "50.4", "49",  "50" },
        { "bassSound",   "50",   "48",  "50" },
        { "bassSound",   "0",    "0",   "0" },
        { "bassSound",   "",     "",    "" },
        { "chordSound",  "nan",  "(none)", "(none)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + c.value);
        const auto param = juce::String ("<PARAM id=\"") + c.id + "\" value=\"" + c.value + "\"/>";
        EXPECT_EQ (parameterValue (readXml ("<PARAMS>" + param + "</PARAMS>"), c.id), c.older);
        EXPECT_EQ (parameterValue (readXml ("<PARAMS soundList=\"2\">" + param + "</PARAMS>"), c.id), c.current);
    }

    // A parameter saved without a value must not be given one by the conversion.
    const auto noValue = readXml ("<PARAMS><PARAM id=\"bassSound\"/></PARAMS>");
    EXPECT_EQ (parameterValue (noValue, "bassSound"), "(none)");
}

TEST (StateReader, HumanizeWithoutVelocitySpreadSetsBoth)
{
    const auto older = readXml ("<PARAMS><PARAM id=\"humanize\" value=\"0.3\"/></PARAMS>");
    // Compared as a number, so the test does not depend on how the copied value is written as
    // text.
    EXPECT_DOUBLE_EQ (parameterValue (older, "humanizeVel").getDoubleValue(), 0.3);

    const auto newer = readXml ("<PARAMS><PARAM id=\"humanize\" value=\"0.3\"/>"
                                "<PARAM id=\"humanizeVel\" value=\"0.1\"/></PARAMS>");
    EXPECT_EQ (parameterValue (newer, "humanizeVel"), "0.1");

    // parameterValue stops at the first match and would miss a second spread added behind it, so
    // they are counted.
    int spreads = 0;
    for (const auto* child : newer.parameters->getChildIterator())
        spreads += child->getStringAttribute ("id") == "humanizeVel" ? 1 : 0;
    EXPECT_EQ (spreads, 1);
}

TEST (StateReader, OnlyParametersReachTheParameterTree)
{
    // Duplicates a crafted or foreign state carries must not survive to be written back before the writer's own.
    const auto state = readXml ("<PARAMS>"
                                "<PARAM id=\"tempo\" value=\"97\"/>"
                                "<PROGRESSION><SLOT degree=\"1\"/></PROGRESSION>"
                                "<PROGRESSION><SLOT degree=\"5\"/></PROGRESSION>"
                                "<MELODYKEEP bars=\"1\"/><MELODYKEEP bars=\"3\"/>"
                                "<VARIANTS active=\"1\"/><VARIANTS active=\"2\"/>"
                                "<HOSTED/><HOSTED/>"
                                "<SOMETHING/>"
                                "<PARAM id=\"key\" value=\"inf\"/>"
                                "</PARAMS>");

    ASSERT_NE (state.parameters, nullptr);
    // Of the eleven elements only the two PARAM ones remain. The chain, kept notes, sections and
    // hosted entry have fields of their own, and the unknown element is dropped.
    ASSERT_EQ (state.parameters->getNumChildElements(), 2);
    for (const auto* child : state.parameters->getChildIterator())
        EXPECT_TRUE (child->hasTagName ("PARAM"));

    EXPECT_EQ (parameterValue (state, "tempo"), "97");
    // A value that is not finite is removed, but its parameter stays in the tree.
    EXPECT_EQ (parameterValue (state, "key"), "(none)");
    // Of repeated entries the first one counts, here and for the kept notes and sections below.
    EXPECT_EQ (state.progression->slots[0].degree, 1);
    EXPECT_EQ (state.kept.bars, 1u);
    EXPECT_EQ (state.sections->active, 1);
    // The two fields answer different questions: an entry was present, but it held no plug-in that
    // could be read.
    EXPECT_TRUE (state.hostedEntry);
    EXPECT_FALSE (state.hosted.has_value());
}

TEST (StateReader, RootAttributesAreTakenOut)
{
    const auto state = readXml ("<PARAMS moodSetsMode=\"0\" uiScale=\"1\" resultInstr=\"1\" resultGuitar=\"1\" "
                                "scoreView=\"1\" guitarShapes=\"C=1\" explore=\"1,1,1,1\" language=\"3\" "
                                "soundList=\"2\" userStyle=\"{}\" userMelRhythm=\"{}\" custom=\"kept\"/>");
    ASSERT_NE (state.parameters, nullptr);
    // Attributes the reader knows are taken off the root whether or not they end up in a field. An
    // unknown one such as "custom" stays and can be written back.
    EXPECT_EQ (state.parameters->getNumAttributes(), 1);
    EXPECT_EQ (state.parameters->getStringAttribute ("custom"), "kept");
    EXPECT_EQ (state.moodSetsMode, false);
    EXPECT_EQ (state.userStyle, juce::String ("{}"));
    EXPECT_EQ (state.userRhythm, juce::String ("{}"));
}

TEST (StateReader, AForeignRootKeepsTheParametersButStillReadsTheRest)
{
    const auto state = readXml ("<OTHER uiScale=\"1.0\"><PARAM id=\"key\" value=\"3\"/>"
                                "<PROGRESSION><SLOT/></PROGRESSION></OTHER>");
    // The parameter tree is taken only from a root named PARAMS. Settings and the chain are read
    // whatever the root is called.
    EXPECT_EQ (state.parameters, nullptr);
    EXPECT_EQ (state.uiScale, 1.0f);
    EXPECT_EQ (state.progression->count, 1);
}

TEST (StateReader, SectionsSkipBadEntriesAndEmptyTheActiveOne)
{
    // The inner state deliberately carries a window setting, nested sections and a hosted entry,
    // so that there is something to cut away when it is stored.
    const auto inner = savedstate::encodeXml (*juce::parseXML ("<PARAMS uiScale=\"1.2\"><PARAM id=\"key\" value=\"4\"/>"
                                                               "<VARIANTS active=\"0\"/><HOSTED/></PARAMS>"));
    const auto data = savedstate::toBase64 (inner);

    // There are three sections, so active 7 is clamped to 2. Index 3 is out of range and the last
    // entry has no index, and neither may end up in section 2.
    const auto state = readXml ("<PARAMS><VARIANTS active=\"7\">"
                                "<V i=\"0\" data=\"" + data + "\"/>"
                                "<V i=\"1\" data=\"" + data + "\"/>"
                                "<V i=\"3\" data=\"" + data + "\"/>"
                                "<V data=\"" + data + "\"/>"
                                "</VARIANTS></PARAMS>");

    ASSERT_TRUE (state.sections.has_value());
    EXPECT_EQ (state.sections->active, 2);
    EXPECT_TRUE (state.sections->states[2].isEmpty());

    // Stored entries are cut to the section form: no nested sections, hosted plug-in or window settings.
    const auto stored = savedstate::decodeXml (state.sections->states[1].getData(), state.sections->states[1].getSize());
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getChildByName ("VARIANTS"), nullptr);
    EXPECT_EQ (stored->getChildByName ("HOSTED"), nullptr);
    EXPECT_FALSE (stored->hasAttribute ("uiScale"));
    EXPECT_NE (stored->getChildByName ("PARAM"), nullptr);
    // Both sections came from the same data, so their reduced forms have to match byte for byte.
    EXPECT_EQ (state.sections->states[0], state.sections->states[1]);
}

TEST (StateReader, BlocksThatDoNotDecodeGiveNothing)
{
    const auto good = blockOf ("<PARAMS><PARAM id=\"key\" value=\"3\"/><PROGRESSION><SLOT/></PROGRESSION></PARAMS>");
    // Shows that the undamaged block is readable, so each refusal below comes from the damage done
    // to its copy.
    ASSERT_TRUE (read (good).has_value());

    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    auto zeroLength = good;
    // Bytes 4 to 7 hold the text length, which becomes 0 while the text itself stays in place.
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);

    // The header alone, without a single byte of text.
    juce::MemoryBlock eightBytes (good.getData(), 8);
    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);

    juce::MemoryBlock badUtf8 = good;
    // Byte 20 lies inside the text, which starts at byte 8. The value 0xff cannot occur anywhere
    // in UTF-8.
    static_cast<unsigned char*> (badUtf8.getData())[20] = 0xff;

    juce::String deep ("<PARAMS>");
    for (int i = 0; i < 100000; ++i)
        deep << "<a>";
    // Built raw because blockOf would have to parse the 100,000 nested, unclosed elements before
    // the reader ever saw them.
    auto tooDeep = rawBlockOf (deep);

    for (const auto* block : { &wrongMagic, &zeroLength, &eightBytes, &truncated, &badUtf8, &tooDeep })
        EXPECT_FALSE (read (*block).has_value());

    // The size claims 100 bytes, so the pointer has to be checked before anything is read through
    // it.
    EXPECT_FALSE (savedstate::readState (nullptr, 100, {}).has_value());
}

TEST (StateReader, TheTextEndsAtTheShorterOfItsLengthAndTheBlock)
{
    auto block = blockOf ("<PARAMS scoreView=\"1\"/>");
    // Taken from the untouched block, before its copy gets a false length.
    const auto declared = juce::ByteOrder::littleEndianInt (static_cast<char*> (block.getData()) + 4);

    auto longer = block;
    // Claims almost 4 GB. The reader has to stop at the end of the block and still find the
    // complete text.
    const auto huge = juce::ByteOrder::swapIfBigEndian (0xfffffff0u);
    std::memcpy (static_cast<char*> (longer.getData()) + 4, &huge, 4);
    EXPECT_EQ (read (longer)->scoreMode, 1);

    // The 9 bytes beyond the text are the four of the magic, the four of the length and the
    // closing zero.
    EXPECT_EQ (declared + 9, block.getSize());
}

TEST (StateBase64, CountsThatTheTextCannotCarryAreRefused)
{
    const juce::MemoryBlock original ("abcdef", 6);
    const auto text = savedstate::toBase64 (original);
    EXPECT_EQ (savedstate::fromBase64 (text), original);

    // The encoded text is a byte count, a dot and the data. Keeping the dot here lets the loop put
    // other counts in front of the same data.
    const auto payload = text.fromFirstOccurrenceOf (".", true, false);
    // The data stands for 6 bytes, so these counts are negative, too large for an int, far beyond
    // what the text can hold, absent or not a number. Trusting 2000000000 would mean reserving
    // about 2 GB for a few characters.
    for (const auto* count : { "-1", "4294967295", "999999999999999999999", "2000000000", "", "x1" })
    {
        SCOPED_TRACE (count);
        EXPECT_TRUE (savedstate::fromBase64 (juce::String (count) + payload).isEmpty());
    }

    EXPECT_TRUE (savedstate::fromBase64 ("no dot").isEmpty());
}

TEST (StateReader, TextBetweenElementsIsDroppedSoTheStateCanBeWrittenAgain)
{
    // The framework's single-line writer crashed on a text node followed by an element.
    const auto inner = rawBlockOf ("<PARAMS>x<PARAM id=\"key\" value=\"1\"/><PROGRESSION>y<SLOT/>z</PROGRESSION></PARAMS>");
    // Loose text stands both in the outer state and in the encoded section, since the two are
    // parsed separately.
    const auto state = read (rawBlockOf ("<PARAMS>text<VARIANTS active=\"0\"><V i=\"1\" data=\"" + savedstate::toBase64 (inner)
                                         + "\"/></VARIANTS><PARAM id=\"key\" value=\"2\"/></PARAMS>"));

    ASSERT_TRUE (state.has_value());
    ASSERT_NE (state->parameters, nullptr);
    // Text counts as a child element in the framework's tree, so a count of 1 means that just the
    // PARAM is left.
    EXPECT_EQ (state->parameters->getNumChildElements(), 1);

    const auto stored = state->sections->states[1];
    const auto xml = savedstate::decodeXml (stored.getData(), stored.getSize());
    ASSERT_NE (xml, nullptr);
    // Of "y", the slot and "z" only the slot is left, so text is removed below the first level
    // too.
    EXPECT_EQ (xml->getChildByName ("PROGRESSION")->getNumChildElements(), 1);
    // The reduction gets the raw block with its text still inside and has to write it out again.
    EXPECT_FALSE (savedstate::reducedState (inner, savedstate::Reduction::preset).isEmpty());
}

TEST (StateReader, TheHostedEntryReadsBackWhatTheWriterWrote)
{
    savedstate::StateContents contents;
    savedstate::HostedPlugin hosted;
    hosted.description.name = "Piano";
    hosted.description.pluginFormatName = "VST3";
    hosted.description.fileOrIdentifier = "/usr/lib/vst3/Piano.vst3";
    // The bytes include a zero and 0xff, so the data survives only if it is stored by length and
    // not as text. The size is given for the same reason.
    hosted.state = juce::MemoryBlock ("\x01\x02\x03\x00\xff", 5);
    contents.hosted = hosted;

    // A null parameter tree is allowed, and the writer still produces a complete block with the
    // hosted entry.
    const auto block = savedstate::writeState (nullptr, contents);
    const auto xml = savedstate::decodeXml (block.getData(), block.getSize());
    ASSERT_NE (xml, nullptr);
    const auto* element = xml->getChildByName ("HOSTED");
    ASSERT_NE (element, nullptr);
    EXPECT_NE (element->getChildByName ("PLUGIN"), nullptr);
    // The writer puts the hosted entry first, ahead of any other child.
    EXPECT_EQ (xml->getChildElement (0), element);

    const auto state = read (block);
    ASSERT_TRUE (state.has_value());
    EXPECT_TRUE (state->hostedEntry);
    ASSERT_TRUE (state->hosted.has_value());
    EXPECT_EQ (state->hosted->description.name, "Piano");
    EXPECT_EQ (state->hosted->description.fileOrIdentifier, "/usr/lib/vst3/Piano.vst3");
    EXPECT_EQ (state->hosted->state, hosted.state);

    // The section form never carries it.
    const auto section = savedstate::reducedState (block, savedstate::Reduction::section);
    EXPECT_FALSE (read (section)->hostedEntry);
}

TEST (StateReader, ARepeatedAttributeCountsOnceWithItsFirstValue)
{
    // Left in, the second "userStyle" would be written back and switch a removed user style on again, and the
    // parameter tree would take the last "value".
    const auto state = read (rawBlockOf ("<PARAMS userStyle=\"{}\" userStyle=\"{&quot;stale&quot;: 1}\">"
                                         "<PARAM id=\"key\" value=\"1\" value=\"nan\"/></PARAMS>"));
    ASSERT_TRUE (state.has_value());
    EXPECT_EQ (state->userStyle, juce::String ("{}"));
    EXPECT_FALSE (state->parameters->hasAttribute ("userStyle"));

    const auto* key = state->parameters->getChildByName ("PARAM");
    // The two are "id" and a single "value". The first value, 1, was kept, whereas "nan" would
    // have been removed.
    ASSERT_EQ (key->getNumAttributes(), 2);
    EXPECT_EQ (key->getStringAttribute ("value"), "1");
}

TEST (StateReader, AProcessingInstructionAfterTheDeclarationIsRefused)
{
    // Followed by text, it sent the framework's parser into an endless loop.
    EXPECT_FALSE (read (rawBlockOf ("<PARAMS><PARAM a<?xml version=\"1.0\"?>text</PARAMS>")).has_value());
    // Any processing instruction inside the document is refused, not just a misplaced XML
    // declaration.
    EXPECT_FALSE (read (rawBlockOf ("<PARAMS><?pi x?>text</PARAMS>")).has_value());
    EXPECT_FALSE (read (rawBlockOf ("<PARAMS><P a=\"1\" b=#0\" c<?xml?>d=\"2\"/>text</PARAMS>")).has_value());
    // The declaration at the very start, comments and loose text remain allowed.
    EXPECT_TRUE (read (rawBlockOf ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><PARAMS><!-- note -->text</PARAMS>")).has_value());
}

TEST (StateReader, BlocksTheFuzzerFoundAreRefusedAtOnce)
{
    // Takes each *.state file directly in the data folder's "state" subfolder, so a new sample
    // needs no change here.
    for (const auto& file : juce::File (QUORVELLE_TEST_DATA).getChildFile ("state").findChildFiles (juce::File::findFiles, false, "*.state"))
    {
        SCOPED_TRACE (file.getFileName());
        juce::MemoryBlock block;
        ASSERT_TRUE (file.loadFileAsData (block));
        EXPECT_FALSE (read (block).has_value());
    }
}

TEST (StateReader, KeptNotesStopAtWhatThirtyTwoBarsHoldAndKeepTheirOrder)
{
    savedstate::StateContents contents;
    contents.kept.bars = 1;

    // More notes than the cap allows. Starts are multiples of 0.125, which a double holds exactly,
    // and start and pitch both follow from i, so a note that is lost or moved shows up.
    for (int i = 0; i < 80000; ++i)
        contents.kept.notes.push_back ({ i * 0.125, 0.125, 60 + i % 12, 90 });

    const auto block = savedstate::writeState (std::make_unique<juce::XmlElement> ("PARAMS"), contents);
    const auto state = read (block);
    ASSERT_TRUE (state.has_value());
    ASSERT_EQ (state->kept.notes.size(), savedstate::KeptMelody::maximumNotes);

    // 997 leaves a remainder of 1 when divided by 12, so successive samples step through all
    // twelve pitches instead of hitting the same one.
    for (size_t i = 0; i < state->kept.notes.size(); i += 997)
    {
        EXPECT_DOUBLE_EQ (state->kept.notes[i].start, (double) i * 0.125);
        EXPECT_EQ (state->kept.notes[i].pitch, 60 + (int) (i % 12));
    }

    // A stored block holding more notes than the writer ever writes is read only up to the cap.
    juce::MemoryOutputStream text;
    text << "<PARAMS><MELODYKEEP bars=\"1\">";
    for (int i = 0; i < 40000; ++i)
        text << "<NOTE start=\"" << i << "\" length=\"1\" pitch=\"60\" velocity=\"90\"/>";
    text << "</MELODYKEEP></PARAMS>";
    // This block bypasses the program's writer, so it tests the reader's own cap.
    EXPECT_EQ (readXml (text.toString()).kept.notes.size(), savedstate::KeptMelody::maximumNotes);
}

TEST (StateReader, ASlotsBassIsAPitchClassOrNone)
{
    // 2147483647 leaves a remainder of 7 when divided by 12. A negative bass means none and
    // becomes -1, unlike a root, where -1 wraps to 11.
    EXPECT_EQ (slotOf ("bassSemi=\"2147483647\"").bassSemi, 7);
    EXPECT_EQ (slotOf ("bassSemi=\"14\"").bassSemi, 2);
    EXPECT_EQ (slotOf ("bassSemi=\"-5\"").bassSemi, -1);
    EXPECT_EQ (slotOf ("").bassSemi, -1);
}
