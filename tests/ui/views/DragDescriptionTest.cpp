/*
 * Checks the text form in which dragged chords, slots and selections travel. The reader is fed
 * hand-written payloads that are out of range, short or foreign, and then the writer's own output.
 * Round trips compare slots by their toText form.
 */
#include <ui/views/views.h>

#include <gtest/gtest.h>

namespace
{
    TEST (DragDescription, ReadsChordPayloadsFieldByField)
    {
        theory::Slot slot;
        // The fields are chromatic, degree, type, root, quality, bass, rest, new key and new mode.
        // Degree 9, type 7 and quality 40 are clamped to 6, 4 and 26; root 14 wraps to 2; bass -3
        // and key -2 both become -1, meaning none.
        ASSERT_TRUE (dragdesc::readChordPayload ("1,9,7,14,40,-3,1,-2,5", slot));
        EXPECT_TRUE (slot.chromatic);
        EXPECT_EQ (slot.degree, 6);
        EXPECT_EQ (slot.type, 4);
        EXPECT_EQ (slot.rootSemi, 2);
        EXPECT_EQ (slot.quality, 26);
        EXPECT_EQ (slot.bassSemi, -1);
        EXPECT_TRUE (slot.rest);
        EXPECT_EQ (slot.keyTo, -1);

        // Six fields are enough. The slot still holds rest = true from the call above, so a
        // missing rest field must reset it.
        ASSERT_TRUE (dragdesc::readChordPayload ("0,2,0,0,0,5", slot));
        EXPECT_FALSE (slot.chromatic);
        EXPECT_EQ (slot.degree, 2);
        EXPECT_EQ (slot.bassSemi, 5);
        EXPECT_FALSE (slot.rest);

        // Root and key wrap in both directions, -1 to 11 and 14 to 2, but the mode is clamped, 12
        // to 8.
        ASSERT_TRUE (dragdesc::readChordPayload ("0,1,0,-1,0,-1,0,14,12", slot));
        EXPECT_EQ (slot.rootSemi, 11);
        EXPECT_EQ (slot.keyTo, 2);
        EXPECT_EQ (slot.keyMode, 8);
    }

    TEST (DragDescription, RefusesShortChordPayloads)
    {
        for (const auto* text : { "chord:x", "chord:", "chord:0,1,2,3,4" })
        {
            SCOPED_TRACE (text);
            EXPECT_EQ (dragdesc::read (text).kind, dragdesc::Kind::none);
        }

        // A refused payload must leave the caller's slot as it was.
        theory::Slot slot;
        slot.degree = 4;
        EXPECT_FALSE (dragdesc::readChordPayload ("abc", slot));
        EXPECT_EQ (slot.degree, 4);
    }

    TEST (DragDescription, ReadsSlotAndSelectionForms)
    {
        // This mask is 2^32 - 1, beyond a signed 32-bit integer, so it has to be parsed in a wider
        // or unsigned type.
        const auto all = dragdesc::read ("slots:4294967295");
        EXPECT_EQ (all.kind, dragdesc::Kind::slots);
        EXPECT_EQ (all.mask, 0xffffffffu);

        const auto one = dragdesc::read (dragdesc::slotText (7));
        EXPECT_EQ (one.kind, dragdesc::Kind::slot);
        EXPECT_EQ (one.index, 7);

        EXPECT_EQ (dragdesc::read (dragdesc::slotsText (0x80000001u)).mask, 0x80000001u);
        EXPECT_TRUE (dragdesc::isDescription ("slots:1"));
        EXPECT_FALSE (dragdesc::isDescription ("file:/tmp/x.mid"));
    }

    TEST (DragDescription, WriterGivesSevenOrNineFieldsAndRoundTrips)
    {
        theory::Slot plain;
        // The prefix up to the colon is cut off so that only the comma-separated fields are
        // counted.
        EXPECT_EQ (juce::StringArray::fromTokens (dragdesc::chordText (plain).fromFirstOccurrenceOf (":", false, false), ",", {}).size(), 7);
        theory::Slot changing;
        changing.keyTo = 3;
        changing.keyMode = 1;
        EXPECT_EQ (juce::StringArray::fromTokens (dragdesc::chordText (changing).fromFirstOccurrenceOf (":", false, false), ",", {}).size(), 9);

        // Quality takes 0, 13 and 26, bass -1, 3, 7 and 11, and key -1, 5 and 11: both ends of
        // each range, without running every combination.
        for (int chromatic = 0; chromatic < 2; ++chromatic)
            for (int degree = 0; degree < 7; ++degree)
                for (int type = 0; type < 5; ++type)
                    for (int root = 0; root < 12; ++root)
                        for (int quality = 0; quality < 27; quality += 13)
                            for (int bass = -1; bass < 12; bass += 4)
                                for (int key = -1; key < 12; key += 6)
                                {
                                    theory::Slot slot;
                                    slot.chromatic = chromatic != 0;
                                    slot.degree = degree;
                                    slot.type = type;
                                    slot.rootSemi = root;
                                    slot.quality = quality;
                                    slot.bassSemi = bass;
                                    slot.rest = (degree + root) % 2 == 0;
                                    slot.keyTo = key;
                                    // The seven-field form has no place for a mode, so a slot
                                    // without a key change keeps mode 0.
                                    slot.keyMode = key < 0 ? 0 : (root % 9);
                                    const auto read = dragdesc::read (dragdesc::chordText (slot));
                                    ASSERT_EQ (read.kind, dragdesc::Kind::chord);
                                    ASSERT_EQ (read.slot.toText(), slot.toText());
                                }
        // quality and key mode over their whole range
        for (int q = 0; q < 27; ++q)
        {
            theory::Slot slot;
            slot.quality = q;
            slot.keyTo = q % 12;
            slot.keyMode = q % 9;
            EXPECT_EQ (dragdesc::read (dragdesc::chordText (slot)).slot.toText(), slot.toText());
        }
    }
}
