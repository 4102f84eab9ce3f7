/*
 * Turns a saved block into a ReadState. The block is decoded to an XML tree, and each step then
 * takes its own attributes or children out of that tree, so that what remains at the end can be
 * trimmed to the "PARAM" children and handed over as the parameter tree. Order matters: soundList
 * is taken before the sound rows are migrated, and the hosted entry before keepOnlyParameters,
 * which would delete it. The helpers share only the tree and the result, so a block that does not
 * decode leaves nothing to undo.
 */
#include "StateReader.h"

#include "StateBlock.h"
#include "StateValues.h"
#include "StateWriter.h"

#include <cmath>

namespace savedstate
{
    namespace
    {
        // A state whose soundList attribute is lower than this, or missing, has its sound rows
        // renumbered. The writer stores its own soundListVersion, and the two must change
        // together: if only this one were raised, freshly written states would be migrated on each
        // load.
        constexpr int currentSoundList = 2;

        /** Reads an attribute through reader, takes it out of the root and returns it; nothing when absent. */
        template <typename Reader>
        auto takeAttribute (juce::XmlElement& root, const char* name, Reader reader)
            -> std::optional<decltype (reader (root, name))>
        {
            if (! root.hasAttribute (name))
                return std::nullopt;

            // Read before the removal, since reader looks the attribute up in the root again.
            auto value = reader (root, name);
            root.removeAttribute (name);
            return value;
        }

        std::optional<int> takeInt (juce::XmlElement& root, const char* name)
        {
            // Presence is already checked by takeAttribute, so the fallback 0 is not reached; an
            // attribute without digits still gives 0 rather than nothing.
            return takeAttribute (root, name, [] (const juce::XmlElement& e, const char* n) { return readInt (e, n, 0); });
        }

        std::optional<juce::String> takeText (juce::XmlElement& root, const char* name)
        {
            // The lambda returns a String by value. getStringAttribute hands out a reference into
            // the element, which would dangle once takeAttribute removes the attribute.
            return takeAttribute (root, name, [] (const juce::XmlElement& e, const char* n) { return e.getStringAttribute (n); });
        }

        // Reverses the writer's guitarShapesText: "C=2;Am=1" gives two entries. Each piece is
        // split at its first "=", a piece without one is skipped, and of a repeated name the last
        // number wins.
        std::map<juce::String, int> parseGuitarShapes (const juce::String& text)
        {
            std::map<juce::String, int> shapes;

            for (const auto& piece : juce::StringArray::fromTokens (text, ";", {}))
            {
                const auto equals = piece.indexOfChar ('=');

                if (piece.isEmpty() || equals < 0)
                    continue;

                shapes[piece.substring (0, equals)] = parseInteger (piece.substring (equals + 1));
            }

            return shapes;
        }

        ExploreSettings parseExplore (const juce::String& text)
        {
            juce::StringArray pieces;
            pieces.addTokens (text, ",", {});

            // A missing piece parses as 0, so short text still fills all the settings: "12,1"
            // gives genre 9 after clamping, mood 1, shift 0 and dynamic on. An absent mood becomes
            // 0 here, not the struct's default 1.
            auto piece = [&pieces] (int i) { return parseInteger (i < pieces.size() ? pieces[i] : juce::String()); };

            ExploreSettings explore;
            explore.genre = juce::jlimit (0, exploreGenreCount - 1, piece (0));
            explore.mood = juce::jlimit (0, 2, piece (1));
            explore.shift = juce::jlimit (-11, 11, piece (2));
            // Tested by piece count, because a missing fourth number means on while piece (3)
            // would give 0 and turn it off.
            explore.dynamic = pieces.size() >= 4 ? piece (3) != 0 : true;
            return explore;
        }

