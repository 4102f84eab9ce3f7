#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

// The C++ row lists of the interface languages must be what the generator makes of their .tsv files.
TEST (GeneratedRows, MatchTheTranslationFiles)
{
    const auto root = juce::File (QUORVELLE_TEST_DATA).getParentDirectory().getParentDirectory();
    const auto script = root.getChildFile ("scripts/generate-translations");
    ASSERT_TRUE (script.existsAsFile()) << script.getFullPathName();

    juce::ChildProcess generator;
    ASSERT_TRUE (generator.start (juce::StringArray { "python3", script.getFullPathName(), "--check" }));

    const auto output = generator.readAllProcessOutput();
    generator.waitForProcessToFinish (60000);
    EXPECT_EQ (generator.getExitCode(), 0u) << output;
}
