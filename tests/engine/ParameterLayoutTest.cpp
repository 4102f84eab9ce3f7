/*
 * Pins down what hosts see of the parameters: ids, order, ranges, defaults, names and choice
 * texts. The fixture builds a processor while both the global language and this thread's override
 * are something other than English, so a text that follows either one shows up as a mismatch. The
 * table test walks the processor's parameters and the expected rows by the same index. The
 * remaining tests cover the choice texts, the rounding of levels, the localised list builders and
 * the lookup by id.
 */
#include <engine/engine.h>
#include <localisation/localisation.h>
#include <state/state.h>

#include <gtest/gtest.h>

namespace
{
    // Selects which JUCE parameter class a row must have; level also demands a linear range in
    // steps of 0.01.
    enum class K { choice, integer, toggle, level };

    struct Expected
    {
        const char* id;
        K kind;
        float minimum, maximum; // choices: 0 .. count - 1
        float defaultValue;     // choices: the index
        const char* name;
    };

    // Row order is part of the check, since row i is compared with the processor's parameter i.
    // The length of a choice list matters as much: a host works with normalised values, so style 9
    // of 0 to 61 is 9/61, about 0.148, and one more style would make the same value point
    // elsewhere.
    const Expected layout[] = {
        { "key", K::choice, 0, 11, 0, "Key" },
        { "mode", K::choice, 0, 8, 0, "Mode" },
        { "style", K::choice, 0, 61, 9, "Style" },
        { "octave", K::choice, 0, 4, 2, "Octave" },
        { "timeSig", K::choice, 0, 6, 0, "Time signature" },
        { "velocity", K::integer, 0, 127, 90, "Chord volume" },
        { "bassVelocity", K::integer, 0, 127, 90, "Bass volume" },
        { "melody", K::choice, 0, 4, 1, "Melody" },
        { "voiceLead", K::toggle, 0, 1, 1, "Smooth voice leading" },
        { "sync", K::toggle, 0, 1, 1, "Play with DAW transport" },
        { "chordsOn", K::toggle, 0, 1, 1, "Progression plays" },
        { "chordSound", K::choice, 0, 61, 0, "Chord sound" },
        { "melodySound", K::choice, 0, 61, 2, "Melody sound" },
        { "bassSound", K::choice, 0, 62, 0, "Bass sound" },
        { "bassStyle", K::choice, 0, 36, 0, "Bass pattern" },
        { "recordChords", K::toggle, 0, 1, 1, "Record chords in the DAW" },
        { "recordMelody", K::toggle, 0, 1, 1, "Record melody in DAW" },
        { "autoMelody", K::toggle, 0, 1, 0, "Compose melody" },
        { "tempo", K::integer, 40, 240, 120, "Tempo (without a DAW)" },
        { "melIntensity", K::level, 0, 1, 0.5f, "Intensity" },
        { "melComplexity", K::level, 0, 1, 0.35f, "Complexity" },
        { "melSeed", K::integer, 1, 100000, 1, "Melody take" },
        { "melRhythm", K::choice, 0, 5, 0, "Melody rhythm" },
        { "voicing", K::choice, 0, 3, 0, "Chord spread" },
        { "underMelody", K::toggle, 0, 1, 0, "Chord under the melody" },
        { "drumsOn", K::toggle, 0, 1, 0, "Drums" },
        { "drumKit", K::choice, 0, 6, 3, "Drum kit" },
        { "drumStyle", K::choice, 0, 28, 0, "Drum groove" },
        { "drumComplexity", K::level, 0, 1, 0.4f, "Drum complexity" },
        { "drumVolume", K::level, 0, 1, 0.75f, "Drum volume" },
        { "chordLo", K::integer, 24, 108, 53, "Chords: lowest note" },
        { "chordHi", K::integer, 24, 108, 77, "Chords: highest note" },
        { "bassLo", K::integer, 24, 108, 31, "Bass: lowest note" },
        { "bassHi", K::integer, 24, 108, 55, "Bass: highest note" },
        { "melLo", K::integer, 24, 108, 55, "Melody: lowest note" },
        { "melHi", K::integer, 24, 108, 84, "Melody: highest note" },
        { "melodyVolume", K::level, 0, 1, 0.8f, "Melody volume" },
        { "reverb", K::level, 0, 1, 0.25f, "Reverb" },
        { "swing", K::level, 0, 1, 0, "Swing" },
        { "humanize", K::level, 0, 1, 0, "Humanize (timing)" },
        { "midiOut", K::choice, 0, 2, 0, "MIDI output" },
        { "recordBass", K::toggle, 0, 1, 1, "Record bass in the DAW" },
        { "humanizeVel", K::level, 0, 1, 0, "Velocity spread" },
        { "whiteChords", K::toggle, 0, 1, 0, "Chords on the white keys" },
        { "whiteChordsAdd", K::toggle, 0, 1, 0, "\xe2\x80\xa6" "and add them to the chain" },
        { "midiOutChords", K::toggle, 0, 1, 1, "MIDI output: Chords" },
        { "midiChChords", K::integer, 1, 16, 1, "Channel MIDI output: Chords" },
        { "midiOutBass", K::toggle, 0, 1, 1, "MIDI output: Bass" },
        { "midiChBass", K::integer, 1, 16, 2, "Channel MIDI output: Bass" },
        { "midiOutMelody", K::toggle, 0, 1, 1, "MIDI output: Melody" },
        { "midiChMelody", K::integer, 1, 16, 3, "Channel MIDI output: Melody" },
        { "midiOutDrums", K::toggle, 0, 1, 1, "MIDI output: Drums" },
        { "midiChDrums", K::integer, 1, 16, 10, "Channel MIDI output: Drums" },
        { "dawBars", K::toggle, 0, 1, 1, "Progression follows the project's bars" },
    };

