#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

namespace audiochords
{

/** The audio readers the analysis uses, in the order they are tried, each with the name the messages show. The
    drop filter, the file chooser and the "cannot read" message are all built from this list, so they offer only
    what a reader really takes. */
struct AudioFormatEntry
{
    const char* displayName;                 // "WAV", "AIFF", "FLAC", "OGG", "MP3"
    std::unique_ptr<juce::AudioFormat> format;
};

/** A fresh set of the readers (one per caller: the readers are cheap and keep no shared state). */
std::vector<AudioFormatEntry> makeAudioFormats();

/** The extensions of Standard MIDI Files, for juce::File::hasFileExtension. */
inline constexpr const char* midiExtensions = "mid;midi;smf";

/** True when the file's extension (in any case) names a Standard MIDI File. */
bool isMidiFile (const juce::File& file);

/** Every extension a registered audio reader claims, without dots, separated by ';' (for hasFileExtension). */
juce::String audioFileExtensions();

/** The audio extensions and the MIDI ones, separated by ';': what a drop accepts. */
juce::String acceptedFileExtensions();

/** The chooser's patterns: "*.wav;*.bwf;...;*.mid;*.midi;*.smf". */
juce::String acceptedFilePatterns();

/** True when a reader or the MIDI path claims the file's extension. */
bool isAcceptedFile (const juce::File& file);

/** The localised "cannot read this file" message naming only the formats that have a reader. */
juce::String unreadableFileMessage();

} // namespace audiochords
