#pragma once

#include <engine/engine.h>

#include <array>

class MainPanel;

/** Captions the panel computes from the state: the section buttons' keys and the synthesiser button's text. The rules
    are pure functions; the update functions apply them to the panel's buttons. [message thread] */
namespace panelcaptions
{
    /** Each section's key name (empty for a section without one) becomes its caption only when at least two
        distinct names are present; equal keys leave every button with its plain letter. */
    std::array<juce::String, 3> sectionCaptions (const std::array<juce::String, 3>& keyNames);

    /** The key names of the sections that are live or hold a stored state. */
    std::array<juce::String, 3> sectionKeyNames (ChordPlayerProcessor& processor);

    /** Brings the section buttons' key captions in line; a button changes (and repaints) only when its caption
        differs. */
    void updateSectionButtons (MainPanel& panel);

    /** The synthesiser button's text: the scan's progress while one runs, else the hosted plug-in's name, else
        the built-in sound; always with the menu arrow. */
    juce::String synthCaption (bool scanning, double progress, const juce::String& hostedName);
}
