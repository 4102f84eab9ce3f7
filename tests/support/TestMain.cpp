#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
    // Every run gets its own HOME, XDG_CONFIG_HOME and TMPDIR: the program reads and writes preferences,
    // presets and temporary files there.
    std::filesystem::path makeScratchHome()
    {
        auto base = std::filesystem::temp_directory_path();
        std::string pattern = (base / "quorvelle-test-XXXXXX").string();
        if (mkdtemp (pattern.data()) == nullptr)
            return {};

        std::filesystem::path home (pattern);
        std::filesystem::create_directories (home / ".config");
        std::filesystem::create_directories (home / "tmp");
        setenv ("HOME", home.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv ("TMPDIR", (home / "tmp").c_str(), 1);
        // No panel built by a test asks the product's site for a newer version; the update tests serve their own.
        setenv ("QV_FAKE_UPDATE", "", 0);
        return home;
    }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const auto home = makeScratchHome();
    if (home.empty())
        return 2;

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}
