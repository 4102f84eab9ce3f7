/*
 * Runs a step-by-step tour whose state is the public steps list, stepIndex and the hole and card
 * rectangles. The buttons change stepIndex and call showStep, which asks the step for its target
 * region, lets place compute the rectangles and moves the buttons; paint then draws from the
 * stored result. A resize goes through showStep as well, so the layout follows the new size. The
 * owner fills steps before calling begin, and both the skip button and the last step end in
 * finish.
 */
#include "QuickGuide.h"

#include "Painting.h"
#include "Skin.h"

#include <localisation/localisation.h>
#include <state/state.h>

QuickGuide::Placement QuickGuide::place (juce::Rectangle<int> target, bool hasTarget, int width, int height)
{
    Placement result;
    const juce::Rectangle<int> centred ((width - 470) / 2, (height - 184) / 2, 470, 184);

    if (hasTarget)
        result.hole = { target.getX() - 6, target.getY() - 6, juce::jmax (0, target.getWidth() + 12),
                        juce::jmax (0, target.getHeight() + 12) };

    // Without a target the hole keeps its default zero size, which leads to the centred card.
    if (result.hole.getWidth() == 0 || result.hole.getHeight() == 0)
    {
        result.card = centred;
        return result;
    }

    const auto& h = result.hole;
    const int e = h.getX() + h.getWidth() / 2;
    // 235 is half the card width, so the card is centred on the hole but keeps 20 units from
    // either side. At width 1000 a hole centre of 600 gives x 365, while 900 gives 510 instead of
    // 665.
    const int x = e < 255 ? 20 : juce::jmin (width - 490, e - 235);

    // Below the hole is preferred, with a gap of 14 and more than 6 units to spare: at height 600
    // a hole ending at 395 still fits, one ending at 396 does not. Above needs 198 units, and if
    // neither side has room the card is centred and may cover the hole.
    if (h.getBottom() + 14 + 184 + 6 < height)
        result.card = { x, h.getBottom() + 14, 470, 184 };
    else if (h.getY() < 199)
        result.card = centred;
    else
        result.card = { x, h.getY() - 198, 470, 184 };

    return result;
}

QuickGuide::QuickGuide()
{
    backButton.setButtonText (localise ("Назад"));
    nextButton.setButtonText (localise ("Далее"));
    skipButton.setButtonText (localise ("Пропустить"));
    nextButton.getProperties().set ("primary", true);

    backButton.onClick = [this]
    {
        stepIndex = juce::jmax (0, stepIndex - 1);
        showStep();
    };
    nextButton.onClick = [this]
    {
        // The cast to int matters for an empty list: the last index is then -1, so the button ends
        // the tour.
        if (stepIndex >= (int) steps.size() - 1)
        {
            finish();
            return;
        }
        ++stepIndex;
        showStep();
    };
    skipButton.onClick = [this] { finish(); };

    addAndMakeVisible (backButton);
    addAndMakeVisible (nextButton);
    addAndMakeVisible (skipButton);
}

// If the guide has no width yet, showStep returns at once and the later resized call does the
// layout.
void QuickGuide::begin()
{
    stepIndex = 0;
    setVisible (true);
    toFront (true);
    showStep();
}

void QuickGuide::showStep()
{
    if (steps.empty() || getWidth() == 0)
        return;

    stepIndex = juce::jlimit (0, (int) steps.size() - 1, stepIndex);
    const auto& step = steps[(size_t) stepIndex];
    // The target is asked for again on each layout, so it must return its region as it is now, in
    // the guide's own coordinates.
    const auto placement = place (step.target ? step.target() : juce::Rectangle<int>(), (bool) step.target,
                                  getWidth(), getHeight());
    hole = placement.hole;
    card = placement.card;

    // The buttons end 14 units above the card's lower edge, clear of the text block, which stops
    // at 118.
    const int y = card.getY() + 138;
    skipButton.setBounds (card.getX() + 18, y, 120, 32);
    nextButton.setBounds (card.getX() + 332, y, 120, 32);
    backButton.setBounds (nextButton.getX() - 108, y, 100, 32);
    backButton.setVisible (stepIndex > 0);

    nextButton.setButtonText (localise (stepIndex < (int) steps.size() - 1 ? "Далее" : "Начать"));
    repaint();
}

void QuickGuide::finish()
{
    // Skipping counts as having seen the guide, just like reaching the end.
    writePreference (preferenceKeys::guideSeen, true);
    setVisible (false);
}

void QuickGuide::resized()
{
    showStep();
}

void QuickGuide::paint (juce::Graphics& g)
{
    const auto& p = skin::palette;
    const bool hasHole = hole.getWidth() > 0 && hole.getHeight() > 0;

    juce::Path shade;
    shade.addRectangle (getLocalBounds().toFloat());
    if (hasHole)
        shade.addRoundedRectangle (hole.toFloat(), 12.0f);
    // With the even-odd rule the area covered by both shapes stays unfilled, which is what cuts
    // the hole out of the shade.
    shade.setUsingNonZeroWinding (false);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xa8));
    g.fillPath (shade);

    if (hasHole)
    {
        g.setColour (p.accent);
        g.drawRoundedRectangle (hole.toFloat(), 12.0f, 2.5f);
    }

    g.setColour (p.surface);
    g.fillRoundedRectangle (card.toFloat(), 14.0f);
    g.setColour (p.accent.withAlpha ((juce::uint8) 0xb2));
    g.drawRoundedRectangle (card.toFloat().reduced (0.5f), 14.0f, 1.5f);

    // The clamp below needs at least one step, since its upper limit would otherwise be -1.
    if (steps.empty())
        return;

    const auto& step = steps[(size_t) juce::jlimit (0, (int) steps.size() - 1, stepIndex)];
    const int x = card.getX(), y = card.getY();

    g.setColour (p.textDim);
    g.setFont (makeUiFont (12.0f, false));
    g.drawText (juce::String (stepIndex + 1) + " / " + juce::String ((int) steps.size()), x + 20, y + 16, 430, 16,
                juce::Justification::centredRight);

    g.setColour (p.accent);
    g.setFont (makeUiFont (20.0f, true));
    g.drawText (localise (step.title), x + 20, y + 32, 430, 28, juce::Justification::centredLeft);

    g.setColour (p.text);
    g.setFont (makeUiFont (14.5f, false));
    g.drawFittedText (localise (step.text), x + 20, y + 60, 430, 58, juce::Justification::topLeft, 6, 0.9f);
}
