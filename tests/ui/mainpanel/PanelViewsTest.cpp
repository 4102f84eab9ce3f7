#include <ui/editor/EditorRig.h>

using namespace editortest;

namespace
{
    /** Counts the repaints a component asks for; the framework hands every repaint of a visible component to
        its cached image first, so this works without a window. */
    struct RepaintCounter : public juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override               { ++count; return false; }
        bool invalidate (const juce::Rectangle<int>&) override { ++count; return false; }
        void releaseResources() override {}

        int count = 0;
    };

    RepaintCounter& countRepaints (juce::Component& view)
    {
        auto* counter = new RepaintCounter();
        view.setCachedComponentImage (counter);
        return *counter;
    }

    /** An advanced panel whose tick runs on a clock the test sets, over a chain of four chords. */
    struct ViewsRig
    {
        ViewsRig() : rig (false), panel ((writePreference ("advanced", true), *rig.processor))
        {
            panel.panelTimer.clock = [this] { return now; };
            processor().editChain ([] (theory::Progression& chain)
            {
                chain.count = 4;
                const int degrees[] { 0, 5, 3, 4 };
                for (int i = 0; i < 4; ++i)
                {
                    chain.slots[(size_t) i] = theory::Slot {};
                    chain.slots[(size_t) i].degree = degrees[i];
                }
            });
        }

        ChordPlayerProcessor& processor() { return *rig.processor; }

        void tick (juce::uint32 step = 40)
        {
            now += step;
            panel.panelTimer.tick();
        }

        ProcessorRig rig;
        MainPanel panel;
        juce::uint32 now = 1000;
    };

    struct GestureCounter : public juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended) += 1; }
        int begun = 0, ended = 0;
    };
}

TEST (PanelViews, EveryTabShowsItsRealView)
{
    ViewsRig t;
    auto& p = t.panel;
    const std::array<juce::Component*, panellayout::numTabs> views { &p.paletteView, &p.circleView, &p.cadenceView,
                                                                     &p.outsideView, &p.resultView, &p.scoreView,
                                                                     &p.exploreView };
    EXPECT_NE (dynamic_cast<CircleView*> (views[1]), nullptr);
    EXPECT_NE (dynamic_cast<CadenceView*> (views[2]), nullptr);
    EXPECT_NE (dynamic_cast<OutsideView*> (views[3]), nullptr);
    EXPECT_NE (dynamic_cast<ResultView*> (views[4]), nullptr);
    EXPECT_NE (dynamic_cast<notation::ScoreView*> (views[5]), nullptr);
    EXPECT_NE (dynamic_cast<ExploreView*> (views[6]), nullptr);
    EXPECT_NE (dynamic_cast<KeyboardView*> (static_cast<juce::Component*> (&p.keyboardView)), nullptr);

    for (int tab = 0; tab < panellayout::numTabs; ++tab)
    {
        SCOPED_TRACE (tab);
        p.showView (tab);
        for (int i = 0; i < panellayout::numTabs; ++i)
        {
            EXPECT_EQ (views[(size_t) i]->isVisible(), i == tab);
            EXPECT_EQ (views[(size_t) i]->getParentComponent(), &p);
            EXPECT_EQ (views[(size_t) i]->getBounds(), p.currentLayout().views);
        }

        // No stand-in is left on the main card or the keyboard card.
        for (auto* child : p.getChildren())
            if (child->isVisible() && dynamic_cast<PlaceholderView*> (child) != nullptr)
            {
                EXPECT_FALSE (child->getBounds().intersects (p.currentLayout().views)) << child->getName();
                EXPECT_FALSE (child->getBounds().intersects (p.currentLayout().keyboardView)) << child->getName();
            }
    }

    EXPECT_TRUE (p.keyboardView.isVisible());
    EXPECT_EQ (p.keyboardView.getBounds(), p.currentLayout().keyboardView);
    EXPECT_TRUE (p.resultView.getTooltip().isNotEmpty());
    EXPECT_TRUE (p.scoreView.getTooltip().isNotEmpty());
    EXPECT_TRUE (p.keyboardView.getTooltip().isNotEmpty());
}

TEST (PanelViews, EveryChordSourceAddsToTheChain)
{
    ViewsRig t;
    auto& p = t.panel;
    int expected = 4;
    for (auto* source : std::initializer_list<ChordSourceView*> { &p.paletteView, &p.circleView, &p.cadenceView,
                                                                  &p.outsideView, &p.exploreView })
    {
        ASSERT_TRUE (source->onAdd != nullptr);
        theory::Slot slot;
        slot.degree = 2;
        source->onAdd (slot);
        EXPECT_EQ (t.processor().copyProgression().count, ++expected);
    }
}

TEST (PanelViews, TickFeedsAndRepaintsOnlyTheVisibleViews)
{
    ViewsRig t;
    auto& p = t.panel;
    auto& result = countRepaints (p.resultView);
    auto& score = countRepaints (p.scoreView);
    auto& keys = countRepaints (p.keyboardView);

    p.showView (4);
    t.tick();
    EXPECT_GT (result.count, 0);
    EXPECT_EQ (score.count, 0);
    EXPECT_EQ (p.resultView.snapshot().chain.count, 4);
    EXPECT_FALSE (p.resultView.shownNotes().empty());   // its notes come from the processor's renderer

    // Playing moves the result view's line: each tick repaints it.
    t.processor().published.chainPosition = 0.5;
    t.processor().published.playPosition = 0.5;
    const int before = result.count;
    t.tick();
    EXPECT_GT (result.count, before);

    p.showView (5);
    result.count = 0;
    t.tick (400);
    EXPECT_EQ (result.count, 0);
    EXPECT_GT (score.count, 0);
    EXPECT_EQ (p.scoreView.snapshot().chain.count, 4);

    // The keyboard repaints at once when a range bar moves, not only every quarter second.
    t.tick (300);
    const auto barBefore = p.keyboardView.rangeBar (1);
    keys.count = 0;
    t.rig.setPlain ("chordLo", 60.0f);
    t.tick (10);
    EXPECT_GT (keys.count, 0);
    EXPECT_NE (p.keyboardView.rangeBar (1), barBefore);

    // Folded away, it takes no ticks.
    p.folded = panellayout::foldKeyboard;
    p.applyLayoutMode();
    ASSERT_FALSE (p.keyboardView.isVisible());
    keys.count = 0;
    t.tick (300);
    EXPECT_EQ (keys.count, 0);
}

