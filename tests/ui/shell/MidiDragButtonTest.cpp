/*
 * Plays presses, moves and releases on a drag button and checks whether each gesture ends as a
 * click, a menu or a file drag. DragRig replaces the button's callbacks with counters and its drag
 * with a recorder, so no real drag starts. A gesture goes through press(), which hands the button
 * its events directly, and the counts add up over all presses on the same rig. The last test
 * compares painted pixels instead.
 */
#include <ui/shell/Shell.h>

#include <gtest/gtest.h>

namespace
{
    // The drag flag is derived from the two points: a release where the press began counts as not
    // dragged. The press point travels in each event, so the button can measure the distance from
    // it.
    juce::MouseEvent eventAt (juce::Component& component, juce::Point<float> position, juce::Point<float> down,
                              juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &component, &component, now, down, now, 1, position != down };
    }

    /** A button with counting callbacks and a drag that never leaves the test. */
    struct DragRig
    {
        DragRig()
        {
            button.setSize (200, 32);
            file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("drag-test.mid");
            file.replaceWithText ("MThd");
            button.makeFile = [this] { ++made; return file; };
            button.onMenu = [this] { ++menus; };
            button.onClick = [this] { ++clicks; };
            // Reports the outcome at once, so it reaches the button during the move and before the
            // release. The flag is read at that moment, which lets a test change it after building
            // the rig.
            button.performDrag = [this] (const juce::StringArray& files, std::function<void (bool)> done)
            {
                dragged.add (files.joinIntoString ("|"));
                done (performed);
            };
        }

        // Sends no mouseDown, only the moves and a release at the last point, or at the press
        // point when there are no moves. State left over from one press would therefore show in
        // the next.
        void press (juce::Point<float> down, std::initializer_list<juce::Point<float>> moves,
                    juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
        {
            auto last = down;
            for (const auto& m : moves)
            {
                button.mouseDrag (eventAt (button, m, down, mods));
                last = m;
            }
            button.mouseUp (eventAt (button, last, down, mods));
        }

        MidiDragButton button;
        juce::File file;
        int made = 0, menus = 0, clicks = 0;
        bool performed = true;
        juce::StringArray dragged;
    };
}

