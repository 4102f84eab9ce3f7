/*
 * Turns one press into a file drag, a menu or a click. mouseDrag() starts the drag once the
 * pointer has gone far enough and raises dragStarted, which mouseUp() clears without acting
 * further; a press that stayed still is sorted there by button and position. If the drag is
 * reported as not performed, the click action runs instead. Painting and hit-testing share
 * menuZoneWidth, which keeps the drawn zone and the answering one together.
 */
#include "MidiDragButton.h"

#include "../Painting.h"
#include "../Skin.h"

MidiDragButton::MidiDragButton()
{
    performDrag = [this] (const juce::StringArray& files, std::function<void (bool)> done)
    {
        performExternalDrag (files, this, std::move (done));
    };
}

MidiDragButton::~MidiDragButton() = default;

void MidiDragButton::performExternalDrag (const juce::StringArray& files, juce::Component* source,
                                          std::function<void (bool)> done)
{
    // The framework answers at once whether the drag began; on X11 the rest of it runs asynchronously.
    const bool started = juce::DragAndDropContainer::performExternalDragDropOfFiles (files, true, source);
    if (done)
        done (started);
}

void MidiDragButton::mouseDrag (const juce::MouseEvent& event)
{
    if (dragStarted || juce::roundToInt (event.getDistanceFromDragStart()) < dragThreshold)
        return;

    if (! (available ? available() : true) || ! makeFile)
        return;

    // Raised before the file is written: further drag events of this press then cannot write it
    // again, and mouseUp() makes no click of it even if the write fails.
    dragStarted = true;
    const auto file = makeFile();

    // A failed write leaves no file behind: there is nothing to drag, and it is no click either.
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;

    if (! performDrag)
        return;

    // The callback may come after the button is gone, hence the weak reference. When it comes at
    // once, as from performExternalDrag(), dragStarted is still set, so the release adds no second
    // click.
    juce::WeakReference<MidiDragButton> weak (this);
    performDrag (juce::StringArray (file.getFullPathName()), [weak] (bool performed)
    {
        if (auto* button = weak.get())
            if (! performed && button->onClick)
                button->onClick();
    });
}

void MidiDragButton::mouseUp (const juce::MouseEvent& event)
{
    if (dragStarted)
    {
        dragStarted = false;
        return;
    }

    const bool still = ! event.mouseWasDraggedSinceMouseDown();
    const bool right = event.mods.isPopupMenu();

    // The press position decides, not the release: at a width of 200 the zone starts at x = 172.
    // Without onMenu that strip belongs to the click action.
    if (onMenu && still && (right || event.getMouseDownX() >= getWidth() - menuZoneWidth))
        onMenu();
    else if (onClick && still && ! right)
        onClick();
}

void MidiDragButton::paint (juce::Graphics& g)
{
    const auto& p = skin::palette;
    const bool isAvailable = available ? available() : true;
    const bool over = isMouseOver (true);
    const float w = (float) juce::jmax (0, getWidth() - 2);
    const float h = (float) juce::jmax (0, getHeight() - 2);
    const int wi = juce::roundToInt (w);
    const int hi = juce::roundToInt (h);
    const juce::Rectangle<float> box (1.0f, 1.0f, w, h);

    if (isAvailable && p.skinIndex != 0)
    {
        drawPanel (g, box, p.controlRadius, p.accentBase.withAlpha ((juce::uint8) (over ? 0xe6 : 0xff)),
                   p.controlOutline, p.sketch ? p.outlineWidth : 0.0f);
    }
    else
    {
        g.setColour (isAvailable ? p.accent.withAlpha ((juce::uint8) (over ? 0x3d : 0x21)) : p.control);
        g.fillRoundedRectangle (box, 7.0f);
    }

    // Follows the same split as the fill above: unavailable first, then skin 0, then the other
    // skins.
    const auto text = ! isAvailable ? p.textDim : p.skinIndex == 0 ? p.accent : p.onAccent;
    auto font = makeUiFont (13.5f, true);
    if (p.capsButtons)
        font = font.withExtraKerningFactor (font.getExtraKerningFactor() + 0.05f);
    g.setFont (font);

    int captionWidth = wi;
    if (onMenu)
    {
        // At a width of 200, wi is 198 and the divider stands at x = 171; the caption runs from 7
        // to 165, clear of it.
        const int a = juce::jmin (wi, menuZoneWidth);
        if (hi > 10)
        {
            g.setColour (text.withAlpha ((juce::uint8) 0x59));
            g.fillRect (wi - a + 1, 6, 1, hi - 4 - 6);
        }
        g.setColour (text);
        g.drawText (juce::String::fromUTF8 ("▾"), juce::Rectangle<int> (wi - a + 1, 1, a, hi),
                    juce::Justification::centred, true);
        captionWidth -= a;
    }

    if (label)
    {
        auto caption = label();
        if (p.capsButtons)
            caption = toUpperUi (caption);
        g.setColour (text);
        g.drawFittedText (caption, juce::Rectangle<int> (7, 1, juce::jmax (0, captionWidth - 12), hi),
                          juce::Justification::centred, 1, 0.75f);
    }
}
