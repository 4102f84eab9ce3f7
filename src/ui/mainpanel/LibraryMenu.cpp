/*
 * Lists the progression library and the user's presets as a menu or a search picker, and puts the
 * chosen one into the processor. The free functions work out placement, texts and ids from their
 * arguments and the library tables; the class supplies the live key, mode and files and carries
 * out the result. A choice travels as a single number, built by itemId() and split again by the
 * handlers. The arrows instead walk the combined entry list from libraryPosition, which the menu
 * and picker paths also update, so stepping continues from the last item applied.
 */
#include "LibraryMenu.h"

#include "LibraryCaption.h"
#include "MainPanel.h"
#include "PanelMessage.h"

#include <localisation/localisation.h>
#include <state/state.h>

#include <algorithm>

namespace
{
    juce::String tr (const char* source) { return localise (source); }
    juce::String trText (const juce::String& source) { return localise (source.toRawUTF8()); }
}

namespace librarymenu
{
    // Picks the tonic so that the item's chords fit the mode in force. With key 0 in a major mode,
    // a minor item is read from 0 + 9 = 9, the relative minor. In a minor mode a major item is
    // read from the key less parentOffset: with key 9 and an offset of 9 that is 0. When item and
    // mode agree, the tonic is the key itself.
    Placement place (const library::Item& item, int key, int mode, bool moodSetsMode)
    {
        // Any item mode other than 1 counts as major.
        const int itemMode = item.mode == 1 ? 1 : 0;
        if (moodSetsMode)
            return { theory::pitchClass (key), itemMode };

        const auto& inForce = theory::modeAt (mode);
        Placement p { theory::pitchClass (key), theory::clampMode (mode) };

        if (itemMode == 1 && ! inForce.isMinor)
            p.tonic = theory::pitchClass (key + 9);
        else if (itemMode == 0 && inForce.isMinor)
            p.tonic = theory::pitchClass (key - inForce.parentOffset);

        return p;
    }

    // The placement's tonic and the key are passed separately because they differ whenever the
    // item is read from a relative key.
    theory::Progression parse (const library::Item& item, int key, const Placement& placement)
    {
        theory::Progression chain;
        theory::parseProgression (chain, juce::String::fromUTF8 (item.progression), placement.tonic,
                                  theory::pitchClass (key), placement.mode);
        return chain;
    }

    juce::String chordSymbols (const library::Item& item, int key, int mode, bool moodSetsMode, int limit)
    {
        const auto placement = place (item, key, mode, moodSetsMode);
        const auto chain = parse (item, key, placement);
        // A negative limit means the whole chain; otherwise the limit is capped by the chain's
        // length, so the loop never asks for a slot beyond it.
        const int shown = limit < 0 ? chain.count : juce::jmin (limit, chain.count);

        juce::StringArray symbols;
        for (int i = 0; i < shown; ++i)
            symbols.add (chain.chordName (i, theory::pitchClass (key), placement.mode));

        return symbols.joinIntoString ("  ");
    }

    juce::String itemText (const library::Item& item, int key, int mode, bool moodSetsMode)
    {
        auto chords = chordSymbols (item, key, mode, moodSetsMode, 8);
        const auto placement = place (item, key, mode, moodSetsMode);
        // The symbols come back as text already cut to 8, so the chain is parsed again to learn
        // its real length. A chain of exactly 8 gets no ellipsis, one of 9 does.
        if (parse (item, key, placement).count > 8)
            chords << juce::String::fromUTF8 ("  …");

        const auto title = library::titleOf (item);
        return title.isEmpty() ? chords : trText (title) + juce::String::fromUTF8 ("   —   ") + chords;
    }

    // Chooses the Russian plural by the last digit, with the teens as the exception: 1 and 21 take
    // the first form, 3 and 22 the second, while 5, 11 and 12 take the third.
    juce::String countHeader (int chords)
    {
        const int ones = chords % 10, tens = chords % 100;
        const char* word = ones == 1 && tens != 11 ? "аккорд"
                         : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? "аккорда"
                         : "аккордов";
        return juce::String (chords) + " " + tr (word);
    }

    // The id records positions, not names: moving a category or an item in the library makes a
    // stored favourite match whatever stands in its place.
    juce::String favouriteId (int category, int item)
    {
        return "mood:" + juce::String (category) + ":" + juce::String (item);
    }

