/*
 * Drives a chord view through direct calls to its mouse handlers, without a window. A fixture
 * joins a processor, a drag container and a view; free helpers set the processor's choice
 * parameters and build left-button events. Chords that the view passes to onAdd collect in a
 * vector for the test to read.
 */
#pragma once

#include <ui/views/views.h>
#include <engine/engine.h>

#include <vector>

namespace sourcetest
{
    /** Sets a choice parameter of the processor to an index, as the host would. */
    inline void setChoice (ChordPlayerProcessor& processor, const char* id, int index)
    {
        auto* parameter = processor.parameters.getParameter (id);
        /* The host side takes values normalised to 0..1, so the index is converted through the
           parameter's own range first. */
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
    }

    inline void setKey (ChordPlayerProcessor& processor, int key, int mode)
    {
        setChoice (processor, "key", key);
        setChoice (processor, "mode", mode);
    }

    inline juce::MouseEvent eventAt (juce::Component& component, juce::Point<float> position, juce::Point<float> down,
                                     int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        /* The last argument is the moved-since-press flag: a drag event needs a down point that
           differs from the position. */
        return { juce::Desktop::getInstance().getMainMouseSource(), position,
                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &component, &component, now, down, now, clicks, position != down };
    }

    inline juce::MouseEvent eventAt (juce::Component& component, juce::Point<float> position)
    {
        return eventAt (component, position, position);
    }

    /* A JUCE drag looks for its container among the source's parents, so the view has to be a
       child of one. */
    struct Container : juce::Component, juce::DragAndDropContainer
    {
    };

    /** A chord source with its per-press state in view. */
    template <typename View>
    struct Probe : View
    {
        using View::View;
        bool dragTried() const { return this->dragStarted; }
        const theory::Slot& pressedChordSlot() const { return this->pressedSlot; }
        bool pressLanded() const { return this->pressed; }
        void hover (juce::Point<int> point) { this->hoverPoint = point; }
    };

    /** A chord source of the given kind in a drag container, at the main card's size, recording what it adds. */
    template <typename View>
    struct SourceFixture
    {
        ChordPlayerProcessor processor;
        Container container;
        /* Declared after the processor it refers to, so it is destroyed before it. */
        Probe<View> view { processor };
        std::vector<theory::Slot> added;

        explicit SourceFixture (int width = 1120, int height = 284)
        {
            container.setSize (width, height);
            view.setBounds (0, 0, width, height);
            container.addAndMakeVisible (view);
            view.onAdd = [this] (const theory::Slot& slot) { added.push_back (slot); };
        }

        bool chordAt (juce::Point<int> point, theory::Slot& slot)
        {
            juce::Rectangle<int> area;
            return view.chordAt (point, slot, area);
        }
    };
}
