/*
 * Checks the main panel against a real processor by changing one side and reading the other:
 * parameters against controls, stored preferences against layout, and clicks against both. The
 * usual order is rig, then preferences or the remembered tab, then panel, because the panel takes
 * up its layout and tab while it is constructed. Clicks sent with triggerClick and the first-run
 * guide travel through the message queue, so those tests pump it before looking. Combo items carry
 * the parameter value plus one as their id, a rule that most of the number pairs here rest on.
 */
#include <ui/editor/EditorRig.h>

using namespace editortest;

namespace
{
    int itemIdAt (const juce::ComboBox& combo, int index) { return combo.getItemId (index); }
}

TEST (MainPanel, SliderTextsFollowTheParameters)
{
    ProcessorRig rig;
    MainPanel panel (*rig.processor);

    rig.setPlain (ParameterIds::velocity, 127.0f);
    // The text is the share of 127, rounded: 64 / 127 is 0.504 and shows as 50%. Backwards, 50% of
    // 127 is 63.5, which lands on the whole value 64.
    EXPECT_EQ (panel.velocitySlider.getTextFromValue (panel.velocitySlider.getValue()), "100%");
    rig.setPlain (ParameterIds::velocity, 64.0f);
    EXPECT_EQ (panel.velocitySlider.getTextFromValue (panel.velocitySlider.getValue()), "50%");
    EXPECT_DOUBLE_EQ (panel.velocitySlider.getValueFromText ("50"), 64.0);

    rig.setPlain (ParameterIds::reverb, 0.25f);
    EXPECT_EQ (panel.reverbSlider.getTextFromValue (panel.reverbSlider.getValue()), "25%");

    // The other way: the control sets the parameter.
    panel.reverbSlider.setValue (0.4, juce::sendNotificationSync);
    // A tolerance is needed because the slider holds a double and the parameter a float.
    EXPECT_NEAR (rig.plain (ParameterIds::reverb), 0.4f, 1e-6f);

    // Double click goes back to the parameter's default.
    EXPECT_TRUE (panel.velocitySlider.isDoubleClickReturnEnabled());
    // JUCE gives a parameter's default normalised to 0..1, so it is converted to the plain range
    // the slider works in.
    auto& velocity = rig.parameter (ParameterIds::velocity);
    EXPECT_DOUBLE_EQ (panel.velocitySlider.getDoubleClickReturnValue(), velocity.convertFrom0to1 (velocity.getDefaultValue()));
}

TEST (MainPanel, SoundCombosBindByIdAndShareFavourites)
{
    ProcessorRig rig;
    MainPanel panel (*rig.processor);

    // The first keyboard sound is row 0: id 1 in the chord list, id 2 in the bass list.
    panel.bassSoundCombo.setSelectedId (1, juce::sendNotificationSync);
    // The parameter is the id minus one in both lists. The bass list has one extra entry in front,
    // so the same sound sits one id higher there than in the chord list.
    EXPECT_EQ (juce::roundToInt (rig.plain (ParameterIds::bassSound)), 0);
    panel.bassSoundCombo.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (juce::roundToInt (rig.plain (ParameterIds::bassSound)), 1);
    panel.chordSoundCombo.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (juce::roundToInt (rig.plain (ParameterIds::chordSound)), 0);

    // A grouped list: the item under a later heading still sets its own row.
    panel.chordSoundCombo.setSelectedId (56, juce::sendNotificationSync);   // row 55, listed among the keys
    EXPECT_EQ (juce::roundToInt (rig.plain (ParameterIds::chordSound)), 55);
    rig.setPlain (ParameterIds::chordSound, 7.0f);
    EXPECT_EQ (panel.chordSoundCombo.getSelectedId(), 8);

    // Rows in no category show no selection.
    rig.setPlain (ParameterIds::chordSound, 17.0f);
    // JUCE reports id 0 when nothing is selected, which is why real items have to start at 1.
    EXPECT_EQ (panel.chordSoundCombo.getSelectedId(), 0);

    // Favourites go by the sound and not by the item id: chord and melody id 6 and bass id 7 are
    // all row 5. The bass list's extra first entry has no key, and neither has the first item of
    // the two style lists.
    EXPECT_EQ (panel.chordSoundCombo.favouriteKeyFor (6), panel.melodySoundCombo.favouriteKeyFor (6));
    EXPECT_EQ (panel.chordSoundCombo.favouriteKeyFor (6), panel.bassSoundCombo.favouriteKeyFor (7));
    EXPECT_TRUE (panel.bassSoundCombo.favouriteKeyFor (1).isEmpty());
    EXPECT_TRUE (panel.bassStyleCombo.favouriteKeyFor (1).isEmpty());
    EXPECT_TRUE (panel.drumStyleCombo.favouriteKeyFor (1).isEmpty());
}

