#pragma once

#include "ParameterTable.h"

#include <juce_core/juce_core.h>

/** The 54 host parameters: identifiers, kinds, ranges, defaults and version hints, in layout order. The host
    lists them in this order and the saved state matches them by identifier. */
namespace ParameterIds
{
    #define QUORVELLE_PARAMETER_ID(name, kind, choices, minimum, maximum, defaultValue, sourceName) \
        inline constexpr const char* name = #name;
    QUORVELLE_PARAMETERS (QUORVELLE_PARAMETER_ID)
    #undef QUORVELLE_PARAMETER_ID

    /** Each parameter's default, in its own units (a choice's default is an index). */
    namespace defaults
    {
        #define QUORVELLE_PARAMETER_DEFAULT(name, kind, choices, minimum, maximum, defaultValue, sourceName) \
            inline constexpr float name = defaultValue;
        QUORVELLE_PARAMETERS (QUORVELLE_PARAMETER_DEFAULT)
        #undef QUORVELLE_PARAMETER_DEFAULT
    }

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
