/*
 * Checks saving a score as PNG, PDF or MIDI: how a menu index becomes a format, how the target
 * name is formed, and what is on disk after a success or a failure. exportScore gets its content
 * through the two callbacks in Sources, which the fixture fills with a generated image and a small
 * MIDI file. Tests replace these callbacks to provoke failures. Exports go to a scratch folder,
 * whose file count shows whether a temporary file was left behind.
 */
#include "ExternalTool.h"
#include "StateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    /** A small Standard MIDI File, standing in for the chain MIDI file the processor writes. */
    juce::File writeChainFile (const juce::File& folder)
    {
        juce::MidiMessageSequence track;
        // Event times are in ticks. With 960 ticks to a quarter note, this note lasts exactly one
        // quarter.
        track.addEvent (juce::MidiMessage::noteOn (1, 57, static_cast<juce::uint8> (90)), 0.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 57), 960.0);
        track.updateMatchedPairs();

        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (960);
        midi.addTrack (track);

        const auto file = folder.getChildFile ("Am F C G7.mid");
        juce::FileOutputStream out (file);
        // A FileOutputStream opens an existing file at its end, so without the rewind and the
        // truncation a second call would append another MIDI file to the first.
        out.setPosition (0);
        out.truncate();
        midi.writeTo (out, 1);
        return file;
    }

    class ScoreExportTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (chainFolder.createDirectory().wasOk());
            sources.renderImage = [] { return statetest::makeScoreImage (840, 300); };
            // The callback reports success by its return value and names the file through the
            // reference, and exportScore needs both.
            sources.writeChainMidi = [this] (juce::File& written)
            {
                written = writeChainFile (chainFolder);
                return true;
            };
        }

        /** Files left in the target folder, hidden temporary files included. */
        int filesInTargetFolder() const
        {
            // Looks at files directly in the folder, so the chain folder and the MIDI file inside
            // it do not count. A clean export therefore gives 1.
            return scratch.folder.getNumberOfChildFiles (juce::File::findFiles);
        }

        // Has to be declared before chainFolder, whose initialiser reads scratch.folder.
        statetest::ScratchFolder scratch;
        juce::File chainFolder { scratch.folder.getChildFile ("chain") };
        scoreexport::Sources sources;
    };
}

TEST_F (ScoreExportTest, FormatIndexFollowsTheSaveMenu)
{
    struct Case { int index; std::optional<scoreexport::Format> format; const char* extension; };
    // Indices below 1 mean no format, and 7, past the last entry, still gives MIDI.
    const Case cases[] = { { -1, std::nullopt, "" }, { 0, std::nullopt, "" }, { 1, scoreexport::Format::png, ".png" },
                           { 2, scoreexport::Format::pdf, ".pdf" }, { 3, scoreexport::Format::midi, ".mid" },
                           { 7, scoreexport::Format::midi, ".mid" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        const auto format = scoreexport::formatFromIndex (c.index);
        EXPECT_EQ (format, c.format);

        if (format.has_value())
        {
            EXPECT_EQ (scoreexport::extensionOf (*format), c.extension);
        }
    }
}

TEST_F (ScoreExportTest, TargetTakesTheFormatsExtension)
{
    struct Case { const char* chosen; scoreexport::Format format; const char* target; };
    // Only the last extension is replaced, so "my.score.png" keeps its "my.score". A name without
    // an extension gains one.
    const Case cases[] = { { "score.txt", scoreexport::Format::pdf, "score.pdf" },
                           { "score", scoreexport::Format::png, "score.png" },
                           { "score.pdf", scoreexport::Format::midi, "score.mid" },
                           { "my.score.png", scoreexport::Format::png, "my.score.png" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        EXPECT_EQ (scoreexport::targetFor (scratch.folder.getChildFile (c.chosen), c.format),
                   scratch.folder.getChildFile (c.target));
    }
}

TEST_F (ScoreExportTest, ProposedFileIsTheFirstFreeNumberedName)
{
    const auto base = juce::String::fromUTF8 ("Ноты Quorvelle");
    const auto first = scoreexport::proposedFile (scratch.folder, base, scoreexport::Format::pdf);
    EXPECT_EQ (first.getFileName(), base + ".pdf");

    // Once the plain name is taken the numbering starts at (2). It is counted for each extension
    // separately, so the PNG name below is still free.
    ASSERT_TRUE (first.replaceWithText ("taken"));
    EXPECT_EQ (scoreexport::proposedFile (scratch.folder, base, scoreexport::Format::pdf).getFileName(),
               base + "(2).pdf");
    EXPECT_EQ (scoreexport::proposedFile (scratch.folder, base, scoreexport::Format::png).getFileName(), base + ".png");
}

TEST_F (ScoreExportTest, PngHoldsTheScoreImageAndPassesPngcheck)
{
    ASSERT_TRUE (scoreexport::exportScore (scoreexport::Format::png, scratch.folder.getChildFile ("score"), sources));
    const auto png = scratch.folder.getChildFile ("score.png");

    const auto image = juce::ImageFileFormat::loadFrom (png);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 840);
    EXPECT_EQ (image.getHeight(), 300);
    // PNG is lossless, so the colour can be compared exactly.
    EXPECT_EQ (image.getPixelAt (5, 2).getARGB(), juce::Colours::darkred.getARGB());
    EXPECT_EQ (filesInTargetFolder(), 1);

    const auto pngcheck = statetest::findTool ("pngcheck");

    // The checks above have already run by now, so a machine without the tool loses just the part
    // below.
    if (! pngcheck.has_value())
        GTEST_SKIP() << "pngcheck is not installed";

    const auto run = statetest::runTool (*pngcheck, { png.getFullPathName() });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.startsWith ("OK")) << run.output;
}

