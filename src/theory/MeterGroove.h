#pragma once

#include "Groove.h"

#include <memory>
#include <string>

namespace styles
{
    /** The plain default groove of one fixed meter: kick, snare and closed hi-hat on sixteenths.
        Its lanes point at its own strings, so an entry never moves or copies.
    */
    struct MeterGroove
    {
        MeterGroove (double barLength, double beatLength);
        MeterGroove (const MeterGroove&) = delete;
        MeterGroove& operator= (const MeterGroove&) = delete;

        double beats;
        double beatUnit;
        std::string kick;
        std::string snare;
        std::string hats;
        Groove groove;
    };

    /** [any thread] One default groove per row of the fixed meters, in row order. Built on the first call. */
    const std::vector<std::unique_ptr<const MeterGroove>>& defaultGrooves();

    /** [any thread] The default groove whose bar and pulse lengths match (within 1e-6), else the first (4/4). */
    const MeterGroove& defaultGrooveFor (double barLength, double beatLength) noexcept;

    /** [any thread] The groove to play for a chosen groove in a meter: the chosen one when it fits; otherwise
        "Вальс" (simple) or "6/8" (compound) in a three-beat bar, else the meter's default groove.
    */
    const Groove& grooveForMeter (const Groove& chosen, double barLength, double beatLength) noexcept;
}
