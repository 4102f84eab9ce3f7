#include <ui/shell/ShellTestSupport.h>

#include <state/state.h>

using namespace shelltest;

TEST (CustomColourChooser, ABurstOfChangesIsWrittenAndAppliedOnce)
{
    writePreference (preferenceKeys::customSkin, "101010,202020,303030,404040,505050,606060");
    int applied = 0;
    {
        CustomColourChooser chooser (3);
        EXPECT_EQ (chooser.getWidth(), 300);
        EXPECT_EQ (chooser.getHeight(), 320);
        EXPECT_EQ (chooser.getCurrentColour(), juce::Colour (0xff404040));
        chooser.onChange = [&] { ++applied; };

        // A slider dragged for a while: many changes, none written or applied yet.
        for (int step = 0; step < 40; ++step)
        {
            chooser.setCurrentColour (juce::Colour ((juce::uint8) (step * 5), 0x80, 0x20), juce::dontSendNotification);
            chooser.changeListenerCallback (nullptr);
        }
        EXPECT_TRUE (chooser.pending);
        EXPECT_TRUE (chooser.isTimerRunning());
        EXPECT_EQ (chooser.getTimerInterval(), CustomColourChooser::settleMs);
        EXPECT_EQ (applied, 0);
        EXPECT_EQ (readPreferenceText (preferenceKeys::customSkin), "101010,202020,303030,404040,505050,606060");

        // The drag settles.
        chooser.timerCallback();
        EXPECT_EQ (applied, 1);
        EXPECT_FALSE (chooser.pending);
        EXPECT_EQ (readPreferenceText (preferenceKeys::customSkin), "101010,202020,303030,C38020,505050,606060");

        // One more change, then the box closes before the timer: applied at once.
        chooser.setCurrentColour (juce::Colour (0x80ffffff), juce::dontSendNotification);
        chooser.changeListenerCallback (nullptr);
    }
    EXPECT_EQ (applied, 2);
    EXPECT_EQ (readPreferenceText (preferenceKeys::customSkin), "101010,202020,303030,FFFFFF,505050,606060");

    // A stored text that is not six colours: the defaults plus the edited entry.
    writePreference (preferenceKeys::customSkin, "junk");
    {
        CustomColourChooser chooser (9);   // clamped to the last colour
        EXPECT_EQ (chooser.colourIndex, 5);
        chooser.setCurrentColour (juce::Colour (0xff123456), juce::dontSendNotification);
        chooser.changeListenerCallback (nullptr);
    }
    const auto stored = skin::parseCustomSkin (readPreferenceText (preferenceKeys::customSkin));
    const auto defaults = skin::parseCustomSkin ({});
    EXPECT_EQ (stored[5], juce::Colour (0xff123456));
    EXPECT_EQ (stored[0], defaults[0]);
}
