#include "ChordSourceView.h"

#include "../ChordPreview.h"
#include "../DragDescription.h"

#include <engine/engine.h>

#include <cmath>

ChordSourceView::ChordSourceView (ChordPlayerProcessor& processorToUse) : processor (processorToUse)
{
}

ChordSourceView::~ChordSourceView()
{
    onAdd = nullptr;
}

void ChordSourceView::audition (const theory::Slot& slot)
{
    // The chord was built in the key this view shows; sent bare, the engine would read it in the key of the
    // slot playing when it arrives, and across a key change the preview would sound transposed.
    if (slot.keyTo >= 0)
    {
        processor.pushChordPreview (slot);
        return;
    }

    const auto* parameterKey = processor.parameters.getRawParameterValue (ParameterIds::key);
    processor.pushChordPreview (chordpreview::inKey (slot, processor.currentKeyRoot(), processor.currentKeyMode(),
                                                     parameterKey != nullptr ? (int) parameterKey->load() : 0));
}

void ChordSourceView::mouseMove (const juce::MouseEvent& event)
{
    const auto point = event.getPosition();
    if (point != hoverPoint)
    {
        hoverPoint = point;
        repaint();
    }
}

void ChordSourceView::mouseExit (const juce::MouseEvent&)
{
    hoverPoint = { -1, -1 };
    repaint();
}

void ChordSourceView::mouseDown (const juce::MouseEvent& event)
{
    pressed = false;
    dragStarted = false;

    theory::Slot slot;
    juce::Rectangle<int> area;
    if (chordAt (event.getPosition(), slot, area))
    {
        pressed = true;
        pressedSlot = slot;
        pressedArea = area;
        audition (slot);
    }
}

void ChordSourceView::mouseDrag (const juce::MouseEvent& event)
{
    if (! pressed || dragStarted)
        return;

    const auto distance = event.getMouseDownPosition().toFloat().getDistanceFrom (event.position);
    if (std::lround (distance) < 5)
        return;

    dragStarted = true;   // one attempt per press, whether or not a container is found

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;

    const auto visible = pressedArea.getIntersection (getLocalBounds());
    const auto snapshot = createComponentSnapshot (visible, true, 1.0f);
    container->startDragging (dragdesc::chordText (pressedSlot), this, juce::ScaledImage (snapshot, 1.0), false);
}

void ChordSourceView::mouseDoubleClick (const juce::MouseEvent& event)
{
    theory::Slot slot;
    juce::Rectangle<int> area;
    if (chordAt (event.getPosition(), slot, area) && onAdd)
        onAdd (slot);
}
