/*
 * Writes and parses the prefixed texts that drags carry. The writers put a prefix before the
 * value, and read() picks the parser by that prefix, leaving kind at none for unknown text or a
 * refused chord. Chord fields are forced into range while they are parsed.
 */
#include "DragDescription.h"

namespace dragdesc
{
    namespace
    {
        int wrap12 (int value) noexcept
        {
            // C++ keeps the sign in a remainder, so -1 needs the added 12 to become 11.
            return ((value % 12) + 12) % 12;
        }

        juce::String payloadOf (const juce::String& text)
        {
            return text.fromFirstOccurrenceOf (":", false, false);
        }
    }

    juce::String chordText (const theory::Slot& slot)
    {
        return "chord:" + slot.toText();
    }

    juce::String slotText (int index)
    {
        return "slot:" + juce::String (index);
    }

    juce::String slotsText (juce::uint32 mask)
    {
        return "slots:" + juce::String ((juce::uint64) mask);
    }

    bool isDescription (const juce::String& text)
    {
        return text.startsWith ("chord:") || text.startsWith ("slot:") || text.startsWith ("slots:");
    }

    bool readChordPayload (const juce::String& payload, theory::Slot& slot)
    {
        const auto fields = juce::StringArray::fromTokens (payload, ",", {});
        if (fields.size() < 6)
            return false;

        const auto field = [&fields] (int i) { return fields[i].getIntValue(); };

        // Parsing fills a local slot, so the caller's slot changes only on success.
        theory::Slot read;
        read.chromatic = field (0) != 0;
        read.degree = juce::jlimit (0, 6, field (1));
        read.type = juce::jlimit (0, 4, field (2));
        read.rootSemi = wrap12 (field (3));
        read.quality = juce::jlimit (0, 26, field (4));
        // Any negative bass becomes -1, kept apart from the wrapping that would turn it into 11.
        read.bassSemi = field (5) < 0 ? -1 : wrap12 (field (5));
        read.rest = fields.size() > 6 && field (6) != 0;

        // A key change needs both tonic and mode; with either field absent or a negative tonic,
        // the slot keeps its default key fields.
        if (fields.size() >= 9 && field (7) >= 0)
        {
            read.keyTo = wrap12 (field (7));
            read.keyMode = juce::jlimit (0, 8, field (8));
        }

        slot = read;
        return true;
    }

    Description read (const juce::String& text)
    {
        Description description;

        if (text.startsWith ("chord:"))
        {
            if (readChordPayload (payloadOf (text), description.slot))
                description.kind = Kind::chord;
        }
        else if (text.startsWith ("slots:"))
        {
            description.kind = Kind::slots;
            // Parsed as 64 bits because a mask with bit 31 set, such as 2147483648, does not fit a
            // signed int.
            description.mask = (juce::uint32) (payloadOf (text).getLargeIntValue() & 0xffffffff);
        }
        else if (text.startsWith ("slot:"))
        {
            description.kind = Kind::slot;
            description.index = payloadOf (text).getIntValue();
        }

        return description;
    }
}