        void readRootAttributes (juce::XmlElement& root, ReadState& out)
        {
            if (const auto mood = takeInt (root, "moodSetsMode"))
                out.moodSetsMode = *mood != 0;

            if (root.hasAttribute ("uiScale"))
            {
                // A finite scale out of range is clamped ("2" gives 1.3), but one that is not
                // finite leaves uiScale unset, so the processor keeps its own. The attribute is
                // removed in both cases.
                const auto scale = root.getStringAttribute ("uiScale").getDoubleValue();
                if (std::isfinite (scale))
                    out.uiScale = (float) juce::jlimit (0.5, 1.3, scale);

                root.removeAttribute ("uiScale");
            }

            // Both are taken before the choice, so neither stays on the root. resultInstr wins
            // when present; resultGuitar alone can only say guitar or not, so 0 leaves the
            // instrument unset instead of choosing piano.
            const auto instrument = takeInt (root, "resultInstr");
            const auto guitar = takeInt (root, "resultGuitar");

            if (instrument.has_value())
                out.resultInstrument = juce::jlimit (0, 3, *instrument);
            else if (guitar.has_value() && *guitar != 0)
                out.resultInstrument = 1;

            if (const auto score = takeInt (root, "scoreView"))
                out.scoreMode = juce::jlimit (0, 2, *score);

            out.guitarShapes = parseGuitarShapes (takeText (root, "guitarShapes").value_or (juce::String()));

            if (const auto explore = takeText (root, "explore"))
                out.explore = parseExplore (*explore);

            // The language is the interface's own and never follows a project.
            root.removeAttribute ("language");

            out.userStyle = takeText (root, "userStyle");
            out.userRhythm = takeText (root, "userMelRhythm");
        }

        // Reads one chain entry, with a fallback for each missing attribute. The ranges are
        // enforced here, so the values are already bounded when the slot enters the progression.
        theory::Slot readSlot (const juce::XmlElement& e)
        {
            theory::Slot slot;
            slot.degree = juce::jlimit (0, 6, readInt (e, "degree", 0));
            slot.type = juce::jlimit (0, 4, readInt (e, "type", 0));
            slot.inversion = juce::jlimit (0, 4, readInt (e, "inversion", 0));

            // The length in bars wins; beats is used only when bars is absent and counts quarters
            // of a bar, so 6 beats give 1.5. With neither, the slot lasts one bar. The clamp comes
            // after the choice, so 0 beats end up as 0.125.
            auto bars = 1.0;
            if (e.hasAttribute ("bars"))
                bars = readDouble (e, "bars", 1.0);
            else if (e.hasAttribute ("beats"))
                bars = readInt (e, "beats", 4) * 0.25;

            slot.bars = juce::jlimit (0.125, 8.0, bars);
            slot.chromatic = readInt (e, "chromatic", 0) != 0;
            slot.rootSemi = wrapPitchClass (readInt (e, "rootSemi", 0));
            slot.quality = juce::jlimit (0, 26, readInt (e, "quality", 0));
            // A bass is a pitch class above the key (or none): wrapped like the root, so that no stored number
            // can overflow the key arithmetic that follows.
            const auto bassSemi = readInt (e, "bassSemi", -1);
            // The sign is tested before wrapping, because -1 means no bass and would otherwise
            // wrap to pitch class 11.
            slot.bassSemi = bassSemi < 0 ? -1 : wrapPitchClass (bassSemi);
            slot.rest = readInt (e, "rest", 0) != 0;

            const auto keyTo = readInt (e, "keyTo", -1);
            // Without a key change both key fields stay as a fresh Slot has them; the writer
            // leaves out both attributes in the same case.
            if (keyTo >= 0)
            {
                slot.keyTo = wrapPitchClass (keyTo);
                slot.keyMode = juce::jlimit (0, 8, readInt (e, "keyMode", 0));
            }

            return slot;
        }

        std::optional<theory::Progression> takeProgression (juce::XmlElement& root)
        {
            auto* element = root.getChildByName ("PROGRESSION");
            // A missing element gives nothing, so the processor keeps its chain, while an element
            // without children still gives a progression that replaces it.
            if (element == nullptr)
                return std::nullopt;

            theory::Progression chain;
            for (const auto* child : element->getChildIterator())
            {
                const auto slot = readSlot (*child);
                // Checked before the write so that the index stays inside slots; children beyond
                // the capacity are read but dropped. The tag name is not tested, so each child
                // counts as a slot.
                if (chain.count < theory::Progression::capacity)
                    chain.slots[(size_t) chain.count++] = slot;
            }

            root.removeChildElement (element, true);
            return chain;
        }

