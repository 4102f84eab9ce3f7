/*
 * Turns a time signature choice or a host's n/d into bar and beat lengths and whole ticks, then
 * measures a chain of bars in those ticks.
 */
#include "ScoreMeter.h"

#include "NoteValues.h"

#include "theory/theory.h"

#include <algorithm>
#include <cmath>

namespace notation
{
    namespace
    {
        // Reads bar and beat, so both must be set first; the numerator of a fixed row needs the
        // compound flag set here.
        void setTicks (ScoreMeter& m) noexcept
        {
            m.compound = std::abs (m.beat - 1.5) < 0.000001;
            m.ticksPerBar = (int) std::lround (ticksPerQuarter * m.bar);
            m.beatTicks = m.compound ? 36 : 24;
        }
    }

    ScoreMeter scoreMeter (int timeSigChoice, int hostNumerator, int hostDenominator) noexcept
    {
        ScoreMeter m;

        if (timeSigChoice > 0)
        {
            const auto& row = theory::timeSignatures[(size_t) std::min (timeSigChoice - 1, 5)];
            m.bar = row.beats;
            m.beat = row.beatUnit;
            setTicks (m);
            m.numerator = m.compound ? (int) std::lround (2.0 * m.bar) : (int) std::lround (m.bar);
            m.denominator = m.compound ? 8 : 4;
            return m;
        }

        const auto n = hostNumerator;
        const auto d = hostDenominator;
        const auto writable = n >= 1 && d >= 1 && n <= 64 && d <= 64
                              && std::lround (ticksPerQuarter * 4.0 * n / d) >= 3;

        if (! writable)
        {
            setTicks (m);
            return m;
        }

        m.bar = 4.0 * n / d;
        // 6/8 gives a bar of 4 * 6 / 8 = 3 quarters and a beat of 1.5, so it counts as compound.
        m.beat = (d == 8 && n % 3 == 0) ? 1.5 : 4.0 / d;
        setTicks (m);
        m.numerator = n;
        m.denominator = d;
        return m;
    }

    ScoreTicks scoreTicks (const ScoreMeter& meter, double chainBars) noexcept
    {
        ScoreTicks t;
        t.ticksPerBar = std::max (1, meter.ticksPerBar);
        t.beatTicks = meter.beatTicks;
        t.totalTicks = std::max (0, (int) std::lround (chainBars * t.ticksPerBar));
        // Rounds up so a partial bar counts: 200 ticks at 96 per bar give 295 / 96 = 3 bars.
        t.bars = (t.totalTicks + t.ticksPerBar - 1) / t.ticksPerBar;
        return t;
    }
}
