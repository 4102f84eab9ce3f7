/*
 * Keeps a combo box and a choice parameter in step in both directions, shifted by one because JUCE
 * uses id 0 for "nothing selected": value 2 shows id 3, and picking id 3 sets 2.
 */
#include "IdComboAttachment.h"

#include <cmath>

// Parameter changes select silently, so they do not come back through onChange as a new gesture.
IdComboAttachment::IdComboAttachment (juce::RangedAudioParameter& parameter, juce::ComboBox& comboToUse)
    : combo (comboToUse),
      attachment (parameter,
                  [this] (float value) { combo.setSelectedId ((int) std::lround (value) + 1, juce::dontSendNotification); })
{
    combo.onChange = [this]
    {
        const int id = combo.getSelectedId();

        if (id > 0)
            attachment.setValueAsCompleteGesture ((float) (id - 1));
    };

    attachment.sendInitialUpdate();
}

IdComboAttachment::~IdComboAttachment()
{
    combo.onChange = nullptr;
}
