/*
 * Opens real editors on test processors and checks how window size, stored scale and panel follow
 * one another. A size change ends as a scale, width over 1,680, which the processor keeps and the
 * panel uses as its transform. Skin and language changes are posted to the message loop, so the
 * tests call pump() before they look at the outcome. The list of open editors and the palette are
 * shared between editors, which is why several tests open more than one. Each rig is declared
 * before its editor, so the processor outlives it.
 */
#include "EditorRig.h"

using namespace editortest;

namespace
{
    std::unique_ptr<ChordPlayerEditor> openEditor (ChordPlayerProcessor& processor)
    {
        // The caller owns the new editor. The cast gives null for another editor class, which the
        // first test asserts against before the others rely on it.
        return std::unique_ptr<ChordPlayerEditor> (dynamic_cast<ChordPlayerEditor*> (processor.createEditor()));
    }

    /** The scale that suits the primary display, or the fallback without one. */
    float primaryDisplayScale (bool standalone, int base)
    {
        // The pointer is null on a machine without a display, and the tests then expect a cap of
        // 1.0.
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return editorscale::displayScale (display->userArea, standalone, base);
        return 1.0f;
    }
}

TEST (Editor, ProcessorMakesTheEditor)
{
    ProcessorRig rig;
    EXPECT_TRUE (rig.processor->hasEditor());
    auto editor = openEditor (*rig.processor);
    ASSERT_NE (editor, nullptr);
    ASSERT_NE (editor->getPanel(), nullptr);
    // Opening adds the editor to the shared list and destroying it takes it out again, so an
    // editor left over from an earlier test would break these counts.
    EXPECT_EQ (ChordPlayerEditor::openEditors().size(), 1);
    EXPECT_EQ (ChordPlayerEditor::openEditors()[0], editor.get());
    editor.reset();
    EXPECT_EQ (ChordPlayerEditor::openEditors().size(), 0);
}

TEST (Editor, FirstOpeningTakesTheProcessorScaleCappedByTheDisplay)
{
    ProcessorRig rig;
    ASSERT_FLOAT_EQ (rig.processor->uiScale, 0.8f);   // no preference, no state
    auto editor = openEditor (*rig.processor);

    const float fit = primaryDisplayScale (false, 860);
    // The smaller value wins: a display that fits 0.7 gives 0.7, one that fits 1.2 leaves 0.8. The
    // stored scale is worked out from a width in whole pixels, so it can be off by half a pixel in
    // 1,680, which the tolerance below covers.
    const float expected = juce::jmin (0.8f, fit);
    // The size's own scale (width / 1,680) is what stays stored.
    EXPECT_NEAR (rig.processor->uiScale, expected, 1.0f / 1680.0f);
    EXPECT_EQ (editor->getWidth(), juce::roundToInt (1680.0 * expected));
    EXPECT_EQ (editor->getHeight(), juce::roundToInt (860.0 * expected));

    // Without a display the cap is 1.0 and 0.8 stands: 1680 * 0.8 = 1344 and 860 * 0.8 = 688.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        EXPECT_EQ (editor->getWidth(), 1344);
        EXPECT_EQ (editor->getHeight(), 688);
    }

    // The panel fills the editor through its transform.
    const auto shown = editor->getPanel()->getBoundsInParent();
    // The scale comes from the width, so the width must match exactly while the scaled height may
    // round to a neighbouring pixel.
    EXPECT_EQ (shown.getWidth(), editor->getWidth());
    EXPECT_NEAR (shown.getHeight(), editor->getHeight(), 1);
}

TEST (Editor, LimitsOfEachDeliverable)
{
    for (const bool standalone : { false, true })
    {
        ProcessorRig rig (standalone);
        auto editor = openEditor (*rig.processor);
        auto* constrainer = editor->getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        // The limits are the base size at scales 0.5 and 1.3: 1680 gives 840 and 2184, 860 gives
        // 430 and 1118. For the standalone height, 892 * 1.3 = 1159.6 is cut to 1159, not rounded
        // up.
        EXPECT_EQ (constrainer->getMinimumWidth(), 840);
        EXPECT_EQ (constrainer->getMaximumWidth(), 2184);
        EXPECT_EQ (constrainer->getMinimumHeight(), standalone ? 446 : 430);
        EXPECT_EQ (constrainer->getMaximumHeight(), standalone ? 1159 : 1118);
        EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1680.0 / (standalone ? 892.0 : 860.0));
        EXPECT_EQ (editor->baseHeight(), standalone ? 892 : 860);
    }
}