TEST (MidiDragButton, ClicksGoToTheMenuZoneOrTheClickAction)
{
    DragRig rig;
    rig.press ({ 185.0f, 16.0f }, {});                 // on the "▾" zone
    EXPECT_EQ (rig.menus, 1);
    EXPECT_EQ (rig.made, 0);
    EXPECT_EQ (rig.clicks, 0);

    rig.press ({ 40.0f, 16.0f }, {});                  // outside it
    EXPECT_EQ (rig.clicks, 1);
    EXPECT_EQ (rig.menus, 1);

    rig.press ({ 40.0f, 16.0f }, {}, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (rig.menus, 2);                          // a right click anywhere opens the menu
    EXPECT_EQ (rig.clicks, 1);

    rig.button.onMenu = nullptr;                       // no menu: the zone is part of the button
    rig.press ({ 185.0f, 16.0f }, {});
    EXPECT_EQ (rig.clicks, 2);
    rig.press ({ 40.0f, 16.0f }, {}, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (rig.clicks, 2);                         // and a right click is never a click
}

TEST (MidiDragButton, FourPixelsStartOneDragPerPress)
{
    DragRig rig;
    // Moves of 2 and 3 pixels stay below the threshold; the next press reaches it with its first
    // move, 40 to 44.
    rig.press ({ 40.0f, 16.0f }, { { 42.0f, 16.0f }, { 43.0f, 16.0f } });
    EXPECT_EQ (rig.made, 0);
    EXPECT_EQ (rig.dragged.size(), 0);

    rig.press ({ 40.0f, 16.0f }, { { 44.0f, 16.0f }, { 60.0f, 20.0f }, { 120.0f, 30.0f } });
    EXPECT_EQ (rig.made, 1);
    ASSERT_EQ (rig.dragged.size(), 1);
    // Several files would be joined with a bar, so equality also proves that exactly one was
    // handed over.
    EXPECT_EQ (rig.dragged[0], rig.file.getFullPathName());
    EXPECT_EQ (rig.clicks, 0);                         // a release after a drag is no click
    EXPECT_EQ (rig.menus, 0);
    EXPECT_FALSE (rig.button.dragStarted);

    // Four pixels straight down, 16 to 20, so vertical distance counts as well.
    rig.press ({ 40.0f, 16.0f }, { { 40.0f, 20.0f } }); // the next press drags again
    EXPECT_EQ (rig.made, 2);
}

TEST (MidiDragButton, AFailedWriteOrAnUnavailableChainDragsNothing)
{
    DragRig rig;
    // The callback still returns the path, but nothing exists there any more. The button must
    // check the file after asking for it, and the gesture does not turn into a click.
    rig.file.deleteFile();
    rig.press ({ 40.0f, 16.0f }, { { 50.0f, 16.0f } });
    EXPECT_EQ (rig.made, 1);
    EXPECT_EQ (rig.dragged.size(), 0);
    EXPECT_EQ (rig.clicks, 0);

    // A folder is no file to drag either.
    rig.button.makeFile = [&rig] { ++rig.made; return rig.file.getParentDirectory(); };
    rig.press ({ 40.0f, 16.0f }, { { 50.0f, 16.0f } });
    EXPECT_EQ (rig.dragged.size(), 0);

    DragRig off;
    off.button.available = [] { return false; };
    // The move of 20 pixels is well past the threshold, yet no file is asked for. The single click
    // counted below also shows that this press added none.
    off.press ({ 40.0f, 16.0f }, { { 60.0f, 16.0f } });
    EXPECT_EQ (off.made, 0);
    off.press ({ 40.0f, 16.0f }, {});
    off.press ({ 185.0f, 16.0f }, {});
    EXPECT_EQ (off.clicks, 1);                         // clicks still arrive while greyed
    EXPECT_EQ (off.menus, 1);
}

TEST (MidiDragButton, ADragNotPerformedCountsAsTheClick)
{
    DragRig rig;
    // The drag is handed over but reported as not performed. One click in total means that the
    // report and the release that follows do not both count.
    rig.performed = false;
    rig.press ({ 40.0f, 16.0f }, { { 50.0f, 16.0f } });
    EXPECT_EQ (rig.dragged.size(), 1);
    EXPECT_EQ (rig.clicks, 1);
}

TEST (MidiDragButton, PaintsGreyedAndAvailable)
{
    DragRig rig;
    rig.button.label = [] { return juce::String::fromUTF8 ("⇩  Перетащи MIDI на трек"); };

    const auto paintOf = [&rig]
    {
        // Starts fully clear and is new for each call, so the first picture survives the second
        // paint.
        juce::Image image (juce::Image::ARGB, 200, 32, true);
        juce::Graphics g (image);
        rig.button.paint (g);
        return image;
    };

    const auto on = paintOf();
    rig.button.available = [] { return false; };
    const auto off = paintOf();
    // The background differs between the two looks; the corner outside the rounded box stays clear.
    EXPECT_NE (on.getPixelAt (100, 4).getARGB(), off.getPixelAt (100, 4).getARGB());
    EXPECT_EQ (on.getPixelAt (0, 0).getAlpha(), 0);

    if (auto* dir = std::getenv ("QUORVELLE_SHOTS_DIR"))
    {
        juce::PNGImageFormat png;
        for (auto [name, image] : { std::pair { "drag-on.png", on }, std::pair { "drag-off.png", off } })
        {
            juce::FileOutputStream out (juce::File (dir).getChildFile (name));
            // The stream opens an existing file at its end; without going back and truncating, a
            // new picture would be appended to the old one.
            out.setPosition (0);
            out.truncate();
            png.writeImageToStream (image, out);
        }
    }
}
