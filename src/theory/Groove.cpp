/*
 * Answers questions about drum grooves: which one a name or choice selects, what a lane plays at a
 * step, how loud and how often it hits, and whether the groove suits a meter. The functions keep
 * no state and read the list from drumGrooves or the groove passed in. For one step, lanePlays
 * decides on the lane, laneStep yields its character, and hitLevel and hitsInStep interpret that
 * character.
 */
#include "Groove.h"

#include <cmath>
#include <cstring>

namespace styles
{
    namespace
    {
        constexpr double meterTolerance = 1.0e-6;
    }

    bool isCompoundMeter (double beatLength) noexcept
    {
        return std::abs (beatLength - 1.5) < meterTolerance;
    }

    int findGroove (juce::StringRef name) noexcept
    {
        const auto& grooves = drumGrooves();

        for (size_t i = 0; i < grooves.size(); ++i)
            if (std::strcmp (grooves[i].name, name.text.getAddress()) == 0)
                return (int) i;

        // A miss looks the same as finding the first groove.
        return 0;
    }

    int grooveForChoice (int choice) noexcept
    {
        if (choice <= 0)
            return -1;

        return std::min (choice - 1, (int) drumGrooves().size() - 1);
    }

    bool lanePlays (const GrooveLane& lane, float complexity) noexcept
    {
        // The half-open range lets two lanes meet at 0.5 without both playing there.
        return lane.low <= complexity && complexity < lane.high;
    }

    char laneStep (const Groove& groove, const GrooveLane& lane, int bar, int step) noexcept
    {
        const auto length = (int) std::strlen (lane.pattern);

        if (step < 0 || groove.stepsPerBar <= 0)
            return '.';

        // At least one bar, so the modulo below cannot divide by zero. With 32 characters and 16
        // steps per bar, bar -1 maps to pattern bar 1, and step 5 reads index 21.
        const auto bars = std::max (1, length / groove.stepsPerBar);
        const auto patternBar = ((bar % bars) + bars) % bars;
        const auto index = step + patternBar * groove.stepsPerBar;

        return index < length ? lane.pattern[index] : '.';
    }

    float hitLevel (char stepCharacter, float complexity) noexcept
    {
        switch (stepCharacter)
        {
            case 'X': return 1.0f;
            case 'x': return 0.72f;
            case 'o': return 0.5f;
            case 'g': return complexity < 0.2f ? 0.0f : 0.3f;
            case 'r':
            case 't': return 0.72f;
            default:  return 0.0f;
        }
    }

    int hitsInStep (char stepCharacter) noexcept
    {
        switch (stepCharacter)
        {
            case 'X':
            case 'x':
            case 'o':
            // A ghost note counts as a hit even at a complexity where hitLevel gives it 0.
            case 'g': return 1;
            case 'r': return 3;
            case 't': return 2;
            default:  return 0;
        }
    }

    float grooveSwing (const Groove& groove, float swingParameter) noexcept
    {
        // Tested before the swung flag, so 12 steps over 4 beats stay straight even in a swung
        // groove.
        if (groove.stepsPerBar % 3 == 0 && std::abs (groove.beats - 4.0) < meterTolerance)
            return 0.0f;

        return groove.swung ? std::max (0.55f, swingParameter) : swingParameter;
    }

    bool grooveFitsMeter (const Groove& groove, double barLength, double beatLength) noexcept
    {
        if (std::abs (groove.beats - barLength) > meterTolerance)
            return false;

        // Bars of 3/4 and 6/8 both last 3 quarter notes, so length alone cannot tell them apart;
        // the name does, and must stay exactly this.
        const auto isSixEight = std::strcmp (groove.name, "6/8") == 0;
        return isCompoundMeter (beatLength) == isSixEight;
    }
}
