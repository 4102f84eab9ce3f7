/*
 * Translates composed notes into the rhythm's per-step lists of lengths, degrees and accents.
 * drawMelodyIntoRhythm empties the lists, picks one note per sixteenth step, then trims each
 * against the next and gets its degree from degreeOfPitch. The three lists must be equally long,
 * because steps alone sets the range.
 */
#include "RhythmFromMelody.h"

#include <algorithm>
#include <cmath>

namespace editors
{
    // With C major allowed and reference 60, pitch 67 counts 62, 64, 65 and 67 and gives 4; pitch
    // 57 counts 60 and 59 and gives -2. Pitch 66, outside the scale, gives 3 like 65.
    int degreeOfPitch (const melody::DegreeContext& context, int pitch) noexcept
    {
        const auto allowedAt = [&context] (int p) { return context.allowed[(size_t) (((p % 12) + 12) % 12)]; };
        const int root = context.reference;
        int degree = 0;

        if (pitch > root)
        {
            for (int p = root + 1; p <= pitch; ++p)
                degree += allowedAt (p) ? 1 : 0;
        }
        else if (pitch < root)
        {
            for (int p = root; p > pitch; --p)
                degree -= allowedAt (p) ? 1 : 0;
        }

        // Folding keeps the scale note and changes the octave: 12 becomes 5, and -5 becomes 2.
        while (degree > 11)
            degree -= 7;
        while (degree < -4)
            degree += 7;
        return degree;
    }

    void clearRhythm (melody::UserRhythm& rhythm)
    {
        std::fill (rhythm.steps.begin(), rhythm.steps.end(), 0);
        std::fill (rhythm.accents.begin(), rhythm.accents.end(), false);
        std::fill (rhythm.degrees.begin(), rhythm.degrees.end(), melody::UserRhythm::autoDegree);
    }

    void drawMelodyIntoRhythm (melody::UserRhythm& rhythm, const std::vector<melody::Note>& notes,
                               const theory::Progression& chain, const melody::Settings& settings)
    {
        clearRhythm (rhythm);

        const int total = (int) rhythm.steps.size();
        const int barSteps = std::max (1, rhythm.barSteps);
        const double meterSteps = 4.0 * settings.barLength;
        const bool barsMatch = std::abs (barSteps - meterSteps) <= 0.5;

        // The first note of each step, in list order; a later one at the same step is dropped.
        std::vector<const melody::Note*> atStep ((size_t) std::max (0, total), nullptr);
        for (const auto& note : notes)
        {
            const int s = (int) std::lround (note.start * 4.0);
            // With 16 grid steps to the bar and a 3/4 meter of 12, steps 12 to 15 of each bar take
            // no note.
            if (s >= 0 && s < total && (barsMatch || s % barSteps < (int) meterSteps) && atStep[(size_t) s] == nullptr)
                atStep[(size_t) s] = &note;
        }

        // Each note runs at most up to the next one, so the melody stays one voice without losing a note.
        for (int s = 0; s < total; ++s)
        {
            const auto* note = atStep[(size_t) s];
            if (note == nullptr)
                continue;

            // A note of 4 steps at step 4 is cut to 2 when another starts at step 6.
            int length = std::min (std::max (1, (int) std::lround (note->length * 4.0)), total - s);
            for (int i = s + 1; i < s + length; ++i)
                if (atStep[(size_t) i] != nullptr)
                {
                    length = i - s;
                    break;
                }

            // The small offset makes a note exactly on a chord change look up the chord that
            // starts there.
            const auto context = melody::degreeContext (chain, settings, note->start + 0.000001);
            rhythm.steps[(size_t) s] = length;
            rhythm.degrees[(size_t) s] = context ? degreeOfPitch (*context, note->pitch) : 0;
            rhythm.accents[(size_t) s] = note->velocity >= 90;
        }
    }
}
