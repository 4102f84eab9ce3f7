/*
 * Draws the chord chain as a strip of slots under a bar ruler and turns mouse, keyboard, menu and
 * drag-and-drop input into edits of it. Handlers work on a fresh copy of the chain and a geometry
 * computed from it, while changes go through applyEdit, which also repairs the selection. The
 * selection lives in the processor as one slot plus a bit mask. A press in mouseDown starts a
 * resize, a slot press or a rubber band, recorded in resizeSlot, pressedSlot and bandActive;
 * mouseDrag follows whichever is set and mouseUp ends the resize or band. paint reads the same
 * fields, so a change to them needs a repaint.
 */
#include "ProgressionView.h"
#include "StripEditing.h"
#include "StripMenus.h"

#include "../ChordPreview.h"
#include "../DragDescription.h"

#include <engine/engine.h>
#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

#include <cmath>

namespace
{
    juce::Colour entry (int index)                        { return skin::palette.colourAt (index); }
    // The alpha has to stay a juce::uint8: Colour::withAlpha also has a float overload that
    // expects 0 to 1. Here 0x8C means 140 of 255, about 55 percent.
    juce::Colour entry (int index, juce::uint8 alpha)    { return skin::palette.colourAt (index).withAlpha (alpha); }

    /** One line of text fitted into a box: squeezed horizontally down to the given scale, then cut. */
    void fitted (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification,
                 float minimumScale)
    {
        g.drawFittedText (text, area, justification, 1, minimumScale);
    }
}

ProgressionView::ProgressionView (ChordPlayerProcessor& processorToUse) : processor (processorToUse)
{
    setWantsKeyboardFocus (true);
    // A replaceable function, so the menu code does not depend on how a menu is shown. This
    // default returns at once and calls done later, with 0 when the menu is dismissed.
    showMenu = [this] (juce::PopupMenu& menu, std::function<void (int)> done)
    {
        menu.setLookAndFeel (&getLookAndFeel());
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(), std::move (done));
    };
}

ProgressionView::~ProgressionView() = default;

float ProgressionView::parameter (const char* id, float fallback) const
{
    // An id the processor does not know gives the caller's fallback instead of a null access.
    if (auto* value = processor.parameters.getRawParameterValue (id))
        return value->load();
    return fallback;
}

strip::Meter ProgressionView::meter() const
{
    return strip::meterInForce ((int) parameter ("timeSig", 1.0f), processor.published.hostTimeSigNumerator.load(),
                                processor.published.hostTimeSigDenominator.load());
}

strip::Geometry ProgressionView::geometryFor (const theory::Progression& chain) const
{
    // During a resize the slot index and the scale frozen in mouseDown go in as well, so hit
    // testing and painting share one layout.
    return strip::geometry (getWidth(), getHeight(), chain, resizeSlot, frozenPxPerBar, frozenRulerBars);
}

juce::Rectangle<float> ProgressionView::slotBounds (int index, const theory::Progression& chain) const
{
    return strip::slotBounds (geometryFor (chain), chain, index);
}

bool ProgressionView::isSelected (int index) const
{
    // A single selection is the slot with an empty mask; several are bits in the mask, and either
    // form counts here. The bound of 32 keeps the shift defined. Pass a real index, since -1 would
    // equal "nothing selected".
    return index == processor.getSelectedSlot()
        || (index >= 0 && index < 32 && (processor.getSelectionMask() >> index) & 1u);
}

// Ascending and limited to the current count, so mask bits past the end of the chain are ignored.
// deleteSelected relies on the order.
juce::Array<int> ProgressionView::selectedSlots()
{
    const auto count = processor.copyProgression().count;
    juce::Array<int> list;
    for (int i = 0; i < count; ++i)
        if (isSelected (i))
            list.add (i);
    return list;
}

// The edit has to run before editChain returns: the count is read again straight afterwards, and
// callers collect results through captured references. The selection set here follows from the two
// counts; a caller that knows better sets its own after this call.
void ProgressionView::applyEdit (std::function<void (theory::Progression&)> edit)
{
    const auto before = processor.copyProgression().count;
    processor.editChain (std::move (edit));
    const auto after = strip::selectionAfterEdit (before, processor.copyProgression().count,
                                                  { processor.getSelectedSlot(), processor.getSelectionMask() });
    processor.setSelection (after.slot, after.mask);
    repaint();
}