    juce::PopupMenu buildMenu (const MenuState& state)
    {
        const auto& categories = library::categories();
        const int key = state.key, mode = state.mode;
        const bool sets = state.moodSetsMode;
        juce::PopupMenu menu;

        menu.addItem (searchId, juce::String::fromUTF8 ("🔍  ") + tr ("Поиск и избранное…"));

        juce::PopupMenu favourites;
        // Walking the library rather than the favourites list gives the submenu the library's
        // order, and drops an id that no longer matches an item.
        for (int c = 0; c < (int) categories.size(); ++c)
        {
            const auto& items = categories[(size_t) c].items;
            for (int i = 0; i < (int) items.size(); ++i)
            {
                if (! state.favourites.contains (favouriteId (c, i)))
                    continue;

                const auto title = library::titleOf (items[(size_t) i]);
                favourites.addItem (itemId (c, i),
                                    (title.isEmpty() ? juce::String() : trText (title) + juce::String::fromUTF8 ("  —  "))
                                        + chordSymbols (items[(size_t) i], key, mode, sets, 8) + "   ("
                                        + trText (library::nameOf (categories[(size_t) c])) + ")");
            }
        }
        if (favourites.getNumItems() > 0)
            menu.addSubMenu (juce::String::fromUTF8 ("★  ") + tr ("Избранное"), favourites);

        menu.addSeparator();

        for (int c = 0; c < (int) categories.size(); ++c)
        {
            const auto& category = categories[(size_t) c];
            if (! category.featured)
                continue;

            menu.addSectionHeader (trText (library::nameOf (category)));
            for (int i = 0; i < (int) category.items.size(); ++i)
                menu.addItem (itemId (c, i), itemText (category.items[(size_t) i], key, mode, sets));
        }

        for (const int kind : { 0, 1 })
        {
            menu.addSectionHeader (tr (kind == 0 ? "Настроение" : "Жанры"));

            for (int c = 0; c < (int) categories.size(); ++c)
            {
                const auto& category = categories[(size_t) c];
                if (category.featured || category.kind != kind)
                    continue;

                // Indices are sorted instead of items because itemId() needs the item's original
                // place in its category. The stable sort keeps the library's order among items of
                // equal length.
                std::vector<int> order ((size_t) category.items.size());
                for (size_t i = 0; i < order.size(); ++i)
                    order[i] = (int) i;
                std::stable_sort (order.begin(), order.end(), [&category] (int a, int b)
                {
                    return library::chordCount (category.items[(size_t) a]) < library::chordCount (category.items[(size_t) b]);
                });

                juce::PopupMenu sub;
                // No chain has a count of -1, so the first item always opens with a header. Sorted
                // counts 3, 3, 4 give headers before the first and third items. The grouping
                // relies on chordCount(), used for sorting, agreeing with the parsed count
                // compared here.
                int previousCount = -1;
                for (const int i : order)
                {
                    const auto& item = category.items[(size_t) i];
                    const int count = parse (item, key, place (item, key, mode, sets)).count;
                    if (count != previousCount)
                        sub.addSectionHeader (countHeader (count));
                    previousCount = count;
                    sub.addItem (itemId (c, i), itemText (item, key, mode, sets));
                }

                menu.addSubMenu (trText (library::nameOf (category)), sub);
            }
        }

        menu.addSectionHeader (tr ("Из аудио"));
        menu.addItem (audioFileId, tr ("Аккорды из аудиофайла…  (или перетащи файл в окно)"));
        if (state.offerSideChain)
            menu.addItem (sideChainId, tr ("Аккорды из сайдчейна — послушать дорожку DAW (8 тактов)"));

        menu.addSectionHeader ("User");
        // The id carries only the file's place in the list, and handleMenuResult() lists the files
        // again to resolve it, so both listings must be in the same order.
        for (int j = 0; j < state.presetFiles.size(); ++j)
            menu.addItem (firstPresetId + j, state.presetFiles[j].getFileNameWithoutExtension());
        // A disabled hint that cannot be chosen; its id only has to be non-zero, since a popup
        // menu keeps 0 for a dismissal.
        if (state.presetFiles.isEmpty())
            menu.addItem (-1, tr ("Сохрани пресет — он появится здесь"), false);

        menu.addItem (savePresetId, tr ("Сохранить пресет…"));

        menu.addSectionHeader (tr ("Цепочки строятся от выбранной тональности"));
        // The two items behave as a pair of radio buttons: exactly one is ticked, depending on the
        // same flag.
        menu.addItem (switchModeId, tr ("Переключать мажор/минор под настроение"), true, sets);
        menu.addItem (keepModeId, tr ("Оставлять мой лад (минорные — от параллельного минора)"), true, ! sets);
        return menu;
    }