TEST (MainPanel, DrumGroovesKeepTheirCatalogueIndex)
{
    ProcessorRig rig;
    MainPanel panel (*rig.processor);

    const auto& grooves = styles::drumGrooves();
    ASSERT_GE (grooves.size(), 2u);
    // Every item's id is its groove index + 2, whatever heading it is listed under.
    for (int i = 1; i < panel.drumStyleCombo.getNumItems(); ++i)
    {
        // The loop starts at 1 because item 0 is the entry in front of the grooves. Id 2 is the
        // first groove, so it must set the parameter to 1 and show the name of grooves[0].
        const int id = itemIdAt (panel.drumStyleCombo, i);
        ASSERT_GE (id, 2);
        panel.drumStyleCombo.setSelectedId (id, juce::sendNotificationSync);
        EXPECT_EQ (juce::roundToInt (rig.plain (ParameterIds::drumStyle)), id - 1);
        EXPECT_EQ (panel.drumStyleCombo.getText(), localise (grooves[(size_t) (id - 2)].name));
    }
    // JUCE leaves headings out of this count, so the one item beyond the grooves is the leading
    // entry.
    EXPECT_EQ (panel.drumStyleCombo.getNumItems(), (int) grooves.size() + 1);
}

TEST (MainPanel, MeterListOfEachDeliverable)
{
    {
        ProcessorRig plugin;
        MainPanel panel (*plugin.processor);
        EXPECT_EQ (itemIdAt (panel.timeSigCombo, 0), 1);
        EXPECT_EQ (panel.timeSigCombo.getItemText (0), timeSignatureNames()[0]);
    }
    {
        ProcessorRig standalone (true);
        // Set before the panel exists, since it is the panel's construction that has to move the
        // value away from automatic.
        standalone.setPlain (ParameterIds::timeSig, 0.0f);
        MainPanel panel (*standalone.processor);
        EXPECT_EQ (panel.timeSigCombo.getNumItems(), timeSignatureNames().size() - 1);
        // The automatic item is left out but the others keep their ids, so the list starts at 2
        // and id minus one still gives the parameter.
        EXPECT_EQ (itemIdAt (panel.timeSigCombo, 0), 2);
        EXPECT_EQ (juce::roundToInt (standalone.plain (ParameterIds::timeSig)), 1);   // automatic became 4/4
        EXPECT_EQ (panel.timeSigCombo.getSelectedId(), 2);
        // A component without an on-screen window does not count as showing, so the visible flag
        // is accepted as well.
        EXPECT_TRUE (panel.tempoSlider.isShowing() || panel.tempoSlider.isVisible());
        EXPECT_EQ (panel.tempoSlider.getTextFromValue (120.0), "120 BPM");
    }
}

TEST (MainPanel, TogglesAndPlainCombosAreBoundBothWays)
{
    ProcessorRig rig;
    MainPanel panel (*rig.processor);

    rig.setPlain (ParameterIds::drumsOn, 1.0f);
    EXPECT_TRUE (panel.drumsOnToggle.getToggleState());
    // The synchronous notification makes the parameter change before the next line reads it; an
    // asynchronous one would still be queued.
    panel.drumsOnToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_LT (rig.plain (ParameterIds::drumsOn), 0.5f);

    panel.keyCombo.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (juce::roundToInt (rig.plain (ParameterIds::key)), 2);
    rig.setPlain (ParameterIds::mode, 4.0f);
    EXPECT_EQ (panel.modeCombo.getSelectedId(), 5);

    panel.bassStyleCombo.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (juce::roundToInt (rig.plain (ParameterIds::bassStyle)), 4);
    // The item beyond the rhythms makes room for parameter value 0, as in the drum list.
    EXPECT_EQ (panel.bassStyleCombo.getNumItems(), bass::numRhythms + 1);
}

TEST (MainPanel, NoButtonTakesTheKeyboardFocus)
{
    for (const bool standalone : { false, true })
    {
        ProcessorRig rig (standalone);
        MainPanel panel (*rig.processor);
        int buttons = 0;
        forEachComponent (panel, [&] (juce::Component& c)
        {
            if (auto* button = dynamic_cast<juce::Button*> (&c))
            {
                ++buttons;
                EXPECT_FALSE (button->getWantsKeyboardFocus()) << button->getName() << " " << button->getButtonText();
            }
        });
        // Without a lower bound the focus check would pass if the walk found no buttons at all.
        EXPECT_GT (buttons, 50);
        // The panel itself has to accept the focus, as key presses go to the focused component.
        EXPECT_TRUE (panel.getWantsKeyboardFocus());
    }
}