        std::optional<Sections> takeSections (juce::XmlElement& root)
        {
            auto* element = root.getChildByName ("VARIANTS");
            if (element == nullptr)
                return std::nullopt;

            Sections sections;
            sections.active = juce::jlimit (0, 2, readInt (*element, "active", 0));

            for (const auto* child : element->getChildIterator())
            {
                // Skipped explicitly, since the fallback 0 below would otherwise put an unnumbered
                // entry into the first section.
                if (! child->hasAttribute ("i"))
                    continue;

                const auto i = readInt (*child, "i", 0);
                if (i < 0 || i > 2)
                    continue;

                // A stored section is loaded into the live state later: take out anything a crafted entry
                // could carry beyond a section (nested sections, a hosted plug-in, the window's settings).
                const auto data = fromBase64 (child->getStringAttribute ("data"));
                sections.states[(size_t) i] = reducedState (data, Reduction::section);
            }

            // The writer leaves out the active section's entry. A block that carries one anyway
            // has it cleared here, so Sections follows the same rule on both sides.
            sections.states[(size_t) sections.active].reset();
            root.removeChildElement (element, true);
            return sections;
        }

        // Returns a plain KeptMelody, not an optional: without the element it is empty, which
        // clears the kept bars instead of leaving the processor's. A missing key or mode falls
        // back to the live parameters, and those pass through the same wrap and clamp.
        KeptMelody takeKeptMelody (juce::XmlElement& root, const ReadDefaults& defaults)
        {
            KeptMelody kept;
            auto* element = root.getChildByName ("MELODYKEEP");
            if (element == nullptr)
                return kept;

            // The mask is stored as a signed int, so bar 31 makes it negative: -2147483648 reads
            // back as bit 31 alone through this cast.
            kept.bars = (juce::uint32) readInt (*element, "bars", 0);
            kept.key = wrapPitchClass (readInt (*element, "key", defaults.key));
            kept.mode = juce::jlimit (0, 8, readInt (*element, "mode", defaults.mode));

            for (const auto* child : element->getChildIterator())
            {
                // Notes beyond the limit are ignored; they leave the tree with the element below.
                if (kept.notes.size() >= KeptMelody::maximumNotes)
                    break;

                melody::Note note;
                note.start = readDouble (*child, "start", 0.0);
                note.length = readDouble (*child, "length", 0.0);
                note.pitch = juce::jlimit (0, 127, readInt (*child, "pitch", 0));
                // The floor is 1 because MIDI treats a note-on with velocity 0 as a note-off.
                note.velocity = juce::jlimit (1, 127, readInt (*child, "velocity", 90));
                kept.notes.push_back (note);
            }

            root.removeChildElement (element, true);
            return kept;
        }

        juce::XmlElement* childWithId (juce::XmlElement& root, const juce::String& id)
        {
            for (auto* child : root.getChildIterator())
                if (child->getStringAttribute ("id") == id)
                    return child;

            return nullptr;
        }

        /** Older states count the sound rows of the instrument list before row 47 went away. */
        void migrateSoundIndices (juce::XmlElement& root, bool olderList)
        {
            for (auto* child : root.getChildWithTagNameIterator ("PARAM"))
            {
                const auto id = child->getStringAttribute ("id");
                // bassSound stores its row plus one. The offset is taken off before the mapping
                // and added back on writing: in an older state 50 is row 49, becomes row 47 and is
                // stored as 48.
                const auto offset = id == "bassSound" ? 1.0 : 0.0;

                if (offset == 0.0 && id != "chordSound" && id != "melodySound")
                    continue;

                if (! child->hasAttribute ("value"))
                    continue;

                const auto value = child->getStringAttribute ("value").getDoubleValue();
                if (! std::isfinite (value))
                    continue;

                // Limited before rounding, so the cast to int below cannot overflow. This applies
                // to current states too: 12.4 is rewritten as 12. Negative rows, such as a
                // bassSound of 0, are left alone.
                auto row = std::nearbyint (juce::jlimit (-1.0e6, 1.0e6, value)) - offset;
                if (row < 0.0)
                    continue;

                // Row 49 moves to 47 and rows from 50 up move down by one, so 50 becomes 49; rows
                // up to 48 keep their number.
                if (olderList)
                    row = row == 49.0 ? 47.0 : (row >= 50.0 ? row - 1.0 : row);

                // Rewritten only when the number changes, so a state reloads to the very bytes it was.
                if (row + offset != value)
                    child->setAttribute ("value", (int) (row + offset));
            }
        }

