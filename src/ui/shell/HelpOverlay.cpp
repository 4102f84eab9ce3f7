/*
 * Shows help pages in a text view beside a list of titles that the overlay paints and hit-tests
 * itself. The constructor loads titles and bodies in parallel, so one index serves both, and
 * showPage fills the text view from them. Geometry is worked out afresh from the current size for
 * layout, mouse handling and painting, which keeps the clickable rows and the drawn rows in the
 * same place.
 */
#include "HelpOverlay.h"

#include "Painting.h"
#include "Skin.h"

#include <localisation/localisation.h>

HelpOverlay::Geometry::Geometry (int w, int h, int pages) : pageCount (pages)
{
    const int cardHeight = juce::jmax (0, h - 100);
    card = { 90, 50, juce::jmax (0, w - 180), cardHeight };

    // The floor of 56 keeps the content width c from going negative, and the minimums below shrink
    // the children to nothing in a tiny overlay.
    const int right = juce::jmax (56, w - 180);
    const int c = right - 56;
    const int b = juce::jmax (0, h - 140);
    const int closeWidth = juce::jmin (c, 110), closeHeight = juce::jmin (b, 34);
    closeButton = { right - closeWidth + 62, 70, closeWidth, closeHeight };

    const int listWidth = juce::jmin (c, 290);
    const int gap = juce::jmin (b - closeHeight, 10);
    // At 1,680 by 860, c is 1,444 and b is 720, so the text view is at 408, 114 and measures 1,154
    // by 676; its right edge, 1,562, is also the close button's.
    textView = { 118 + listWidth, 70 + closeHeight + gap, c - listWidth, b - closeHeight - gap };

    heading = { 118, 70, juce::jmax (0, w - 180 - 56), 30 };
    // Rows shrink when the pages would not fit: at a card height of 760, 10 pages keep 30 each,
    // while 30 pages get 676 / 30 = 22.
    rowHeight = pages > 0 ? juce::jmin (30, juce::jmax (0, cardHeight - 84) / pages) : 0;
    rule = { 397, 114, 1, juce::jmax (0, cardHeight - 84) };
}

int HelpOverlay::Geometry::rowAt (juce::Point<int> p) const
{
    // The height test also prevents a division by zero below; the other bounds match the rectangle
    // that row() returns.
    if (rowHeight <= 0 || p.x < 118 || p.x >= 388 || p.y < 114)
        return -1;

    // With rows of 30, y = 180 gives 66 / 30 = 2, the third title.
    const int index = (p.y - 114) / rowHeight;
    return index < pageCount ? index : -1;
}

//==============================================================================
HelpOverlay::HelpOverlay()
{
    const bool russian = currentLanguage() == 0;
    for (const auto& entry : russian ? russianHelpPages() : englishHelpPages())
    {
        titles.add (russian ? juce::String::fromUTF8 (entry.title) : localiseFromEnglish (entry.title));
        auto body = russian ? juce::String::fromUTF8 (entry.body) : localiseFromEnglish (entry.body);
        bodies.add (body.replace (juce::String::fromUTF8 ("⌘"), "Ctrl+"));
    }

    textView.setMultiLine (true, true);
    textView.setReadOnly (true);
    textView.setCaretVisible (false);
    textView.setScrollbarsShown (true);
    // A transparent editor lets the card painted beneath it show through.
    for (const int id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                          juce::TextEditor::focusedOutlineColourId })
        textView.setColour (id, juce::Colours::transparentBlack);
    addAndMakeVisible (textView);

    closeButton.setButtonText (localise ("Закрыть"));
    closeButton.onClick = [this] { setVisible (false); };
    addAndMakeVisible (closeButton);

    // Comes last because it reads the titles and bodies loaded above.
    showPage (0);
}

void HelpOverlay::showPage (int index)
{
    page = juce::jlimit (0, juce::jmax (0, titles.size() - 1), index);
    textView.clear();
    if (titles.isEmpty())
        return;

    // Font and colour apply to text inserted after they are set, so they are set once before the
    // title and again before the body.
    textView.setFont (makeUiFont (18.0f, true));
    textView.setColour (juce::TextEditor::textColourId, skin::palette.accent);
    textView.insertTextAtCaret (titles[page] + "\n");
    textView.setFont (makeUiFont (14.5f, false));
    textView.setColour (juce::TextEditor::textColourId, skin::palette.text);
    textView.insertTextAtCaret (bodies[page].replace ("\n", "\n\n"));
    // Inserting leaves the caret at the end; moving it back scrolls a long page to its top.
    textView.setCaretPosition (0);
    repaint();
}

void HelpOverlay::resized()
{
    const auto geo = geometry();
    closeButton.setBounds (geo.closeButton);
    textView.setBounds (geo.textView);
}

void HelpOverlay::mouseMove (const juce::MouseEvent& e)
{
    const int row = geometry().rowAt (e.getPosition());
    // Repaints only when the pointer changes row, not on every movement.
    if (row == hoveredPage)
        return;

    hoveredPage = row;
    setMouseCursor (row >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void HelpOverlay::mouseExit (const juce::MouseEvent&)
{
    hoveredPage = -1;
    repaint();
}

void HelpOverlay::mouseDown (const juce::MouseEvent& e)
{
    const auto geo = geometry();
    // A click on the card beside the rows does nothing; one outside it hides the overlay, which
    // keeps its page.
    if (const int row = geo.rowAt (e.getPosition()); row >= 0)
        showPage (row);
    else if (! geo.card.contains (e.getPosition()))
        setVisible (false);
}

void HelpOverlay::paint (juce::Graphics& g)
{
    const auto& p = skin::palette;
    const auto geo = geometry();

    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    drawPanel (g, geo.card.toFloat(), 14.0f, p.surface, juce::Colours::transparentBlack, 0.0f);

    g.setColour (p.text);
    g.setFont (makeUiFont (22.0f, true));
    g.drawText (localise ("Как пользоваться Quorvelle"), geo.heading, juce::Justification::centredLeft);

    // A row height of 0 means there is no room for the list, so no titles are drawn.
    for (int i = 0; i < titles.size() && geo.rowHeight > 0; ++i)
    {
        const auto row = geo.row (i);
        const bool shown = i == page, hovered = i == hoveredPage;
        if (shown || hovered)
        {
            // The page shown takes precedence over hovering: about 26 % accent against 12 %.
            g.setColour (p.accent.withAlpha ((juce::uint8) (shown ? 0x42 : 0x1f)));
            g.fillRoundedRectangle (row.toFloat(), 6.0f);
        }
        g.setColour (shown || hovered ? p.text : p.text.withAlpha ((juce::uint8) 0xc7));
        g.setFont (makeUiFont (13.5f, shown));
        g.drawFittedText (titles[i], 128, row.getY(), 250, geo.rowHeight, juce::Justification::centredLeft, 1, 0.75f);
    }

    g.setColour (p.border);
    g.fillRect (geo.rule);
}
