#pragma once

#include "GuitarScore.h"
#include "ScoreMarks.h"
#include "ScoreSnapshot.h"
#include "ui/notation/paint/paint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace notation
{
    /** The chain in written music, one tab of the main card. It draws only from the last snapshot its owner
        handed to update (), so the owner's timer decides when the engine is read. [message thread] */
    class ScoreView : public juce::Component,
                      public juce::SettableTooltipClient
    {
    public:
        using Snapshot = ScoreSnapshot;

        ScoreView();
        ~ScoreView() override;

        /** The owner's 33 ms timer: takes the snapshot, renders the notes again when they are 301 ms old, and
            returns whether the picture changed (the owner then repaints). */
        bool update (const Snapshot& snapshot);

        void paint (juce::Graphics& g) override;
        void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
        void visibilityChanged() override;

        /** Everything paint draws, into a canvas, at the given clock; paint calls it with the framework's. */
        void paintScore (Canvas& canvas, std::uint32_t nowMs);

        /** A wheel step at the clock; false when the score fits and the step should go to the parent. */
        bool wheelStep (float deltaY, std::uint32_t nowMs);

        /** The picture of the score files: the header and the engraved score at three times the view's
            resolution, 4200 pixels wide, without alpha. Never fails. */
        static juce::Image renderImage (ChordPlayerProcessor& processor);

        /** The same picture from a snapshot and the header's right-hand style name. */
        static juce::Image renderImage (const Snapshot& snapshot, const juce::String& styleName);

        /** True only for the temporary view of the image export: no strip, no play position, no scrolling. */
        bool exportMode = false;

        // What the view keeps between paints, for its owner and tests.
        float getContentHeight() const noexcept    { return contentHeight; }
        float getScrollY() const noexcept          { return scrollY; }
        int getFirstLine() const noexcept          { return firstLine; }
        int lineCount() const noexcept;
        int layoutBuilds() const noexcept          { return builds; }
        const ScoreLayoutResult* currentLayout() const noexcept;
        const Snapshot& snapshot() const noexcept  { return current; }
        const std::vector<guitartab::TabNote>& guitarNotes() const noexcept { return tabNotes; }
        void setSnapshot (const Snapshot& snapshot) { current = snapshot; }

    private:
        Snapshot current;
        std::unique_ptr<PianoScore> score;
        std::vector<guitartab::TabNote> tabNotes;
        std::uint64_t tabKey = 0;
        std::uint64_t layoutKey = 0;
        int builds = 0;
        float contentHeight = 0.0f;
        float scrollY = 0.0f, scrollTarget = 0.0f;
        std::uint32_t lastWheelMs = 0;
        int firstLine = 0;
        float wheelAccumulator = 0.0f;
        bool layoutFresh = true;
        std::vector<ShownNote> notes;
        std::uint64_t notesSignature = 0;
        std::uint32_t lastRefreshMs = 0, lastRepaintMs = 0;
        double lastPosition = -9.0;
        std::uint64_t lastSignature = 0;

        bool refreshNotes (std::uint32_t nowMs);
        float stripHeight() const noexcept;
        void drawScore (Drawing& out, std::uint32_t nowMs);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScoreView)
    };
}