    /** Builds the processor with the interface in French and this thread overridden to German. */
    struct ForeignLanguageProcessor : public ::testing::Test
    {
        // Members are initialised before this body runs, so the override to 3 is already active
        // when the processor is built here. The global index must be set before the processor is
        // created, or construction would not meet the foreign language.
        ForeignLanguageProcessor()
        {
            savedIndex = languageIndex.load();
            languageIndex = 4;
            processor = std::make_unique<ChordPlayerProcessor>();
        }

        ~ForeignLanguageProcessor() override
        {
            // Destroyed by hand because members otherwise outlive this body, and the processor
            // would then see the global language change back. The index is restored since it is
            // shared with every other test in the process.
            processor.reset();
            languageIndex = savedIndex;
        }

        juce::RangedAudioParameter& parameter (const char* id) const
        {
            auto* found = processor->parameters.getParameter (id);
            EXPECT_NE (found, nullptr) << id;
            return *found;
        }

        juce::StringArray choicesOf (const char* id) const
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter (id));
            // A parameter of another type yields an empty list, so the comparison in the test
            // fails with a readable message.
            return choice != nullptr ? choice->choices : juce::StringArray();
        }

        ScopedLanguageOverride german { 3 };
        int savedIndex = 0;
        std::unique_ptr<ChordPlayerProcessor> processor;
    };
}

