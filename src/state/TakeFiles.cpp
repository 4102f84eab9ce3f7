/*
 * Opens the WAV writer a take is recorded through and builds the names and message text for the
 * saved files. The functions share no state. savedMessage expects whole seconds, as seconds
 * derives them from a frame count, and formats them with minutesAndSeconds.
 */
#include "TakeFiles.h"

#include <localisation/localisation.h>

#include <cmath>

namespace takefiles
{
    std::unique_ptr<juce::AudioFormatWriter::ThreadedWriter> openWriter (const juce::File& file, double sampleRate,
                                                                         juce::TimeSliceThread& thread)
    {
        // A FileOutputStream on an existing file starts at its end, so a leftover file would keep
        // its old bytes in front of the new WAV header.
        file.deleteFile();

        auto stream = std::make_unique<juce::FileOutputStream> (file, (size_t) streamBufferBytes);
        if (! stream->openedOk())
            return {};

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(),
                                                                              sampleRate > 0.0 ? sampleRate : 44100.0,
                                                                              2, 24, {}, 0));
        if (writer == nullptr)
            return {};

        // Released only after the null check: a failed createWriterFor leaves the stream with the
        // unique_ptr, which then closes it.
        stream.release(); // the writer owns it now
        return std::make_unique<juce::AudioFormatWriter::ThreadedWriter> (writer.release(), thread, writerBufferFrames);
    }

    int seconds (juce::int64 frames, double sampleRate) noexcept
    {
        if (sampleRate <= 0.0)
            return 0;

        // With the default rounding mode, 110,250 frames at 44,100 are 2.5 and give 2, while 3.5
        // would give 4.
        return (int) std::nearbyint ((double) frames / sampleRate);
    }

    juce::String minutesAndSeconds (int totalSeconds)
    {
        // Minutes do not roll over into hours: 3725 gives "62:05".
        return juce::String (totalSeconds / 60) + ":" + juce::String (totalSeconds % 60).paddedLeft ('0', 2);
    }

    juce::File partFileBeside (const juce::File& target, int part)
    {
        static constexpr const char* names[numParts] = { "аккорды", "бас", "мелодия", "ударные" };
        // An index outside the table is clamped, so -1 names the chords and 9 the drums.
        const auto name = localise (names[juce::jlimit (0, numParts - 1, part)]);

        return target.getSiblingFile (target.getFileNameWithoutExtension()
                                      + juce::String::fromUTF8 (" — ") + name + ".wav");
    }

    juce::String savedMessage (const SavedTake& take)
    {
        const auto dash = juce::String::fromUTF8 (" — ");

        auto text = localise ("Запись сохранена") + " (" + minutesAndSeconds (take.seconds) + "):\n"
                  + take.target.getFileName() + dash + localise ("звук, можно перетащить в любую DAW");

        if (take.partFiles >= 1)
            text << "\n" << localise ("Отдельные дорожки без реверберации") << ": " << take.partFiles << " ("
                 << localise ("аккорды, бас, мелодия, ударные — те, что звучали") << ")";

        // A default-constructed File marks a take without MIDI, and the line is left out.
        if (take.midiFile != juce::File())
            text << "\n" << take.midiFile.getFileName() << dash
                 << localise ("ноты по каналам: аккорды 1, бас 2, авто-мелодия 3, твоя мелодия 4, ударные 10");

        if (take.refusedBlocks > 0)
            text << "\n" << localise ("Диск не успевал записывать: блоков заменено тишиной") << ": " << take.refusedBlocks;

        return text;
    }
}