TEST (Editor, HostResizeBecomesTheStoredScale)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig.processor);
    // Both sides agree on the scale, 1008 / 1680 = 516 / 860 = 0.6, so the fixed aspect ratio
    // leaves the size alone.
    editor->setSize (1008, 516);
    EXPECT_FLOAT_EQ (rig.processor->uiScale, 0.6f);
    EXPECT_NEAR (readPreferenceNumber ("pluginScale", 0.0), 0.6, 1e-6);
    EXPECT_FLOAT_EQ (editor->getPanel()->getTransform().mat00, 0.6f);

    // A size chosen in the panel applies at once, capped by the display (or 1.0 without one).
    editor->getPanel()->scaleChosen (1.3f);
    const float fit = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr
                          ? 1.0f
                          : editor->displayScale();
    // With room for it, 1.3 gives a width of 2184; without a display the cap of 1.0 gives 1680.
    EXPECT_EQ (editor->getWidth(), juce::roundToInt (1680.0f * juce::jmin (1.3f, fit)));
}

TEST (Editor, StoredStandaloneScaleShrinksToTheDisplay)
{
    ProcessorRig rig (true);
    // The preference has to be there before the editor opens, because the opening reads it and
    // writes the capped value back.
    writePreference ("appScale", 1.3);
    auto editor = openEditor (*rig.processor);

    // The standalone base height is 892. Without a display the stored 1.3 becomes 1.0 and the
    // editor is 892 high.
    const float fit = primaryDisplayScale (true, 892);
    EXPECT_NEAR (rig.processor->uiScale, juce::jmin (1.3f, fit), 1.0f / 1680.0f);
    EXPECT_NEAR (readPreferenceNumber ("appScale", 0.0), juce::jmin (1.3f, fit), 1.0f / 1680.0f);
    EXPECT_LT (readPreferenceNumber ("appScale", 0.0), 1.3);
    EXPECT_EQ (editor->getHeight(), juce::roundToInt (892.0 * juce::jmin (1.3f, fit)));
}

TEST (Editor, FoldingResizesThePluginEditorOnly)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig.processor);
    editor->setScale (0.6f);
    auto* panel = editor->getPanel();
    // Setting the fields changes nothing on screen by itself; applyLayoutMode() is what passes the
    // new base height on to the editor.
    panel->advanced = false;
    panel->folded = panellayout::foldKeyboard;
    panel->applyLayoutMode();
    EXPECT_EQ (editor->baseHeight(), 678);
    // 678 * 0.6 = 406.8, so the editor is 407 high. The limits move with the base height as well:
    // 678 * 0.5 = 339 and 678 * 1.3 = 881.4, cut to 881.
    EXPECT_EQ (editor->getHeight(), juce::roundToInt (678 * 0.6));
    EXPECT_EQ (editor->getConstrainer()->getMinimumHeight(), 339);
    EXPECT_EQ (editor->getConstrainer()->getMaximumHeight(), 881);

    ProcessorRig standaloneRig (true);
    auto standalone = openEditor (*standaloneRig.processor);
    // The standalone window keeps its height when the keyboard is folded, and the panel stays at
    // the top instead of being centred.
    const int before = standalone->getHeight();
    standalone->getPanel()->folded = panellayout::foldKeyboard;
    standalone->getPanel()->applyLayoutMode();
    EXPECT_EQ (standalone->getHeight(), before);
    EXPECT_FLOAT_EQ (standalone->getPanel()->getTransform().getTranslationY(), 0.0f);   // top-aligned
}

