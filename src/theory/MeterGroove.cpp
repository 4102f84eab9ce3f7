/*
 * Builds one plain drum pattern for each row of the time signature table and picks a groove that
 * suits a given meter. The constructor writes kick, snare and hat lanes as step strings, then
 * points a Groove at them. The patterns are built together on first use and kept for the rest of
 * the program, so references to them stay valid. A chosen groove that fits takes precedence, then
 * the named three-beat grooves, then these defaults.
 */
#include "MeterGroove.h"
#include "DrumPieces.h"
#include "TimeSignatures.h"

#include <cmath>

namespace styles
{
    namespace
    {
        constexpr double meterTolerance = 1.0e-6;
    }

    MeterGroove::MeterGroove (double barLength, double beatLength)
        : beats (barLength), beatUnit (beatLength)
    {
        const auto pulses = (int) std::lround (barLength / beatLength);
        const auto bars = pulses >= 2 ? pulses : 1;
        // Steps are sixteenths: a pulse of 1.5 beats holds 6, a pulse of one beat holds 4. A bar
        // of 3 beats with a 1.5 beat pulse thus has 2 pulses and 12 steps, with the offbeat at
        // step 3 of each pulse.
        const auto stepsPerPulse = isCompoundMeter (beatLength) ? 6 : 4;
        const auto offbeat = stepsPerPulse / 2;
        const auto length = (size_t) (bars * stepsPerPulse);

        kick.assign (length, '.');
        snare.assign (length, '.');
        hats.assign (length, '.');

        // Marks one pulse in the given lane and adds the hats on the pulse and halfway to the
        // next, so each pulse must be marked for the hats to run through the bar.
        auto markPulse = [&] (std::string& lane, char hit, int pulse)
        {
            const auto step = (size_t) (pulse * stepsPerPulse);
            lane[step] = hit;
            hats[step] = 'x';
            hats[step + (size_t) offbeat] = 'o';
        };

        markPulse (kick, 'X', 0);

        // Four pulses alternate kick and snare. Two or three have the kick on the first and the
        // snare on the rest.
        if (pulses == 4)
        {
            markPulse (snare, 'x', 1);
            markPulse (kick, 'x', 2);
            markPulse (snare, 'x', 3);
        }
        else if (pulses >= 2)
        {
            markPulse (snare, 'x', 1);

            if (pulses >= 3)
                markPulse (snare, 'x', 2);

            if (pulses >= 5)
            {
                // Five pulses are grouped 3 + 2, with a second kick on the fourth pulse. Six or
                // more keep the snare on every pulse after the first.
                markPulse (pulses == 5 ? kick : snare, 'x', 3);

                for (auto pulse = 4; pulse < bars; ++pulse)
                    markPulse (snare, 'x', pulse);
            }
        }

        // Must come last: the lanes hold raw pointers into the strings, which a later change to
        // the strings could invalidate.
        groove = Groove { "meter", "", barLength, (int) length, false,
                          { { drumPiece::kick, 0.0f, 2.0f, kick.c_str() },
                            { drumPiece::snare, 0.0f, 2.0f, snare.c_str() },
                            { drumPiece::hhc, 0.0f, 2.0f, hats.c_str() } } };
    }

    const std::vector<std::unique_ptr<const MeterGroove>>& defaultGrooves()
    {
        static const auto grooves = []
        {
            // Each entry has its own allocation because the vector may move its elements as it
            // grows, and a MeterGroove must stay where its lane pointers were taken.
            std::vector<std::unique_ptr<const MeterGroove>> entries;

            for (const auto& meter : theory::timeSignatures)
                entries.push_back (std::make_unique<const MeterGroove> (meter.beats, meter.beatUnit));

            return entries;
        }();

        return grooves;
    }

    const MeterGroove& defaultGrooveFor (double barLength, double beatLength) noexcept
    {
        const auto& entries = defaultGrooves();

        for (const auto& entry : entries)
            if (std::abs (entry->beats - barLength) < meterTolerance && std::abs (entry->beatUnit - beatLength) < meterTolerance)
                return *entry;

        return *entries.front();
    }

    const Groove& grooveForMeter (const Groove& chosen, double barLength, double beatLength) noexcept
    {
        if (grooveFitsMeter (chosen, barLength, beatLength))
            return chosen;

        // Bars of 3/4 and 6/8 both last three quarter-note beats, so the pulse length decides
        // between them.
        if (std::abs (barLength - 3.0) < meterTolerance)
        {
            const auto name = isCompoundMeter (beatLength) ? juce::StringRef ("6/8")
                                                           : juce::StringRef (juce::CharPointer_UTF8 ("Вальс"));
            return drumGrooves()[(size_t) findGroove (name)];
        }

        return defaultGrooveFor (barLength, beatLength).groove;
    }
}
