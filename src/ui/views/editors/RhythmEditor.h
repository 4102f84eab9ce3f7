#pragma once

#include "EditorOverlayFrame.h"
#include "RhythmGrid.h"

/** "Своя мелодия": the user draws the rhythm and contour of the automatic melody. Every edit becomes the
    processor's user melody rhythm at once; a click on a note sounds the pitch the melody now gives that step.
    "Новая мелодия" draws a freshly composed melody into the grid; "Сохранить" asks for a name and writes the
    rhythm's file; "Удалить" deletes it and stops the melody following the user rhythm. [message thread] */
class RhythmEditor : public EditorOverlayFrame
{
public:
    explicit RhythmEditor (ChordPlayerProcessor& processor);

    /** Loads a rhythm and its steps per beat for editing, then applies it. */
    void open (const melody::UserRhythm& rhythm, int stepsPerBeat);

    /** Applies the rhythm after a change: the bar buttons, "Удалить" while its file exists, repaint, the rhythm
        copied into the processor and in force, the melody refreshed. */
    void loadRhythm();

    /** "Новая мелодия": the next seed, a composed melody drawn into the grid, applied. */
    void newMelody();

    /** "Сохранить": asks for the name, then writes the file. */
    void askNameAndSave();

    /** Saves under a name (blank: "Моя мелодия"), applies, reports, takes the focus back. */
    void saveAs (const juce::String& name);

    /** Sounds the melody's note that starts at a step, if any. */
    void soundStep (int step);

    /** Asks for the name to save under; answers with false for "Отмена". Replaceable for tests. */
    std::function<void (const juce::String& initialName, std::function<void (bool, juce::String)>)> askName;

    RhythmGrid grid;
    juce::TextButton newMelodyButton, oneBarButton, twoBarsButton, fourBarsButton, clearButton;

    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    double playheadFor (double chainPosition) override;
    double& gridPlayhead() override { return grid.playheadStep; }
    juce::Component& gridComponent() override { return grid; }
    void deleteCleanUp() override;
    void paintExtra (juce::Graphics&) override;
    void resizeBars (int bars);
};
