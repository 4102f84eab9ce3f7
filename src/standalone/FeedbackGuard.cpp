/*
 * Finds the MIDI inputs that would feed the program's output back to it. It first narrows the
 * outputs to loop-back ones in use, then tests each input against that short list and against the
 * program's own port name.
 */
#include "FeedbackGuard.h"

bool isLoopbackDevice (const juce::MidiDeviceInfo& device)
{
    // Matches the start of the name, case included, because drivers add port numbers or names
    // after it.
    for (const char* name : { "Midi Through", "Virtual Raw MIDI", "VirMIDI", "loopMIDI", "IAC " })
        if (device.name.startsWith (name))
            return true;

    return false;
}

juce::StringArray midiInputsToBlock (const juce::Array<juce::MidiDeviceInfo>& inputs,
                                     const juce::Array<juce::MidiDeviceInfo>& outputs,
                                     const juce::StringArray& outputsInUse)
{
    juce::Array<juce::MidiDeviceInfo> loopbacksInUse;
    for (const auto& output : outputs)
        if (output.identifier.isNotEmpty() && outputsInUse.contains (output.identifier) && isLoopbackDevice (output))
            loopbacksInUse.add (output);

    juce::StringArray blocked;
    for (const auto& input : inputs)
    {
        // The program's own ports are blocked whatever outputs are in use.
        bool block = input.name.startsWith ("Quorvelle");

        // A loop-back driver hands the same port back (same identifier) or names its pair alike.
        for (const auto& output : loopbacksInUse)
            if (input.identifier == output.identifier || (isLoopbackDevice (input) && input.name == output.name))
                block = true;

        if (block)
            blocked.addIfNotAlreadyThere (input.identifier);
    }

    return blocked;
}