    std::vector<PickerEntry> searchEntries (int key, int mode, bool moodSetsMode)
    {
        const auto& categories = library::categories();
        std::vector<PickerEntry> result;

        for (int c = 0; c < (int) categories.size(); ++c)
        {
            const auto group = trText (library::nameOf (categories[(size_t) c]));
            const auto& items = categories[(size_t) c].items;
            for (int i = 0; i < (int) items.size(); ++i)
            {
                const auto title = library::titleOf (items[(size_t) i]);
                result.push_back ({ itemId (c, i),
                                    (title.isEmpty() ? juce::String() : trText (title) + juce::String::fromUTF8 ("  —  "))
                                        + chordSymbols (items[(size_t) i], key, mode, moodSetsMode, -1),
                                    group, favouriteId (c, i) });
            }
        }

        return result;
    }

    // Steps with wrap-around; adding count keeps the sum non-negative for a step of -1. With 5
    // entries, position 0 back gives (-1 + 5 + 0) % 5 = 4, and position 4 forwards gives 10 % 5 =
    // 0. A position left over from a longer list is first clamped to the last entry, so 7 back
    // lands on 3. An empty list gives -1.
    int stepIndex (int position, int direction, int count) noexcept
    {
        if (count <= 0)
            return -1;
        if (position < 0)
            return direction <= 0 ? count - 1 : 0;

        return (direction + count + juce::jmin (count - 1, position)) % count;
    }
}

//==============================================================================
LibraryMenu::LibraryMenu (MainPanel& panelToUse)
    : listPresetFiles ([]
      {
          // userPresetOrder() reorders the array in place. Menu ids and entry positions both count
          // in this order, so a replacement function should return a stable order too.
          auto files = presets::presetFiles();
          library::userPresetOrder (files);
          return files;
      }),
      panel (panelToUse)
{
}

// The handlers capture this, so the object must live as long as the buttons can be clicked.
void LibraryMenu::wire()
{
    panel.libraryButton.onClick = [this] { showMoodMenu(); };
    panel.previousButton.onClick = [this] { stepPreset (-1); };
    panel.nextButton.onClick = [this] { stepPreset (1); };
    updatePresetPicker();
}

// Built anew at each call, so presets added or removed meanwhile are taken into account. An unset
// listPresetFiles counts as no presets, because calling an empty std::function throws.
std::vector<library::Entry> LibraryMenu::entries() const
{
    return library::buildEntries (listPresetFiles ? listPresetFiles() : juce::Array<juce::File>());
}

librarymenu::MenuState LibraryMenu::menuState() const
{
    auto& processor = panel.processor;
    const auto& values = processor.parameters;

    librarymenu::MenuState state;
    // Raw parameter values are floats, hence the rounding to whole key and mode numbers.
    state.key = juce::roundToInt (values.getRawParameterValue (ParameterIds::key)->load());
    state.mode = juce::roundToInt (values.getRawParameterValue (ParameterIds::mode)->load());
    state.moodSetsMode = processor.moodSetsMode;
    state.offerSideChain = ! panel.isStandalone && processor.getBusCount (true) >= 1;
    state.favourites = favouriteIds();
    state.presetFiles = listPresetFiles ? listPresetFiles() : juce::Array<juce::File>();
    return state;
}

void LibraryMenu::showMoodMenu()
{
    panel.buttons.showMenu (librarymenu::buildMenu (menuState()), panel.libraryButton,
                            [this] (int id) { handleMenuResult (id); });
}

// Splits the number made by itemId(): 1307 less 1000 is 307, so category 3, item 7. This holds
// only while a category has at most 100 items and the item ids stay below firstPresetId. A
// dismissed menu returns 0, which matches no branch.
void LibraryMenu::handleMenuResult (int id)
{
    using namespace librarymenu;

    if (id == switchModeId || id == keepModeId)
    {
        // The menu is reopened because its chord texts and ticks depend on this flag; the current
        // chain is left as it is.
        panel.processor.moodSetsMode = id == switchModeId;
        showMoodMenu();
    }
    else if (id == searchId)
        showMoodSearch();
    else if (id == savePresetId)
        panel.buttons.chooseSavePreset();
    else if (id == audioFileId)
        panel.audioFrontEnd.chooseAudioFile();
    else if (id == sideChainId)
        panel.sideChain.startSideChain();
    else if (id >= firstItemId && id < firstPresetId)
        applyMood ((id - firstItemId) / 100, (id - firstItemId) % 100);
    else if (id >= firstPresetId)
    {
        const auto files = listPresetFiles ? listPresetFiles() : juce::Array<juce::File>();
        if (id - firstPresetId < files.size())
            openLibraryPreset (files[id - firstPresetId]);
    }
}

