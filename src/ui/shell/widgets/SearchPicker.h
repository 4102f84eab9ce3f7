#pragma once

#include "PickerEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** The searchable list that replaces long pop-up menus: a search field over entries grouped under headings, with
    a star to mark favourites, which are listed first while the search is empty. */
class SearchPicker : public juce::Component,
                     public juce::ListBoxModel,
                     public juce::TextEditor::Listener
{
public:
    /** What the list shows: a heading, or one entry. */
    struct Row
    {
        bool heading = false;
        juce::String text;
        int entryIndex = -1;

        bool operator== (const Row&) const = default;
    };

    SearchPicker (std::vector<PickerEntry> entries, int selectedId, std::function<void (int)> onPick);
    ~SearchPicker() override;

    /** Shows the picker in a call-out box pointing at the anchor, inside its editor (or its top-level window);
        the call-out box owns the picker from then on. */
    static void launch (std::unique_ptr<SearchPicker> picker, juce::Component& anchor);

    /** The height a picker gets inside a parent of the given height. */
    static int launchHeight (int parentHeight, int pickerHeight) noexcept;

    /** The rows for a query over the entries: the favourites first (only with an empty query), then every
        matching entry under its group's heading, a heading each time a group comes back. */
    static std::vector<Row> buildRows (const std::vector<PickerEntry>& entries, const juce::String& query,
                                       const juce::StringArray& favourites);

    /** Called from the destructor, however the picker closes. */
    std::function<void()> onDismiss;

    /** The language whose typeface the picker writes in (that of the component it is launched from). */
    void setLanguage (int languageToUse);

    const std::vector<Row>& getRows() const noexcept { return rows; }
    juce::TextEditor& getSearchField() noexcept { return searchField; }

    /** A click on a row as the list box reports it: on the star column it toggles the favourite. */
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;

    /** The same for a click at x on a row (the mouse-free form the list box's click turns into). */
    void clickRow (int row, int x);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void returnKeyPressed (int lastRowSelected) override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

private:
    void rebuildRows();
    void pick (int entryIndex);
    void dismissCallOut();

    std::vector<PickerEntry> entries;
    std::vector<Row> rows;
    juce::TextEditor searchField;
    juce::ListBox list;
    std::function<void (int)> onPick;
    int selectedId = -1;
    int language;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SearchPicker)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SearchPicker)
};