TEST (MainPanel, NoTwoVisibleControlsOverlap)
{
    for (const bool standalone : { false, true })
    {
        for (const bool advanced : { false, true })
        {
            // The preference is a bit set. 8 folds the keyboard card alone, 7 sets the three lower
            // bits, and 15 folds everything, so the keyboard is tried with the others both open
            // and folded.
            for (const int folded : { 0, 7, 8, 15 })
            {
                ProcessorRig rig (standalone);
                writePreference ("advanced", advanced);
                writePreference ("folded", folded);
                MainPanel panel (*rig.processor);

                for (int tab = 0; tab < panellayout::numTabs; ++tab)
                {
                    panel.showView (tab);
                    SCOPED_TRACE (juce::String (standalone ? "standalone" : "plug-in") + (advanced ? " advanced" : " basic")
                                  + " folded " + juce::String (folded) + " tab " + juce::String (tab));

                    // The panel's own controls and those inside the views it shows, in the panel's space.
                    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> controls;
                    // Only controls the user can operate are compared; labels and backgrounds may
                    // lie under them.
                    const auto interactive = [] (juce::Component* c)
                    {
                        return c->isVisible() && (dynamic_cast<juce::Button*> (c) != nullptr
                                                  || dynamic_cast<juce::ComboBox*> (c) != nullptr
                                                  || dynamic_cast<juce::Slider*> (c) != nullptr);
                    };
                    for (auto* c : panel.getChildren())
                    {
                        // A direct child already has its bounds in panel space. A view's children
                        // are relative to that view and are converted, or controls in different
                        // views would be compared at wrong places. The search goes one level deep.
                        if (interactive (c))
                            controls.emplace_back (c, c->getBounds());
                        else if (c->isVisible() && dynamic_cast<PlaceholderView*> (c) == nullptr)
                            for (auto* inner : c->getChildren())
                                if (interactive (inner))
                                    controls.emplace_back (inner, panel.getLocalArea (c, inner->getBounds()));
                    }

                    EXPECT_GT (controls.size(), 20u);
                    // Starting j after i takes each pair once and keeps a control from being
                    // compared with itself. Rectangles that merely share an edge do not intersect.
                    for (size_t i = 0; i < controls.size(); ++i)
                        for (size_t j = i + 1; j < controls.size(); ++j)
                            EXPECT_FALSE (controls[i].second.intersects (controls[j].second))
                                << controls[i].first->getName() << " " << controls[i].second.toString() << " / "
                                << controls[j].first->getName() << " " << controls[j].second.toString();
                }
            }
        }
    }
}

TEST (MainPanel, LayoutPreferencesGiveTheCanvasAndVisibility)
{
    ProcessorRig rig;
    writePreference ("advanced", false);
    writePreference ("folded", 8);
    rig.processor->viewIndex = 2;   // a tab that basic mode hides
    MainPanel panel (*rig.processor);

    EXPECT_EQ (panel.canvasHeight, 678);
    EXPECT_EQ (panel.getHeight(), 678);
    // The hidden tab is replaced in the processor too, so the remembered index and the lit tab
    // button agree.
    EXPECT_EQ (rig.processor->viewIndex, 0);
    EXPECT_TRUE (panel.tabButtons[0].getToggleState());
    EXPECT_FALSE (panel.tabButtons[2].isVisible());
    EXPECT_FALSE (panel.timeSigCombo.isVisible());
    EXPECT_FALSE (panel.swingSlider.isVisible());
    EXPECT_FALSE (panel.melodyCombo.isVisible());       // keyboard folded
    EXPECT_TRUE (panel.chordSoundCombo.isVisible());
    EXPECT_TRUE (panel.drumsOnToggle.isVisible());
    EXPECT_FALSE (panel.recordChordsToggle.isVisible());
    EXPECT_EQ (panel.chordSoundCombo.getBounds(), panel.currentLayout().chordSoundCombo);

    // The advanced switch stores the mode and grows the canvas.
    int resizes = 0;
    panel.onContentResized = [&resizes] { ++resizes; };
    // The state is set silently and the handler called by hand, so the single resize counted below
    // comes from that one call.
    panel.advancedToggle.setToggleState (true, juce::dontSendNotification);
    panel.advancedToggle.onClick();
    EXPECT_EQ (resizes, 1);
    EXPECT_EQ (panel.canvasHeight, 812);
    EXPECT_TRUE (panel.timeSigCombo.isVisible());
    // The fallback passed here is false, so true can only come from the stored preference.
    EXPECT_TRUE (readPreferenceBool ("advanced", false));
}