void LibraryMenu::showMoodSearch()
{
    const auto state = menuState();
    // The picker's callback may run after the panel is gone, so it goes through a weak reference
    // and does nothing once that is null.
    juce::WeakReference<MainPanel> weak (&panel);
    auto picker = std::make_unique<SearchPicker> (librarymenu::searchEntries (state.key, state.mode, state.moodSetsMode),
                                                  -1, [weak] (int id)
                                                  {
                                                      if (auto* alive = weak.get())
                                                          if (id >= librarymenu::firstItemId && id < librarymenu::firstPresetId)
                                                              alive->library.applyMood ((id - librarymenu::firstItemId) / 100,
                                                                                        (id - librarymenu::firstItemId) % 100);
                                                  });
    picker->setLanguage (currentLanguage());
    picker->setSize (460, 520);
    SearchPicker::launch (std::move (picker), panel.libraryButton);
}

// Key and mode are read first, the placement is derived from them, and only then are the mode and
// the chain changed. The chain is parsed with the original key and the placement computed before
// the mode was written.
void LibraryMenu::applyMood (int category, int item)
{
    const auto& categories = library::categories();
    // An id splits into numbers whether or not such an item exists, so a bad pair is turned away
    // before anything is changed.
    if (category < 0 || category >= (int) categories.size() || item < 0
        || item >= (int) categories[(size_t) category].items.size())
        return;

    panel.buttons.openPresetFile.clear();

    auto& processor = panel.processor;
    const auto& values = processor.parameters;
    librarymenu::MenuState state;
    state.key = juce::roundToInt (values.getRawParameterValue (ParameterIds::key)->load());
    state.mode = juce::roundToInt (values.getRawParameterValue (ParameterIds::mode)->load());
    const auto& libraryItem = categories[(size_t) category].items[(size_t) item];
    const auto placement = librarymenu::place (libraryItem, state.key, state.mode, processor.moodSetsMode);

    // Written only on a real change, so the host gets no needless notification;
    // setValueNotifyingHost() expects the value normalised to 0..1.
    if (placement.mode != state.mode)
        if (auto* parameter = processor.parameters.getParameter (ParameterIds::mode))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) placement.mode));

    const auto chain = librarymenu::parse (libraryItem, state.key, placement);
    // The lambda refers to the local chain, so the edit has to run before this function returns.
    panel.buttons.commands.applyEdit ([&chain] (theory::Progression& live) { live = chain; });
    processor.setSelection (-1, processor.getSelectionMask());

    if (chain.count > 0)
        processor.pushChordPreview (chain.slots[0]);

    // The position counts in the combined list of items and presets, not within the category, so
    // it has to be looked up.
    const auto all = entries();
    for (int i = 0; i < (int) all.size(); ++i)
        if (all[(size_t) i].category == category && all[(size_t) i].item == item)
        {
            libraryPosition = i;
            break;
        }

    updatePresetPicker();
}

void LibraryMenu::stepPreset (int direction)
{
    const auto all = entries();
    const int next = librarymenu::stepIndex (libraryPosition, direction, (int) all.size());
    if (next < 0)
        return;

    const auto& entry = all[(size_t) next];
    if (entry.category < 0)
        openLibraryPreset (entry.file);
    else
        applyMood (entry.category, entry.item);

    // Set even though both branches normally set it: when a preset cannot be read,
    // openLibraryPreset() returns early, and without this line the next click would try the same
    // file again.
    libraryPosition = next;
    updatePresetPicker();
}

void LibraryMenu::openLibraryPreset (const juce::File& file)
{
    auto& processor = panel.processor;
    // A failed read leaves libraryPosition and openPresetFile untouched, so the caption keeps
    // naming the previous choice.
    if (! presets::readPreset (presets::stateAccessOf (processor), file))
    {
        panelmessage::show (tr ("Не получилось открыть этот файл как пресет Quorvelle."));
        return;
    }

    const auto all = entries();
    for (int i = (int) all.size(); --i >= 0;)
        if (all[(size_t) i].category < 0 && all[(size_t) i].file.getFullPathName() == file.getFullPathName())
        {
            libraryPosition = i;
            break;
        }

    panel.buttons.openPresetFile = file.getFullPathName();

    const int count = processor.copyProgression().count;
    const int selected = processor.getSelectedSlot();
    // The loaded chain may be shorter than the old one: slot 7 with 4 chords becomes 3, and an
    // empty chain gives -1. The mask is cleared as well.
    processor.setSelection (selected >= count ? count - 1 : selected, 0);
    panel.panelTimer.keyHintState = -1;
    panel.progressionView.repaint();
    panel.repaint();
    updatePresetPicker();
}

void LibraryMenu::updatePresetPicker()
{
    const juce::String open = panel.buttons.openPresetFile;
    // juce::File expects an absolute path, so an empty or relative string becomes the null file,
    // which the caption treats as no preset.
    const auto file = juce::File::isAbsolutePath (open) ? juce::File (open) : juce::File();
    panel.libraryButton.setButtonText (librarycaption::text (entries(), libraryPosition, file));
}
