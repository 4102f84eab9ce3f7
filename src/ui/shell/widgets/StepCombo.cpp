/*
 * Splits the combo into list and arrow zones, stepping the selection from the arrows and leaving
 * list clicks to juce::ComboBox.
 */
#include "StepCombo.h"

StepCombo::Zone StepCombo::zoneAt (int x, int width) noexcept
{
    // Each arrow is 22 px wide: in a combo 100 wide, x from 78 is next and 56 to 77 is previous.
    if (x >= width - 22)
        return Zone::next;
    if (x >= width - 44)
        return Zone::previous;
    return Zone::list;
}

int StepCombo::steppedId (const juce::ComboBox& combo, int maxStepId, int step)
{
    std::vector<int> ids;
    for (int i = 0; i < combo.getNumItems(); ++i)
        if (const auto id = combo.getItemId (i); id <= maxStepId)
            ids.push_back (id);

    if (ids.empty())
        return 0;

    const auto n = (int) ids.size();
    const auto found = std::find (ids.begin(), ids.end(), combo.getSelectedId());
    const auto current = found == ids.end() ? 0 : (int) std::distance (ids.begin(), found);
    // The second modulo keeps the index non-negative: with 5 ids, stepping back from index 0 gives
    // -1, then 4, the last id.
    return ids[(size_t) (((current + step) % n + n) % n)];
}

void StepCombo::mouseDown (const juce::MouseEvent& event)
{
    const auto zone = zoneAt (event.getEventRelativeTo (this).x, getWidth());
    if (zone == Zone::list || ! isEnabled())
    {
        juce::ComboBox::mouseDown (event);
        return;
    }

    if (const auto id = steppedId (*this, maxStepId, zone == Zone::next ? 1 : -1); id != 0)
        setSelectedId (id, juce::sendNotificationSync);
}

void StepCombo::mouseUp (const juce::MouseEvent& event)
{
    if (zoneAt (event.getEventRelativeTo (this).x, getWidth()) == Zone::list)
        juce::ComboBox::mouseUp (event);
}
