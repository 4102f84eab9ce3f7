#pragma once

#include <theory/theory.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <map>
#include <optional>
#include <vector>

/** What the saved state holds besides the host parameters, as plain values: the writer takes one filled from the
    processor, the reader hands one back for the processor to apply. */
namespace savedstate
{
    /** The explore view's settings, the state attribute "explore". */
    struct ExploreSettings
    {
        int genre = 0;          // 0..9
        int mood = 1;           // 0..2
        int shift = 0;          // -11..11
        bool dynamic = true;
    };

    inline constexpr int exploreGenreCount = 10;

    /** The interface settings the project carries. */
    struct WindowSettings
    {
        bool moodSetsMode = true;
        float uiScale = 0.8f;       // 0.5..1.3
        int resultInstrument = 0;   // 0 piano, 1 guitar, 2 ukulele, 3 bass guitar
        int scoreMode = 0;          // 0 piano staff, 1 tablature, 2 fingerstyle
        ExploreSettings explore;
        int language = 1;           // written, never read back
    };

    /** The kept melody bars, the child "MELODYKEEP". */
    struct KeptMelody
    {
        juce::uint32 bars = 0;      // bit b set = bar b of the chain kept
        int key = 0;                // pitch class the notes were kept in
        int mode = 0;               // row of theory::modes
        std::vector<melody::Note> notes;

        /** The most notes bars 0-31 can hold: one a step at the composer's finest grid. Stored states with
            more are damaged or crafted, and reading or writing them would stall every save. */
        static constexpr size_t maximumNotes = 32 * 1024;
    };

    /** The three sections, the child "VARIANTS"; the active one's entry is never written. */
    struct Sections
    {
        int active = 0;
        std::array<juce::MemoryBlock, 3> states;
    };

    /** The hosted plug-in, the child "HOSTED": what it is and its own state. */
    struct HostedPlugin
    {
        juce::PluginDescription description;
        juce::MemoryBlock state;
    };

    /** Everything the writer adds to the parameter tree. */
    struct StateContents
    {
        WindowSettings window;
        std::map<juce::String, int> guitarShapes;
        std::optional<juce::String> userStyle;      // JSON, only while a user style is installed
        std::optional<juce::String> userRhythm;     // JSON, only while the user rhythm is on
        std::optional<HostedPlugin> hosted;         // only for the host's own calls with a plug-in loaded
        Sections sections;
        KeptMelody kept;
        theory::Progression progression;
    };
}