TEST_F (ScoreExportTest, MidiFormatCopiesTheChainMidiFile)
{
    ASSERT_TRUE (scoreexport::exportScore (scoreexport::Format::midi, scratch.folder.getChildFile ("score.txt"), sources));
    const auto target = scratch.folder.getChildFile ("score.mid");

    // Identical bytes show that the chain file is copied rather than written anew from its events.
    EXPECT_TRUE (target.hasIdenticalContentTo (chainFolder.getChildFile ("Am F C G7.mid")));
    EXPECT_EQ (filesInTargetFolder(), 1);
}

TEST_F (ScoreExportTest, ExportOverwritesAnExistingTarget)
{
    const auto target = scratch.folder.getChildFile ("score.png");
    // 60,000 bytes of text that no image loader accepts, so a valid image afterwards proves the
    // content was replaced.
    ASSERT_TRUE (target.replaceWithText (juce::String::repeatedString ("old picture ", 5000)));

    ASSERT_TRUE (scoreexport::exportScore (scoreexport::Format::png, target, sources));
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (target).isValid());
    EXPECT_EQ (filesInTargetFolder(), 1);
}

TEST_F (ScoreExportTest, FailedExportKeepsTheOldTargetAndLeavesNoTemporaryFile)
{
    struct Case { const char* what; scoreexport::Format format; std::function<void (scoreexport::Sources&)> damage; };
    // The MIDI cases differ in how they fail: the writer returns false, or returns true but names
    // a file that does not exist, or is an empty function, which would throw if called.
    const Case cases[] = {
        { "png without image", scoreexport::Format::png, [] (auto& s) { s.renderImage = [] { return juce::Image(); }; } },
        { "pdf without image", scoreexport::Format::pdf, [] (auto& s) { s.renderImage = [] { return juce::Image(); }; } },
        { "png with no renderer", scoreexport::Format::png, [] (auto& s) { s.renderImage = nullptr; } },
        { "midi not written", scoreexport::Format::midi,
          [] (auto& s) { s.writeChainMidi = [] (juce::File& written) { written = juce::File(); return false; }; } },
        { "midi file missing", scoreexport::Format::midi,
          [this] (auto& s) { s.writeChainMidi = [this] (juce::File& written)
                              { written = chainFolder.getChildFile ("gone.mid"); return true; }; } },
        { "midi with no writer", scoreexport::Format::midi, [] (auto& s) { s.writeChainMidi = nullptr; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case damages its own copy, so one case's damage does not reach the next.
        auto damaged = sources;
        c.damage (damaged);

        // Resolved first, so that the old file sits at exactly the path the export would replace.
        const auto target = scoreexport::targetFor (scratch.folder.getChildFile ("score"), c.format);
        ASSERT_TRUE (target.replaceWithText ("old"));

        EXPECT_FALSE (scoreexport::exportScore (c.format, target, damaged));
        EXPECT_EQ (target.loadFileAsString(), "old");
        EXPECT_EQ (filesInTargetFolder(), 1);
        // Formats differ in extension, so a leftover score.png would raise the next case's count
        // to 2.
        target.deleteFile();
    }
}

TEST_F (ScoreExportTest, UnwritablePlaceFails)
{
    // No folder can exist below a regular file, so this fails whatever rights the user running the
    // tests has.
    const auto blocker = scratch.folder.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder should be"));

    for (const auto format : { scoreexport::Format::png, scoreexport::Format::pdf, scoreexport::Format::midi })
    {
        SCOPED_TRACE (scoreexport::extensionOf (format));
        EXPECT_FALSE (scoreexport::exportScore (format, blocker.getChildFile ("score"), sources));
    }

    EXPECT_EQ (scoreexport::failureText(), juce::String::fromUTF8 ("Не получилось сохранить файл."));
}
