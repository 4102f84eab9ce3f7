/*
 * Turns the combo's menu into a flat list of entries and opens a SearchPicker on it, whose pick
 * comes back as an ordinary selection change.
 */
#include "SearchableCombo.h"

#include "SearchPicker.h"

std::vector<PickerEntry> SearchableCombo::pickerEntries() const
{
    std::vector<PickerEntry> entries;
    juce::String heading;

    for (juce::PopupMenu::MenuItemIterator it (*const_cast<SearchableCombo*> (this)->getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
        {
            // A heading applies to the items after it until the next heading; items before the
            // first one get an empty group.
            heading = item.text;
            continue;
        }
        if (item.itemID == 0)
            continue;
        entries.push_back ({ item.itemID, item.text, heading,
                             favouriteKeyFor ? favouriteKeyFor (item.itemID) : juce::String() });
    }
    return entries;
}

void SearchableCombo::showPopup()
{
    // The callbacks can run after the combo has been deleted, so they hold a weak pointer and test
    // it first.
    juce::Component::SafePointer<SearchableCombo> self (this);

    auto picker = std::make_unique<SearchPicker> (pickerEntries(), getSelectedId(), [self] (int id)
    {
        if (self != nullptr)
            self->setSelectedId (id, juce::sendNotificationSync);
    });

    picker->onDismiss = [self]
    {
        if (self != nullptr && self->isPopupActive())
            self->hidePopup();
    };

    SearchPicker::launch (std::move (picker), *this);
}
