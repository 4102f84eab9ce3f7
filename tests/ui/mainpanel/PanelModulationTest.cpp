/*
 * Exercises the modulation view inside a real MainPanel: opened from the progression strip or from
 * a section menu, it receives the slot to insert after and a target key, and an insertion changes
 * the processor's chain and selection. The tests call the panel's callbacks and timer directly
 * instead of sending mouse events. A further test renders the whole editor to picture files on
 * request.
 */
#include <ui/editor/EditorRig.h>

using namespace editortest;

namespace
{
    struct ModulationRig
    {
        // The comma expression stores the preference before MainPanel's constructor runs. The rig
        // is declared ahead of the panel, so the processor exists first and outlives it.
        ModulationRig() : rig (false), panel ((writePreference ("advanced", true), *rig.processor))
        {
            panel.setSize (1680, 860);
            rig.processor->editChain ([] (theory::Progression& chain)
            {
                chain.count = 4;
                // A known chain of four plain slots; the expected counts and slot numbers below
                // build on it.
                const int degrees[] { 0, 5, 3, 4 };
                for (int i = 0; i < 4; ++i)
                {
                    chain.slots[(size_t) i] = theory::Slot {};
                    chain.slots[(size_t) i].degree = degrees[i];
                }
            });
        }

        ProcessorRig rig;
        MainPanel panel;
    };
}

TEST (PanelModulation, TheStripsMenuOpensTheViewAndAnInsertGoesThroughTheEditStep)
{
    ModulationRig r;
    auto& p = *r.rig.processor;
    auto& view = r.panel.modulateView;
    EXPECT_FALSE (view.isVisible());
    EXPECT_EQ (view.getBounds(), r.panel.getLocalBounds());

    // Calling an empty std::function throws, so the test stops here if the panel did not connect
    // it.
    ASSERT_TRUE (r.panel.progressionView.onModulate);
    r.panel.progressionView.onModulate (1);
    EXPECT_TRUE (view.isVisible());
    EXPECT_EQ (view.afterSlot, 1);
    EXPECT_EQ (view.targetKey, 7);

    // Slots 1 and 2 are selected beforehand, to show that the insertion replaces a multiple
    // selection.
    p.setSelection (1, 0b110);
    view.insert (0);
    EXPECT_FALSE (view.isVisible());
    // Three slots go in after slot 1, at 2 to 4, and the old slots 2 and 3 become 5 and 6. The
    // selection ends on slot 4, the last new one, as mask 1 << 4 = 16.
    EXPECT_EQ (p.copyProgression().count, 7);
    EXPECT_EQ (p.getSelectedSlot(), 4);
    EXPECT_EQ (p.getSelectionMask(), 16u);

    view.onSelectSlot (5);
    EXPECT_EQ (p.getSelectionMask(), 32u);
}

TEST (PanelModulation, TheSectionBridgeOpensTowardsTheSectionsKeyAndTheTimerSpellsTheKeyChoice)
{
    ModulationRig r;
    ASSERT_TRUE (r.panel.sectionMenuBridge);
    // The arguments arrive as the slot to insert after, the target key and the target mode.
    r.panel.sectionMenuBridge (3, 9, 1);
    EXPECT_TRUE (r.panel.modulateView.isVisible());
    EXPECT_EQ (r.panel.modulateView.afterSlot, 3);
    EXPECT_EQ (r.panel.modulateView.targetKey, 9);
    EXPECT_EQ (r.panel.modulateView.targetMode, 1);
    EXPECT_TRUE (r.panel.isBusy());

    r.rig.setPlain ("mode", 1.0f);
    r.panel.panelTimer.tick();
    // Item 3 is one pitch with two spellings, D# in minor and Eb in major. The names are refreshed
    // by the tick, so it is run after each change of mode.
    EXPECT_EQ (r.panel.keyCombo.getItemText (3), "D#");
    r.rig.setPlain ("mode", 0.0f);
    r.panel.panelTimer.tick();
    EXPECT_EQ (r.panel.keyCombo.getItemText (3), "Eb");
    EXPECT_EQ (r.panel.keyCombo.getItemText (1), "Db");
}

// With QUORVELLE_SHOTS_DIR set, the whole editor with the modulation view open over the panel, and without it
// (the bar-lock strip in the auto-melody card), in a few skins and languages, to look at.
TEST (PanelModulation, SnapshotsOfTheEditor)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("QUORVELLE_SHOTS_DIR", {});
    // Ordinary test runs leave no files behind; the pictures need the variable.
    if (folder.isEmpty())
        GTEST_SKIP() << "set QUORVELLE_SHOTS_DIR to write the pictures";

    const juce::File out (folder);
    out.createDirectory();
    // Three skins, three languages and the view open or closed give 18 pictures, each from a fresh
    // processor and editor.
    for (const int skinIndex : { 0, 1, 10 })
        for (const int language : { 0, 1, 6 })
            for (const bool open : { false, true })
            {
                ProcessorRig rig;
                writePreference ("skin", skinIndex);
                writePreference ("advanced", true);
                rig.processor->language = language;
                rig.processor->editChain ([] (theory::Progression& chain)
                {
                    chain.count = 4;
                    const int degrees[] { 0, 5, 3, 4 };
                    for (int i = 0; i < 4; ++i)
                    {
                        chain.slots[(size_t) i] = theory::Slot {};
                        chain.slots[(size_t) i].degree = degrees[i];
                    }
                });
                // Bits 0 and 2 are set, so the strip has both kept and free bars to draw.
                rig.processor->keptBars = 0b0101;

                // createEditor hands over ownership, and the unique_ptr lets the editor go before
                // its processor.
                std::unique_ptr<ChordPlayerEditor> editor (dynamic_cast<ChordPlayerEditor*> (rig.processor->createEditor()));
                editor->setSize (1680, 860);
                if (open)
                    editor->getPanel()->progressionView.onModulate (1);
                const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
                editor.reset();
                // languageIndex is shared beyond this rig, so it is set to 1 and the pass's
                // language does not carry over.
                languageIndex.store (1);

                const auto file = out.getChildFile ("panel-" + juce::String (open ? "modulate" : "barlock") + "-skin"
                                                    + juce::String (skinIndex) + "-lang" + juce::String (language) + ".png");
                // FileOutputStream appends to an existing file, which would leave an old picture
                // at its start.
                file.deleteFile();
                juce::FileOutputStream stream (file);
                ASSERT_TRUE (stream.openedOk());
                juce::PNGImageFormat().writeImageToStream (image, stream);
            }
}