TEST (Editor, SkinChangeRebuildsEveryEditorThatIsNotBusy)
{
    ProcessorRig first, second, third;
    auto a = openEditor (*first.processor);
    auto b = openEditor (*second.processor);
    auto c = openEditor (*third.processor);

    c->getPanel()->styleEditor.setVisible (true);   // busy
    // A new panel may reuse the old one's address: the old ones are marked instead.
    for (auto* editor : { a.get(), b.get(), c.get() })
        editor->getPanel()->getProperties().set ("old", true);
    const auto isOld = [] (ChordPlayerEditor& e) { return e.getPanel()->getProperties().contains ("old"); };

    // The rebuild must wait for the message loop, since it destroys the panel whose method is
    // still running. That is why the old panel is still in place right after the call.
    a->getPanel()->skinChosen (1);   // as the skin picker does: stored, then posted to the editor
    EXPECT_TRUE (isOld (*a));
    pump (30);

    EXPECT_FALSE (isOld (*a));
    EXPECT_FALSE (isOld (*b));
    // The busy editor keeps its panel, so the open style editor is not lost, although the shared
    // palette has already changed.
    EXPECT_TRUE (isOld (*c));
    EXPECT_EQ (skin::palette.skinIndex, 1);
    EXPECT_EQ (readPreferenceInt ("skin", 0), 1);
    EXPECT_TRUE (a->getPanel()->skinPicker.isVisible());   // the picker stays open where it was used
    EXPECT_FALSE (b->getPanel()->skinPicker.isVisible());
}

TEST (Editor, LanguageChangeRebuildsOnlyItsOwnEditor)
{
    ProcessorRig first, second;
    auto a = openEditor (*first.processor);
    auto b = openEditor (*second.processor);
    a->getPanel()->getProperties().set ("old", true);
    b->getPanel()->getProperties().set ("old", true);

    // The mark on the panel shows the rebuild here too: it goes with the old panel of the first
    // editor and stays on the second.
    a->getPanel()->onLanguageChange (0);
    pump (30);

    EXPECT_FALSE (a->getPanel()->getProperties().contains ("old"));
    EXPECT_TRUE (b->getPanel()->getProperties().contains ("old"));
    EXPECT_EQ (first.processor->language, 0);
    EXPECT_EQ (second.processor->language, 1);
    EXPECT_EQ (readPreferenceInt ("language", -1), 0);
    // The shared index follows the last change, while the second editor keeps its English labels
    // because its panel was not built again.
    EXPECT_EQ (languageIndex.load(), 0);
    EXPECT_EQ (a->getPanel()->tabButtons[0].getButtonText(), juce::String::fromUTF8 ("Аккорды лада"));
    EXPECT_EQ (b->getPanel()->tabButtons[0].getButtonText(), "Scale chords");
}

TEST (Editor, PostedCallsOfAClosedEditorDoNothing)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig.processor);
    editor->getPanel()->onLanguageChange (0);
    editor->getPanel()->onSkinChange (2);
    // Both changes are still waiting when the editor goes. The language staying at 1 shows that
    // the posted call stores it, and that the call checks for a living editor first.
    editor.reset();
    pump (30);
    EXPECT_EQ (rig.processor->language, 1);
    EXPECT_EQ (ChordPlayerEditor::openEditors().size(), 0);
}

TEST (Editor, MissingSamplesWarnOncePerProcess)
{
    std::vector<juce::String> shown;
    {
        ProcessorRig first, second;
        auto a = openEditor (*first.processor);
        auto b = openEditor (*second.processor);
        // The warning is posted by the opening and shown later, so a recorder installed after both
        // editors still catches it.
        const ScopedMessagePresenter recorder ([&shown] (const juce::String& text) { shown.push_back (text); });
        pump (30);
    }
    {
        ProcessorRig third;
        auto c = openEditor (*third.processor);
        const ScopedMessagePresenter recorder ([&shown] (const juce::String& text) { shown.push_back (text); });
        pump (30);
    }
    // The count can be zero even without samples, because an earlier test in the same process may
    // have used up the one warning.
    EXPECT_LE (shown.size(), 1u);
    if (samples::index().isOpen())
    {
        EXPECT_TRUE (shown.empty());
    }
}
