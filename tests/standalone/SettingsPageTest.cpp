/*
 * Checks the settings page: its scale, the layout of its MIDI rows, the path from those controls
 * to the processor's parameters, and painting. The layout is stated in the page's own units, 700
 * by 658, and the scale enlarges only the outer size. Control changes are sent synchronously, so a
 * parameter can be read right after its control is set.
 */
#include <standalone/standalone.h>

#include <localisation/localisation.h>

#include <gtest/gtest.h>

TEST (SettingsPage, ScalesToTheMainDisplayWithinLimits)
{
    // The values follow (height - 90) / 658, held between 1 and 1.35: 748 gives exactly 1, 900
    // gives about 1.23, and 1200 would give 1.69 and is cut to 1.35.
    const std::pair<int, float> cases[] = { { 600, 1.0f }, { 748, 1.0f }, { 900, 810.0f / 658.0f }, { 1200, 1.35f } };
    for (const auto& [height, scale] : cases)
        EXPECT_FLOAT_EQ (settingsPageScale (height, 658), scale) << height;

    EXPECT_EQ (std::lround (700 * settingsPageScale (1200, 658)), 945);
    // 658 * 1.35 is 888.3, rounded to 888.
    EXPECT_EQ (std::lround (658 * settingsPageScale (1200, 658)), 888);
}

TEST (SettingsPage, MidiRowsLayoutAtThePagesOwnSize)
{
    const auto layout = layoutMidiRows ({ 0, 0, 700, 250 });
    EXPECT_EQ (layout.title, juce::Rectangle<int> (16, 8, 668, 30));
    EXPECT_EQ (layout.modeBox, juce::Rectangle<int> (16, 38, 668, 32));

    // Rows are 32 high with a gap of 6, so each top is 38 below the last. Across, 130 and 412 meet
    // at 146, and after another gap of 6 the channel box ends at 684, which leaves the margin of
    // 16.
    const int rowTops[] = { 76, 114, 152, 190 };
    for (int part = 0; part < 4; ++part)
    {
        EXPECT_EQ (layout.enabled[part], juce::Rectangle<int> (16, rowTops[part], 130, 32));
        EXPECT_EQ (layout.device[part], juce::Rectangle<int> (146, rowTops[part], 412, 32));
        EXPECT_EQ (layout.channel[part], juce::Rectangle<int> (564, rowTops[part], 120, 32));
    }
    EXPECT_EQ (layout.noDevicesLabel, juce::Rectangle<int> (16, 228, 668, 14));

    // Too small a box: every cut takes what is left and never less than nothing.
    const auto tiny = layoutMidiRows ({ 0, 0, 20, 50 });
    EXPECT_EQ (tiny.title.getHeight(), 30);
    // Margins of 8 leave 34 of the 50; the title takes 30 and the mode box gets the last 4.
    EXPECT_EQ (tiny.modeBox.getHeight(), 4);
    EXPECT_TRUE (tiny.device[3].isEmpty());
    EXPECT_GE (tiny.noDevicesLabel.getHeight(), 0);
}

TEST (SettingsPage, MidiRowsReadAndWriteTheParameters)
{
    ChordPlayerProcessor processor;
    MidiOutRows rows (processor);

    EXPECT_EQ (rows.getModeBox().getSelectedId(), 1);   // "midiOut" off by default
    const int channels[] = { 1, 2, 3, 10 };
    for (int part = 0; part < 4; ++part)
    {
        EXPECT_TRUE (rows.getRow (part).enabled.getToggleState());
        EXPECT_EQ (rows.getRow (part).channel.getSelectedId(), channels[part]);
        EXPECT_EQ (rows.getRow (part).channel.getItemText (15), localise ("Канал") + " 16");
    }

    // Mode box ids are one above the parameter's value, so id 3 stores 2. Channel ids equal the
    // channel number itself.
    rows.getModeBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("midiOut")->load(), 2.0f);

    rows.getRow (1).enabled.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("midiOutBass")->load(), 0.0f);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("midiChBass")->load(), 2.0f);   // untouched

    rows.getRow (3).channel.setSelectedId (16, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("midiChDrums")->load(), 16.0f);
}

TEST (SettingsPage, PageIsTheSelectorOverTheRows)
{
    ChordPlayerProcessor processor;
    juce::AudioDeviceManager manager;
    AppSettingsContent page (processor, manager);

    const float scale = page.getScale();
    EXPECT_GE (scale, 1.0f);
    EXPECT_LE (scale, 1.35f);
    EXPECT_EQ (page.getWidth(), (int) std::lround (700 * scale));
    EXPECT_EQ (page.getHeight(), (int) std::lround (658 * scale));
    // The rows keep unscaled bounds even on an enlarged page: 408 + 250 is the full height of 658.
    EXPECT_EQ (page.getMidiRows().getBounds(), juce::Rectangle<int> (0, 408, 700, 250));
}

// With QUORVELLE_SHOTS_DIR set, the page is written there as a PNG to look at.
TEST (SettingsPage, PaintsIntoAnImage)
{
    ChordPlayerProcessor processor;
    juce::AudioDeviceManager manager;
    AppSettingsContent page (processor, manager);

    juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff1f2126));
        // Paints the page and its children straight into the image, so no window has to be shown.
        page.paintEntireComponent (g, true);
    }
    EXPECT_EQ (image.getWidth(), page.getWidth());

    const auto folder = juce::SystemStats::getEnvironmentVariable ("QUORVELLE_SHOTS_DIR", {});
    if (folder.isEmpty())
        return;

    juce::File (folder).createDirectory();
    juce::FileOutputStream out (juce::File (folder).getChildFile ("settings-page.png"));
    // The stream opens an existing file at its end. Going back to 0 and truncating replaces an
    // earlier picture instead of appending to it.
    out.setPosition (0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream (image, out);
}
