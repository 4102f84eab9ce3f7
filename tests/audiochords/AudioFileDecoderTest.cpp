/*
 * Writes audio files into scratch folders and checks what decodeAudioFile makes of them: the error
 * code, the decimation factor, the reduced rate and the samples. Float WAV fixtures are written by
 * the test itself and allow comparison sample by sample; sox, flac, oggenc, lame and id3v2 supply
 * the encoded ones, where only rate and length are checked. The MP3 cases put tags and junk in
 * front of real frames to reach the fallback search, which is also tested alone on short byte
 * arrays. The final tests cover the accepted extensions and the messages for failures.
 */
#include "FixtureTools.h"

#include <audiochords/audiochords.h>
#include <localisation/localisation.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace audiochordstest;

namespace
{
    // Writes a 440 Hz sine as a 16-bit file. A default File stands for both a missing sox and a
    // failed run, and the callers test for it before going on.
    juce::File soxTone (const juce::File& folder, const juce::String& name, int rate, int channels, double seconds)
    {
        const auto sox = findTool ("sox");
        auto file = folder.getChildFile (name);
        if (sox.isEmpty())
            return {};
        if (! runTool ({ sox, "-n", "-r", juce::String (rate), "-c", juce::String (channels), "-b", "16",
                         file.getFullPathName(), "synth", juce::String (seconds), "sine", "440" }))
            return {};
        return file;
    }

    std::vector<uint8_t> bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        auto* data = static_cast<const uint8_t*> (block.getData());
        // Two pointers cannot become bytes, so the braces choose the range constructor and copy
        // everything between them.
        return { data, data + block.getSize() };
    }

    void writeBytes (const juce::File& file, const std::vector<uint8_t>& bytes)
    {
        file.deleteFile();
        file.replaceWithData (bytes.data(), bytes.size());
    }

    // An ID3v2.4 header declaring a tag body of size bytes (synchsafe), as a tagger writes it.
    std::vector<uint8_t> id3Header (size_t size)
    {
        // Each size byte carries seven bits and leaves the top one clear: 300,000 becomes 0, 18,
        // 39, 96, as 18 x 16,384 + 39 x 128 + 96 = 300,000. The ten header bytes are not counted
        // in it.
        return { 'I', 'D', '3', 4, 0, 0, (uint8_t) ((size >> 21) & 0x7F), (uint8_t) ((size >> 14) & 0x7F),
                 (uint8_t) ((size >> 7) & 0x7F), (uint8_t) (size & 0x7F) };
    }
}

//==============================================================================
TEST (AudioFileDecoder, TenMinuteStereoWavGivesTheFirst240SecondsAt12kHz)
{
    const auto folder = scratchFolder ("decode-long");
    const auto file = soxTone (folder, "long.wav", 48000, 2, 600.0);
    if (file == juce::File())
        GTEST_SKIP() << "sox is not installed";

    const auto decoded = audiochords::decodeAudioFile (file);
    ASSERT_TRUE (decoded.ok()) << decoded.error;
    EXPECT_EQ (decoded.decimation, 4);
    EXPECT_DOUBLE_EQ (decoded.sampleRate, 12000.0);
    // 240 s x 12,000 Hz = 2,880,000; the full ten minutes would give 7,200,000.
    EXPECT_EQ (decoded.samples.size(), 2880000u);
    // The fixture is about 115 MB (600 s x 48,000 x 2 channels x 2 bytes), so it is not left on
    // the disk.
    file.deleteFile();
}

TEST (AudioFileDecoder, DecimationFactorFollowsTheRate)
{
    struct Case { double rate; int factor; };
    // The factors match the rate divided by 11,025 and rounded: 96,000 gives 8.7 and so 9, 16,000
    // gives 1.45 and so 1. 27,562.5 is exactly 2.5 and goes to 2. A rate below 11,025, such as
    // 8,000, keeps factor 1.
    for (const auto c : { Case { 44100.0, 4 }, Case { 22050.0, 2 }, Case { 48000.0, 4 }, Case { 16000.0, 1 },
                          Case { 96000.0, 9 }, Case { 8000.0, 1 }, Case { 33075.0, 3 }, Case { 27562.5, 2 } })
    {
        SCOPED_TRACE (c.rate);
        EXPECT_EQ (audiochords::decimationFactor (c.rate), c.factor);
    }
}

