// The style and rhythm editors for the snapshot tool, each over a stand-in for the panel, with a drawing, a
// playhead and the name field or the rhythm's name filled in.
#include "ShotRegistry.h"

#include <engine/engine.h>
#include <ui/shell/Shell.h>
#include <ui/views/views.h>

namespace
{
    /** An editor over a plain panel background, with the processor it edits. */
    template <typename Editor>
    struct OverPanel : juce::Component
    {
        OverPanel() : editor (processor)
        {
            addAndMakeVisible (editor);
            editor.setVisible (true);
        }

        void resized() override { editor.setBounds (getLocalBounds()); }

        void paint (juce::Graphics& g) override
        {
            const auto& p = skin::palette;
            g.fillAll (p.colourAt (0));
            g.setColour (p.colourAt (1));
            // Panels 400 wide with gaps of 20 start at x = 20, 440, 860 and so on while the start
            // is inside the width; the last may be cut off at the right edge.
            for (int x = 20; x < getWidth(); x += 420)
                g.fillRoundedRectangle (juce::Rectangle<float> ((float) x, 20.0f, 400.0f, (float) getHeight() - 40.0f), 12.0f);
        }

        // Must stay above the editor, which is constructed with it and has to be destroyed first.
        ChordPlayerProcessor processor;
        Editor editor;
    };

    const bool styleRegistered = registerShotView ("style-editor", [] (const ShotOptions& options)
    {
        auto holder = std::make_unique<OverPanel<StyleEditor>>();
        userstyle::Grid grid;
        // Two bars give 32 steps per row; the writes below reach step 28, so the resize comes
        // first.
        grid.resize (2);
        for (const int step : { 0, 4, 8, 12, 16, 20, 24, 28 })
            grid.rows[0][(size_t) step] = 2;
        grid.rows[2][6] = 1;
        grid.rows[3][14] = 2;
        // A soft mark sits at the same row and step as the start of its hit.
        grid.soft[3][14] = true;
        grid.rows[5][22] = 3;
        grid.rows[6][10] = 1;
        grid.rows[8][0] = 6;
        grid.rows[8][16] = 4;
        // The longest hit ends exactly with the grid: 24 + 8 = 32.
        grid.rows[7][24] = 8;
        grid.name = "Groove";
        holder->editor.open (grid);
        // Set on both sides of tick(): the second assignment puts the playhead at 11.5 in the
        // picture, whatever the tick made of it while the processor counts as playing.
        holder->editor.grid.playheadStep = 11.5;
        holder->processor.published.playing.store (true);
        holder->editor.tick();
        holder->editor.grid.playheadStep = 11.5;
        holder->setSize (options.width, options.height);
        // The explicit type makes the lambda return the base pointer rather than one to the
        // holder.
        return std::unique_ptr<juce::Component> (std::move (holder));
    });

    const bool rhythmRegistered = registerShotView ("rhythm-editor", [] (const ShotOptions& options)
    {
        auto holder = std::make_unique<OverPanel<RhythmEditor>>();
        melody::UserRhythm rhythm;
        rhythm.reset (16);
        // The second bar has to exist before steps 18, 24 and 28 are filled.
        rhythm.resize (2, 16);
        rhythm.name = "Evening line";
        rhythm.steps[18] = 3;
        rhythm.degrees[18] = -3;
        rhythm.steps[24] = 2;
        rhythm.degrees[24] = melody::UserRhythm::autoDegree;
        rhythm.accents[24] = true;
        // Four steps from 28 run to the end of the second bar, 28 + 4 = 32.
        rhythm.steps[28] = 4;
        rhythm.degrees[28] = 11;
        holder->editor.open (rhythm, 4);
        // Set after open(), so the playhead is placed on the rhythm already loaded.
        holder->editor.grid.playheadStep = 9.25;
        holder->setSize (options.width, options.height);
        return std::unique_ptr<juce::Component> (std::move (holder));
    });
}
