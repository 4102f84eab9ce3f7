/*
 * Connects the panel's views to the processor in both directions. Wiring installs callbacks that
 * turn user actions into chain commands, keyboard events and parameter changes, and adds one
 * updater to the timer, through which each tick brings controls and captions in line with the
 * processor and updates the views that are visible. The refresh functions do the same for one view
 * at once, without waiting for a tick.
 */
#include "PanelViews.h"

#include "MainPanel.h"

#include <localisation/localisation.h>

namespace panelviews
{
    namespace
    {
        /** Both parameters of a part's note range, low then high. */
        std::array<juce::RangedAudioParameter*, 2> rangeParameters (ChordPlayerProcessor& processor, int part)
        {
            // Both entries start as null and stay so for a part outside 0 to 2, which is why the
            // callers test each pointer.
            std::array<juce::RangedAudioParameter*, 2> result {};
            if (part < 0 || part > 2)
                return result;

            auto& parameters = panelface::parameters (processor);
            for (size_t edge = 0; edge < 2; ++edge)
                result[edge] = parameters.getParameter (notation::rangeParameterIds[part][edge]);
            return result;
        }
    }

    // Meant to run once per panel, as each call adds another updater to the timer. The callbacks
    // hold references to the processor, the commands and the panel, so these must outlive the
    // views' use of them.
    void wire (MainPanel& panel)
    {
        auto& processor = panel.processor;
        auto& commands = panel.buttons.commands;

        for (auto* source : std::initializer_list<ChordSourceView*> { &panel.circleView, &panel.cadenceView,
                                                                      &panel.outsideView, &panel.exploreView })
            source->onAdd = [&commands] (const theory::Slot& slot) { commands.addSlot (slot); };

        auto& result = panel.resultView;
        result.renderNotes = [&processor] (std::vector<ShownNote>& list, double position)
        {
            processor.renderChainNotes (list, 0, position);
        };
        result.shapeChoice = [&processor] (const juce::String& key) { return cards::storedShapeChoice (processor, key); };
        result.onStepVariant = [&processor] (const juce::String& key, int count, bool next)
        {
            cards::stepShapeChoice (processor, key, count, next);
        };

        auto& keys = panel.keyboardView;
        keys.onKeyboardEvent = [&processor] (int status, int note, int velocity)
        {
            processor.pushKeyboardEvent (juce::MidiMessage (status, note, velocity));
        };
        // Opens a gesture on both edges, because the change callback writes both; the end callback
        // closes the same pair, so begin and end have to come in pairs for the same part.
        keys.onRangeGestureBegin = [&processor] (int part)
        {
            for (auto* parameter : rangeParameters (processor, part))
                if (parameter != nullptr)
                    parameter->beginChangeGesture();
        };
        keys.onRangeGestureEnd = [&processor] (int part)
        {
            for (auto* parameter : rangeParameters (processor, part))
                if (parameter != nullptr)
                    parameter->endChangeGesture();
        };
        // Writes low, then high, each note number converted to the parameter's 0 to 1 range.
        keys.onRangeChange = [&processor] (int part, int lo, int hi)
        {
            const auto parameters = rangeParameters (processor, part);
            const int values[2] { lo, hi };
            for (size_t edge = 0; edge < 2; ++edge)
                if (auto* parameter = parameters[edge])
                    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) values[edge]));
        };

        // The snapshot and the hint go unused, since tick() reads the processor itself. The time
        // comes from the timer's clock, so a replaced clock governs the views as well.
        panel.panelTimer.viewUpdaters.push_back ([&panel] (const PanelSnapshot&, const timerrules::KeyHint&)
        {
            tick (panel, panel.panelTimer.clock());
        });
    }

    bool followExploreSettings (ExploreView& view, ChordPlayerProcessor& processor)
    {
        bool changed = false;

        // Combo ids start at 1, as 0 means no selection in JUCE: genre 3 has id 4, and an
        // out-of-range 12 is clamped to 9 and gets id 10.
        const int genreId = juce::jlimit (0, 9, processor.exploreGenre) + 1;
        if (view.genreCombo.getSelectedId() != genreId)
        {
            // Set without notification, so following the processor does not come back as a user's
            // choice.
            view.genreCombo.setSelectedId (genreId, juce::dontSendNotification);
            changed = true;
        }

        const int moodId = juce::jlimit (0, 2, processor.exploreMood) + 1;
        if (view.moodCombo.getSelectedId() != moodId)
        {
            view.moodCombo.setSelectedId (moodId, juce::dontSendNotification);
            changed = true;
        }

        if (view.dynamicToggle.getToggleState() != processor.exploreDynamic)
        {
            view.dynamicToggle.setToggleState (processor.exploreDynamic, juce::dontSendNotification);
            changed = true;
        }

        // The text is compared before and after the update to find out whether the shift moved.
        const auto shiftBefore = view.shiftLabel.getText();
        view.updateShiftLabel();
        changed = changed || view.shiftLabel.getText() != shiftBefore;

        if (changed)
        {
            // The pressed index belonged to the chords shown under the old settings.
            view.pressedChord = -1;
            view.repaint();
        }

        return changed;
    }

    // Indices are clamped before the lookup, so an instrument of 7 shows the last name instead of
    // reading past the table.
    void updateViewButtons (MainPanel& panel)
    {
        static const char* const instruments[] { "Фортепиано", "Гитара", "Укулеле", "Бас-гитара" };
        static const char* const scoreModes[] { "Фортепиано", "Табы", "Фингерстайл" };
        const auto arrow = juce::String::fromUTF8 ("  ▾");

        const auto setCaption = [] (juce::Button& button, const juce::String& text)
        {
            if (button.getButtonText() != text)
                button.setButtonText (text);
        };

        setCaption (panel.instrumentButton,
                    localise (instruments[juce::jlimit (0, 3, panel.processor.resultInstrument)]) + arrow);
        setCaption (panel.scoreModeButton, localise (scoreModes[juce::jlimit (0, 2, panel.processor.scoreMode)]) + arrow);
    }

    void tick (MainPanel& panel, juce::uint32 nowMs)
    {
        followExploreSettings (panel.exploreView, panel.processor);
        updateViewButtons (panel);

        // The visibility test comes first, so a hidden view costs no notation snapshot; the
        // repaint follows only when update() reports a change.
        if (panel.resultView.isVisible()
            && panel.resultView.update (notation::readNotationSnapshot (panel.processor), nowMs))
            panel.resultView.repaint();

        if (panel.scoreView.isVisible() && panel.scoreView.update (notation::takeScoreSnapshot (panel.processor)))
            panel.scoreView.repaint();
    }

    // Unlike a tick, this tests no visibility and ignores the result of update(): it repaints in
    // any case, as refreshScore() does.
    void refreshResult (MainPanel& panel)
    {
        updateViewButtons (panel);
        panel.resultView.update (notation::readNotationSnapshot (panel.processor));
        panel.resultView.repaint();
    }

    void refreshScore (MainPanel& panel)
    {
        updateViewButtons (panel);
        panel.scoreView.update (notation::takeScoreSnapshot (panel.processor));
        panel.scoreView.repaint();
    }
}
