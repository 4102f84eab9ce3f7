/*
 * Checks which MIDI inputs midiInputsToBlock() picks out to keep the program from hearing its own
 * output. A port whose name starts with the program's is blocked whatever outputs are in use, a
 * loopback port only while its output is in use, and an ordinary interface stays open.
 */
#include <standalone/standalone.h>

#include <gtest/gtest.h>

namespace
{
    juce::MidiDeviceInfo device (const char* name, const char* identifier)
    {
        return juce::MidiDeviceInfo (name, identifier);
    }
}

TEST (FeedbackGuard, BlocksTheProgramsOwnPortsAndLoopbacksInUseOnly)
{
    const juce::Array<juce::MidiDeviceInfo> outputs {
        device ("USB MIDI Interface", "24-0"),
        device ("Midi Through Port-0", "14-0"),
        device ("loopMIDI Port", "loop-out"),
    };
    const juce::Array<juce::MidiDeviceInfo> inputs {
        device ("USB MIDI Interface", "24-0"),      // the keyboard on the interface whose output is in use
        device ("Quorvelle Record", "130-0"),        // the program's own port, whatever is in use
        device ("Midi Through Port-0", "14-0"),
        device ("loopMIDI Port", "loop-in"),
        device ("Keystation", "28-0"),
    };

    EXPECT_EQ (midiInputsToBlock (inputs, outputs, { "24-0" }), juce::StringArray ("130-0"));
    // The two ends of the loopMIDI port carry different identifiers, loop-out and loop-in, so
    // comparing identifiers alone would miss that pair.
    EXPECT_EQ (midiInputsToBlock (inputs, outputs, { "24-0", "14-0", "loop-out" }),
               juce::StringArray ({ "130-0", "14-0", "loop-in" }));
    EXPECT_EQ (midiInputsToBlock (inputs, outputs, {}), juce::StringArray ("130-0"));
}

TEST (FeedbackGuard, NameMatchIsCaseSensitiveAtTheStart)
{
    const juce::Array<juce::MidiDeviceInfo> inputs { device ("quorvelle", "a"), device ("My Quorvelle", "b") };
    EXPECT_TRUE (midiInputsToBlock (inputs, {}, {}).isEmpty());
}
