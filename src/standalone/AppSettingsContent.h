#pragma once

#include "MidiOutRows.h"

#include <juce_audio_utils/juce_audio_utils.h>

/** The page's scale for a main display whose user area is that high: as large as fits with room for the
    dialog's frame, never below 1 nor above 1.35. */
float settingsPageScale (int userAreaHeight, int holderHeight);

/** The standalone program's audio and MIDI settings page: the framework's device selector above the MIDI output
    rows, laid out 700 units wide and scaled to the main display. */
class AppSettingsContent : public juce::Component
{
public:
    AppSettingsContent (ChordPlayerProcessor& processor, juce::AudioDeviceManager& manager);
    ~AppSettingsContent() override;

    void resized() override;

    float getScale() const noexcept { return scale; }
    MidiOutRows& getMidiRows() noexcept { return midiRows; }

    /** The factory the program registers for the main panel's settings command. */
    static juce::Component* create (ChordPlayerProcessor& processor, juce::AudioDeviceManager& manager);

private:
    struct Holder : public juce::Component
    {
    };

    Holder holder;
    juce::AudioDeviceSelectorComponent deviceSelector;
    MidiOutRows midiRows;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppSettingsContent)
};
