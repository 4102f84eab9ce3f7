/*
 * Builds the saved block and also makes reduced copies of one. writeState puts the settings on the
 * parameter tree's root as attributes, appends the other contents as children and encodes the
 * result. reducedState decodes a finished block, strips what the wanted form must not carry and
 * encodes it again; the reader runs stored sections through it. Attribute names, child tags and
 * the cases where an item is left out have to match what readState expects.
 */
#include "StateWriter.h"

#include "StateBlock.h"

namespace savedstate
{
    namespace
    {
        /** The instrument list the sound indices refer to. */
        constexpr int soundListVersion = 2;

        // Shapes of 0 or below are left out. The map is sorted by name, so equal settings give
        // equal text. When nothing remains, the caller omits the attribute and the reader returns
        // an empty map.
        juce::String guitarShapesText (const std::map<juce::String, int>& shapes)
        {
            juce::StringArray entries;

            for (const auto& [name, shape] : shapes)
                if (shape > 0)
                    entries.add (name + "=" + juce::String (shape));

            return entries.joinIntoString (";");
        }

        // The order is fixed by parseExplore, which reads by position; the default settings give
        // "0,1,0,1".
        juce::String exploreText (const ExploreSettings& explore)
        {
            return juce::String (explore.genre) + "," + juce::String (explore.mood) + ","
                   + juce::String (explore.shift) + "," + juce::String (explore.dynamic ? 1 : 0);
        }

        void addRootAttributes (juce::XmlElement& root, const StateContents& contents)
        {
            const auto& window = contents.window;

            root.setAttribute ("moodSetsMode", window.moodSetsMode ? 1 : 0);
            root.setAttribute ("uiScale", (double) window.uiScale);
            // Repeats only part of the next attribute: a ukulele (2) gives 0 here. The reader uses
            // it only when resultInstr is absent.
            root.setAttribute ("resultGuitar", window.resultInstrument == 1 ? 1 : 0);
            root.setAttribute ("resultInstr", window.resultInstrument);
            root.setAttribute ("scoreView", window.scoreMode);

            const auto shapes = guitarShapesText (contents.guitarShapes);
            if (shapes.isNotEmpty())
                root.setAttribute ("guitarShapes", shapes);

            root.setAttribute ("explore", exploreText (window.explore));
            root.setAttribute ("language", window.language);
            root.setAttribute ("soundList", soundListVersion);

            // Presence is itself the signal: the reader's result treats a missing attribute as the
            // user style being switched off. The rhythm below works the same way.
            if (contents.userStyle.has_value())
                root.setAttribute ("userStyle", *contents.userStyle);

            if (contents.userRhythm.has_value())
                root.setAttribute ("userMelRhythm", *contents.userRhythm);
        }

        void addHosted (juce::XmlElement& root, const HostedPlugin& hosted)
        {
            auto* element = root.createNewChildElement ("HOSTED");
            // addChildElement takes ownership of the element, hence the release.
            element->addChildElement (hosted.description.createXml().release());
            element->setAttribute ("state", toBase64 (hosted.state));
        }

        void addSections (juce::XmlElement& root, const Sections& sections)
        {
            const auto anyStored = std::any_of (sections.states.begin(), sections.states.end(),
                                                [] (const juce::MemoryBlock& b) { return ! b.isEmpty(); });
            // Without the element the reader reports no sections and the processor keeps its own;
            // the active index is then not saved. The test includes the active section, so if only
            // that one holds data, the element is written with its index and no entries.
            if (! anyStored)
                return;

            auto* element = root.createNewChildElement ("VARIANTS");
            element->setAttribute ("active", sections.active);

            for (int i = 0; i < (int) sections.states.size(); ++i)
            {
                const auto& stored = sections.states[(size_t) i];

                if (i == sections.active || stored.isEmpty())
                    continue;

                auto* entry = element->createNewChildElement ("V");
                entry->setAttribute ("i", i);
                entry->setAttribute ("data", toBase64 (stored));
            }
        }