TEST (AudioFileDecoder, StereoIsMixedAndBoxDecimatedAcrossBlocks)
{
    // 96 kHz: R = 9. A length that is no multiple of 9 nor of the 65,536-sample block, so the running sum crosses
    // block boundaries and a few values are left over at the end.
    constexpr int length = 65536 * 2 + 1000;
    std::vector<float> left (length), right (length);
    // The channels repeat after 7 and 3 samples with opposite signs, so taking one channel alone
    // or shifting the windows gives other values.
    for (int i = 0; i < length; ++i)
    {
        left[(size_t) i] = (float) (i % 7) * 0.1f;
        right[(size_t) i] = -0.05f * (float) (i % 3);
    }

    const auto folder = scratchFolder ("decode-mix");
    const auto file = folder.getChildFile ("mix.wav");
    ASSERT_TRUE (writeFloatWav (file, 96000.0, { left, right }));

    const auto decoded = audiochords::decodeAudioFile (file);
    ASSERT_TRUE (decoded.ok()) << decoded.error;
    EXPECT_EQ (decoded.decimation, 9);
    EXPECT_NEAR (decoded.sampleRate, 10666.666666, 1e-5);
    // 132,072 / 9 is 14,674 with 6 left over, and the incomplete group gives no sample. The first
    // block ends 7 values into a group, so 2 more come from the next one.
    ASSERT_EQ (decoded.samples.size(), (size_t) (length / 9));

    // Recomputes each output plainly as the mean of nine mixed values. For k = 0 the left channel
    // sums to 2.2 and the right to -0.45, so the result is 0.875 / 9 = 0.0972.
    for (size_t k = 0; k < decoded.samples.size(); ++k)
    {
        float sum = 0.0f;
        for (size_t i = 9 * k; i < 9 * k + 9; ++i)
            sum += (left[i] + right[i]) * 0.5f;
        ASSERT_NEAR (decoded.samples[k], sum / 9.0f, 1e-6f) << k;
    }
}

TEST (AudioFileDecoder, MonoAt8kHzPassesUnchanged)
{
    std::vector<float> mono (8000);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = (float) std::sin (0.01 * (double) i) * 0.5f;

    const auto file = scratchFolder ("decode-mono").getChildFile ("mono.wav");
    ASSERT_TRUE (writeFloatWav (file, 8000.0, { mono }));

    const auto decoded = audiochords::decodeAudioFile (file);
    ASSERT_TRUE (decoded.ok());
    EXPECT_EQ (decoded.decimation, 1);
    EXPECT_DOUBLE_EQ (decoded.sampleRate, 8000.0);
    // Factor 1 and a float file leave no rounding step, so the comparison is exact.
    EXPECT_EQ (decoded.samples, mono);
}

TEST (AudioFileDecoder, LengthIsCheckedOnTheFilesOwnSamples)
{
    const auto folder = scratchFolder ("decode-short");

    // 0.29 s and 0.3 s at 44.1 kHz: the check compares 12,789 and 13,230 samples with trunc (0.3 x 44,100).
    for (const auto& [samples, shortFile] : { std::pair { 12789, true }, std::pair { 13230, false } })
    {
        const auto file = folder.getChildFile (juce::String (samples) + ".wav");
        ASSERT_TRUE (writeFloatWav (file, 44100.0, { std::vector<float> ((size_t) samples, 0.25f) }));
        const auto decoded = audiochords::decodeAudioFile (file);
        EXPECT_EQ (decoded.error, shortFile ? juce::String ("short") : juce::String()) << samples;
        EXPECT_EQ (decoded.samples.size(), shortFile ? 0u : (size_t) (samples / 4));
    }
}

TEST (AudioFileDecoder, FilesNoReaderTakesEndInFormat)
{
    const auto folder = scratchFolder ("decode-format");
    const auto wav = folder.getChildFile ("tone.wav");
    ASSERT_TRUE (writeFloatWav (wav, 44100.0, { std::vector<float> (44100, 0.25f) }));

    // The same good bytes under names no reader claims, a missing file and a damaged one.
    for (const auto* name : { "tone.m4a", "tone.aac", "tone.caf", "tone.wma", "tone.WMV", "tone" })
    {
        const auto renamed = folder.getChildFile (name);
        ASSERT_TRUE (wav.copyFileTo (renamed));
        EXPECT_EQ (audiochords::decodeAudioFile (renamed).error, "format") << name;
    }

    EXPECT_EQ (audiochords::decodeAudioFile (folder.getChildFile ("missing.wav")).error, "format");

    const auto damaged = folder.getChildFile ("damaged.flac");
    writeBytes (damaged, std::vector<uint8_t> (5000, 0x55));
    EXPECT_EQ (audiochords::decodeAudioFile (damaged).error, "format");

    const auto noSync = folder.getChildFile ("nosync.mp3");
    // An MP3 name also brings the frame search; with no 0xFF among the bytes it finds nothing and
    // the error stays "format".
    writeBytes (noSync, std::vector<uint8_t> (5000, 0x12));
    EXPECT_EQ (audiochords::decodeAudioFile (noSync).error, "format");
}

