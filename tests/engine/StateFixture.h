#pragma once

#include <engine/engine.h>
#include <state/state.h>

#include <gtest/gtest.h>

namespace statefixture
{
    /** A processor with helpers to set parameters and to save, load and inspect its state. */
    struct ProcessorWithState : public ::testing::Test
    {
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
            const auto xml = juce::parseXML (xmlText);
            return xml != nullptr ? savedstate::encodeXml (*xml) : juce::MemoryBlock();
        }

        /** The current state's XML with a change made to it, as a block. */
        template <typename Change>
        juce::MemoryBlock savedWith (Change change)
        {
            auto xml = savedXml();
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
