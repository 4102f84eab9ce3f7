/*
 * Shows a searchable list in a call-out and hands back the id of the entry picked. buildRows()
 * turns the entries, the query and the favourites into display rows, which are headings or indices
 * into entries; rebuildRows() runs it again after typing or a toggled star. Mouse and Return key
 * both lead to pick(), which closes the call-out and calls onPick. A row number holds only until
 * the next rebuild, while an entry index outlasts it.
 */
#include "SearchPicker.h"

#include "../CPLookAndFeel.h"
#include "../Favourites.h"
#include "../Painting.h"
#include "../Skin.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <localisation/localisation.h>

namespace
{
    // An entry without a key is no favourite, even if the list held an empty string.
    bool isFavourite (const PickerEntry& entry, const juce::StringArray& favourites)
    {
        return entry.favouriteKey.isNotEmpty() && favourites.contains (entry.favouriteKey);
    }
}

SearchPicker::SearchPicker (std::vector<PickerEntry> entriesToShow, int selected,
                            std::function<void (int)> pickFunction)
    : entries (std::move (entriesToShow)), onPick (std::move (pickFunction)), selectedId (selected),
      language (currentLanguage())
{
    const auto& p = skin::palette;

    searchField.setTextToShowWhenEmpty (localise ("Поиск…"), p.textDim);
    searchField.setFont (makeUiFont (15.0f, false, language));
    searchField.setColour (juce::TextEditor::backgroundColourId, p.control);
    searchField.setColour (juce::TextEditor::textColourId, p.text);
    searchField.setColour (juce::TextEditor::outlineColourId, p.border);
    searchField.setColour (juce::TextEditor::focusedOutlineColourId, p.accent);
    searchField.addListener (this);
    addAndMakeVisible (searchField);

    list.setModel (this);
    list.setRowHeight (26);
    list.setColour (juce::ListBox::backgroundColourId, p.surface);
    addAndMakeVisible (list);

    // The favourites may have changed in another process since this one last looked.
    favouritesFile().reload();
    rebuildRows();
    setSize (340, 460);

    // The picker is not on screen while it is being constructed, so the focus waits for a later
    // message; the picker may be deleted by then, which SafePointer turns into null.
    juce::Component::SafePointer<SearchPicker> self (this);
    juce::MessageManager::callAsync ([self]
    {
        if (self != nullptr && self->searchField.isShowing())
            self->searchField.grabKeyboardFocus();
    });
}

SearchPicker::~SearchPicker()
{
    // Runs on destruction, whether or not an entry was picked.
    if (onDismiss)
        onDismiss();
}

void SearchPicker::setLanguage (int languageToUse)
{
    language = languageToUse;
    // setFont() would leave text already in the field as it was. The rows take the language when
    // painted, so a repaint is enough for them.
    searchField.applyFontToAllText (makeUiFont (15.0f, false, language));
    list.repaint();
}

int SearchPicker::launchHeight (int parentHeight, int pickerHeight) noexcept
{
    // Leaves 48 pixels of the parent free where it can: a picker of 460 stays 460 in a parent of
    // 600, becomes 352 in one of 400, and 200 in one of 220. The floor of 200 holds even when the
    // parent is lower.
    return parentHeight - 48 < pickerHeight ? juce::jmax (200, parentHeight - 48) : pickerHeight;
}

void SearchPicker::launch (std::unique_ptr<SearchPicker> picker, juce::Component& anchor)
{
    juce::Component* parent = anchor.findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (parent == nullptr)
        parent = anchor.getTopLevelComponent();

    picker->setLanguage (uiLanguageOf (anchor));
    // Sized before the launch, because the call-out box fits itself around its content and then
    // owns the picker. The anchor's area is converted to the parent's coordinates, as the box is
    // placed inside that parent.
    picker->setSize (picker->getWidth(), launchHeight (parent->getHeight(), picker->getHeight()));
    const auto area = parent->getLocalArea (nullptr, anchor.getScreenBounds());
    juce::CallOutBox::launchAsynchronously (std::move (picker), area, parent);
}

std::vector<SearchPicker::Row> SearchPicker::buildRows (const std::vector<PickerEntry>& entries,
                                                        const juce::String& query,
                                                        const juce::StringArray& favourites)
{
    std::vector<Row> rows;
    juce::StringArray tokens;
    tokens.addTokens (query.trim(), " ", {});
    tokens.removeEmptyStrings();

    // Without a query the favourites come first under their own heading, and appear again in their
    // groups below. A search leaves this section out, so a match is listed once.
    if (tokens.isEmpty())
    {
        auto headed = false;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (! isFavourite (entries[i], favourites))
                continue;
            if (! headed)
                rows.push_back ({ true, juce::String::fromUTF8 ("★ ")
                                            + localise ("Избранное"),
                                  -1 });
            headed = true;
            rows.push_back ({ false, entries[i].text, (int) i });
        }
    }

    const juce::String* previousGroup = nullptr;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        // Words may match the text or the group, in any order and case: "pad syn" finds "Warm Pad"
        // in group "Synth". One word without a match drops the entry.
        const auto haystack = entry.text + " " + entry.group;
        auto matches = true;
        for (auto& token : tokens)
            if (! haystack.containsIgnoreCase (token))
            {
                matches = false;
                break;
            }
        if (! matches)
            continue;

        // Compares with the previous matching entry, so a group filtered out entirely leaves no
        // heading. Entries are not sorted here: groups A, B, A in sequence give three headings, so
        // callers wanting one per group must pass its entries together.
        if (previousGroup == nullptr || *previousGroup != entry.group)
            if (entry.group.isNotEmpty())
                rows.push_back ({ true, entry.group, -1 });
        previousGroup = &entry.group;
        rows.push_back ({ false, entry.text, (int) i });
    }
    return rows;
}