        void addKeptMelody (juce::XmlElement& root, const KeptMelody& kept)
        {
            // The bar mask decides: with no bar kept, notes that are still in the list are not
            // written either.
            if (kept.bars == 0)
                return;

            auto* element = root.createNewChildElement ("MELODYKEEP");
            element->setAttribute ("bars", (int) kept.bars);
            element->setAttribute ("key", kept.key);
            element->setAttribute ("mode", kept.mode);

            // Appending walks the whole child list each time; prepending from the last note builds the same list
            // in linear time.
            const auto count = juce::jmin (kept.notes.size(), KeptMelody::maximumNotes);

            // The test comes before the decrement, so the unsigned index stops at 0 without
            // wrapping: a count of 3 visits 2, 1, 0, and a count of 0 visits nothing. With too
            // many notes the first ones are kept, as in the reader.
            for (auto i = count; i-- > 0;)
            {
                const auto& note = kept.notes[i];
                auto* child = new juce::XmlElement ("NOTE");
                element->prependChildElement (child);
                child->setAttribute ("start", note.start);
                child->setAttribute ("length", note.length);
                child->setAttribute ("pitch", note.pitch);
                child->setAttribute ("velocity", note.velocity);
            }
        }

        void addProgression (juce::XmlElement& root, const theory::Progression& chain)
        {
            // Created even for an empty chain, so that loading the state replaces the processor's
            // chain; without the element the old one would stay.
            auto* element = root.createNewChildElement ("PROGRESSION");
            // Bounds the index into slots whatever count holds.
            const auto count = juce::jlimit (0, theory::Progression::capacity, chain.count);

            for (int i = 0; i < count; ++i)
            {
                const auto& slot = chain.slots[(size_t) i];
                auto* child = element->createNewChildElement ("SLOT");
                child->setAttribute ("degree", slot.degree);
                child->setAttribute ("type", slot.type);
                child->setAttribute ("inversion", slot.inversion);
                child->setAttribute ("bars", slot.bars);
                child->setAttribute ("chromatic", slot.chromatic ? 1 : 0);
                child->setAttribute ("rootSemi", slot.rootSemi);
                child->setAttribute ("quality", slot.quality);
                child->setAttribute ("bassSemi", slot.bassSemi);
                child->setAttribute ("rest", slot.rest ? 1 : 0);

                if (slot.keyTo >= 0)
                {
                    child->setAttribute ("keyTo", slot.keyTo);
                    child->setAttribute ("keyMode", slot.keyMode);
                }
            }
        }

        /** Root attributes that belong to the window rather than to the music. */
        constexpr const char* windowAttributes[] = { "uiScale", "language", "moodSetsMode",
                                                     "resultGuitar", "resultInstr", "scoreView" };

        void removeChildrenNamed (juce::XmlElement& root, const juce::String& tag)
        {
            while (auto* child = root.getChildByName (tag))
                root.removeChildElement (child, true);
        }
    }

    // Takes ownership of the tree. Attributes overwrite any of the same name, but children are
    // appended, and the reader takes the first match, so the tree passed in must not already
    // contain a child such as "PROGRESSION".
    juce::MemoryBlock writeState (std::unique_ptr<juce::XmlElement> parameterTree, const StateContents& contents)
    {
        // The tag has to be "PARAMS", or the reader hands back no parameter tree.
        if (parameterTree == nullptr)
            parameterTree = std::make_unique<juce::XmlElement> ("PARAMS");

        addRootAttributes (*parameterTree, contents);

        if (contents.hosted.has_value())
            addHosted (*parameterTree, *contents.hosted);

        addSections (*parameterTree, contents.sections);
        addKeptMelody (*parameterTree, contents.kept);
        addProgression (*parameterTree, contents.progression);

        return encodeXml (*parameterTree);
    }

    // A block that does not decode gives an empty one, which the sections treat as nothing stored.
    // soundList is kept in the reduced form, so a section loaded later is still migrated, or not,
    // according to its own list.
    juce::MemoryBlock reducedState (const void* data, size_t size, Reduction reduction)
    {
        auto xml = decodeXml (data, size);

        if (xml == nullptr)
            return {};

        for (const auto* name : windowAttributes)
            xml->removeAttribute (name);

        // A crafted state may carry several; any one left would replace the sections when this form is loaded.
        removeChildrenNamed (*xml, "VARIANTS");

        // Only the section form drops these two; any other reduction keeps the explore settings
        // and the hosted plug-in.
        if (reduction == Reduction::section)
        {
            xml->removeAttribute ("explore");
            removeChildrenNamed (*xml, "HOSTED");
        }

        return encodeXml (*xml);
    }
}
