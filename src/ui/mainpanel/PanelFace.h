#pragma once

#include <engine/engine.h>

/** [message thread] Everything the editor and the main panel read or write of the processor, in one place, so
    that a change of the processor's public face is met here alone. */
namespace panelface
{
    inline juce::AudioProcessorValueTreeState& parameters (ChordPlayerProcessor& p) { return p.parameters; }

    inline bool isStandalone (const ChordPlayerProcessor& p)
    {
        return p.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    }

    inline int viewIndex (const ChordPlayerProcessor& p) { return p.viewIndex; }
    inline void setViewIndex (ChordPlayerProcessor& p, int index) { p.viewIndex = index; }

    inline float uiScale (const ChordPlayerProcessor& p) { return p.uiScale; }
    inline void setUiScale (ChordPlayerProcessor& p, float scale) { p.uiScale = scale; }

    inline int language (const ChordPlayerProcessor& p) { return p.language; }
    inline void setLanguage (ChordPlayerProcessor& p, int index) { p.language = index; }

    /** Whether an instrument plug-in is hosted in the processor's slot. */
    inline bool hostedPluginLoaded (ChordPlayerProcessor& p)
    {
        const juce::ScopedLock scope (p.hostedPlugin.lock);
        return p.hostedPlugin.instance != nullptr;
    }
}