TEST (MainPanel, OpensOnTheRememberedTab)
{
    ProcessorRig rig;
    writePreference ("advanced", true);
    rig.processor->viewIndex = 5;
    MainPanel panel (*rig.processor);
    EXPECT_TRUE (panel.tabButtons[5].getToggleState());
    EXPECT_TRUE (panel.scoreView.isVisible());
    EXPECT_TRUE (panel.scoreModeButton.isVisible());
    EXPECT_FALSE (panel.paletteView.isVisible());
    EXPECT_FALSE (panel.instrumentButton.isVisible());

    // triggerClick posts the click, so the tab has not changed until the queue is pumped.
    panel.tabButtons[1].triggerClick();
    pump (30);
    EXPECT_EQ (rig.processor->viewIndex, 1);
    EXPECT_TRUE (panel.circleView.isVisible());
}

TEST (MainPanel, DestroyedPanelsIgnoreTheirPendingCalls)
{
    ProcessorRig rig;
    resetPreferences (false);   // the first-run guide is posted by every panel

    for (int i = 0; i < 100; ++i)
    {
        auto panel = std::make_unique<MainPanel> (*rig.processor);
        panel->onLanguageChange = [] (int) { FAIL() << "no language change was asked for"; };
        panel->tabButtons[0].triggerClick();   // a posted click too
        // The panel goes while its guide call and its click are still queued. The queue is pumped
        // after the loop, when all hundred panels are gone, so a call that still used its panel
        // would touch freed memory.
        panel.reset();
    }
    pump (50);

    // A panel that survives its posted call opens the guide on the palette tab.
    rig.processor->viewIndex = 4;
    MainPanel kept (*rig.processor);
    // Still hidden here because the guide is opened by a posted call and not by the constructor.
    EXPECT_FALSE (kept.quickGuide.isVisible());
    pump (30);
    EXPECT_TRUE (kept.quickGuide.isVisible());
    EXPECT_EQ (rig.processor->viewIndex, 0);
}

namespace
{
    // Builds a single click whose press and release share one place and time. The last argument is
    // the flag that tells a drag from a click, so a drag can be imitated without moving the mouse.
    juce::MouseEvent clickAt (juce::Component& c, juce::Point<int> p, bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &c, &c, now, p.toFloat(), now, 1, dragged };
    }
}

TEST (MainPanel, ClickOnACardHeaderFoldsItAndIsRemembered)
{
    ProcessorRig rig;
    writePreference ("advanced", false);
    MainPanel panel (*rig.processor);
    // 20 pixels down falls inside the title row, which is 40 high, as the folded card's height
    // below shows.
    const auto drumsHeader = panel.drumsCardBox.getPosition() + juce::Point<int> (20, 20);

    panel.mouseUp (clickAt (panel, drumsHeader, true));   // the end of a drag folds nothing
    EXPECT_EQ (panel.folded, 0);

    panel.mouseUp (clickAt (panel, drumsHeader, false));
    EXPECT_EQ (panel.folded, panellayout::foldDrums);
    EXPECT_EQ (readPreferenceInt ("folded", 0), panellayout::foldDrums);
    EXPECT_EQ (panel.drumsCardBox.getHeight(), 40);
    EXPECT_FALSE (panel.drumKitCombo.isVisible());
    EXPECT_TRUE (panel.drumsOnToggle.isVisible());   // the title-row switch stays

    // The box is read again at this point because folding the drums has laid out the panel anew.
    panel.mouseUp (clickAt (panel, panel.keyboardCardBox.getPosition() + juce::Point<int> (5, 5), false));
    EXPECT_EQ (panel.folded, panellayout::foldDrums | panellayout::foldKeyboard);
    // The same height as in the layout test with the keyboard alone folded: folding the drums as
    // well does not shorten the canvas.
    EXPECT_EQ (panel.canvasHeight, 678);

    EXPECT_FALSE (panel.aboutOverlay.isVisible());
    panel.mouseUp (clickAt (panel, { 40, 40 }, false));   // the logo
    EXPECT_TRUE (panel.aboutOverlay.isVisible());
}
