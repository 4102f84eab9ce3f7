/*
 * Checks the standalone program's diagnostics without opening a sound device: the environment
 * switches, the status line, the hand-over of device fields and the alert for silent audio. Device
 * fields travel as plain values, either filled in by hand or sampled from a manager, and end up in
 * one formatted text line. The watchdog is stateful, so its tests depend on the order and number
 * of ticks. Environment variables belong to the whole process, which is why the switch test unsets
 * what it sets.
 */
#include <standalone/standalone.h>

#include <gtest/gtest.h>

TEST (QuitAfter, ReadsALeadingDecimalNumberAndNeverQuitsOtherwise)
{
    // Leading white space and a plus sign are skipped and trailing text is ignored, so " +3x"
    // gives 3. Negative and overflowing numbers give 0, the value for not quitting, rather than a
    // clamped number.
    const std::pair<const char*, int> cases[] = {
        { "3", 3 }, { " +3x", 3 }, { "\t12", 12 }, { "007", 7 },
        { "abc", 0 }, { "0", 0 }, { "-5", 0 }, { "", 0 }, { "+", 0 }, { "x3", 0 },
        { "99999999999999999999", 0 },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (switches::parseQuitAfter (text), expected) << '"' << text << '"';
}

TEST (QuitAfter, UnsetVariableNeverQuits)
{
    ::unsetenv ("QV_QUIT_AFTER");
    EXPECT_EQ (switches::quitAfterSeconds(), 0);
    ::setenv ("QV_QUIT_AFTER", " 4", 1);
    EXPECT_EQ (switches::quitAfterSeconds(), 4);
    ::unsetenv ("QV_QUIT_AFTER");

    ::setenv ("QV_TEST_SWITCH", "", 1);
    EXPECT_FALSE (switches::isSet ("QV_TEST_SWITCH"));
    ::setenv ("QV_TEST_SWITCH", "0", 1);
    EXPECT_TRUE (switches::isSet ("QV_TEST_SWITCH"));   // any character switches it on, even "0"
    ::unsetenv ("QV_TEST_SWITCH");
}

TEST (DiagStatusLine, WritesTheFieldsInOrderWithGeneralNumbers)
{
    // Six significant digits: 0.123456789 becomes 0.123457, and whole rates lose their decimal
    // point.
    const std::pair<double, const char*> numbers[] = {
        { 44100.0, "44100" }, { 0.25, "0.25" }, { 0.123456789, "0.123457" }, { 1e-5, "1e-05" }, { -1.0, "-1" },
    };
    for (const auto& [value, text] : numbers)
        EXPECT_EQ (formatG (value), juce::String (text));

    DeviceFields fields;
    fields.type = "JACK";
    fields.device = "system";
    fields.playing = true;
    fields.rate = 48000.0;
    fields.buffer = 256;
    fields.outputs = 2;

    EXPECT_EQ (diagStatusLine (fields, 7, 1234, 0.25),
               "second 7 | type JACK | device system | playing yes | rate 48000 | buffer 256 | outputs 2"
               " | blocks 1234 | peak 0.25\n");
}

TEST (DiagStatusLine, NoDeviceReadsNoneAndZeros)
{
    EXPECT_EQ (diagStatusLine (DeviceFields(), 1, -1, -1.0),
               "second 1 | type  | device none | playing no | rate 0 | buffer 0 | outputs 0 | blocks -1 | peak -1\n");

    juce::AudioDeviceManager manager;   // never initialised: no type, no device
    EXPECT_EQ (diagStatusLine (sampleDeviceFields (manager), 2, 0, 0.0),
               "second 2 | type  | device none | playing no | rate 0 | buffer 0 | outputs 0 | blocks 0 | peak 0\n");
}

TEST (DeviceFieldsMailbox, HandsTheLatestFieldsOver)
{
    DeviceFieldsMailbox mailbox;
    EXPECT_EQ (mailbox.latest()->device, "none");

    DeviceFields fields;
    fields.device = "dummy";
    mailbox.publish (fields);
    const auto held = mailbox.latest();
    fields.device = "other";
    mailbox.publish (fields);

    EXPECT_EQ (held->device, "dummy");   // a reader's copy stays whole while the next is published
    EXPECT_EQ (mailbox.latest()->device, "other");
}

TEST (AudioWatchdog, AlertsFromTheThirdSilentTickOncePerSilence)
{
    AudioWatchdog watchdog;
    std::vector<int> alerts;
    // Ticks 1 to 3 are silent, so 3 alerts, while 4 and 5 stay quiet. The counter moves at 6 and
    // 7, which ends that silence; at 8 it stays at 200 and the alert comes at once, with no new
    // wait of three ticks.
    juce::int64 blocks = 0;

    // Seconds 1-5 silent (no device), 6-7 playing, 8-10 a stuck counter, 11 playing again.
    for (int second = 1; second <= 11; ++second)
    {
        const bool playing = (second >= 6);
        if (second == 6 || second == 7 || second == 11)
            blocks += 100;
        if (watchdog.tick (playing, blocks).showAlert)
            alerts.push_back (second);
    }

    EXPECT_EQ (alerts, (std::vector<int> { 3, 8 }));
}

TEST (AudioWatchdog, ARunningDevicePassesTheFirstTick)
{
    AudioWatchdog watchdog;
    EXPECT_TRUE (watchdog.tick (true, 0).audioWorks);   // -1 before the first tick
    EXPECT_FALSE (watchdog.tick (true, 0).audioWorks);
    // Only the second silent tick in a row, but the third in all, which is what the alert waits
    // for.
    EXPECT_TRUE (watchdog.tick (false, 0).showAlert == true);
}
