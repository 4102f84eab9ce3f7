/*
 * Sizes, stores and restores the user's melody rhythm. Both reset and readRhythm call resize
 * first, which gives the three lists their common length, and then write into them by step number.
 * Lengths are cut at the end of the rhythm wherever they are written. On disk the sign of a length
 * carries the accent: writeRhythm folds it in and readRhythm takes it out again.
 */
#include "UserRhythm.h"

#include "JsonLine.h"
#include "JsonNumber.h"
#include "UserFiles.h"
#include "JsonParse.h"

#include <algorithm>

namespace melody
{
    namespace
    {
        constexpr theory::UserFileKind rhythmFiles { "Rhythms", "Rhythm", ".qvrhythm" };

        size_t index (int i) noexcept
        {
            return static_cast<size_t> (i);
        }
    }

    // Clearing the lists first makes resize return early with silent steps, so nothing of the old
    // rhythm is carried into the figure.
    void UserRhythm::reset (int stepsPerBar)
    {
        name = {};
        bars = 1;
        barSteps = 16;
        steps.clear();
        accents.clear();
        degrees.clear();
        resize (1, stepsPerBar);

        struct Note { int step, length, degree; };
        static constexpr Note figure[] = { { 0, 3, 0 }, { 4, 2, 2 }, { 6, 2, 4 },
                                           { 8, 4, 7 }, { 12, 2, 4 }, { 14, 2, 2 } };
        const auto total = bars * barSteps;

        for (const auto& note : figure)
        {
            // The figure is laid out for 16 steps. With 12 steps the notes at 12 and 14 are
            // dropped; with 5 steps the note at 4 stays, cut from length 2 to 1.
            if (note.step >= total)
                continue;

            steps[index (note.step)] = std::min (note.length, total - note.step);
            degrees[index (note.step)] = note.degree;
        }

        accents[0] = true;
    }

    // Moves the old lists aside, sizes new silent ones and copies bar by bar, so a step keeps its
    // place within its bar even when the bar length changes. The name is left alone.
    void UserRhythm::resize (int newBars, int stepsPerBar)
    {
        const auto oldSteps = std::move (steps);
        const auto oldAccents = std::move (accents);
        const auto oldDegrees = std::move (degrees);
        const auto oldBars = bars;
        const auto oldBarSteps = barSteps;

        bars = std::clamp (newBars, 1, 4);
        barSteps = std::clamp (stepsPerBar, 4, 32);
        const auto total = bars * barSteps;

        steps.assign (index (total), 0);
        accents.assign (index (total), false);
        degrees.assign (index (total), autoDegree);

        if (oldSteps.empty() || oldBarSteps <= 0)
            return;

        // Going from 16 to 12 steps per bar loses steps 12 to 15 of each bar; going from 12 to 16
        // leaves the last four silent.
        const auto width = std::min (barSteps, oldBarSteps);
        int oldBar = 0;

        for (int bar = 0; bar < bars; ++bar)
        {
            for (int j = 0; j < width; ++j)
            {
                const auto from = index (oldBar * oldBarSteps + j);
                const auto to = bar * barSteps + j;

                if (from >= oldSteps.size())
                    continue;

                // Cut against the whole rhythm, not the bar, so a note may cross a bar line. In
                // one bar shrunk to 10 steps, a note of 4 at step 8 becomes 2.
                steps[index (to)] = std::min (oldSteps[from], total - to);
                accents[index (to)] = from < oldAccents.size() && oldAccents[from];
                degrees[index (to)] = from < oldDegrees.size() ? oldDegrees[from] : autoDegree;
            }

            // Wraps to the first old bar: growing from 2 bars to 4 fills them from old bars 0, 1,
            // 0, 1.
            if (++oldBar >= std::max (1, oldBars))
                oldBar = 0;
        }
    }

    bool readRhythm (const juce::String& text, UserRhythm& rhythm)
    {
        const auto root = theory::parseJson (text);
        const auto* stepList = root.getProperty ("steps", {}).getArray();

        if (! root.isObject() || stepList == nullptr)
            return false;

        // Built in a local value and moved out at the end, so a failed read leaves the caller's
        // rhythm as it was.
        UserRhythm read;
        read.name = root.getProperty ("name", {}).toString();

        const auto* object = root.getDynamicObject();
        // A missing barSteps means 16; a stored one is clamped to 4..32 by resize.
        const auto stepsPerBar = object->hasProperty ("barSteps") ? theory::jsonInt (object->getProperty ("barSteps"))
                                                                  : 16;
        read.resize (theory::jsonInt (object->getProperty ("bars")), stepsPerBar);

        const auto total = read.bars * read.barSteps;

        for (int i = 0; i < std::min (total, stepList->size()); ++i)
        {
            const auto v = theory::jsonInt (stepList->getReference (i));
            // The sign is the accent: -6 at step 12 of 16 becomes an accented note of length 4.
            // Surplus entries are ignored and missing ones stay silent.
            read.steps[index (i)] = std::min (theory::magnitude (v), total - i);
            read.accents[index (i)] = v < 0;
        }

        if (const auto* degreeList = object->getProperty ("degrees").getArray())
        {
            for (int i = 0; i < std::min (total, degreeList->size()); ++i)
            {
                const auto v = theory::jsonInt (degreeList->getReference (i));
                // autoDegree (99) lies outside the range, so it must bypass the clamp, which would
                // turn it into 11.
                read.degrees[index (i)] = v == UserRhythm::autoDegree ? v : std::clamp (v, -4, 11);
            }
        }

        rhythm = std::move (read);
        return true;
    }

    juce::String writeRhythm (const UserRhythm& rhythm)
    {
        auto stored = rhythm.steps;

        // Negating 0 gives 0, so an accent on a step without a note is not stored.
        for (size_t i = 0; i < stored.size(); ++i)
            if (i < rhythm.accents.size() && rhythm.accents[i])
                stored[i] = -stored[i];

        return theory::JsonLine()
            .member ("version", 1)
            .member ("name", rhythm.name)
            .member ("bars", rhythm.bars)
            .member ("barSteps", rhythm.barSteps)
            .member ("steps", stored)
            .member ("degrees", rhythm.degrees)
            .toString();
    }

    juce::File rhythmsFolder()
    {
        return theory::userFolder (rhythmFiles);
    }

    juce::File rhythmPath (const juce::String& name)
    {
        return theory::userFilePath (rhythmFiles, name);
    }

    juce::File savedRhythmFile (const juce::String& name)
    {
        return theory::findUserFile (rhythmFiles, name);
    }

    juce::File saveRhythm (const UserRhythm& rhythm)
    {
        return theory::saveUserFile (rhythmFiles, rhythm.name, writeRhythm (rhythm));
    }
}
