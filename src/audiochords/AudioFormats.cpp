/*
 * Builds the list of audio readers compiled into the program and derives the user-facing lists and
 * text from it. makeAudioFormats is the single source: the extension list comes from its entries,
 * the chooser patterns and the acceptance test from that list plus the MIDI extensions, and the
 * error message drops names that have no entry. Adding a reader there therefore reaches the lists
 * by itself, while the message also needs the name in its sentence.
 */
#include "AudioFormats.h"

#include <localisation/localisation.h>

#include <algorithm>

namespace audiochords
{

std::vector<AudioFormatEntry> makeAudioFormats()
{
    std::vector<AudioFormatEntry> formats;
    formats.push_back ({ "WAV", std::make_unique<juce::WavAudioFormat>() });
    formats.push_back ({ "AIFF", std::make_unique<juce::AiffAudioFormat>() });
   #if JUCE_USE_FLAC
    formats.push_back ({ "FLAC", std::make_unique<juce::FlacAudioFormat>() });
   #endif
   #if JUCE_USE_OGGVORBIS
    formats.push_back ({ "OGG", std::make_unique<juce::OggVorbisAudioFormat>() });
   #endif
   #if JUCE_USE_MP3AUDIOFORMAT
    formats.push_back ({ "MP3", std::make_unique<juce::MP3AudioFormat>() });
   #endif
    return formats;
}

bool isMidiFile (const juce::File& file)
{
    return file.hasFileExtension (midiExtensions);
}

juce::String audioFileExtensions()
{
    juce::StringArray extensions;

    // The range-for keeps the temporary vector alive for the whole loop, so the references into it
    // stay valid. Dots and case are normalised before the duplicate check, so ".WAV" and ".wav"
    // would give one "wav".
    for (auto& entry : makeAudioFormats())
        for (auto extension : entry.format->getFileExtensions())
            extensions.addIfNotAlreadyThere (extension.trimCharactersAtStart (".").toLowerCase());

    return extensions.joinIntoString (";");
}

juce::String acceptedFileExtensions()
{
    return audioFileExtensions() + ";" + midiExtensions;
}

juce::String acceptedFilePatterns()
{
    juce::StringArray patterns;
    // Each extension gets its own wildcard: "wav;mid" becomes "*.wav;*.mid".
    for (auto extension : juce::StringArray::fromTokens (acceptedFileExtensions(), ";", ""))
        patterns.add ("*." + extension);
    return patterns.joinIntoString (";");
}

bool isAcceptedFile (const juce::File& file)
{
    return file.hasFileExtension (acceptedFileExtensions());
}

juce::String unreadableFileMessage()
{
    // The translated sentences all list the same six names, each followed by ", " or "、" (the last one by the
    // word for "and"); a name without a reader is cut out with its separator, so every language keeps its
    // own wording.
    auto text = localise ("Не получилось прочитать этот файл. Подойдут WAV, AIFF, MP3, M4A, FLAC, OGG и MIDI.");

    const auto formats = makeAudioFormats();
    static const char* const listed[] = { "WAV", "AIFF", "MP3", "M4A", "FLAC", "OGG" };

    for (auto* name : listed)
    {
        // Names are compared exactly with displayName, so both spellings must stay the same. No
        // entry is called "M4A", so "MP3, M4A, FLAC" becomes "MP3, FLAC".
        const bool registered = std::any_of (formats.begin(), formats.end(),
                                             [name] (auto& entry) { return juce::String (entry.displayName) == name; });
        if (registered)
            continue;

        for (auto& separator : { juce::String (", "), juce::String (juce::CharPointer_UTF8 ("\xe3\x80\x81")) })
            text = text.replace (juce::String (name) + separator, {});
    }

    return text;
}

} // namespace audiochords
