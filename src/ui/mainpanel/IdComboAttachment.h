#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Binds a combo box to a choice parameter by item id (id = value + 1), so lists whose items are grouped under
    headings, or that leave out a choice, still set the right value. */
class IdComboAttachment
{
public:
    /** [message thread] Shows the parameter's current value at once. */
    IdComboAttachment (juce::RangedAudioParameter& parameter, juce::ComboBox& combo);
    ~IdComboAttachment();

private:
    juce::ComboBox& combo;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (IdComboAttachment)
};
