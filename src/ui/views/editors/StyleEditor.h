#pragma once

#include "EditorOverlayFrame.h"
#include "StyleGrid.h"

/** "Свой стиль": the user draws an accompaniment style on a grid; every edit is installed as the processor's user
    style at once, so it plays as it is drawn. "Сохранить" writes it to the user's styles folder, "Удалить"
    deletes that file and switches the user style off. [message thread] */
class StyleEditor : public EditorOverlayFrame
{
public:
    explicit StyleEditor (ChordPlayerProcessor& processor);

    /** Loads a grid for editing (the name into the field without notification), then applies it. */
    void open (const userstyle::Grid& grid);

    /** Applies the grid after a change: the bar buttons, "Удалить" while the name's file exists, repaint, and the
        grid installed as the processor's user style. */
    void loadStyle();

    /** "Сохранить": a blank name becomes "Мой стиль"; the grid is written to its file. */
    void save();

    /** "Удалить": the question, for the name's existing file. */
    void deleteStyle();

    StyleGrid grid;
    juce::TextEditor nameField;
    juce::TextButton oneBarButton, twoBarsButton, clearButton;

    void resized() override;

private:
    double playheadFor (double chainPosition) override;
    double& gridPlayhead() override { return grid.playheadStep; }
    juce::Component& gridComponent() override { return grid; }
    void deleteCleanUp() override;
};
