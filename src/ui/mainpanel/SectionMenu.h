#pragma once

#include <engine/engine.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The section buttons' right-click menu: open, copy, swap, key, bridge and clear. The menu is built from a
    plain description of the three sections, so that it can be walked without a processor; the choice handler
    runs the processor's section operations. [message thread] */
namespace sectionmenu
{
    enum ItemIds
    {
        openId = 1,
        copyAllId = 10,
        copyChordsId = 20,
        swapId = 30,
        bridgeId = 50,
        clearId = 60,
        keyId = 100
    };

    struct Section
    {
        bool found = false;      // its key and mode could be read
        int key = 0;
        int mode = 0;
        bool hasState = false;   // holds a stored state (the section in play always does)
    };

    /** What the menu is built for, fixed when it is opened. */
    struct Request
    {
        int clicked = 0;
        int active = 0;
        std::array<Section, 3> sections {};

        bool available (int i) const noexcept { return i == active || sections[(size_t) i].hasState; }
        bool keyed() const noexcept
        {
            const auto& v = sections[(size_t) clicked];
            return v.found && (clicked == active || v.hasState);
        }
    };

    Request describe (ChordPlayerProcessor& processor, int clicked);

    /** "Am (Минор (эолийский))": the key name, then the localised mode name in brackets. */
    juce::String longLabel (int key, int mode);

    juce::PopupMenu build (const Request& request);

    /** Runs a chosen item; false for a dismissal and for the bridge, which refresh nothing. The bridge opens the
        modulation view through openBridge (last slot of the chain in play, target key and mode). */
    bool apply (ChordPlayerProcessor& processor, const Request& request, int itemId,
                const std::function<void (int lastSlot, int key, int mode)>& openBridge);
}