void SearchPicker::rebuildRows()
{
    rows = buildRows (entries, searchField.getText(), favouriteIds());
    // The row count may have changed, so the list must read it again; the repaint covers rows
    // whose content changed under the same number.
    list.updateContent();
    list.repaint();
}

void SearchPicker::paint (juce::Graphics& g)
{
    g.fillAll (skin::palette.surface);
}

void SearchPicker::resized()
{
    // At 340 × 460 the field takes 30, the gap 6 and the list the remaining 408. When too low, the
    // list shrinks to nothing first, then the gap, then the field.
    const auto w = juce::jmax (0, getWidth() - 16), h = juce::jmax (0, getHeight() - 16);
    const auto fieldHeight = juce::jmin (30, h);
    searchField.setBounds (8, 8, w, fieldHeight);
    const auto gap = juce::jmin (6, h - fieldHeight);
    list.setBounds (8, 8 + fieldHeight + gap, w, h - fieldHeight - gap);
}

int SearchPicker::getNumRows()
{
    return (int) rows.size();
}

void SearchPicker::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // The list box may ask for a row past the end.
    if (! juce::isPositiveAndBelow (rowNumber, (int) rows.size()))
        return;

    const auto& p = skin::palette;
    const auto& row = rows[(size_t) rowNumber];

    if (row.heading)
    {
        g.setColour (p.accent);
        g.setFont (makeUiFont (12.0f, true, language));
        g.drawText (row.text, 8, 0, width - 16, height, juce::Justification::bottomLeft, true);
        return;
    }

    const auto& entry = entries[(size_t) row.entryIndex];
    const auto current = entry.id == selectedId;

    // The row selected in the list and the entry already in force are separate marks; where they
    // meet, the selection's colour wins.
    if (rowIsSelected || current)
    {
        g.setColour (rowIsSelected ? p.accent.withAlpha ((juce::uint8) 0x38) : p.control);
        g.fillRoundedRectangle (2.0f, 1.0f, (float) width - 4.0f, (float) height - 2.0f, 5.0f);
    }

    if (entry.favouriteKey.isNotEmpty())
    {
        const auto favourite = favouriteIds().contains (entry.favouriteKey);
        g.setColour (favourite ? p.accent2 : p.textDim.withAlpha ((juce::uint8) 0x80));
        g.setFont (makeUiFont (15.0f, false, language));
        g.drawText (juce::String::fromUTF8 (favourite ? "★" : "☆"), 4, 0, 22, height,
                    juce::Justification::centred, false);
    }

    g.setColour (p.text);
    g.setFont (makeUiFont (14.0f, current, language));
    g.drawFittedText (entry.text, 30, 0, width - 36, height, juce::Justification::centredLeft, 1, 0.8f);
}

void SearchPicker::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    clickRow (row, event.x);
}

void SearchPicker::clickRow (int row, int x)
{
    // Headings carry the entry index -1, so they must be turned away before entries is indexed.
    if (! juce::isPositiveAndBelow (row, (int) rows.size()) || rows[(size_t) row].heading)
        return;

    const auto entryIndex = rows[(size_t) row].entryIndex;
    const auto& key = entries[(size_t) entryIndex].favouriteKey;

    // The star is drawn from x = 4 to 26, and the text starts at 30. An entry without a key has no
    // star, so a click there picks it.
    if (x <= 27 && key.isNotEmpty())
    {
        toggleFavourite (favouritesFile(), key);
        rebuildRows();
        return;
    }
    pick (entryIndex);
}

void SearchPicker::returnKeyPressed (int lastRowSelected)
{
    if (juce::isPositiveAndBelow (lastRowSelected, (int) rows.size()) && ! rows[(size_t) lastRowSelected].heading)
        pick (rows[(size_t) lastRowSelected].entryIndex);
}

void SearchPicker::textEditorTextChanged (juce::TextEditor&)
{
    rebuildRows();
}

void SearchPicker::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Takes the first entry below any headings: with an empty query that is the first favourite,
    // if there is one. Without matches nothing happens.
    for (auto& row : rows)
        if (! row.heading)
        {
            pick (row.entryIndex);
            return;
        }
}

void SearchPicker::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    dismissCallOut();
}

void SearchPicker::dismissCallOut()
{
    // Outside a call-out box there is nothing to close, and pick() still reports its entry.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void SearchPicker::pick (int entryIndex)
{
    // The id and the callback are copied before the call-out is dismissed, so the call needs
    // nothing from the picker, which goes away with its box.
    const auto id = entries[(size_t) entryIndex].id;
    auto callback = onPick;
    dismissCallOut();
    if (callback)
        callback (id);
}