TEST (AudioFileDecoder, ExtensionsInCapitalsFindTheirReader)
{
    const auto folder = scratchFolder ("decode-capitals");
    const auto file = folder.getChildFile ("TONE.WAV");
    ASSERT_TRUE (writeFloatWav (file, 22050.0, { std::vector<float> (22050, 0.25f) }));
    const auto decoded = audiochords::decodeAudioFile (file);
    ASSERT_TRUE (decoded.ok());
    EXPECT_EQ (decoded.decimation, 2);
    EXPECT_EQ (decoded.samples.size(), 11025u);
}

TEST (AudioFileDecoder, FlacOggAndAiffFromDebiansEncoders)
{
    const auto folder = scratchFolder ("decode-codecs");
    const auto source = soxTone (folder, "source.wav", 44100, 2, 2.0);
    if (source == juce::File())
        GTEST_SKIP() << "sox is not installed";

    struct Case { const char* tool; const char* name; juce::StringArray arguments; };
    const auto flacOut = folder.getChildFile ("tone.flac").getFullPathName();
    const auto oggOut = folder.getChildFile ("tone.ogg").getFullPathName();
    const auto aiffOut = folder.getChildFile ("tone.aiff").getFullPathName();
    const Case cases[] = {
        { "flac", "tone.flac", { "-s", "-f", "-o", flacOut, source.getFullPathName() } },
        { "oggenc", "tone.ogg", { "-Q", "-o", oggOut, source.getFullPathName() } },
        { "sox", "tone.aiff", { source.getFullPathName(), aiffOut } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto tool = findTool (c.tool);
        // A missing encoder is recorded as a failure and the loop moves on, so the other formats
        // are still checked; only a missing source tone skips the whole test.
        if (tool.isEmpty())
        {
            ADD_FAILURE() << c.tool << " is not installed (scripts/deps installs it)";
            continue;
        }
        auto command = c.arguments;
        command.insert (0, tool);
        ASSERT_TRUE (runTool (command));

        const auto decoded = audiochords::decodeAudioFile (folder.getChildFile (c.name));
        ASSERT_TRUE (decoded.ok()) << decoded.error;
        EXPECT_DOUBLE_EQ (decoded.sampleRate, 11025.0);
        EXPECT_NEAR ((double) decoded.samples.size(), 22050.0, 2.0);
    }
}

//==============================================================================
namespace
{
    // An MP3 of two seconds from lame, or nothing when lame is missing.
    std::vector<uint8_t> encodedMp3 (const juce::File& folder)
    {
        const auto lame = findTool ("lame");
        const auto source = soxTone (folder, "mp3-source.wav", 44100, 1, 2.0);
        if (lame.isEmpty() || source == juce::File())
            return {};
        const auto mp3 = folder.getChildFile ("plain.mp3");
        if (! runTool ({ lame, "--quiet", "-b", "128", source.getFullPathName(), mp3.getFullPathName() }))
            return {};
        // plain.mp3 also stays in the folder, where the test decodes it by name; the returned
        // bytes serve to build the other files.
        return bytesOf (mp3);
    }
}

TEST (AudioFileDecoder, Mp3WithTagsDecodes)
{
    const auto folder = scratchFolder ("decode-mp3");
    const auto plain = encodedMp3 (folder);
    if (plain.empty())
        GTEST_SKIP() << "lame or sox is not installed";

    // ASSERT_TRUE inside the lambda returns from the lambda only, so one bad file does not stop
    // the checks of the next.
    const auto check = [] (const juce::File& file)
    {
        const auto decoded = audiochords::decodeAudioFile (file);
        ASSERT_TRUE (decoded.ok()) << file.getFileName() << ": " << decoded.error;
        EXPECT_DOUBLE_EQ (decoded.sampleRate, 11025.0);
        EXPECT_NEAR ((double) decoded.samples.size(), 22050.0, 1200.0); // encoder delay and padding
    };

    check (folder.getChildFile ("plain.mp3"));

    // A real tag written by id3v2.
    if (const auto id3v2 = findTool ("id3v2"); id3v2.isNotEmpty())
    {
        const auto tagged = folder.getChildFile ("tagged.mp3");
        writeBytes (tagged, plain);
        // The title is 400 x 11 = 4,400 characters, which pushes the first frame well past the
        // start of the file.
        ASSERT_TRUE (runTool ({ id3v2, "-a", "Quorvelle", "-t", juce::String::repeatedString ("Long title ", 400),
                                tagged.getFullPathName() }));
        EXPECT_EQ (bytesOf (tagged)[0], 'I');
        check (tagged);
    }
    else
    {
        ADD_FAILURE() << "id3v2 is not installed (scripts/deps installs it)";
    }

    // A large tag: 300 kB of padding inside it, the frames right after.
    auto large = id3Header (300000);
    large.resize (large.size() + 300000, 0);
    large.insert (large.end(), plain.begin(), plain.end());
    writeBytes (folder.getChildFile ("large-tag.mp3"), large);
    check (folder.getChildFile ("large-tag.mp3"));

    // Junk between a small tag and the first frame, longer than the framework's reader scans for a header: only
    // the fallback, searching from the end of the tag, finds the frames.
    auto junk = id3Header (100);
    // 100 zeros belong to the declared tag and 70,000 lie outside it; the frames start at 10 + 100
    // + 70,000 = 70,110.
    junk.resize (junk.size() + 100 + 70000, 0);
    junk.insert (junk.end(), plain.begin(), plain.end());
    const auto junkFile = folder.getChildFile ("junk-after-tag.mp3");
    writeBytes (junkFile, junk);
    {
        juce::MP3AudioFormat mp3;
        // Guards the fixture: if the framework's reader opened this file directly, the check below
        // would pass without touching the fallback. The flag true hands the stream to JUCE for
        // deletion when no reader is made.
        std::unique_ptr<juce::AudioFormatReader> direct (mp3.createReaderFor (new juce::FileInputStream (junkFile), true));
        EXPECT_EQ (direct, nullptr) << "the fixture no longer needs the fallback";
    }
    check (junkFile);

    // Frames that begin only past the fallback's 64 MB are never read: the search sees nothing but junk.
    {
        auto beyond = id3Header (100);
        // The frames start at 110 + the limit, just out of reach even if the limit is counted from
        // the end of the tag.
        beyond.resize (beyond.size() + 100 + audiochords::maxMp3FallbackBytes, 0);
        beyond.insert (beyond.end(), plain.begin(), plain.end());
        const auto beyondFile = folder.getChildFile ("frames-beyond-the-cap.mp3");
        writeBytes (beyondFile, beyond);
        beyond = {};
        EXPECT_EQ (audiochords::decodeAudioFile (beyondFile).error, "format");
        beyondFile.deleteFile();
    }

    // The same bytes under another extension get no fallback.
    writeBytes (folder.getChildFile ("junk-after-tag.wav"), junk);
    EXPECT_EQ (audiochords::decodeAudioFile (folder.getChildFile ("junk-after-tag.wav")).error, "format");
}

// The expected index is the first 0xFF whose next byte has its top three bits set, looked for from
// the end of an ID3 tag if one is present. An empty optional means none was found, which keeps it
// apart from index 0.
TEST (AudioFileDecoder, FrameSyncSearch)
{
    struct Case { const char* what; std::vector<uint8_t> bytes; std::optional<size_t> sync; };
    auto tagged = id3Header (4);                   // tag ends at 14
    tagged.insert (tagged.end(), { 0, 0, 0, 0, 0xFF, 0xFB, 0x90 });

    // The tag ends at 10 + 6 = 16; the byte there is 0 and the pair follows at 17, while the pair
    // at 10 is passed over.
    auto syncInsideTag = id3Header (6);            // a sync-looking pair inside the tag is skipped
    syncInsideTag.insert (syncInsideTag.end(), { 0xFF, 0xFB, 0, 0, 0, 0, 0x00, 0xFF, 0xE3 });

    auto sizeBitsMasked = id3Header (0);           // high bits of the size bytes are ignored
    sizeBitsMasked[9] = 0x82;                      // 0x82 & 0x7F = 2: the tag ends at 12, not past the data
    // The pair at 10 lies inside the two-byte body; the one at 12 is the answer. Read unmasked,
    // 0x82 would be 130 and put the end at 140.
    sizeBitsMasked.insert (sizeBitsMasked.end(), { 0xFF, 0xFB, 0xFF, 0xF3 });

    // The declared end, 1,010, lies past the 12 bytes present, so the pair at 10 is not taken.
    auto tagPastTheEnd = id3Header (1000);
    tagPastTheEnd.insert (tagPastTheEnd.end(), { 0xFF, 0xFB });

    // 0xE0 is the smallest second byte that counts; 0xDF lacks the third bit. A 0xFF as last byte
    // has no partner, while in a run of them each can serve as the second byte of the one before.
    const Case cases[] = {
        { "plain frames", { 0xFF, 0xFB, 0x90, 0x00 }, 0 },
        { "junk before", { 0x00, 0xFF, 0x00, 0xFF, 0xE0 }, 3 },
        { "0xDF is not a sync", { 0xFF, 0xDF, 0xFF, 0xDF }, std::nullopt },
        { "0xFF as last byte", { 0x00, 0x00, 0xFF }, std::nullopt },
        { "nothing", {}, std::nullopt },
        { "a run of 0xFF", { 0xFF, 0xFF, 0xFF }, 0 },
        { "after the tag", tagged, 14 },
        { "pair inside the tag skipped", syncInsideTag, 17 },
        { "size bits masked", sizeBitsMasked, 12 },
        { "tag longer than the data", tagPastTheEnd, std::nullopt },
        { "ten bytes are too few for a tag", { 'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0x7F }, std::nullopt },
        { "exactly ID3 but no tag bytes", { 'I', 'D', '3', 0xFF, 0xFB }, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (audiochords::findFirstFrameSync (c.bytes.data(), c.bytes.size()), c.sync);
    }
}

//==============================================================================
TEST (AudioFormats, FiltersAndMessageNameOnlyRegisteredReaders)
{
    const auto extensions = juce::StringArray::fromTokens (audiochords::acceptedFileExtensions(), ";", "");
    for (const auto* accepted : { "wav", "bwf", "aif", "aiff", "flac", "ogg", "mp3", "mid", "midi", "smf" })
        EXPECT_TRUE (extensions.contains (accepted)) << accepted;
    for (const auto* refused : { "m4a", "aac", "caf", "wma", "wmv", "asf", "wm" })
        EXPECT_FALSE (extensions.contains (refused)) << refused;

    EXPECT_TRUE (audiochords::acceptedFilePatterns().startsWith ("*.wav;"));
    EXPECT_TRUE (audiochords::acceptedFilePatterns().endsWith (";*.mid;*.midi;*.smf"));
    EXPECT_TRUE (audiochords::isAcceptedFile (juce::File ("/tmp/SONG.MP3")));
    EXPECT_FALSE (audiochords::isAcceptedFile (juce::File ("/tmp/song.m4a")));
    EXPECT_TRUE (audiochords::isMidiFile (juce::File ("/tmp/song.MID")));
    EXPECT_FALSE (audiochords::isMidiFile (juce::File ("/tmp/song.wav")));

    EXPECT_EQ (audiochords::unreadableFileMessage(),
               juce::String::fromUTF8 ("Не получилось прочитать этот файл. Подойдут WAV, AIFF, MP3, FLAC, OGG и MIDI."));

    // Every language keeps its own sentence, less the name that has no reader.
    for (int language = 1; language <= 7; ++language)
    {
        const ScopedLanguageOverride scope (language);
        // The stored sentence still names M4A, as this text is the key for the translations; the
        // message is expected to be the same sentence with that name cut out.
        const auto translated = localise ("Не получилось прочитать этот файл. Подойдут WAV, AIFF, MP3, M4A, FLAC, OGG и MIDI.");
        const auto message = audiochords::unreadableFileMessage();
        EXPECT_TRUE (translated.contains ("M4A")) << language;
        EXPECT_FALSE (message.contains ("M4A")) << message;
        EXPECT_TRUE (message.contains ("MP3") && message.contains ("FLAC") && message.contains ("MIDI")) << message;
        const int cut = translated.length() - message.length(); // "M4A" and its separator: ", " or "、"
        EXPECT_TRUE (cut == 5 || cut == 4) << message;
    }
}

TEST (AnalysisMessages, FormatNamesTheReadersEveryOtherFailureSaysNothingWasFound)
{
    const auto nothingFound = juce::String::fromUTF8 (
        "Не нашёл в этом файле аккордов: похоже, там тишина, ударные или один голос.");

    // Codes with different causes share one sentence; "format", below, gets the message that lists
    // the readers.
    for (const auto* code : { "short", "silent", "chords", "empty" })
    {
        audiochords::Result failed;
        failed.error = code;
        EXPECT_EQ (audiochords::fileFailureMessage (failed), nothingFound) << code;
    }

    audiochords::Result unreadable;
    unreadable.error = "format";
    EXPECT_EQ (audiochords::fileFailureMessage (unreadable), audiochords::unreadableFileMessage());
    EXPECT_EQ (audiochords::sideChainFailureMessage(), juce::String::fromUTF8 (
        "Не нашёл в сайдчейне аккордов: похоже, там тишина, ударные или один голос."));
}
