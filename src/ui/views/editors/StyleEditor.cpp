/*
 * Turns what the user draws into the style the processor plays. Grid gestures, the bar and clear
 * buttons and typing a name change grid.grid and then call loadStyle(), which refreshes the
 * buttons and installs the grid. Saving and deleting work on the file that the current name maps
 * to, and leave the report and the question to the base frame.
 */
#include "StyleEditor.h"

#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

#include <cmath>

namespace
{
    const EditorOverlayFrame::Look styleLook {
        "Свой стиль", 300,
        "Клик — удар, тяни вправо — длиннее, клик по удару — убрать, правый клик — тише. Сетка — шестнадцатые, "
        "жирные линии — такты. «▶ Играть» — слушать сразу, пока рисуешь; «Сохранить» — стиль появится в списке "
        "стилей в разделе User.",
        54, 40, 2
    };
}

StyleEditor::StyleEditor (ChordPlayerProcessor& p)
    : EditorOverlayFrame (p, styleLook)
{
    const auto& palette = skin::palette;
    nameField.setFont (makeUiFont (13.0f, false));
    nameField.setTextToShowWhenEmpty (localise ("Название стиля"), palette.colourAt (6));
    nameField.setColour (juce::TextEditor::backgroundColourId, palette.colourAt (2));
    nameField.setColour (juce::TextEditor::textColourId, palette.colourAt (5));
    nameField.setColour (juce::TextEditor::outlineColourId, palette.colourAt (4));
    nameField.setColour (juce::TextEditor::focusedOutlineColourId, palette.colourAt (7));
    nameField.setMultiLine (false);
    nameField.setJustification (juce::Justification::centredLeft);
    nameField.onTextChange = [this]
    {
        // The name picks the file that the delete button refers to, so each edit of it has to run
        // loadStyle() again.
        grid.grid.name = nameField.getText();
        loadStyle();
    };

    oneBarButton.setButtonText (localise ("1 такт"));
    twoBarsButton.setButtonText (localise ("2 такта"));
    clearButton.setButtonText (localise ("Очистить"));
    for (auto* button : { &oneBarButton, &twoBarsButton, &clearButton })
    {
        button->setClickingTogglesState (false);
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }

    oneBarButton.onClick = [this] { grid.grid.resize (1); loadStyle(); };
    twoBarsButton.onClick = [this] { grid.grid.resize (2); loadStyle(); };
    clearButton.onClick = [this]
    {
        // Clears the lengths and leaves the soft flags: a step of length 0 isn't drawn, and
        // StyleGrid::press() resets the flag when it puts a new hit there.
        for (auto& row : grid.grid.rows)
            std::fill (row.begin(), row.end(), 0);
        loadStyle();
    };
    saveButton.onClick = [this] { save(); };
    deleteButton.onClick = [this] { deleteStyle(); };

    grid.onChange = [this] { loadStyle(); };
    addAndMakeVisible (grid);
    addAndMakeVisible (nameField);
}

void StyleEditor::open (const userstyle::Grid& g)
{
    grid.grid = g;
    // With a notification, onTextChange would install the grid a second time.
    nameField.setText (g.name, juce::dontSendNotification);
    loadStyle();
}

void StyleEditor::loadStyle()
{
    auto& g = grid.grid;
    if ((int) g.rows[0].size() != g.numSteps())
        g.resize (g.bars);

    oneBarButton.setToggleState (g.bars == 1, juce::dontSendNotification);
    twoBarsButton.setToggleState (g.bars == 2, juce::dontSendNotification);
    deleteButton.setEnabled (userstyle::savedStyleFile (g.name).existsAsFile());
    grid.repaint();
    userstyle::install (processor.styleSource, &g);
}

void StyleEditor::save()
{
    auto& g = grid.grid;
    if (g.name.trim().isEmpty())
    {
        g.name = localise ("Мой стиль");
        nameField.setText (g.name, juce::dontSendNotification);
    }

    reportSave (userstyle::saveStyle (g).existsAsFile());
}

void StyleEditor::deleteStyle()
{
    confirmDelete (userstyle::savedStyleFile (grid.grid.name), grid.grid.name, "Удалить стиль?");
}

void StyleEditor::deleteCleanUp()
{
    userstyle::install (processor.styleSource, nullptr);
    setVisible (false);
    if (onClose)
        onClose();
}

double StyleEditor::playheadFor (double chainPosition)
{
    if (chainPosition < 0.0 || processor.styleSource.userStyle.load() == nullptr)
        return -1.0;
    // The position counts bars along the chain; the remainder wraps it into the grid. With 2 bars,
    // 3.25 becomes 1.25 and then step 20.
    return std::fmod (chainPosition, (double) grid.grid.bars) * 16.0;
}

void StyleEditor::resized()
{
    layOutPanel (440);
    // The first group hangs on the left edge and ends at x + 746, the last three buttons hang on
    // the right edge from r - 366, so the two stay apart while the panel is at least 1112 wide.
    const int x = panelBounds.getX(), y = panelBounds.getY(), w = panelBounds.getWidth(), r = panelBounds.getRight();

    playButton.setBounds (x + 170, y + 14, 110, 30);
    nameField.setBounds (x + 288, y + 14, 168, 30);
    oneBarButton.setBounds (x + 466, y + 14, 80, 30);
    twoBarsButton.setBounds (x + 550, y + 14, 84, 30);
    clearButton.setBounds (x + 646, y + 14, 100, 30);
    deleteButton.setBounds (r - 366, y + 14, 100, 30);
    saveButton.setBounds (r - 258, y + 14, 130, 30);
    doneButton.setBounds (r - 120, y + 14, 100, 30);
    grid.setBounds (x + 20, y + 60, w - 40, 316);
}
