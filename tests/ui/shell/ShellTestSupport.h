/*
 * Shared helpers for the shell tests: scope guards that undo changes to the disk and the palette,
 * and functions that make mouse events and paint into an image without a window.
 */
#pragma once

#include <ui/shell/Shell.h>

#include <gtest/gtest.h>

namespace shelltest
{
    /** A fresh folder under the test's temporary folder, removed afterwards. */
    struct ScratchFolder
    {
        ScratchFolder()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("shell", "", false))
        {
            /* getNonexistentChildFile only chooses an unused name; the folder itself is made here. */
            folder.createDirectory();
        }

        ~ScratchFolder() { folder.deleteRecursively(); }

        juce::File folder;
    };

    /** Restores the palette and the process language after a test that changes them. */
    struct ScopedSkin
    {
        explicit ScopedSkin (int skinIndex) { skin::applySkin (skinIndex); }
        ~ScopedSkin() { skin::palette = saved; }

        /* Member initialisers run before the constructor body, so this holds the palette from
           before applySkin. */
        skin::Palette saved = skin::palette;
    };

    inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> at,
                                          juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
    {
        /* Press and current position are the same point and the drag flag is false, so the event
           describes a single click without movement. */
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, modifiers, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &component, &component, now, at, now, 1, false);
    }

    inline juce::Image paintedImage (int width, int height, const std::function<void (juce::Graphics&)>& painter)
    {
        /* Starts out transparent, and the software type keeps the pixels in ordinary memory
           instead of a platform's native image. */
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        painter (g);
        return image;
    }
}
