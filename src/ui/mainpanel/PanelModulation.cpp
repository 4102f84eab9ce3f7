/*
 * Routes edits and slot choices made in the modulation view through the panel's commands, then
 * repaints the panel, and lets the chain strip and the section menu open that view.
 */
#include "PanelModulation.h"

#include "MainPanel.h"

namespace panelmodulation
{
    // The stored lambdas hold references into the panel, so it must outlive them.
    void wire (MainPanel& panel)
    {
        auto& view = panel.modulateView;
        auto& commands = panel.buttons.commands;

        view.onEdit = [&panel, &commands] (const std::function<void (theory::Progression&)>& edit)
        {
            commands.applyEdit (edit);
            panel.repaint();
        };
        view.onSelectSlot = [&panel, &commands] (int slot)
        {
            commands.selectSlot (slot);
            panel.repaint();
        };

        panel.progressionView.onModulate = [&view] (int slot) { view.open (slot, -1, -1); };
        panel.sectionMenuBridge = [&view] (int lastSlot, int key, int mode) { view.open (lastSlot, key, mode); };

        // Each call appends another updater, so wire a panel once.
        panel.panelTimer.viewUpdaters.push_back ([&panel] (const PanelSnapshot&, const timerrules::KeyHint&)
        {
            if (auto* mode = panelface::parameters (panel.processor).getRawParameterValue ("mode"))
                ModulateView::fillKeyCombo (panel.keyCombo, (int) mode->load());
        });
    }
}
