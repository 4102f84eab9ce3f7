#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** What a picture is taken with. */
struct ShotOptions
{
    int skin = 0;
    int language = 1;
    float scale = 1.0f;
    int width = 1680;
    int height = 860;
};

/** Makes the component a view shows (sized by the caller to the options' width and height). */
using ShotFactory = std::function<std::unique_ptr<juce::Component> (const ShotOptions&)>;

/** The views the snapshot tool can paint, by name. A view registers itself from its own file:
        static const bool registered = registerShotView ("widgets", [] (const ShotOptions&) { ... });
*/
bool registerShotView (const juce::String& name, ShotFactory factory);

/** Paints a view straight into the picture (the graphics context is in view pixels, width × height). */
using ShotPainter = std::function<void (juce::Graphics&, const ShotOptions&)>;

/** Registers a view that is only painted, with no component of its own. */
bool registerShotPainter (const juce::String& name, ShotPainter painter);

/** The factory of a view, or an empty function. */
ShotFactory findShotView (const juce::String& name);

/** The names of every registered view, sorted. */
juce::StringArray shotViewNames();

/** Applies the language and skin of the options and paints the view into an image (its pixels scaled by the
    options' scale); an invalid image for an unknown view. */
juce::Image paintShotView (const juce::String& name, const ShotOptions& options);
