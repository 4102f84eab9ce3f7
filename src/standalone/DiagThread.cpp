/*
 * Logs the header and then timed status lines, taking the device fields from the mailbox and the
 * counters from the processor's atomics.
 */
#include "DiagThread.h"

#include "AudioLog.h"

juce::String diagStatusLineFor (const DeviceFields& fields, int second,
                                const ChordPlayerProcessor::PublishedValues* published)
{
    if (published == nullptr)
        return diagStatusLine (fields, second, -1, -1.0);

    return diagStatusLine (fields, second, published->blockCount.load(), (double) published->outputLevel.load());
}

DiagThread::DiagThread (const DeviceFieldsMailbox& fieldsToUse, const ChordPlayerProcessor::PublishedValues* values,
                        juce::String headerText)
    : juce::Thread ("diag"), fields (fieldsToUse), published (values), header (std::move (headerText))
{
}

DiagThread::~DiagThread()
{
    // The stop request also wakes run() from its wait, so the thread need not sleep out its
    // second.
    stopThread (2000);
}

void DiagThread::run()
{
    appendAudioLog (header);

    // i rises before the line is written, so 0 to 11 gives seconds 1 to 12.
    for (int i = 0; i <= 11 && ! threadShouldExit();)
    {
        wait (1000);
        ++i;
        appendAudioLog (diagStatusLineFor (*fields.latest(), i, published));
    }
}
