#pragma once

#include <juce_core/juce_core.h>

/** The 54 host parameters: identifiers, kinds, ranges, defaults and version hints, in layout order. The host
    lists them in this order and the saved state matches them by identifier. */
namespace ParameterIds
{
    inline constexpr const char* key             = "key";
    inline constexpr const char* mode            = "mode";
    inline constexpr const char* style           = "style";
    inline constexpr const char* octave          = "octave";
    inline constexpr const char* timeSig         = "timeSig";
    inline constexpr const char* velocity        = "velocity";
    inline constexpr const char* bassVelocity    = "bassVelocity";
    inline constexpr const char* melody          = "melody";
    inline constexpr const char* voiceLead       = "voiceLead";
    inline constexpr const char* sync            = "sync";
    inline constexpr const char* chordsOn        = "chordsOn";
    inline constexpr const char* chordSound      = "chordSound";
    inline constexpr const char* melodySound     = "melodySound";
    inline constexpr const char* bassSound       = "bassSound";
    inline constexpr const char* bassStyle       = "bassStyle";
    inline constexpr const char* recordChords    = "recordChords";
    inline constexpr const char* recordMelody    = "recordMelody";
    inline constexpr const char* autoMelody      = "autoMelody";
    inline constexpr const char* tempo           = "tempo";
    inline constexpr const char* melIntensity    = "melIntensity";
    inline constexpr const char* melComplexity   = "melComplexity";
    inline constexpr const char* melSeed         = "melSeed";
    inline constexpr const char* melRhythm       = "melRhythm";
    inline constexpr const char* voicing         = "voicing";
    inline constexpr const char* underMelody     = "underMelody";
    inline constexpr const char* drumsOn         = "drumsOn";
    inline constexpr const char* drumKit         = "drumKit";
    inline constexpr const char* drumStyle       = "drumStyle";
    inline constexpr const char* drumComplexity  = "drumComplexity";
    inline constexpr const char* drumVolume      = "drumVolume";
    inline constexpr const char* chordLo         = "chordLo";
    inline constexpr const char* chordHi         = "chordHi";
    inline constexpr const char* bassLo          = "bassLo";
    inline constexpr const char* bassHi          = "bassHi";
    inline constexpr const char* melLo           = "melLo";
    inline constexpr const char* melHi           = "melHi";
    inline constexpr const char* melodyVolume    = "melodyVolume";
    inline constexpr const char* reverb          = "reverb";
    inline constexpr const char* swing           = "swing";
    inline constexpr const char* humanize        = "humanize";
    inline constexpr const char* midiOut         = "midiOut";
    inline constexpr const char* recordBass      = "recordBass";
    inline constexpr const char* humanizeVel     = "humanizeVel";
    inline constexpr const char* whiteChords     = "whiteChords";
    inline constexpr const char* whiteChordsAdd  = "whiteChordsAdd";
    inline constexpr const char* dawBars         = "dawBars";

    inline constexpr int numParameters = 54;

    /** The four routed parts, in parameter order; their words complete "midiOut" and "midiCh" identifiers. */
    inline constexpr int numParts = 4;
    inline constexpr const char* partWords[numParts] = { "Chords", "Bass", "Melody", "Drums" };
    inline constexpr const char* partNames[numParts] = { "Аккорды", "Бас", "Мелодия", "Ударные" };
    inline constexpr int partDefaultChannels[numParts] = { 1, 2, 3, 10 };

    /** "midiOut" + the part's word, for part 0..3. */
    juce::String midiOutId (int part);

    /** "midiCh" + the part's word, for part 0..3. */
    juce::String midiChannelId (int part);

    enum class Kind
    {
        choice,  // value = index into the choice list
        integer, // inclusive range, step 1
        toggle,  // off / on
        level    // 0..1 in hundredths
    };

    /** The choice list a choice parameter shows. */
    enum class Choices
    {
        none,
        keys,
        modes,
        styles,
        octaves,
        timeSignatures,
        liveInputModes,
        sounds,
        bassSounds,
        bassRhythms,
        melodyRhythms,
        voicings,
        drumKits,
        drumStyles,
        midiOutModes
    };

    /** One parameter of the layout. Integers use minimum..maximum; a choice's default is an index (the style's
        default is found by name). The name is a Russian source text, passed through localise; the per-part
        parameters compose theirs from pieces. */
    struct Spec
    {
        juce::String id;
        Kind kind;
        Choices choices;
        int minimum;
        int maximum;
        float defaultValue;
        juce::String sourceName;
        int versionHint;
        int part; // 0..3 for the per-part routing parameters, else -1
    };

    /** The 54 parameters in layout order. [any thread] Built once on first use. */
    const std::vector<Spec>& all();

    /** The position of an identifier in the layout, -1 when it is none of them. */
    int indexOf (const juce::String& id);

    /** The style the "style" parameter starts on. */
    inline constexpr const char* defaultStyleName = "Dance 1";
}
