/*
 * Supplies the fixed inputs the state tests work on: a fake processor reached through two
 * callbacks, a saved state built as XML and packed in JUCE's binary form, a drawn score image and
 * a folder that lives as long as its object. A test puts the packed block into the fake and passes
 * its access object to the code under test. Whatever comes back lands in a separate block, so
 * input and result can be compared afterwards.
 */
#pragma once

#include <state/state.h>

#include <juce_audio_processors/juce_audio_processors.h>

namespace statetest
{
    /** A stand-in for the processor's state operations: holds one state block and counts restores. */
    struct FakeProcessor
    {
        juce::MemoryBlock state;
        /* Kept apart from state, so a restore does not overwrite the block a test still needs for
           its expected value. */
        juce::MemoryBlock restored;
        int restoreCount = 0;

        /* Both callbacks capture this, so the returned object must not be used after the
           FakeProcessor is gone. */
        presets::StateAccess access()
        {
            return { [this] (juce::MemoryBlock& destination) { destination = state; },
                     [this] (const void* data, int size)
                     {
                         /* Copies the bytes, so the caller may free its buffer as soon as the
                            callback returns. */
                         restored.replaceAll (data, static_cast<size_t> (size));
                         ++restoreCount;
                     } };
        }
    };

    /** A saved state as the processor writes it: parameters, the window's attributes, sections and a chain. */
    inline juce::MemoryBlock makeSavedState()
    {
        juce::XmlElement root ("PARAMS");
        root.setAttribute ("moodSetsMode", 1);
        root.setAttribute ("uiScale", 0.8);
        root.setAttribute ("resultGuitar", 1);
        root.setAttribute ("resultInstr", 1);
        root.setAttribute ("scoreView", 2);
        root.setAttribute ("explore", "3,1,-2,1");
        root.setAttribute ("language", 4);
        root.setAttribute ("soundList", 2);

        /* The parent element owns each child it creates, so the raw pointers here are not deleted. */
        auto* param = root.createNewChildElement ("PARAM");
        param->setAttribute ("id", "tempo");
        param->setAttribute ("value", 96.0);

        auto* variants = root.createNewChildElement ("VARIANTS");
        variants->setAttribute ("active", 1);

        auto* progression = root.createNewChildElement ("PROGRESSION");
        auto* slot = progression->createNewChildElement ("SLOT");
        slot->setAttribute ("degree", 5);
        slot->setAttribute ("bars", 1.0);

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (root, block);
        return block;
    }

    /* Gives null when the block is not in the form copyXmlToBinary writes, so callers check the
       pointer first. */
    inline std::unique_ptr<juce::XmlElement> decode (const juce::MemoryBlock& block)
    {
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    }

    /** A synthetic score picture: white paper with dark staff lines and a few note heads. */
    inline juce::Image makeScoreImage (int width, int height)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);

        /* Multiplying before dividing keeps rounding errors from adding up. At height 400 the
           lines lie at y 100, 120, 140, 160 and 180, each 2 pixels thick; jmax keeps them visible
           below height 200. */
        for (int line = 0; line < 5; ++line)
            g.fillRect (0, height / 4 + line * height / 20, width, juce::jmax (1, height / 200));

        /* Needs a width of at least 8, since a smaller one makes the step zero. Width 800 gives
           eight heads, at x 80, 180 and so on up to 780. */
        for (int x = width / 10; x < width; x += width / 8)
            g.fillEllipse (static_cast<float> (x), static_cast<float> (height / 3), height / 25.0f, height / 30.0f);

        g.setColour (juce::Colours::darkred);
        g.fillRect (0, 0, width / 3, height / 20);
        return image;
    }

    /** A fresh folder in the test's temporary folder, removed with the object. */
    struct ScratchFolder
    {
        ScratchFolder()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("state-test", {}, false))
        {
            folder.createDirectory();
        }

        /* Takes everything inside along, so a test that locks a subfolder has to unlock it before
           the object goes. */
        ~ScratchFolder() { folder.deleteRecursively(); }

        juce::File folder;
    };
}
