/*
 * Turns a chord into concrete pitches in two stages. closeVoicing or voiceLeadVoicing takes the
 * tones picked by voicingTones, places them in the range and sets bassNote and ceiling;
 * applyVoicing then copies that result and reshapes it. bassTones and chordTones read a voicing
 * and list pitches for bass and chord layers. Steps that can make entries of notes meet or cross
 * sort them again, because later code relies on ascending pitches without repeats.
 */
#include "ChordVoicing.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace
{
    using Pitches = int[ChordVoicing::maxNotes];

    /** Sorts at most eight pitches ascending. */
    void sortSmall (int* pitches, int count) noexcept
    {
        for (int i = 1; i < count; ++i)
            for (int j = i; j > 0 && pitches[j - 1] > pitches[j]; --j)
                std::swap (pitches[j - 1], pitches[j]);
    }

    /** Sorts the pitches and drops repeats; returns the new count. */
    int sortUnique (int* pitches, int count) noexcept
    {
        sortSmall (pitches, count);

        int kept = 0;
        for (int i = 0; i < count; ++i)
            if (kept == 0 || pitches[kept - 1] != pitches[i])
                pitches[kept++] = pitches[i];

        return kept;
    }

    int topOf (const VoicingRange& range) noexcept
    {
        return juce::jmax (range.chordHi, range.chordLo + 11);
    }

    /** The lowest pitch at or above low with the pitch class of pitchClass. */
    int lowestAtOrAbove (int low, int pitchClass) noexcept
    {
        return low + theory::pitchClass (pitchClass - low);
    }

    int bassNoteOf (const theory::Chord& chord, const VoicingRange& range) noexcept
    {
        return lowestAtOrAbove (range.bassLo, chord.bass >= 0 ? chord.bass : chord.root);
    }

    // Needs at least one entry in others: with none it returns the largest int, and the cost sums
    // in voiceLeadVoicing would overflow.
    int nearestDistance (int pitch, const int* others, int count) noexcept
    {
        auto best = std::numeric_limits<int>::max();
        for (int i = 0; i < count; ++i)
            best = juce::jmin (best, std::abs (pitch - others[i]));
        return best;
    }

    void removeAt (ChordVoicing& voicing, int index) noexcept
    {
        for (int i = index; i + 1 < voicing.count; ++i)
            voicing.notes[i] = voicing.notes[i + 1];

        --voicing.count;
    }
}

//==============================================================================
int voicingTones (const theory::Chord& chord, int (&out)[ChordVoicing::maxNotes]) noexcept
{
    const auto n = juce::jlimit (0, 7, chord.count);
    const auto* iv = chord.intervals;
    int count = 0;

    if (n <= 5)
    {
        for (int i = 0; i < n; ++i)
            out[count++] = iv[i];

        return count;
    }

    // Six and seven tones: the fifth goes, and an eleventh over a major third pushes the third out too.
    const auto thirdClashes = iv[1] == 4 && iv[5] == 17;
    const bool skipsEleventh = n == 7;

    for (int i : { 0, 1, 3, 4, 5, 6 })
    {
        if (i >= n || (i == 1 && thirdClashes) || (skipsEleventh && iv[i] == 17))
            continue;

        out[count++] = iv[i];
    }

    return count;
}

int fifthPitchClass (const theory::Chord& chord) noexcept
{
    const auto third = chord.count >= 3 ? chord.intervals[2] : 7;
    const auto fifth = (third >= 6 && third <= 8) ? third : 7;
    return theory::pitchClass (chord.root + fifth);
}

//==============================================================================
void closeVoicing (ChordVoicing& out, const theory::Chord& chord, int inversion, const VoicingRange& range) noexcept
{
    Pitches tones;
    const auto n = voicingTones (chord, tones);
    const auto base = lowestAtOrAbove (range.chordLo, chord.root);
    const auto top = topOf (range);
    // Wraps any inversion into 0..n-1, negative ones included: -1 with three tones becomes 2, so
    // the first two tones go up an octave.
    const auto raised = n > 0 ? ((inversion % n) + n) % n : 0;

    for (int k = 0; k < n; ++k)
    {
        auto pitch = base + tones[k] + (k < raised ? 12 : 0);

        // Folding down first and up second cannot push a pitch back over the top: one that ends
        // below chordLo rises to at most chordLo + 11, and topOf never returns less than that.
        while (pitch > top)
            pitch -= 12;

        while (pitch < range.chordLo)
            pitch += 12;

        out.notes[k] = pitch;
    }

    out.count = sortUnique (out.notes, n);
    out.bassNote = bassNoteOf (chord, range);
    out.ceiling = 128;
}