TEST_F (ForeignLanguageProcessor, LayoutHasTheFiftyFourParametersInOrderWithEnglishNames)
{
    const auto& all = processor->getParameters();
    // Both sizes are asserted before the loop, because it indexes the table with the processor's
    // count and would read past the end if that were larger.
    ASSERT_EQ (all.size(), 54);
    ASSERT_EQ ((int) std::size (layout), 54);

    for (int i = 0; i < all.size(); ++i)
    {
        const auto& expected = layout[i];
        SCOPED_TRACE (expected.id);

        // The id, range and version hint belong to the ranged class, not to the base type that
        // getParameters returns.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), expected.id);
        // The limit of 100 characters is longer than any name in the table, so nothing is cut off.
        // One name starts with a non-ASCII character, hence the UTF-8 conversion.
        EXPECT_EQ (ranged->getName (100), juce::String::fromUTF8 (expected.name));
        EXPECT_TRUE (ranged->getLabel().isEmpty());

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.minimum);
        EXPECT_FLOAT_EQ (range.end, expected.maximum);
        // JUCE reports defaults normalised, so they are converted back to compare with the table:
        // tempo gives (120 - 40) / (240 - 40) = 0.4, which maps back to 120.
        EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getDefaultValue()), expected.defaultValue, 1.0e-6);

        switch (expected.kind)
        {
            case K::choice:  EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (ranged), nullptr); break;
            case K::integer: EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (ranged), nullptr); break;
            case K::toggle:  EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (ranged), nullptr); break;
            case K::level:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (ranged), nullptr);
                EXPECT_FLOAT_EQ (range.interval, 0.01f);
                EXPECT_FLOAT_EQ (range.skew, 1.0f);
                break;
        }

        // Wrapped in a juce::String so that the comparisons below look at the text and not at
        // pointers.
        const auto versioned = juce::String (expected.id);
        // JUCE uses the version hint when ordering Audio Unit parameters, so a changed hint can
        // move parameters in such hosts.
        const auto expectedHint = (versioned == "style" || versioned == "chordSound" || versioned == "melodySound") ? 2 : 1;
        EXPECT_EQ (ranged->getVersionHint(), expectedHint);
    }
}

TEST_F (ForeignLanguageProcessor, BuildingTheLayoutLeavesTheThreadsLanguageAlone)
{
    // Construction has to produce English names on this very thread; if it switched the language
    // for that and did not switch back, one of these two values would differ.
    EXPECT_EQ (currentLanguage(), 3);
    EXPECT_EQ (languageIndex.load(), 4);
}

TEST_F (ForeignLanguageProcessor, ChoiceListsAreTheEnglishTexts)
{
    // Joining a list checks its texts, their order and their number in one comparison.
    EXPECT_EQ (choicesOf ("key").joinIntoString (","), "C,C#,D,Eb,E,F,F#,G,Ab,A,Bb,B");
    EXPECT_EQ (choicesOf ("mode").joinIntoString (","),
               "Major (Ionian),Minor (Aeolian),Dorian,Phrygian,Lydian,Mixolydian,Locrian,Harmonic minor,Melodic minor");
    EXPECT_EQ (choicesOf ("octave").joinIntoString (","), "-2,-1,0,+1,+2");
    EXPECT_EQ (choicesOf ("timeSig").joinIntoString (","), "Auto (from DAW),4/4,3/4,2/4,5/4,6/8,12/8");
    EXPECT_EQ (choicesOf ("melody").joinIntoString (","),
               juce::String::fromUTF8 ("Off (as played),Snap to scale,Chord tones only,White keys → scale,White keys → chord"));
    EXPECT_EQ (choicesOf ("melRhythm").joinIntoString (","), "Auto,Even,Syncopated,Triplets,Dotted,Long notes");
    EXPECT_EQ (choicesOf ("voicing").joinIntoString (","), "Close position,Open,No fifth,Power (no third)");
    EXPECT_EQ (choicesOf ("midiOut").joinIntoString (","), "Off,MIDI and sound,MIDI only");
    EXPECT_EQ (choicesOf ("drumKit").joinIntoString (","),
               "Acoustic drums,Lo-fi drums,Drum machine 808,Drum machine 909,Pop,Hip-Hop,IDM");

    // The long lists are only sampled at telling positions. An index past the end of a
    // juce::StringArray gives an empty string, so a list that is too short fails here without
    // crashing.
    const auto styleNames = choicesOf ("style");
    EXPECT_EQ (styleNames[0], "Once");
    EXPECT_EQ (styleNames[9], "Dance 1");
    EXPECT_EQ (styleNames[61], "House Piano");

    const auto sounds = choicesOf ("chordSound");
    ASSERT_EQ (sounds.size(), 62);
    EXPECT_EQ (sounds[0], "Grand piano");
    EXPECT_EQ (sounds[2], "Electric piano");
    EXPECT_EQ (sounds[61], "Alto saxophone");
    EXPECT_EQ (choicesOf ("melodySound"), sounds);

    const auto bassSounds = choicesOf ("bassSound");
    // One entry more than the chord sounds, because "Same as chords" comes first. Every real sound
    // is therefore shifted by one: chord sound 0 is bass sound 1, and chord sound 61 is bass sound
    // 62.
    ASSERT_EQ (bassSounds.size(), 63);
    EXPECT_EQ (bassSounds[0], "Same as chords");
    EXPECT_EQ (bassSounds[1], sounds[0]);

    const auto bassStyles = choicesOf ("bassStyle");
    ASSERT_EQ (bassStyles.size(), 37);
    EXPECT_EQ (bassStyles[0], "As in the style");
    EXPECT_EQ (bassStyles[1], "None");
    EXPECT_EQ (bassStyles[8], "Tresillo");
    EXPECT_EQ (bassStyles[36], "House octave offbeat");

    const auto grooves = choicesOf ("drumStyle");
    ASSERT_EQ (grooves.size(), 29);
    EXPECT_EQ (grooves[0], "As in the style");
    EXPECT_EQ (grooves[1], "Pop");
    EXPECT_EQ (grooves[28], "IDM");
}