void ProgressionView::deleteSelected()
{
    const auto selected = selectedSlots();
    if (selected.isEmpty())
        return;

    const auto first = selected.getFirst();
    applyEdit ([selected] (theory::Progression& chain) { stripmenu::removeSlots (chain, selected); });
    const auto count = processor.copyProgression().count;
    // The slot that moved into the first gap becomes selected, or the new last one. Removing 1 and
    // 2 of five leaves three and selects 1; removing 3 and 4 selects 2.
    processor.setSelection (count == 0 ? -1 : juce::jmin (count - 1, first), 0);
    repaint();
}

void ProgressionView::audition (const theory::Progression& chain, int index)
{
    if (index >= 0 && index < chain.count)
        processor.pushChordPreview (chordpreview::ofChainSlot (chain, index, (int) parameter ("key", 0.0f),
                                                               (int) parameter ("mode", 0.0f)));
}

// Folds the single selected slot into the mask first, so it is not lost when a second one is
// added. With slot 2 selected, toggling 4 gives bits 2 and 4 with 4 as the main slot; toggling 4
// again leaves bit 2, and the search below makes 2 the main slot.
void ProgressionView::toggle (int index, int count)
{
    auto mask = processor.getSelectionMask();
    auto selected = processor.getSelectedSlot();
    if (selected >= 0 && selected < 32)
        mask |= juce::uint32 { 1 } << selected;
    mask ^= juce::uint32 { 1 } << index;

    selected = ((mask >> index) & 1u) ? index : -1;
    if (selected < 0)
        for (int i = 0; i < count; ++i)
            if ((mask >> i) & 1u)
            {
                selected = i;
                break;
            }
    processor.setSelection (selected, mask);
    repaint();
}

