/*
 * Turns plugin descriptions made by hand into an InstrumentMenu, flattens the popup it builds into
 * path strings, and compares these with fixed lists. The ids found in the flattened menu go back
 * into choose, so the built menu and the handling of a choice are checked against each other. The
 * expected texts are English, so each test holds an EnglishLanguage while it runs.
 */
#include <ui/mainpanel/InstrumentMenu.h>
#include <localisation/localisation.h>

#include <gtest/gtest.h>

namespace
{
    juce::PluginDescription type (const juce::String& name, const juce::String& maker, bool instrument = true)
    {
        juce::PluginDescription d;
        d.name = name;
        d.manufacturerName = maker;
        d.pluginFormatName = "VST3";
        d.fileOrIdentifier = "/usr/lib/vst3/" + name + ".vst3";
        d.isInstrument = instrument;
        return d;
    }

    struct Item
    {
        juce::String path;   // submenu title / item text
        int id;
        bool ticked;
    };

    void walk (const juce::PopupMenu& menu, const juce::String& prefix, std::vector<Item>& out)
    {
        // The iterator stays on one level by default, so submenus are entered by recursion, and
        // the prefix grows by one title each time: "Acme/" and then "Acme/Synth 2  (VST3)".
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                out.push_back ({ prefix + "---", 0, false });
            else if (item.subMenu != nullptr)
                walk (*item.subMenu, prefix + item.text + "/", out);
            else
                out.push_back ({ prefix + item.text, item.itemID, item.isTicked });
        }
    }

    std::vector<Item> itemsOf (const InstrumentMenu& menu)
    {
        std::vector<Item> out;
        walk (menu.build(), {}, out);
        return out;
    }

    // The language index is shared by the whole process. The old value is read in the initialiser,
    // before the body overwrites it, and is put back at scope exit even when an ASSERT leaves the
    // test early.
    struct EnglishLanguage
    {
        EnglishLanguage()  : previous (languageIndex.load()) { languageIndex = 1; }
        ~EnglishLanguage() { languageIndex = previous; }
        int previous;
    };
}

TEST (InstrumentMenu, MakersInCodePointOrderNamesInNaturalOrderAndTheProductHidden)
{
    const EnglishLanguage english;
    // Three of the seven must vanish: two carry the product's name in different case, and one is
    // not an instrument.
    juce::Array<juce::PluginDescription> known {
        type ("Synth 10", "Acme"), type ("Synth 2", "Acme"), type ("Bass", "acme"), type ("Organ", ""),
        type ("QUORVELLE", "Dovrin Kestrane"), type ("my quorvelle copy", "Someone"), type ("ZamComp", "Damien Zammit", false),
    };

    const InstrumentMenu menu (known, true, "Synth 2");
    const auto items = itemsOf (menu);

    std::vector<juce::String> paths;
    for (const auto& item : items)
        paths.push_back (item.path);

    // An empty maker becomes "?", which sorts before "A", and "A" before "a", so Acme and acme
    // stay separate submenus. Natural order puts 2 before 10, where plain text order would not.
    const std::vector<juce::String> expected {
        "Built-in sounds", "---",
        "?/Organ  (VST3)", "Acme/Synth 2  (VST3)", "Acme/Synth 10  (VST3)", "acme/Bass  (VST3)",
        "---", "Rescan the synths",
    };
    EXPECT_EQ (paths, expected);

    // Ticks: the hosted name only; the built-in item is not ticked while hosting.
    for (const auto& item : items)
        EXPECT_EQ (item.ticked, item.path == "Acme/Synth 2  (VST3)") << item.path;

    // Identifiers name the same entries when the choice arrives.
    const auto synth2 = std::find_if (items.begin(), items.end(), [] (const Item& i) { return i.path.endsWith ("Synth 2  (VST3)"); });
    const auto chosen = menu.choose (synth2->id);
    EXPECT_EQ (chosen.kind, InstrumentMenu::Choice::Kind::plugin);
    EXPECT_EQ (chosen.plugin.name, "Synth 2");
    EXPECT_EQ (menu.choose (1).kind, InstrumentMenu::Choice::Kind::builtIn);
    EXPECT_EQ (menu.choose (2).kind, InstrumentMenu::Choice::Kind::scan);
    EXPECT_EQ (menu.choose (0).kind, InstrumentMenu::Choice::Kind::nothing);
    // 199 lies far beyond the four synths listed, and such an id must choose nothing.
    EXPECT_EQ (menu.choose (100 + 99).kind, InstrumentMenu::Choice::Kind::nothing);
}

TEST (InstrumentMenu, WithoutInstrumentsOnlyTheBuiltInAndFindItems)
{
    const EnglishLanguage english;
    const InstrumentMenu menu (juce::Array<juce::PluginDescription> { type ("ZamComp", "Damien Zammit", false) }, false, {});
    const auto items = itemsOf (menu);

    // An assertion rather than an expectation, because the lines below index up to items[2].
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].path, "Built-in sounds");
    // The hosted name is empty here, so the tick falls on the built-in item.
    EXPECT_TRUE (items[0].ticked);
    EXPECT_EQ (items[2].path, juce::String::fromUTF8 ("Find the synths on this computer…"));
    EXPECT_EQ (items[2].id, 2);
}

TEST (InstrumentMenu, TheLoadingAndFailureTexts)
{
    const EnglishLanguage english;
    EXPECT_EQ (InstrumentMenu::loadingText ("Pad"), juce::String::fromUTF8 ("Loading Pad…"));
    // An empty reason is shown as "?", so the text does not end at the colon.
    EXPECT_EQ (InstrumentMenu::failureText ("Pad", ""), "Could not load Pad: ?");
    EXPECT_EQ (InstrumentMenu::failureText ("Pad", "gone"), "Could not load Pad: gone");
}
