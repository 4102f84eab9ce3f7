/*
 * Common ground for tests of the saved state. fillEverything gives a processor distinctive
 * contents, and ProcessorWithState saves and loads them through getStateInformation and
 * setStateInformation, the calls a host makes. Its XML helpers turn a block into a tree and back,
 * so a test can alter a state or write one by hand before loading it.
 */
#pragma once

#include <engine/engine.h>
#include <state/state.h>
#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

namespace statefixture
{
    /** Fills every item the state carries with values other than the defaults. */
    inline void fillEverything (ChordPlayerProcessor& p)
    {
        p.moodSetsMode = false;
        p.uiScale = 1.1f;
        p.resultInstrument = 2;
        p.scoreMode = 1;
        /* The last name mixes non-ASCII letters with characters that XML must escape, so an error
           in either shows up as a changed name. */
        p.guitarShapes = { { "Am", 2 }, { "C", 0 }, { "G7", 3 }, { juce::String::fromUTF8 ("Ля<&\"'>"), 1 } };
        p.exploreGenre = 4;
        p.exploreMood = 0;
        p.exploreShift = -5;
        p.exploreDynamic = false;
        userstyle::Grid grid;
        grid.name = "Mine";
        grid.resize (2);
        userstyle::install (p.styleSource, &grid);

        melody::UserRhythm rhythm;
        rhythm.reset (16);
        rhythm.steps[1] = 3;
        p.userRhythmState.use (rhythm);
        /* Bit 31 is set, so the value turns negative if it is read as a signed 32-bit number. */
        p.keptBars = 0x80000005u;
        p.keptKey = 3;
        p.keptMode = 1;
        p.keptNotes = { { 0.5, 1.0, 64, 100 }, { 2.0, 0.25, 67, 30 } };
        /* Takes the state as filled so far, so the slot inserted further down is not part of this
           section's block. */
        internals (p).sectionStates[1] = ChordPlayerProcessor::stripForVariant ([&p] { juce::MemoryBlock b; p.getStateInformation (b); return b; }());
        internals (p).activeSection = 0;

        /* This is a copy: edits reach the processor only through replaceProgression. */
        auto chain = p.copyProgression();
        theory::Slot slot;
        slot.chromatic = true;
        slot.rootSemi = 3;
        slot.quality = 12;
        slot.bars = 0.5;
        slot.keyTo = 5;
        slot.keyMode = 2;
        slot.bassSemi = 7;
        slot.rest = true;
        chain.insertSlot (1, slot);
        p.replaceProgression (chain);
    }

    /** A processor with helpers to set parameters and to save, load and inspect its state. */
    struct ProcessorWithState : public ::testing::Test
    {
        /* Takes the value in the parameter's own units and converts it to the 0 to 1 that
           setValueNotifyingHost expects. An unknown id fails the test, but the ASSERT returns from
           this helper alone and the calling test goes on. */
        void set (const char* id, float value)
        {
            auto* parameter = processor.parameters.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        float value (const char* id)
        {
            return processor.parameters.getRawParameterValue (id)->load();
        }

        juce::MemoryBlock save()
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            return block;
        }

        void load (const juce::MemoryBlock& block)
        {
            processor.setStateInformation (block.getData(), (int) block.getSize());
        }

        /** The saved state's XML tree. */
        std::unique_ptr<juce::XmlElement> savedXml()
        {
            const auto block = save();
            return savedstate::decodeXml (block.getData(), block.getSize());
        }

        /** A block of the saved state's form around the XML text. */
        static juce::MemoryBlock blockOf (const juce::String& xmlText)
        {
            /* Text that doesn't parse gives an empty block, not a failure. */
            const auto xml = juce::parseXML (xmlText);
            return xml != nullptr ? savedstate::encodeXml (*xml) : juce::MemoryBlock();
        }

        /** The current state's XML with a change made to it, as a block. */
        template <typename Change>
        juce::MemoryBlock savedWith (Change change)
        {
            auto xml = savedXml();
            /* The change edits the root element in place; the processor keeps its state until the
               resulting block is loaded. */
            change (*xml);
            return savedstate::encodeXml (*xml);
        }

        /** Appends a slot to the chain. */
        void addSlot (int degree, double bars = 1.0)
        {
            auto chain = processor.copyProgression();
            theory::Slot slot;
            slot.degree = degree;
            slot.bars = bars;
            chain.insertSlot (chain.count, slot);
            processor.replaceProgression (chain);
        }

        ChordPlayerProcessor processor;
    };
}
