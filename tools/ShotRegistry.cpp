/*
 * Keeps a table from view names to the factories that build them, and turns a named view into an
 * image without a window. Views add themselves during static initialisation, painters being
 * wrapped in a small component first, so lookup and painting deal with a single kind of entry.
 * Painting sets the global language and skin, then builds, sizes and draws the component in
 * software.
 */
#include "ShotRegistry.h"

#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

#include <map>

namespace
{
    std::map<juce::String, ShotFactory>& views()
    {
        // Built on the first call, so a static initialiser in another source file can register
        // before this file's own statics have been set up.
        static std::map<juce::String, ShotFactory> registered;
        return registered;
    }
}

bool registerShotView (const juce::String& name, ShotFactory factory)
{
    // Registering a name again replaces its earlier factory.
    views()[name] = std::move (factory);
    return true;
}

bool registerShotPainter (const juce::String& name, ShotPainter painter)
{
    struct PaintedView final : public juce::Component
    {
        PaintedView (ShotPainter p, ShotOptions o) : painter (std::move (p)), options (o) {}
        void paint (juce::Graphics& g) override { painter (g, options); }

        ShotPainter painter;
        ShotOptions options;
    };

    return registerShotView (name, [painter] (const ShotOptions& options)
    {
        return std::unique_ptr<juce::Component> (std::make_unique<PaintedView> (painter, options));
    });
}

ShotFactory findShotView (const juce::String& name)
{
    const auto found = views().find (name);
    return found == views().end() ? ShotFactory() : found->second;
}

juce::StringArray shotViewNames()
{
    juce::StringArray names;
    for (auto& [name, factory] : views())
        names.add (name);
    return names;
}

juce::Image paintShotView (const juce::String& name, const ShotOptions& options)
{
    auto factory = findShotView (name);
    if (! factory)
        return {};

    // Set before the factory runs, because a constructor may read the palette or localised texts,
    // as WidgetGallery does.
    languageIndex = options.language;
    skin::applySkin (options.skin);

    CPLookAndFeel lookAndFeel (options.language);
    auto view = factory (options);
    view->setLookAndFeel (&lookAndFeel);
    view->setSize (options.width, options.height);
    view->sendLookAndFeelChange();

    // At scale 1.5 a 1680 × 860 view gives 2520 × 1290 pixels; the transform below lets the view
    // keep drawing in its own units.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) options.width * options.scale),
                       juce::roundToInt ((float) options.height * options.scale), true,
                       juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (options.scale));
        g.fillAll (skin::palette.background);
        const ScopedLanguageOverride inLanguage (options.language);
        view->paintEntireComponent (g, true);
    }
    view->setLookAndFeel (nullptr);
    return image;
}
