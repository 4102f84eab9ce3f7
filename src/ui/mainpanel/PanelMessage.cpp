/*
 * Hands text that is already localised straight to the engine's showMessage.
 */
#include "PanelMessage.h"

#include <engine/engine.h>

namespace panelmessage
{
    void show (const juce::String& localisedText)
    {
        showMessage (localisedText);
    }
}
