#pragma once

#include <juce_core/juce_core.h>

/** [message thread] The panel's one way to tell the user something: the audio front end, the side-chain panel
    and the library all report through here, so the message box in use is decided in this one place. */
namespace panelmessage
{
    void show (const juce::String& localisedText);
}