void voiceLeadVoicing (ChordVoicing& out, const theory::Chord& chord, const ChordVoicing& previous,
                       const VoicingRange& range, int inversion) noexcept
{
    Pitches tones;
    const auto n = voicingTones (chord, tones);

    if (previous.count <= 0 || n <= 0)
    {
        closeVoicing (out, chord, inversion, range);
        return;
    }

    const auto base = lowestAtOrAbove (range.chordLo, chord.root);
    const auto top = topOf (range);
    auto bestCost = std::numeric_limits<int>::max();

    // Tries each rotation j, with the first j tones an octave up, in three octaves. out is written
    // while previous is still being read, so the two must be different objects.
    for (int j = 0; j < n; ++j)
    {
        for (int h = -1; h <= 1; ++h)
        {
            Pitches candidate;
            for (int k = 0; k < n; ++k)
                candidate[k] = base + 12 * h + tones[k] + (k < j ? 12 : 0);

            const auto count = sortUnique (candidate, n);

            // A candidate that sticks out is dropped whole, not folded; if none fits, bestCost
            // keeps its start value and closeVoicing takes over.
            if (candidate[0] < range.chordLo || candidate[count - 1] > top)
                continue;

            int cost = 0;
            for (int k = 0; k < count; ++k)
                cost += nearestDistance (candidate[k], previous.notes, previous.count);

            // Measuring from the old pitches too charges for those left without a near neighbour.
            // From 60 64 67 to 57 60 64 each direction costs 3, so the total is 6.
            for (int k = 0; k < previous.count; ++k)
                cost += nearestDistance (previous.notes[k], candidate, count);

            if (cost < bestCost)
            {
                bestCost = cost;
                out.count = count;
                std::copy (candidate, candidate + count, out.notes);
            }
        }
    }

    if (bestCost == std::numeric_limits<int>::max())
    {
        closeVoicing (out, chord, inversion, range);
        return;
    }

    out.bassNote = bassNoteOf (chord, range);
    out.ceiling = 128;
}

void applyVoicing (ChordVoicing& out, const ChordVoicing& firstStage, const theory::Chord& chord, int voicing,
                   const VoicingRange& range) noexcept
{
    out = firstStage;

    if (out.count <= 0)
        return;

    switch (voicing)
    {
        case 1:
        {
            // Four or more pitches drop the second from the top: 60 64 67 71 becomes 55 60 64 71.
            // Three pitches lift the middle one instead: 60 64 67 becomes 60 67 76.
            if (out.count >= 4)
                out.notes[out.count - 2] -= 12;
            else if (out.count == 3)
                out.notes[1] += 12;

            out.count = sortUnique (out.notes, out.count);

            // The lowest pitch may sit up to seven semitones under chordLo. With chordLo 60, 60 62
            // 64 67 first becomes 52 60 62 67; 52 is below 53, so it returns to 64 and has to be
            // sorted back into place.
            while (out.notes[0] < range.chordLo - 7)
            {
                out.notes[0] += 12;
                out.count = sortUnique (out.notes, out.count);
            }
            break;
        }

        case 2:
        {
            if (out.count >= 4)
            {
                const auto fifth = fifthPitchClass (chord);
                // Runs from the top down because removeAt shifts later pitches into the freed
                // slot; counting up would skip the one after a removal.
                for (int i = out.count - 1; i >= 0; --i)
                    if (theory::pitchClass (out.notes[i]) == fifth)
                        removeAt (out, i);
            }
            break;
        }

        case 3:
        {
            const auto root = lowestAtOrAbove (range.chordLo, chord.root);
            out.notes[0] = root;
            out.notes[1] = root + theory::pitchClass (fifthPitchClass (chord) - chord.root);
            out.notes[2] = root + 12;
            out.count = 3;
            break;
        }

        default:
            break;
    }
}

//==============================================================================
int ChordVoicing::bassTones (const theory::Chord& chord, int (&out)[maxNotes]) const noexcept
{
    const auto bass = chord.bass >= 0 ? chord.bass : chord.root;
    int above[7] {};
    int listed = 0;

    for (int i = 0; i < juce::jmin (chord.count, 5) && listed < 7; ++i)
    {
        // Distance above the bass within an octave; 0 is the bass itself, already in out[0]. For C
        // major over E the root gives 8, the third 0 and the fifth 3, so bassNote 40 yields 40 43
        // 48.
        const auto d = theory::pitchClass (chord.root + chord.intervals[i] - bass);
        if (d != 0 && std::find (above, above + listed, d) == above + listed)
            above[listed++] = d;
    }

    sortSmall (above, listed);

    out[0] = bassNote;
    for (int i = 0; i < listed; ++i)
        out[i + 1] = bassNote + above[i];

    return listed + 1;
}

int ChordVoicing::chordTones (const theory::Chord& chord, int voices, bool wrapDown, int (&out)[maxNotes]) const noexcept
{
    ChordVoicing pitches = *this;

    // With fewer voices than pitches, the lowest fifth gives way before the upper tones are cut
    // off. C7 as 60 64 67 70 with three voices gives 60 64 70.
    if (voices > 0 && pitches.count > voices && chord.count >= 4)
    {
        const auto fifth = theory::pitchClass (chord.root + chord.intervals[2]);
        for (int i = 0; i < pitches.count; ++i)
        {
            if (theory::pitchClass (pitches.notes[i]) == fifth)
            {
                removeAt (pitches, i);
                break;
            }
        }
    }

    const auto available = pitches.count;
    if (available <= 0)
        return 0;

    const auto wanted = voices <= 0 ? available : juce::jmin (voices, maxNotes);

    // Takes pitches from the bottom and, past the last one, repeats the set an octave up: 60 64 67
    // with five voices gives 60 64 67 72 76.
    for (int k = 0; k < wanted; ++k)
        out[k] = k < available ? pitches.notes[k] : out[k - available] + 12;

    // Needed when the voicing spans more than an octave: 60 67 76 with four voices puts 72 after
    // 76.
    sortSmall (out, wanted);

    if (wrapDown)
        std::reverse (out, out + wanted);

    return wanted;
}