TEST_F (ForeignLanguageProcessor, LevelsStepInHundredths)
{
    auto& level = parameter ("melIntensity");
    // 0.333 lies between two steps and must land on the nearer one, 0.33, both in the value the
    // processor reads and in the text shown to the user.
    level.setValueNotifyingHost (level.convertTo0to1 (0.333f));
    EXPECT_NEAR (processor->parameterValues().melIntensity->load(), 0.33f, 1.0e-6);
    EXPECT_EQ (level.getCurrentValueAsText(), "0.33");
}

// The counterpart to the English layout: called directly, the builders do follow the thread's
// override. The sizes agree with the ranges in the table, such as 62 sounds for 0 to 61, since an
// index must mean the same entry in every language.
TEST (ChoiceLists, BuildersFollowTheCallingThreadsLanguage)
{
    const ScopedLanguageOverride russian (0);
    EXPECT_EQ (timeSignatureNames()[0], juce::String::fromUTF8 ("Авто (из DAW)"));
    EXPECT_EQ (voicingNames()[0], juce::String::fromUTF8 ("Тесное"));
    EXPECT_EQ (soundNames().size(), 62);
    EXPECT_EQ (liveInputModeNames().size(), 5);
    EXPECT_EQ (melodyRhythmNames().size(), 6);
}

TEST (ParameterTable, ValuePointersCoverEveryIdentifier)
{
    ChordPlayerProcessor processor;
    // JUCE returns null for an id it does not know, so this finds identifiers that are listed but
    // were never added to the layout.
    for (const auto& spec : ParameterIds::all())
        EXPECT_NE (processor.parameters.getRawParameterValue (spec.id), nullptr) << spec.id;

    // The per-part pointers are held in arrays of their own, so they are checked separately from
    // the identifiers above.
    for (auto* pointer : processor.parameterValues().midiOutPart)
        EXPECT_NE (pointer, nullptr);

    for (auto* pointer : processor.parameterValues().midiChPart)
        EXPECT_NE (pointer, nullptr);

    // Indices count from zero, so 53 is the last of the 54 parameters, and an unknown id gives -1.
    // A parameter inserted anywhere before this one changes the number.
    EXPECT_EQ (ParameterIds::indexOf ("dawBars"), 53);
    EXPECT_EQ (ParameterIds::indexOf ("nothing"), -1);
}
