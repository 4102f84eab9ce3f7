#include "ShellTestSupport.h"

#include <ShotRegistry.h>
#include <localisation/localisation.h>
#include <state/state.h>

// The widget gallery in every skin against its reference pictures (tests/data/shell). Differences are counted
// per pixel beyond a threshold, so the renderer's anti-aliasing may move a little; a changed look fails and
// leaves the actual picture and a difference picture in "snapshot-failures" of the working folder.
// QUORVELLE_UPDATE_SNAPSHOTS=1 rewrites the references.

namespace
{
    juce::String shotName (int skinIndex, int language)
    {
        return "gallery-skin" + juce::String (skinIndex) + (language == 1 ? "" : "-language" + juce::String (language));
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }

    int channelDifference (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()),
                           std::abs ((int) a.getGreen() - (int) b.getGreen()),
                           std::abs ((int) a.getBlue() - (int) b.getBlue()),
                           std::abs ((int) a.getAlpha() - (int) b.getAlpha()));
    }
}

TEST (GallerySnapshot, EverySkinLooksAsItsReference)
{
    const shelltest::ScopedSkin restore (0);
    favouritesFile().setValue ("items", "gallery:4");
    favouritesFile().saveIfNeeded();
    writePreference (preferenceKeys::customSkin, "F4EFE6,FFFFFF,F7F3EC,2A2620,8FB3FF,D94F70");
    const auto update = juce::SystemStats::getEnvironmentVariable ("QUORVELLE_UPDATE_SNAPSHOTS", {}) == "1";

    // Every skin in English, and the faces of Japanese and Chinese (the sketch skin keeps Chinese in its face).
    std::vector<std::pair<int, int>> shots;
    for (int skinIndex = 0; skinIndex <= 12; ++skinIndex)
        shots.emplace_back (skinIndex, 1);
    shots.emplace_back (3, 6);
    shots.emplace_back (1, 7);
    shots.emplace_back (1, 0);

    for (auto [skinIndex, language] : shots)
    {
        const auto name = shotName (skinIndex, language);
        SCOPED_TRACE (name);
        ShotOptions options;
        options.skin = skinIndex;
        options.language = language;
        options.scale = 0.5f;
        const auto actual = paintShotView ("widgets", options);
        ASSERT_TRUE (actual.isValid());
        ASSERT_EQ (actual.getWidth(), 840);

        const auto reference = juce::File (QUORVELLE_TEST_DATA).getChildFile ("shell/" + name + ".png");
        if (update)
        {
            ASSERT_TRUE (writePng (actual, reference));
            continue;
        }

        const auto expected = juce::ImageFileFormat::loadFrom (reference);
        ASSERT_TRUE (expected.isValid()) << "missing reference " << reference.getFullPathName();
        ASSERT_EQ (expected.getBounds(), actual.getBounds());

        juce::Image difference (juce::Image::ARGB, actual.getWidth(), actual.getHeight(), true);
        int differing = 0;
        for (int y = 0; y < actual.getHeight(); ++y)
            for (int x = 0; x < actual.getWidth(); ++x)
                if (channelDifference (actual.getPixelAt (x, y), expected.getPixelAt (x, y)) > 48)
                {
                    ++differing;
                    difference.setPixelAt (x, y, juce::Colours::red);
                }

        const auto allowed = actual.getWidth() * actual.getHeight() / 500;
        if (differing > allowed)
        {
            // The scratch home goes when the run ends: the pictures stay beside the test's working folder.
            const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("snapshot-failures");
            const auto actualFile = folder.getChildFile (name + "-actual.png");
            const auto differenceFile = folder.getChildFile (name + "-diff.png");
            writePng (actual, actualFile);
            writePng (difference, differenceFile);
            ADD_FAILURE() << differing << " pixels differ (allowed " << allowed << "): "
                          << actualFile.getFullPathName() << " " << differenceFile.getFullPathName();
        }
    }

    languageIndex = 0;
    writePreference (preferenceKeys::customSkin, juce::var());
    favouritesFile().setValue ("items", juce::var());
    favouritesFile().saveIfNeeded();
}
