// Painting the shell's widget gallery at 1680 × 860 in each skin, and a skin change (applySkin + repaint).
#include <benchmark/benchmark.h>

#include "../tools/WidgetGallery.h"

#include <localisation/localisation.h>

namespace
{
    // Members are built top to bottom and destroyed in reverse, so JUCE is running before the
    // look-and-feel, gallery and image exist, and until after they are gone.
    struct GalleryRig
    {
        GalleryRig()
        {
            gallery.setLookAndFeel (&lookAndFeel);
            gallery.setSize (1680, 860);
        }

        ~GalleryRig() { gallery.setLookAndFeel (nullptr); }

        void paint()
        {
            juce::Graphics g (image);
            gallery.paintEntireComponent (g, true);
        }

        juce::ScopedJuceInitialiser_GUI juce;
        CPLookAndFeel lookAndFeel { 1 };
        WidgetGallery gallery;
        // A software image keeps the drawing on the CPU, so its cost falls inside the timed paint.
        juce::Image image { juce::Image::ARGB, 1680, 860, true, juce::SoftwareImageType() };
    };

    GalleryRig& rig()
    {
        // Built on the first call and then shared; both benchmarks call this before their loop, so
        // building the gallery is not timed.
        static GalleryRig shared;
        return shared;
    }

    void galleryPaint (benchmark::State& state)
    {
        auto& r = rig();
        skin::applySkin ((int) state.range (0));
        // One untimed paint after the skin change keeps first-paint work out of the loop.
        r.paint();
        for (auto _ : state)
            r.paint();
        const auto index = (int) state.range (0);
        const auto name = juce::String::fromUTF8 (skin::builtInSkin (index).name).toStdString();
        state.SetLabel (index == skin::customSkinIndex ? std::string ("custom") : name);
    }

    void skinChange (benchmark::State& state)
    {
        auto& r = rig();
        int next = 0;
        for (auto _ : state)
        {
            skin::applySkin (next);
            r.gallery.sendLookAndFeelChange();
            r.paint();
            // Wraps from 12 to 0, the same range of skins as galleryPaint's.
            next = (next + 1) % 13;
        }
    }
}

BENCHMARK (galleryPaint)->DenseRange (0, 12)->Unit (benchmark::kMillisecond);
BENCHMARK (skinChange)->Unit (benchmark::kMillisecond);