TEST (PanelViews, KeyboardCallbacksReachTheProcessor)
{
    ViewsRig t;
    auto& keys = t.panel.keyboardView;
    ASSERT_TRUE (keys.onKeyboardEvent != nullptr);
    keys.onKeyboardEvent (0x90, 60, 100);
    keys.onKeyboardEvent (0x80, 60, 0);

    GestureCounter gestures;
    auto& low = t.rig.parameter ("melLo");
    auto& high = t.rig.parameter ("melHi");
    low.addListener (&gestures);
    high.addListener (&gestures);

    keys.onRangeGestureBegin (2);
    keys.onRangeChange (2, 50, 70);
    keys.onRangeGestureEnd (2);
    EXPECT_EQ (gestures.begun, 2);
    EXPECT_EQ (gestures.ended, 2);
    EXPECT_EQ (t.rig.plain ("melLo"), 50.0f);
    EXPECT_EQ (t.rig.plain ("melHi"), 70.0f);

    // An unknown part is ignored.
    keys.onRangeGestureBegin (5);
    keys.onRangeChange (-1, 40, 41);
    EXPECT_EQ (gestures.begun, 2);

    low.removeListener (&gestures);
    high.removeListener (&gestures);
}

TEST (PanelViews, ChordSourcesFollowTheProcessor)
{
    ViewsRig t;
    auto& p = t.panel;

    // The selected chord's degree: the palette and the circle outline its successors.
    t.processor().setSelection (1, 0);
    t.tick();
    EXPECT_EQ (p.paletteView.currentDegree, 5);
    EXPECT_EQ (p.circleView.currentDegree, 5);
    EXPECT_EQ (p.circleView.soundingDegree, -1);

    // The cadence buttons follow a key change.
    t.rig.setPlain ("key", 5.0f);
    t.tick();
    EXPECT_EQ (p.cadenceView.majorButton.getButtonText(), "F");
    EXPECT_EQ (p.cadenceView.minorButton.getButtonText(), "Dm");

    // The explore controls follow settings changed behind the view (a restored state).
    auto& explore = p.exploreView;
    explore.pressedChord = 3;
    t.processor().exploreGenre = 3;
    t.processor().exploreMood = 7;
    t.processor().exploreDynamic = false;
    t.processor().exploreShift = -2;
    t.tick();
    EXPECT_EQ (explore.genreCombo.getSelectedId(), 4);
    EXPECT_EQ (explore.moodCombo.getSelectedId(), 3);
    EXPECT_FALSE (explore.dynamicToggle.getToggleState());
    EXPECT_EQ (explore.shiftLabel.getText(), juce::String::fromUTF8 ("−2"));
    EXPECT_EQ (explore.pressedChord, -1);

    // Nothing changed: the pressed chord stays.
    explore.pressedChord = 2;
    EXPECT_FALSE (panelviews::followExploreSettings (explore, t.processor()));
    EXPECT_EQ (explore.pressedChord, 2);
}

TEST (PanelViews, ViewButtonsNameTheInstrumentAndTheScoreMode)
{
    ViewsRig t;
    auto& p = t.panel;
    const auto arrow = juce::String::fromUTF8 ("  ▾");
    EXPECT_EQ (p.instrumentButton.getButtonText(), localise ("Фортепиано") + arrow);

    t.processor().resultInstrument = 3;
    t.processor().scoreMode = 9;     // out of range: the last mode
    t.tick();
    EXPECT_EQ (p.instrumentButton.getButtonText(), localise ("Бас-гитара") + arrow);
    EXPECT_EQ (p.scoreModeButton.getButtonText(), localise ("Фингерстайл") + arrow);

    // A menu choice shows at once, before the next tick, and the view takes the new instrument with it.
    p.showView (4);
    t.processor().resultInstrument = 1;
    panelviews::refreshResult (p);
    EXPECT_EQ (p.instrumentButton.getButtonText(), localise ("Гитара") + arrow);
    EXPECT_EQ (p.resultView.snapshot().instrument, 1);
}

TEST (PanelViews, PlainFontsKeepTheirGlyphsInEveryLanguage)
{
    // The score draws its chord names and fret numbers with plain fonts, through the process's sans-serif face.
    for (const int language : { 1, 6, 7 })
    {
        SCOPED_TRACE (language);
        const ScopedLanguageOverride scope (language);
        ProcessorRig rig;
        MainPanel panel (*rig.processor);

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (juce::Font (14.0f), "G7 12", 0.0f, 0.0f);
        EXPECT_GT (glyphs.getBoundingBox (0, -1, true).getWidth(), 20.0f);

        juce::Path outline;
        glyphs.createPath (outline);
        EXPECT_FALSE (outline.isEmpty());
    }
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName ({});
}
