#pragma once

#include "PickerEntry.h"
#include "StepCombo.h"

#include <functional>
#include <vector>

/** A StepCombo whose list opens as a SearchPicker (search field, headings, favourites). */
class SearchableCombo : public StepCombo
{
public:
    using StepCombo::StepCombo;

    /** The picker entries of the combo's items in menu order: headings become groups, separators are left out. */
    std::vector<PickerEntry> pickerEntries() const;

    void showPopup() override;

    /** The text an item id is remembered under as a favourite; empty function or text: it cannot be one. */
    std::function<juce::String (int)> favouriteKeyFor;
};
