#pragma once

#include <engine/engine.h>
#include <theory/theory.h>
#include <ui/shell/Shell.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class MainPanel;

/** The pure rules of the progression library. */
namespace librarymenu
{
    /** Item ids of the library menu. */
    enum Ids
    {
        switchModeId = 1,
        keepModeId = 2,
        searchId = 3,
        savePresetId = 4,
        audioFileId = 5,
        sideChainId = 6,
        firstItemId = 1000,
        firstPresetId = 60000
    };

    inline int itemId (int category, int item) noexcept { return firstItemId + 100 * category + item; }

    /** The tonic an item is read from and the mode it lands in: with moodSetsMode the item's own major or minor
        from the key; otherwise the mode stays and a minor item in a major-like mode is read from the relative
        minor, a major item in a minor mode from the relative major. */
    struct Placement
    {
        int tonic = 0;
        int mode = 0;
    };

    Placement place (const library::Item& item, int key, int mode, bool moodSetsMode);

    /** The item's chain in the key and the placement's mode. */
    theory::Progression parse (const library::Item& item, int key, const Placement& placement);

    /** The chord symbols of the first `limit` slots (all when limit < 0), joined by two spaces. */
    juce::String chordSymbols (const library::Item& item, int key, int mode, bool moodSetsMode, int limit);

    /** The menu text of an item: [title "   —   "] the first 8 chords, then "  …" when there are more. */
    juce::String itemText (const library::Item& item, int key, int mode, bool moodSetsMode);

    /** The count header of a category submenu: "1 аккорд", "2 аккорда", "5 аккордов", each word localised. */
    juce::String countHeader (int chords);

    /** "mood:" + category + ":" + item. */
    juce::String favouriteId (int category, int item);

    /** What the menu shows besides the library itself. */
    struct MenuState
    {
        int key = 0;
        int mode = 0;
        bool moodSetsMode = true;
        bool offerSideChain = false;
        juce::StringArray favourites;
        juce::Array<juce::File> presetFiles;
    };

    juce::PopupMenu buildMenu (const MenuState& state);

    /** The search picker's entries: every item of every category with all its chords. */
    std::vector<PickerEntry> searchEntries (int key, int mode, bool moodSetsMode);

    /** The entry a step from position p lands on among n entries (p < 0: the first forwards, the last back). */
    int stepIndex (int position, int direction, int count) noexcept;
}

/** The library strip's behaviour: the menu and its handler, the search picker, applying an item, stepping with
    ‹ ›, opening a user preset, and the button's caption. [message thread] */
class LibraryMenu
{
public:
    explicit LibraryMenu (MainPanel& panel);

    /** Installs the click handlers of the library button and the arrows; called once by the constructor. */
    void wire();

    void showMoodMenu();
    void handleMenuResult (int id);
    void showMoodSearch();
    void applyMood (int category, int item);
    void stepPreset (int direction);
    void openLibraryPreset (const juce::File& file);
    void updatePresetPicker();

    /** The state the menu is built from at this moment. */
    librarymenu::MenuState menuState() const;

    /** The user's preset files in the library's order (replaceable for tests). */
    std::function<juce::Array<juce::File>()> listPresetFiles;

    /** Index into the library's entries of the one last applied; -1 none. */
    int libraryPosition = -1;

private:
    std::vector<library::Entry> entries() const;

    MainPanel& panel;
};
