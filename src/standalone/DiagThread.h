#pragma once

#include "DiagStatus.h"

#include <engine/engine.h>

/** Writes the log's header and then a status line a second for the first twelve seconds. It never touches the
    audio device: the main window samples the device fields into the mailbox on the message thread, and the
    block counter and peak are the processor's own atomics. */
class DiagThread : public juce::Thread
{
public:
    /** published is null when the processor is not the instrument's (the lines then show -1). Both outlive the
        thread: shut-down stops it before deleting the window. */
    DiagThread (const DeviceFieldsMailbox& fields, const ChordPlayerProcessor::PublishedValues* published,
                juce::String header);
    ~DiagThread() override;

    void run() override;

private:
    const DeviceFieldsMailbox& fields;
    const ChordPlayerProcessor::PublishedValues* published;
    const juce::String header;
};

/** The counters the status line shows for a processor, -1 each when it is not the instrument's. */
juce::String diagStatusLineFor (const DeviceFields& fields, int second,
                                const ChordPlayerProcessor::PublishedValues* published);
