#pragma once

#include <theory/theory.h>

#include <vector>

/** The pieces of the melody refresh: the user rhythm laid onto the meter, the kept notes following the key,
    the text signature of every input of the composer and its hash, and the kept bars put back into a composed
    melody. Plain functions for the message thread. */
namespace melodyrefresh
{
    /** A user rhythm laid onto the meter's sixteenths: per position the note length in sixteenths (0 none),
        its accent and its degree (melody::UserRhythm::autoDegree for none). */
    struct RhythmLayout
    {
        std::vector<int> lengths;
        std::vector<bool> accents;
        std::vector<int> degrees;
    };

    /** Lays the rhythm's bars onto bars of barLength quarter notes; positions the rhythm does not reach stay
        empty, and no note runs past the end. */
    RhythmLayout layOutRhythm (const melody::UserRhythm& rhythm, double barLength);

    /** Moves the kept notes from keptKey/keptMode to key/mode by the nearest shift (-6..+5), nudging a note
        that leaves the new scale a semitone down, or up when that is outside too; then the stored key and
        mode follow. Nothing happens while the notes are empty or the key and mode are unchanged. */
    void followKey (std::vector<melody::Note>& keptNotes, int& keptKey, int& keptMode, int key, int mode);

    /** Every input of the composer that the signature covers. */
    struct Inputs
    {
        const theory::Progression* chain = nullptr;
        const melody::Settings* settings = nullptr;
        const RhythmLayout* rhythm = nullptr;               // null while no user rhythm is in force
        const std::vector<melody::Note>* keptNotes = nullptr;
        juce::uint32 keptBars = 0;
    };

    /** The text that changes whenever an input of the composer changes. */
    juce::String signature (const Inputs& inputs);

    /** h = h × 101 + c over the text's code points, 64-bit wrapping. */
    juce::uint64 signatureHash (const juce::String& text) noexcept;

    /** Bars of the kept-bar mask. */
    inline constexpr int keptBarLimit = 32;

    /** Replaces the composed notes of the kept bars by the kept notes that start inside the chain, sorts by
        start and shortens each note but the last to end 0.01 before the next (at least 0.05 long). */
    void applyKeptBars (std::vector<melody::Note>& notes, const std::vector<melody::Note>& keptNotes,
                        juce::uint32 keptBars, double barLength, double chainLength);

    /** The composer's melody for a chain with the kept bars put back (applyKeptBars over the chain's length). */
    std::vector<melody::Note> composeWithKeptBars (const theory::Progression& chain, const melody::Settings& settings,
                                                   const std::vector<melody::Note>& keptNotes, juce::uint32 keptBars);
}