        /** Older states had one humanize amount for timing and velocity. */
        void addVelocitySpread (juce::XmlElement& root)
        {
            // An existing humanizeVel is left as it is, so only states without one get a copy of
            // the humanize amount.
            if (childWithId (root, "humanizeVel") != nullptr)
                return;

            if (auto* humanize = childWithId (root, "humanize"))
            {
                auto* spread = root.createNewChildElement ("PARAM");
                spread->setAttribute ("id", "humanizeVel");
                spread->setAttribute ("value", readDouble (*humanize, "value", 0.0));
            }
        }

        // Detaches each "HOSTED" child and hands the first to the caller. The loop ends because
        // each match leaves the root before the next search.
        std::unique_ptr<juce::XmlElement> takeFirstHosted (juce::XmlElement& root)
        {
            std::unique_ptr<juce::XmlElement> first;

            while (auto* hosted = root.getChildByName ("HOSTED"))
            {
                // Passing false detaches without deleting, so this loop now owns the element and
                // must either keep it or delete it.
                root.removeChildElement (hosted, false);

                if (first == nullptr)
                    first.reset (hosted);
                else
                    delete hosted;
            }

            return first;
        }

        // Gives nothing when the description is missing or does not load; hostedEntry is still
        // set, so the caller can tell this from a state without a plug-in. State text that does
        // not decode gives an empty block, but the plug-in is still returned.
        std::optional<HostedPlugin> readHosted (const juce::XmlElement& element)
        {
            const auto* plugin = element.getChildByName ("PLUGIN");

            HostedPlugin hosted;
            if (plugin == nullptr || ! hosted.description.loadFromXml (*plugin))
                return std::nullopt;

            hosted.state = fromBase64 (element.getStringAttribute ("state"));
            return hosted;
        }

        /** What reaches the parameter tree: its "PARAM" children only. Anything else would be written back
            before the writer's own children and win over them on the next load. A value that is not a finite
            number is dropped, so its parameter takes its default. */
        void keepOnlyParameters (juce::XmlElement& root)
        {
            for (auto* child = root.getFirstChildElement(); child != nullptr;)
            {
                // Fetched first, because removing the child deletes it along with its link to the
                // next one.
                auto* next = child->getNextElement();

                if (! child->hasTagName ("PARAM"))
                    root.removeChildElement (child, true);
                else if (child->hasAttribute ("value")
                         && ! std::isfinite (child->getStringAttribute ("value").getDoubleValue()))
                    child->removeAttribute ("value");

                child = next;
            }
        }
    }

    std::optional<ReadState> readState (const void* data, size_t size, const ReadDefaults& defaults)
    {
        auto root = decodeXml (data, size);
        if (root == nullptr)
            return std::nullopt;

        ReadState out;
        readRootAttributes (*root, out);
        out.progression = takeProgression (*root);
        out.sections = takeSections (*root);
        out.kept = takeKeptMelody (*root, defaults);

        // A state without soundList counts as list 0 and is therefore migrated.
        const auto soundList = takeInt (*root, "soundList").value_or (0);
        migrateSoundIndices (*root, soundList < currentSoundList);
        addVelocitySpread (*root);

        if (const auto hosted = takeFirstHosted (*root))
        {
            out.hostedEntry = true;
            out.hosted = readHosted (*hosted);
        }

        keepOnlyParameters (*root);

        // With another root tag only the parameters are withheld; the other values read so far are
        // still returned.
        if (root->hasTagName ("PARAMS"))
            out.parameters = std::move (root);

        return out;
    }
}
