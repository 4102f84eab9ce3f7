/*
 * Draws a menu row through the look-and-feel and runs a callback on release. Text and tick come
 * from functions called afresh at painting, so a repaint is enough to show the new state.
 */
#include "MenuCheckRow.h"

MenuCheckRow::MenuCheckRow (const juce::String& fixedText, std::function<bool()> ticked, std::function<void()> click)
    : MenuCheckRow ([fixedText] { return fixedText; }, std::move (ticked), std::move (click), false)
{
}

// The false passed to CustomComponent turns off automatic triggering, which would close the menu
// at a click.
MenuCheckRow::MenuCheckRow (std::function<juce::String()> textFunction, std::function<bool()> ticked,
                            std::function<void()> click, bool arrow)
    : juce::PopupMenu::CustomComponent (false),
      text (std::move (textFunction)), isTicked (std::move (ticked)), onClick (std::move (click)), showArrow (arrow)
{
}

void MenuCheckRow::getIdealSize (int& idealWidth, int& idealHeight)
{
    getLookAndFeel().getIdealPopupMenuItemSize (text ? text() : juce::String(), false, 0, idealWidth, idealHeight);
    if (showArrow)
        idealWidth += 20;
}

void MenuCheckRow::paint (juce::Graphics& g)
{
    getLookAndFeel().drawPopupMenuItem (g, getLocalBounds(), false, true, isItemHighlighted(),
                                        isTicked ? isTicked() : false, showArrow, text ? text() : juce::String(),
                                        {}, nullptr, nullptr);
}

void MenuCheckRow::mouseUp (const juce::MouseEvent& event)
{
    const auto at = event.getPosition();
    // A release outside the row is dropped, so a press can be called off by dragging away.
    if (! onClick || at.x < 0 || at.y < 0 || at.x >= getWidth() || at.y >= getHeight())
        return;

    onClick();

    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        parent->repaint();

    // Other open menus can be desktop windows of their own, beyond the parent chain, and may show
    // state this click changed.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i))
            window->repaint();
}
