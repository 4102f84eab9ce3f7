#pragma once

#include "ModulationRoutes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class ChordPlayerProcessor;

/** The overlay that inserts a modulation after a slot: a dimmed backdrop with a card of targets, a key and a
    mode choice, the routes into the chosen key (each to hear chord by chord or to insert) and two options.
    It is created hidden with the panel and only hidden again on close, so its options and routes stay until
    the next open. */
class ModulateView : public juce::Component,
                     private juce::Timer
{
public:
    using RouteChord = modulation::RouteChord;
    using Route = modulation::Route;

    /** A target button's content: its caption's label (localised) and its key. */
    struct Target
    {
        juce::String label;
        int key = 0;
        int mode = 0;
    };

    explicit ModulateView (ChordPlayerProcessor& processorToUse);
    ~ModulateView() override;

    /** Applies one edit to the chain (the owner's edit step). */
    std::function<void (const std::function<void (theory::Progression&)>&)> onEdit;
    /** Makes one slot the selection. */
    std::function<void (int)> onSelectSlot;

    /** Opens after a slot (clamped into the chain) towards a key and mode: a negative key means the first
        target, a negative mode the mode in force at the slot. */
    void open (int afterSlot, int targetKey, int targetMode);

    /** Chooses a target and rebuilds the routes. */
    void buildRoutes (int key, int mode);

    /** Renames the twelve key items (ids 1 to 12) as a key of that mode spells its tonic; the selection stays. */
    static void fillKeyCombo (juce::ComboBox& combo, int mode);

    /** Shows, enables and places the route rows' buttons. */
    void updateRouteRows();

    /** Stops the listening and hides the view. */
    void close();

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    int afterSlot = -1;
    int fromKey = 0, fromMode = 0;
    int targetKey = 7, targetMode = 0;
    std::vector<Route> routes;
    std::vector<Target> targets;
    std::array<juce::TextButton, 9> targetButtons;
    juce::ComboBox keyCombo, modeCombo;
    std::array<juce::TextButton, 8> listenButtons;
    std::array<juce::TextButton, 8> insertButtons;
    juce::ToggleButton halfBarToggle, carryToggle;
    juce::TextButton closeButton;
    juce::Rectangle<int> card;
    int playingRoute = -1;
    int playingStep = 0;
    int comboRowY = 0, rowsTop = 0;

    /** The listen and insert actions of a route row (public for the tests, as the buttons' clicks). */
    void listen (int row);
    void insert (int row);

    /** One step of the listening (the timer's body). */
    void timerCallback() override;

private:
    float parameter (const char* id) const;

    ChordPlayerProcessor& processor;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ModulateView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulateView)
};
