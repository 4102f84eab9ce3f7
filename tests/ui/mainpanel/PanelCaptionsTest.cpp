/*
 * Checks the texts the main panel shows for song sections, keys and the chord synthesiser. The
 * caption rules are tried as plain functions first, then a MainPanel on a ProcessorRig shows that
 * the same rules reach its buttons, with the section state coming from the processor.
 */
#include <ui/editor/EditorRig.h>

using namespace editortest;

namespace
{
    // The Cyrillic literals are UTF-8 bytes, and juce::String's plain char constructor expects
    // ASCII, so they are decoded explicitly.
    juce::String u8 (const char* text) { return juce::String::fromUTF8 (text); }
}

TEST (PanelCaptions, SectionKeysShowOnlyWhenTheyDiffer)
{
    using Names = std::array<juce::String, 3>;
    // An empty name is a section without content. Once two filled sections differ, each filled one
    // gets its key, even a repeated one: Dm, Dm, F# keeps both Dm.
    const std::pair<Names, Names> cases[] = {
        { { "C", "Am", "" }, { "C", "Am", "" } },
        { { "C", "C", "" }, { "", "", "" } },
        { { "C", "C", "C" }, { "", "", "" } },
        { { "C", "", "" }, { "", "", "" } },
        { { "", "", "" }, { "", "", "" } },
        { { "Dm", "Dm", "F#" }, { "Dm", "Dm", "F#" } },
    };
    for (const auto& [names, captions] : cases)
        EXPECT_EQ (panelcaptions::sectionCaptions (names), captions) << names[0] << names[1] << names[2];
}

TEST (PanelCaptions, KeyNamesOfTheSections)
{
    EXPECT_EQ (theory::keyName (2, 1), "Dm");
    EXPECT_EQ (theory::keyName (4, 2), "E dor");
    EXPECT_EQ (theory::keyName (6, 0), "F#");
}

TEST (PanelCaptions, TheSectionButtonsFollowTheSectionsKeys)
{
    ProcessorRig rig;
    MainPanel panel (*rig.processor);
    auto& processor = *rig.processor;
    rig.setPlain (ParameterIds::key, 0.0f);
    rig.setPlain (ParameterIds::mode, 0.0f);

    // B is filled as a copy of A, in C major too: plain letters.
    processor.applyVariant (1);
    processor.applyVariant (0);
    panelcaptions::updateSectionButtons (panel);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (panel.sectionButtons[i].keyText.isEmpty()) << i;
        EXPECT_EQ (panel.sectionButtons[i].getButtonText(), panel.sectionButtons[i].letter);
    }

    // B in A minor: A and B show their keys, C (never filled) its letter.
    processor.applyVariant (1);
    // Key and mode edits land in the active section, here B: tonic 9 with mode 1 reads "Am". Going
    // back to A must not lose them.
    rig.setPlain (ParameterIds::key, 9.0f);
    rig.setPlain (ParameterIds::mode, 1.0f);
    processor.applyVariant (0);
    panelcaptions::updateSectionButtons (panel);
    EXPECT_EQ (panel.sectionButtons[0].keyText, "C");
    EXPECT_EQ (panel.sectionButtons[1].keyText, "Am");
    EXPECT_EQ (panel.sectionButtons[2].keyText, "");
    // The key replaces the button's text, while the letter stays stored for the way back.
    EXPECT_EQ (panel.sectionButtons[0].getButtonText(), "");
    EXPECT_EQ (panel.sectionButtons[1].getButtonText(), "");
    EXPECT_EQ (panel.sectionButtons[2].getButtonText(), "C");
    EXPECT_EQ (panel.sectionButtons[1].letter, "B");
}

TEST (PanelCaptions, TheSynthesiserButton)
{
    const ScopedLanguageOverride russian (0);
    // A running scan hides the plug-in's name, and 0.456 rounds to 46%.
    EXPECT_EQ (panelcaptions::synthCaption (true, 0.456, "Ignored"), u8 ("Ищу плагины… 46%  ▾"));
    EXPECT_EQ (panelcaptions::synthCaption (true, 0.0, ""), u8 ("Ищу плагины… 0%  ▾"));
    EXPECT_EQ (panelcaptions::synthCaption (false, 0.0, "Pads"), u8 ("Синтезатор аккордов: Pads  ▾"));
    EXPECT_EQ (panelcaptions::synthCaption (false, 0.0, ""), u8 ("Синтезатор аккордов: встроенный  ▾"));

    ProcessorRig rig;
    MainPanel panel (*rig.processor);
    EXPECT_EQ (panel.synthHostButton.getButtonText(), u8 ("Синтезатор аккордов: встроенный  ▾"));
    EXPECT_TRUE (panel.chordSoundCombo.isEnabled());
}
