#include <standalone/standalone.h>

#include <gtest/gtest.h>

// The thread writes its header at once and a line a second from the fields the message thread handed over; a
// stop during a wait still lets that second's line out and then ends it.
TEST (DiagThread, WritesTheHeaderThenLinesFromTheMailboxUntilStopped)
{
    // The test main's temporary home, never the user's own state folder.
    const auto state = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("state");
    ::setenv ("XDG_STATE_HOME", state.getFullPathName().toRawUTF8(), 1);
    const auto log = audioLogFile();
    ASSERT_TRUE (log.isAChildOf (state));
    log.deleteFile();

    DeviceFieldsMailbox mailbox;
    DeviceFields fields;
    fields.type = "JACK";
    fields.device = "system";
    fields.playing = true;
    fields.rate = 44100.0;
    mailbox.publish (fields);

    ChordPlayerProcessor::PublishedValues published;
    published.blockCount = 42;
    published.outputLevel = 0.5f;

    DiagThread thread (mailbox, &published, "types: JACK (system);\n");
    thread.startThread();

    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (! log.loadFileAsString().contains ("second 1") && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (20);
    thread.stopThread (2000);

    const auto lines = juce::StringArray::fromLines (log.loadFileAsString().trimEnd());
    ASSERT_GE (lines.size(), 2);
    EXPECT_EQ (lines[0], "types: JACK (system);");
    EXPECT_EQ (lines[1], "second 1 | type JACK | device system | playing yes | rate 44100 | buffer 0 | outputs 0"
                         " | blocks 42 | peak 0.5");
    EXPECT_LE (lines.size(), 3);
    ::unsetenv ("XDG_STATE_HOME");
}

TEST (DiagThread, LinesShowMinusOneWithoutTheInstrumentsProcessor)
{
    EXPECT_TRUE (diagStatusLineFor (DeviceFields(), 3, nullptr).endsWith ("| blocks -1 | peak -1\n"));
}