//==============================================================================
void ProgressionView::mouseMove (const juce::MouseEvent& event)
{
    const auto chain = processor.copyProgression();
    const auto edge = strip::edgeAt (geometryFor (chain), chain, event.x, event.y);
    setMouseCursor (edge >= 0 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    // Mouse moves arrive constantly, so the strip is redrawn only when the highlighted edge
    // changes.
    if (edge != hoverEdge)
    {
        hoverEdge = edge;
        repaint();
    }
}

void ProgressionView::mouseExit (const juce::MouseEvent&)
{
    // The pointer may leave the strip in the middle of a resize; the cursor and the highlighted
    // grip stay until mouseUp.
    if (resizeSlot != -1)
        return;
    hoverEdge = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void ProgressionView::mouseDown (const juce::MouseEvent& event)
{
    // JUCE expects a component to be on screen when it asks for the focus.
    if (isShowing())
        grabKeyboardFocus();

    const auto chain = processor.copyProgression();
    const auto count = chain.count;
    const auto g = geometryFor (chain);
    const auto s = processor.getSelectedSlot();
    const auto right = event.mods.isPopupMenu();
    const auto toggling = event.mods.isShiftDown() || event.mods.isCommandDown();

    // The single selected slot's buttons, where they are drawn.
    if (s >= 0 && s < count && processor.getSelectionMask() == 0 && ! right && resizeSlot == -1)
    {
        const auto bounds = strip::slotBounds (g, chain, s);
        if (strip::deleteButton (bounds).contains (event.position))
        {
            deleteSelected();
            return;
        }
        if (strip::menuButton (bounds).contains (event.position))
        {
            showSlotMenu (s);
            return;
        }
    }

    const auto edge = strip::edgeAt (g, chain, event.x, event.y);
    if (edge >= 0 && ! right)
    {
        // The scale is taken once per resize. Changing a slot's length changes the chain's total
        // length, and a scale that followed it would move the edge away from the pointer.
        if (resizeSlot == -1)
        {
            frozenPxPerBar = count > 0 ? g.pxPerBar : g.usableWidth / 4.0f;
            frozenRulerBars = count > 0 ? strip::rulerBarsFor (g.totalBars) : 4.0;
        }
        resizeSlot = edge;
        processor.setSelection (edge, 0);
        repaint();
        return;
    }

    const auto hit = strip::slotAt (g, chain, event.x, event.y);
    // Cleared before the branches below, so a press that ends in a menu or a toggle cannot be
    // continued as a slot drag.
    pressedSlot = -1;
    dragStarted = false;

    if (hit >= 0)
    {
        const auto range = selectedSlots().size() >= 2;
        const auto selected = isSelected (hit);

        if (right)
        {
            // A right click inside a selection of two or more acts on the whole group; elsewhere
            // it first reduces the selection to the clicked slot.
            if (selected && range)
            {
                showGroupMenu();
                return;
            }
            processor.setSelection (hit, 0);
            repaint();
            showSlotMenu (hit);
            return;
        }
        if (toggling)
        {
            toggle (hit, count);
            return;
        }

        // Pressing a slot of a larger selection keeps the mask, so the group can be dragged
        // together. Any other slot becomes the single selection.
        processor.setSelection (hit, (selected && range) ? processor.getSelectionMask() : 0u);
        repaint();
        audition (chain, hit);
        // Arms startSlotDrag, which waits for the pointer to move far enough.
        pressedSlot = hit;
        return;
    }

    if (right)
    {
        repaint();
        return;
    }
    if (! toggling)
        processor.setSelection (-1, 0);
    // Taken after the possible clearing above, so a plain press starts from nothing and a Shift or
    // Command press from the existing selection.
    bandBaseMask = processor.getSelectionMask();
    bandBaseSelected = processor.getSelectedSlot();
    bandActive = true;
    bandStart = bandEnd = event.position;
    repaint();
}

void ProgressionView::mouseDrag (const juce::MouseEvent& event)
{
    // The order matters only in that resize and band come first; a slot drag is what remains, and
    // it checks for itself whether a slot was pressed.
    if (resizeSlot >= 0)
        dragResize (event);
    else if (bandActive)
        dragBand (event);
    else
        startSlotDrag (event);
}

void ProgressionView::dragResize (const juce::MouseEvent& event)
{
    const auto chain = processor.copyProgression();
    const auto index = resizeSlot;
    if (index >= chain.count)
        return;

    // The left edge depends on the slots before this one, which a resize does not touch, so the
    // length can be measured from it with the frozen scale.
    const auto left = slotBounds (index, chain).getX();
    const auto length = stripedit::resizedLength (event.position.x, left, frozenPxPerBar, meter().beatsPerBar,
                                                  event.mods.isShiftDown());
    // Most pointer moves give the length the slot already has; skipping them avoids an edit of the
    // chain for each event. No length at all also means no edit.
    if (! length || std::abs (*length - chain.slots[(size_t) index].bars) <= 1.0e-9)
        return;

    const auto bars = *length;
    // The index is checked again inside the edit, as the copy above may be older than the chain
    // being edited.
    applyEdit ([index, bars] (theory::Progression& edited)
    {
        if (index < edited.count)
            edited.slots[(size_t) index].bars = bars;
    });
}

void ProgressionView::dragBand (const juce::MouseEvent& event)
{
    bandEnd = event.position;
    const auto chain = processor.copyProgression();
    const auto g = geometryFor (chain);
    const auto band = juce::Rectangle<float> (bandStart, bandEnd);

    // Rebuilt on each move from the mask saved at the press, not from the current selection, so a
    // slot drops out again when the band shrinks away from it. The modifier keys are read anew
    // each time.
    auto mask = event.mods.isShiftDown() || event.mods.isCommandDown() ? bandBaseMask : 0u;
    if (mask != 0 && bandBaseSelected >= 0 && bandBaseSelected < 32)
        mask |= juce::uint32 { 1 } << bandBaseSelected;
    for (int i = 0; i < chain.count; ++i)
        if (strip::slotBounds (g, chain, i).intersects (band))
            mask |= juce::uint32 { 1 } << i;

    int first = -1, bits = 0;
    for (int i = 0; i < chain.count; ++i)
        if ((mask >> i) & 1u)
        {
            if (first < 0)
                first = i;
            ++bits;
        }
    // One hit is stored as a plain selected slot with an empty mask, the form for which the delete
    // and menu buttons appear. No hits give -1 and an empty mask.
    processor.setSelection (first, bits == 1 ? 0u : mask);
    repaint();
}

void ProgressionView::startSlotDrag (const juce::MouseEvent& event)
{
    // Six pixels of travel separate a click from a drag.
    if (pressedSlot < 0 || dragStarted || juce::roundToInt (event.getDistanceFromDragStart()) < 6)
        return;

    dragStarted = true;   // one attempt per press, whether or not a drag can start

    // Dragging needs a DragAndDropContainer among the parents; without one the press remains a
    // plain selection.
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;

    const auto chain = processor.copyProgression();
    const auto selected = selectedSlots();
    juce::Rectangle<float> area;
    juce::String description;

    // The group travels only if the pressed slot belongs to it. The description then carries a bit
    // mask, otherwise a single index.
    if (selected.size() >= 2 && selected.contains (pressedSlot))
    {
        juce::uint32 mask = 0;
        for (auto index : selected)
        {
            const auto r = slotBounds (index, chain);
            // Empty bounds are left out, and the first real one starts the union, so the drag
            // image covers just the selected slots and what lies between them.
            if (r.getWidth() > 0.0f && r.getHeight() > 0.0f)
                area = area.isEmpty() ? r : area.getUnion (r);
            mask |= juce::uint32 { 1 } << index;
        }
        description = dragdesc::slotsText (mask);
    }
    else
    {
        area = slotBounds (pressedSlot, chain);
        description = dragdesc::slotText (pressedSlot);
    }

    // The snapshot is cut to the visible part of the strip. If nothing is visible, the drag goes
    // on with an empty image.
    const auto visible = area.getSmallestIntegerContainer().getIntersection (getLocalBounds());
    const auto image = visible.isEmpty() ? juce::Image() : createComponentSnapshot (visible, true, 1.0f);
    container->startDragging (description, this, juce::ScaledImage (image, 1.0), false);
}

void ProgressionView::mouseUp (const juce::MouseEvent& event)
{
    if (bandActive)
    {
        bandActive = false;
        repaint();
    }
    if (resizeSlot != -1)
    {
        // Reset before mouseMove is called, because geometryFor depends on it: the hovered edge
        // and cursor are then worked out in the normal layout.
        resizeSlot = -1;
        mouseMove (event);
        repaint();
    }
}

//==============================================================================
bool ProgressionView::isInterestedInDragSource (const SourceDetails& details)
{
    return dragdesc::isDescription (details.description.toString());
}

void ProgressionView::itemDragMove (const SourceDetails& details)
{
    const auto chain = processor.copyProgression();
    const auto at = stripedit::dropPosition (geometryFor (chain), chain, (float) details.localPosition.x);

    // Repaints only when the marker moves. paint shows it as a frame around a slot or as a bar
    // between two slots, depending on dropOnSlot.
    if (! dropActive || at.index != dropIndex || at.onSlot != dropOnSlot)
    {
        dropActive = true;
        dropIndex = at.index;
        dropOnSlot = at.onSlot;
        repaint();
    }
}

void ProgressionView::itemDragExit (const SourceDetails&)
{
    dropActive = false;
    dropIndex = -1;
    dropOnSlot = false;
    repaint();
}

void ProgressionView::itemDropped (const SourceDetails& details)
{
    const auto chain = processor.copyProgression();
    const auto at = stripedit::dropPosition (geometryFor (chain), chain, (float) details.localPosition.x);
    // Clears the marker, which would otherwise stay painted after the drop. The drop position is
    // already held in at.
    itemDragExit (details);

    const auto description = dragdesc::read (details.description.toString());
    if (description.kind == dragdesc::Kind::slots)
    {
        std::optional<strip::Selection> moved;
        // applyEdit first sets a selection from the slot counts; the one returned by the drop then
        // replaces it. No result leaves the first in place.
        applyEdit ([&] (theory::Progression& edited) { moved = stripedit::dropSlots (edited, description.mask, at.index); });
        if (moved)
            processor.setSelection (moved->slot, moved->mask);
    }
    else if (description.kind == dragdesc::Kind::chord)
    {
        int selected = -1;
        applyEdit ([&] (theory::Progression& edited) { selected = stripedit::dropChord (edited, description.slot, at); });
        processor.setSelection (selected, 0);
    }
    else if (description.kind == dragdesc::Kind::slot)
    {
        // Read before the edit, since applyEdit may rewrite the mask, and put back with the slot
        // that the drop reports.
        const auto mask = processor.getSelectionMask();
        std::optional<int> selected;
        applyEdit ([&] (theory::Progression& edited) { selected = stripedit::dropSlot (edited, description.index, at); });
        if (selected)
            processor.setSelection (*selected, mask);
    }

    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

bool ProgressionView::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const auto plain = ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown() && ! mods.isCommandDown();
    const auto code = key.getKeyCode();

    // Handled even with nothing selected, so the key does not travel on to a parent component.
    if (plain && (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey))
    {
        deleteSelected();
        return true;
    }
    if ((mods.isCtrlDown() || mods.isCommandDown()) && (code == 'A' || code == 'a'))
    {
        const auto all = stripedit::selectAll (processor.copyProgression().count);
        processor.setSelection (all.slot, all.mask);
        repaint();
        return true;
    }
    if (plain && (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey))
    {
        const auto chain = processor.copyProgression();
        const auto next = stripedit::stepSelection (chain.count, processor.getSelectedSlot(),
                                                    code == juce::KeyPress::rightKey ? 1 : -1);
        // With no slot to step to, the key is reported as unused and may be handled elsewhere.
        if (next < 0)
            return false;
        processor.setSelection (next, 0);
        audition (chain, next);
        repaint();
        return true;
    }
    if (plain && code == juce::KeyPress::escapeKey)
    {
        processor.setSelection (-1, 0);
        repaint();
        return true;
    }
    return false;
}

//==============================================================================
void ProgressionView::showSlotMenu (int index)
{
    const auto chain = processor.copyProgression();
    if (index < 0 || index >= chain.count)
        return;

    // The context is built when the menu opens and captured by value, so the later choice is
    // applied to the slot and meter the menu was built for.
    const auto context = stripmenu::makeSlotContext (chain, index, (int) parameter ("key", 0.0f), (int) parameter ("mode", 0.0f),
                                                     meter().beatsPerBar, onModulate != nullptr, parameter ("voiceLead", 0.0f));
    auto menu = stripmenu::buildSlotMenu (chain, context);
    // The menu answers asynchronously and the view may be gone by then, so the callback goes
    // through a weak reference and not through this.
    juce::WeakReference<ProgressionView> safe (this);

    showMenu (menu, [safe, context] (int id)
    {
        auto* view = safe.get();
        if (view == nullptr || id == 0)
            return;
        // Modulating is passed to the owner through onModulate and makes no edit here, so it
        // leaves before applyEdit.
        if (id == stripmenu::ids::modulate)
        {
            if (view->onModulate)
                view->onModulate (context.index);
            return;
        }

        stripmenu::Outcome outcome;
        view->applyEdit ([&] (theory::Progression& edited) { outcome = stripmenu::applySlotChoice (edited, context, id); });
        if (outcome.edited)
        {
            // The mask is read after applyEdit, so it already fits the edited chain. The sound is
            // taken from a new copy for the same reason: the chord heard is the changed one.
            view->processor.setSelection (outcome.selected, view->processor.getSelectionMask());
            if (outcome.audition)
                view->audition (view->processor.copyProgression(), context.index);
        }
        view->repaint();
    });
}

void ProgressionView::showGroupMenu()
{
    const auto selected = selectedSlots();
    const auto beats = meter().beatsPerBar;
    const auto mode = (int) parameter ("mode", 0.0f);
    auto menu = stripmenu::buildGroupMenu (selected.size(), beats);
    juce::WeakReference<ProgressionView> safe (this);

    showMenu (menu, [safe, selected, beats, mode] (int id)
    {
        auto* view = safe.get();
        if (view == nullptr || id == 0)
            return;

        auto& p = view->processor;
        // Deselecting and removing work on the selection as it is now; the other choices use the
        // list captured when the menu opened.
        if (id == stripmenu::ids::deselect)
            p.setSelection (-1, 0);
        else if (id == stripmenu::ids::remove)
            view->deleteSelected();
        else if (id == stripmenu::ids::duplicate)
        {
            // After duplicating, the selection is the mask and first slot that applyGroupChoice
            // reports, replacing what applyEdit had set.
            juce::uint32 mask = 0;
            int first = -1;
            view->applyEdit ([&] (theory::Progression& chain) { mask = stripmenu::applyGroupChoice (chain, selected, id, beats, mode, first); });
            p.setSelection (first, mask);
        }
        else
        {
            // For the remaining choices the selection is saved before the edit and put back after
            // it, so several can be applied to the same group in a row.
            const auto keptSlot = p.getSelectedSlot();
            const auto keptMask = p.getSelectionMask();
            int unused = -1;
            view->applyEdit ([&] (theory::Progression& chain) { stripmenu::applyGroupChoice (chain, selected, id, beats, mode, unused); });
            p.setSelection (keptSlot, keptMask);
        }
        view->repaint();
    });
}

//==============================================================================
void ProgressionView::paint (juce::Graphics& g)
{
    // One copy of the chain serves the whole frame, so slots, markers and labels agree even if the
    // chain is edited meanwhile.
    const auto chain = processor.copyProgression();
    const auto key = (int) parameter ("key", 0.0f);
    const auto mode = (int) parameter ("mode", 0.0f);
    const auto voiceLead = parameter ("voiceLead", 0.0f);
    const auto playing = processor.published.playingSlot.load();
    const auto B = meter().beatsPerBar;
    const auto geo = geometryFor (chain);
    // Layout used throughout: slots start at x = 8 and y = 22 with the ruler above them, P is
    // pixels per bar, p pixels per beat and E the right end.
    const auto W = geo.usableWidth, H = geo.slotHeight, P = geo.pxPerBar;
    const auto p = P / (float) B;
    // A started bar gets its own column: 4.5 ruler bars give five, and the width limit below cuts
    // the last one at E.
    const auto n = (int) std::ceil (geo.rulerBars);
    const auto E = 8.0f + W;
    const auto count = chain.count;
    const auto selectedSlot = processor.getSelectedSlot();
    const auto mask = processor.getSelectionMask();

    g.setColour (entry (12));
    g.fillRoundedRectangle ({ 8.0f, 21.0f, W, H + 2.0f }, 6.0f);

    for (int i = 0; i < n; ++i)
    {
        const auto x = 8.0f + (float) i * P;
        g.setColour (entry (2, i % 2 == 0 ? 0x8C : 0x40));
        g.fillRect (juce::Rectangle<float> (x, 22.0f, juce::jmin (E - x, P), H));
    }

    // Runs one step past the last bar to draw the closing line; that step gets no number and no
    // beat marks. The half pixel absorbs rounding when the line falls on E.
    for (int i = 0; i <= n; ++i)
    {
        const auto x = 8.0f + (float) i * P;
        if (x > E + 0.5f)
            break;
        g.setColour (entry (6, 0x8C));
        g.fillRect (juce::Rectangle<float> (x - 0.75f, 2.0f, 1.5f, H + 20.0f));
        if (i >= n)
            continue;

        g.setColour (entry (5, 0xCC));
        g.setFont (makeUiFont (11.5f, true));
        g.drawText (juce::String (i + 1), juce::Rectangle<float> (x + 5.0f, 1.0f, 30.0f, 18.0f), juce::Justification::centredLeft, true);

        // Starts at beat 1, as beat 0 is the bar line itself.
        if (B >= 2)
            for (int j = 1; j < B; ++j)
            {
                const auto xb = x + (float) j * p;
                if (xb > E)
                    break;
                g.setColour (entry (6, 0x80));
                g.fillRect (juce::Rectangle<float> (xb - 0.5f, 12.0f, 1.0f, 6.0f));
                g.setColour (entry (4, 0xE6));
                g.fillRect (juce::Rectangle<float> (xb - 0.5f, 22.0f, 1.0f, H));
            }
        // Half-beat lines appear only when a beat is wider than 34 pixels, otherwise the grid
        // would become too dense.
        if (p > 34.0f)
            for (int j = 0; j < B; ++j)
            {
                const auto xh = x + ((float) j + 0.5f) * p;
                if (xh > E)
                    break;
                g.setColour (entry (4, 0x59));
                g.fillRect (juce::Rectangle<float> (xh - 0.5f, 22.0f, 1.0f, H));
            }
    }

    if (count == 0)
    {
        g.setColour (entry (6));
        g.setFont (makeUiFont (14.0f, false));
        g.drawText (localise ("Перетащи сюда аккорды (или дважды кликни по аккорду)"),
                    juce::Rectangle<float> (8.0f, 22.0f, W, H), juce::Justification::centred, true);
    }

    for (int i = 0; i < count; ++i)
    {
        const auto& slot = chain.slots[(size_t) i];
        const auto inForce = chain.keyInForce (i, key, mode);
        const auto chord = chain.chordAt (i, key, mode);
        const auto bounds = strip::slotBounds (geo, chain, i);
        const auto box = strip::slotBox (bounds);
        const auto bx = box.getX(), by = box.getY(), bw = box.getWidth(), bh = box.getHeight();
        const auto right = bx + bw;
        const auto accent = skin::palette.chordAccents[(size_t) strip::chordKind (chord)];

        if (slot.rest)
        {
            g.setColour (entry (12, i == playing ? 0x33 : 0x80));
            g.fillRoundedRectangle (box, 6.0f);
            juce::Path outline;
            outline.addRoundedRectangle (bx + 1.5f, by + 1.5f, juce::jmax (bw - 3.0f, 0.0f), juce::jmax (bh - 3.0f, 0.0f), 6.0f);
            // Five pixels drawn, four skipped; the 2 passed below is the length of this array.
            const float dashes[] { 5.0f, 4.0f };
            juce::Path dashed;
            juce::PathStrokeType stroke (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
            stroke.createDashedStroke (dashed, outline, dashes, 2);
            g.setColour (entry (6, 0xCC));
            g.fillPath (dashed);
        }
        else
        {
            // An opaque-looking base goes under the accent because the tint is translucent: about
            // 26 percent normally and 55 percent while the slot plays.
            g.setColour (entry (3));
            g.fillRoundedRectangle (box, 6.0f);
            g.setColour (accent.withAlpha ((juce::uint8) (i == playing ? 0x8C : 0x42)));
            g.fillRoundedRectangle (box, 6.0f);
            g.setColour (accent);
            g.fillRoundedRectangle ({ bx, by, bw, 4.0f }, 2.0f);
        }

        {
            // The clip keeps the beat lines inside the box and ends with this block, so the
            // outline and text below are not cut by it.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (box.getSmallestIntegerContainer());
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1A));
            // Starts at the first beat line at or after the box. With p = 20 and bx = 38, 30 / 20
            // = 1.5 rounds up to 2, so pos is 48. The small subtraction stops a rounding error
            // from skipping a line that falls exactly on the edge.
            for (auto pos = 8.0f + std::ceil ((bx - 8.0f) / p - 0.001f) * p; pos < right - 1.0f; pos += p)
                if (pos > bx + 1.0f)
                    g.fillRect (juce::Rectangle<float> (pos - 0.5f, by + 4.0f, 1.0f, bh - 4.0f));
        }

        const auto outline = juce::Rectangle<float> (bx + 1.0f, by + 1.0f, juce::jmax (bw - 2.0f, 0.0f), juce::jmax (bh - 2.0f, 0.0f));
        // The drop frame takes precedence over the selection frame, so the target stays visible on
        // a selected slot.
        if (dropActive && dropOnSlot && dropIndex == i)
        {
            g.setColour (entry (8));
            g.drawRoundedRectangle (outline, 6.0f, 2.5f);
        }
        else if (isSelected (i))
        {
            g.setColour (entry (7));
            g.drawRoundedRectangle (outline, 6.0f, 2.0f);
        }

        const auto name = slot.rest ? localise ("пауза") : theory::chordSymbol (chord, inForce.key, inForce.mode);
        // The text grows with the box within limits: 72 pixels give 16 points, while narrow boxes
        // stop at 10 and wide ones at 20, or 15 for a rest.
        const auto size = juce::jlimit (10.0f, slot.rest ? 15.0f : 20.0f, bw / 4.5f);
        g.setColour (entry (slot.rest ? 6 : 5));
        g.setFont (makeUiFont (size, ! slot.rest));
        fitted (g, name, { juce::roundToInt (bx) + 4, juce::roundToInt (by), juce::jmax (juce::roundToInt (bw) - 8, 0),
                           juce::jmax (juce::roundToInt (0.58f * bh), 0) },
                juce::Justification::centredBottom, 0.6f);

        juce::String second;
        if (! slot.rest)
        {
            // A chromatic slot is placed by semitones and a diatonic one by its scale degree, so
            // each needs its own numeral function.
            second = slot.chromatic ? theory::chromaticNumeral (chord, slot.rootSemi) : theory::romanNumeral (chord, slot.degree);
            // The inversion is shown only while voice leading is off; the parameter is a float, so
            // 0.5 is the dividing point.
            if (slot.inversion > 0 && voiceLead <= 0.5f)
                second << "/" << slot.inversion;
        }
        // Narrow chords leave the duration out to keep room for the numeral. A rest has no
        // numeral, so it shows the duration at any width and needs no separator.
        if (bw > 64.0f || slot.rest)
        {
            if (second.isNotEmpty())
                second << juce::String::fromUTF8 (" \xc2\xb7 ");
            second << strip::durationLabel (slot.bars, B);
        }
        g.setColour (entry (5, 0x99));
        g.setFont (makeUiFont (11.0f, false));
        g.drawText (second, juce::Rectangle<float> (bx, by + 0.6f * bh, bw, juce::jmax (0.4f * bh, 0.0f)),
                    juce::Justification::centredTop, true);

        if (slot.keyTo >= 0)
        {
            const auto label = juce::String::fromUTF8 ("\xe2\x86\x92 ") + theory::keyName (inForce.key, inForce.mode);
            const auto font = makeUiFont (11.0f, true);
            // The badge is as wide as its text plus padding but stays within the box: at most 44
            // pixels in a box of 50. In a very narrow box this goes below zero, hence the limits
            // where it is used.
            const auto L = juce::jmin (font.getStringWidthFloat (label) + 10.0f, bw - 6.0f);
            g.setColour (entry (7));
            g.fillRoundedRectangle ({ bx + 3.0f, by + 7.0f, juce::jmax (L, 0.0f), 16.0f }, 4.0f);
            g.fillRect (juce::Rectangle<float> (bx, by, 2.5f, bh));
            g.setColour (entry (9));
            g.setFont (font);
            fitted (g, label, { juce::roundToInt (bx + 3.0f) + 4, juce::roundToInt (by + 7.0f), juce::jmax (juce::roundToInt (L) - 8, 0), 16 },
                    juce::Justification::centredLeft, 0.7f);
        }

        // The grip is bright while hovered or dragged and faint on the selected slot, which hints
        // that its length can be changed.
        const auto gripActive = i == hoverEdge || i == resizeSlot;
        if (gripActive || i == selectedSlot)
        {
            const auto cy = by + bh / 2.0f;
            g.setColour (gripActive ? entry (7) : entry (5, 0x73));
            g.fillRoundedRectangle ({ right - 9.0f, cy - 9.0f, 2.0f, 18.0f }, 1.0f);
            g.fillRoundedRectangle ({ right - 5.0f, cy - 9.0f, 2.0f, 18.0f }, 1.0f);
        }

        // Keep in step with the button test in mouseDown, which uses the same three conditions and
        // the same rectangles.
        if (i == selectedSlot && mask == 0 && resizeSlot == -1)
        {
            const auto del = strip::deleteButton (bounds);
            if (! del.isEmpty())
            {
                g.setColour (entry (12, 0xA6));
                g.fillEllipse (del);
                g.setColour (entry (5));
                // The cross runs from 5 to 11 in both directions, which centres it on a button of
                // 16 pixels.
                g.drawLine (del.getX() + 11.0f, del.getY() + 5.0f, del.getX() + 5.0f, del.getY() + 11.0f, 1.6f);
                g.drawLine (del.getX() + 5.0f, del.getY() + 5.0f, del.getX() + 11.0f, del.getY() + 11.0f, 1.6f);
            }
            const auto menuButton = strip::menuButton (bounds);
            if (! menuButton.isEmpty())
            {
                g.setColour (entry (12, 0xA6));
                g.fillEllipse (menuButton);
                g.setColour (entry (5));
                // The three dots are placed from the box's right edge, at 39.6, 36 and 32.4 pixels
                // from it, and not from menuButton, so moving the button means changing this too.
                for (int k = -1; k <= 1; ++k)
                    g.fillEllipse (juce::Rectangle<float> (2.2f, 2.2f).withCentre ({ right - 36.0f + 3.6f * (float) k, by + 14.0f }));
            }
        }
    }

    if (count > 0)
    {
        // The end of the chain is drawn after the slots so that its line stays on top of the last
        // one.
        const auto xe = 8.0f + (float) geo.totalBars * P;
        juce::Path end;
        end.addTriangle (xe - 6.0f, 2.0f, xe, 2.0f, xe, 10.0f);
        g.setColour (entry (8));
        g.fillPath (end);
        g.fillRect (juce::Rectangle<float> (xe - 1.0f, 2.0f, 2.0f, H + 20.0f));
    }

    if (dropActive && ! dropOnSlot && dropIndex >= 0)
    {
        // The bar stands before the slot at dropIndex, after the last slot when the index is past
        // the end, or at the strip's start when the chain is empty.
        auto x = 8.0f;
        if (dropIndex < count)
            x = strip::slotBounds (geo, chain, dropIndex).getX();
        else if (count > 0)
            x = strip::slotBounds (geo, chain, count - 1).getRight();
        g.setColour (entry (8));
        g.fillRect (juce::Rectangle<float> (x - 1.5f, 18.0f, 3.0f, H + 8.0f));
    }

    if (bandActive)
    {
        const juce::Rectangle<float> band (bandStart, bandEnd);
        g.setColour (entry (7, 0x1F));
        g.fillRect (band);
        g.setColour (entry (7, 0xCC));
        g.drawRect (band, 1.0f);
    }

    // The position counts bars from the start of the chain: 2.5 at 80 pixels per bar lands at 8 +
    // 200 = 208. A negative value draws no playhead.
    const auto position = processor.published.chainPosition.load();
    if (position >= 0.0 && count > 0)
    {
        const auto xp = 8.0f + (float) position * P;
        juce::Path head;
        head.addTriangle (xp - 5.0f, 2.0f, xp + 5.0f, 2.0f, xp, 9.0f);
        g.setColour (entry (7));
        g.fillPath (head);
        g.fillRect (juce::Rectangle<float> (xp - 1.0f, 2.0f, 2.0f, H + 20.0f));
    }
}
