/*
 * Compiles the rhythm catalogue into playable layers, one vector per meter family, and hands them
 * out by row. rhythmFor chooses the family from the bar and beat lengths and returns a pointer
 * into that family's vector, which lives in a function-local static and is not resized once built.
 * Whoever first asks for a family pays for compiling it, so prepareAll belongs before playback.
 */
#include "BassRhythms.h"

#include "theory.h"

namespace bass
{
    juce::StringArray rhythmNames()
    {
        juce::StringArray names;
        for (const auto& row : rhythms)
            names.add (row.name);

        return names;
    }

    MeterFamily meterFamilyFor (double barLength, double beatLength) noexcept
    {
        // The beat is tested first: a 6/8 bar is 3.0 quarters long with beats of 1.5, and the bar
        // test alone would call it 3/4.
        if (beatLength > 1.2)
            return MeterFamily::sixEight;

        return barLength < 3.5 ? MeterFamily::threeFour : MeterFamily::fourFour;
    }

    const styles::Layer* rhythmFor (int row, double barLength, double beatLength)
    {
        const auto& layers = compiledRhythms (meterFamilyFor (barLength, beatLength));
        // Row -1 gives the first layer and row 40 the last, index 35.
        return &layers[(size_t) juce::jlimit (0, (int) layers.size() - 1, row)];
    }
}

namespace bass
{
    namespace
    {
        const char* meterName (MeterFamily family) noexcept
        {
            switch (family)
            {
                case MeterFamily::threeFour: return "3/4";
                case MeterFamily::sixEight:  return "6/8";
                case MeterFamily::fourFour:  break;
            }

            return "4/4";
        }

        std::vector<styles::Layer> compileFamily (MeterFamily family)
        {
            std::vector<styles::Layer> layers;
            layers.reserve ((size_t) numRhythms);

            for (const auto& row : rhythms)
            {
                styles::LayerDef definition;
                definition.word = row.word;
                definition.rhythm = row.rhythm;

                auto layer = styles::compileLayer (definition, meterName (family));

                // A table bar is four quarter notes, whatever the meter.
                if (row.bars > 0 && row.steps > 0)
                    layer.stepBeats = row.bars * 4.0 / row.steps;

                // Copied even when -1, the value that leaves the choice to the style.
                layer.swingOverride = row.swingMode;
                layer.lengthModeOverride = row.legatoMode;
                layers.push_back (std::move (layer));
            }

            return layers;
        }
    }

    const std::vector<styles::Layer>& compiledRhythms (MeterFamily family)
    {
        switch (family)
        {
            case MeterFamily::threeFour:
            {
                // Initialised when control first gets here, while other threads wait. Each family
                // has its own static, so asking for one does not build the others.
                static const auto threeFour = compileFamily (MeterFamily::threeFour);
                return threeFour;
            }
            case MeterFamily::sixEight:
            {
                static const auto sixEight = compileFamily (MeterFamily::sixEight);
                return sixEight;
            }
            case MeterFamily::fourFour:
                break;
        }

        static const auto fourFour = compileFamily (MeterFamily::fourFour);
        return fourFour;
    }

    void prepareAll()
    {
        // Called only for the side effect of filling the statics; the returned references are
        // dropped.
        for (auto family : { MeterFamily::fourFour, MeterFamily::threeFour, MeterFamily::sixEight })
            compiledRhythms (family);
    }
}
