/*
 * Builds and carries out the popup menu of the three section buttons. describe() records the
 * clicked section, the active one and each section's key; build() turns that record into items,
 * with the other section or the key coded into the item id; apply() decodes the chosen id and
 * calls the processor. The same request has to reach both build() and apply(), or the id would act
 * on another section than the menu named.
 */
#include "SectionMenu.h"

#include <localisation/localisation.h>
#include <theory/theory.h>

namespace sectionmenu
{
    namespace
    {
        const char* const letters[] = { "A", "B", "C" };
    }

    // A click index outside 0 to 2 is clamped, so 5 means the last section and the later array
    // accesses stay in range.
    Request describe (ChordPlayerProcessor& processor, int clicked)
    {
        Request request;
        request.clicked = juce::jlimit (0, 2, clicked);
        request.active = processor.activeVariant();

        for (unsigned int i = 0; i < 3; ++i)
        {
            auto& section = request.sections[i];
            section.hasState = processor.variantHasState (i);
            section.found = processor.variantKey (i, section.key, section.mode);
        }

        return request;
    }

    juce::String longLabel (int key, int mode)
    {
        const auto names = theory::modeNames();
        // The mode is clamped before the lookup, so a stray number still finds a name.
        const auto modeName = names[theory::clampMode (mode)];
        return theory::keyName (key, mode) + " (" + localise (modeName.toRawUTF8()) + ")";
    }

    // What is offered depends on three things: whether the clicked section has a key, whether it
    // is the one in play, and which other sections are available. Without a key there is no
    // chords-only copy, swap, key choice or bridge.
    juce::PopupMenu build (const Request& request)
    {
        const int v = request.clicked;
        const auto& section = request.sections[(size_t) v];
        const bool keyed = request.keyed();
        const bool inPlay = v == request.active;

        juce::PopupMenu menu;
        const auto label = keyed ? longLabel (section.key, section.mode) : localise ("пустая");
        menu.addSectionHeader (localise ("Секция") + " " + letters[v] + juce::String::fromUTF8 ("  —  ") + label);

        if (! inPlay)
            menu.addItem (openId, localise ("Открыть"));

        menu.addSeparator();

        for (int i = 0; i < 3; ++i)
        {
            if (i == v || ! request.available (i))
                continue;

            // The id carries the source section: with B clicked, copying from C gets copyAllId +
            // 2.
            menu.addItem (copyAllId + i, localise ("Скопировать сюда всё из") + " " + letters[i]);
            if (keyed)
                menu.addItem (copyChordsId + i, localise ("Скопировать сюда только аккорды из") + " " + letters[i]
                                                     + "  (" + localise ("в тональности этой секции") + ")");
        }

        if (keyed)
            for (int i = 0; i < 3; ++i)
                if (i != v && request.available (i))
                    menu.addItem (swapId + i, localise ("Поменять местами с") + " " + letters[i]);

        if (keyed)
        {
            menu.addSeparator();

            juce::PopupMenu keys;
            // All twelve roots are listed in the section's own mode, with the present one ticked.
            for (int k = 0; k < 12; ++k)
                keys.addItem (keyId + k, theory::keyName (k, section.mode), true, k == section.key);
            menu.addSubMenu (localise ("Тональность секции (аккорды переезжают с ней)"), keys);

            if (! inPlay)
            {
                const auto& active = request.sections[(size_t) request.active];
                // The bridge is greyed out only when the active section's key is known and equals
                // this one in both root and mode.
                const bool differs = ! active.found || active.key != section.key || active.mode != section.mode;
                menu.addItem (bridgeId, localise ("Связка в эту секцию: в конец") + " " + letters[request.active] + " "
                                            + juce::String::fromUTF8 ("→ ") + theory::keyName (section.key, section.mode)
                                            + juce::String::fromUTF8 ("…"),
                              differs);

                if (section.hasState)
                {
                    menu.addSeparator();
                    menu.addItem (clearId, localise ("Очистить секцию"));
                }
            }
        }
        else if (! inPlay && section.hasState)
        {
            // A section can hold state without having a key, and it can still be cleared.
            menu.addSeparator();
            menu.addItem (clearId, localise ("Очистить секцию"));
        }

        return menu;
    }

    // Returns true when a processor command was issued and the selection refitted. Opening the
    // bridge, a refused clear and an unknown id, such as the 0 of a dismissed menu, return false
    // and leave the selection alone.
    bool apply (ChordPlayerProcessor& processor, const Request& request, int id,
                const std::function<void (int, int, int)>& openBridge)
    {
        const auto v = (unsigned int) request.clicked;

        // The range tests undo the id coding of build(): subtracting the base gives the other
        // section, or the new root for a key item.
        if (id == openId)
            processor.requestVariant (v);
        else if (id >= copyAllId && id < copyAllId + 3)
            processor.copyVariant ((unsigned int) (id - copyAllId), v, false);
        else if (id >= copyChordsId && id < copyChordsId + 3)
            processor.copyVariant ((unsigned int) (id - copyChordsId), v, true);
        else if (id >= swapId && id < swapId + 3)
            processor.swapVariants ((unsigned int) (id - swapId), v);
        else if (id >= keyId && id < keyId + 12)
            processor.setVariantKey (v, id - keyId);
        else if (id == bridgeId)
        {
            if (openBridge)
            {
                const auto& s = request.sections[v];
                // Passes the last slot of the chain as it is now, so 3 for four chords and -1 for
                // an empty chain, then the target key and mode.
                openBridge ((int) processor.copyProgression().count - 1, s.key, s.mode);
            }
            return false;
        }
        else if (id == clearId)
        {
            // Never the section in play, whatever the menu offered.
            if (v > 2 || (int) v == processor.activeVariant())
                return false;
            processor.clearVariant (v);
        }
        else
            return false;

        // The command may have left a shorter chain, so the selection is pulled back to its last
        // slot: 6 with four chords becomes 3, and with none it becomes -1. The multiple selection
        // is dropped.
        const auto count = (int) processor.copyProgression().count;
        const int selected = processor.getSelectedSlot();
        processor.setSelection (selected >= count ? count - 1 : selected, 0);
        return true;
    }
}
