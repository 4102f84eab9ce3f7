#include <ui/editor/EditorRig.h>

using namespace editortest;

namespace
{
    struct ModulationRig
    {
        ModulationRig() : rig (false), panel ((writePreference ("advanced", true), *rig.processor))
        {
            panel.setSize (1680, 860);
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

    ASSERT_TRUE (r.panel.progressionView.onModulate);
    r.panel.progressionView.onModulate (1);
    EXPECT_TRUE (view.isVisible());
    EXPECT_EQ (view.afterSlot, 1);
    EXPECT_EQ (view.targetKey, 7);

    p.setSelection (1, 0b110);
    view.insert (0);
    EXPECT_FALSE (view.isVisible());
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
    r.panel.sectionMenuBridge (3, 9, 1);
    EXPECT_TRUE (r.panel.modulateView.isVisible());
    EXPECT_EQ (r.panel.modulateView.afterSlot, 3);
    EXPECT_EQ (r.panel.modulateView.targetKey, 9);
    EXPECT_EQ (r.panel.modulateView.targetMode, 1);
    EXPECT_TRUE (r.panel.isBusy());

    r.rig.setPlain ("mode", 1.0f);
    r.panel.panelTimer.tick();
    EXPECT_EQ (r.panel.keyCombo.getItemText (3), "D#");
    r.rig.setPlain ("mode", 0.0f);
    r.panel.panelTimer.tick();
    EXPECT_EQ (r.panel.keyCombo.getItemText (3), "Eb");
    EXPECT_EQ (r.panel.keyCombo.getItemText (1), "Db");
}
