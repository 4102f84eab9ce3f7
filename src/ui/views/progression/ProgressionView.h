#pragma once

#include "StripGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ChordPlayerProcessor;

/** The chain strip: slots as boxes as wide as their lengths over a bar ruler, with the selection, key changes,
    the selected slot's grip and buttons, drop targets, the rubber band, the chain's end and the playhead. It
    owns no chain: every paint and edit copies the processor's chain, and the selection lives there too. */
class ProgressionView : public juce::Component,
                        public juce::DragAndDropTarget,
                        public juce::SettableTooltipClient
{
public:
    explicit ProgressionView (ChordPlayerProcessor& processorToUse);
    ~ProgressionView() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    /** A slot's box in the strip for a chain copy. */
    juce::Rectangle<float> slotBounds (int index, const theory::Progression& chain) const;

    /** The selected slots below the chain's count, ascending. */
    juce::Array<int> selectedSlots();

    /** The strip's edit step: copy out, edit, copy back; a changed count clears the mask, a selection past the
        end falls to the last slot; repaint. */
    void applyEdit (std::function<void (theory::Progression&)> edit);

    /** Removes every selected slot; the first remaining slot at the place of the first removed one is selected. */
    void deleteSelected();

    /** The meter in force ("timeSig", or the host's for the automatic choice). */
    strip::Meter meter() const;

    /** The strip's current geometry for a chain copy. */
    strip::Geometry geometryFor (const theory::Progression& chain) const;

    /** Opens the modulation view after a slot; the main panel installs it. */
    std::function<void (int)> onModulate;

    /** How a menu is shown; tests replace it to walk the menu and pick an item. */
    std::function<void (juce::PopupMenu&, std::function<void (int)>)> showMenu;

    /** The menus (public so that the panel's keys and tests reach them). */
    void showSlotMenu (int index);
    void showGroupMenu();

    bool bandActive = false;
    juce::Point<float> bandStart, bandEnd;
    int dropIndex = -1;
    bool dropOnSlot = false;
    bool dropActive = false;
    int pressedSlot = -1;
    bool dragStarted = false;
    int resizeSlot = -1;
    int hoverEdge = -1;
    float frozenPxPerBar = 0.0f;
    double frozenRulerBars = 0.0;

private:
    bool isSelected (int index) const;
    void toggle (int index, int count);
    /** Sends a slot of the chain to be heard in the key in force where it stands. */
    void audition (const theory::Progression& chain, int index);
    void dragResize (const juce::MouseEvent& event);
    void dragBand (const juce::MouseEvent& event);
    void startSlotDrag (const juce::MouseEvent& event);
    float parameter (const char* id, float fallback) const;

    ChordPlayerProcessor& processor;
    juce::uint32 bandBaseMask = 0;
    int bandBaseSelected = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ProgressionView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressionView)
};
