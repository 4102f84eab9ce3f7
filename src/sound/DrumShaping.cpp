/*
 * Gives raw drum sounds a kit's character: shapeForMode() picks a recipe by mode, and the recipe
 * picks a chain of steps by piece number, each step editing the buffer in place. Order within a
 * chain matters. Extra layers are mixed in first, so that trimming and saturation act on the sum,
 * and steps meant for all pieces of a mode come after the branches. Lengths are frame counts at
 * 44,100 Hz, so 22050 is half a second.
 */
#include "DrumShaping.h"

#include "DrumSynthesis.h"

#include <cmath>

namespace drums
{
    namespace
    {
        template <typename Operation>
        void forEachSample (juce::AudioBuffer<float>& sound, Operation operation)
        {
            for (int channel = 0; channel < sound.getNumChannels(); ++channel)
            {
                auto* data = sound.getWritePointer (channel);
                for (int i = 0; i < sound.getNumSamples(); ++i)
                    data[i] = operation (data[i]);
            }
        }

        void shift (juce::AudioBuffer<float>& sound, double semitones) { pitchShift (sound, semitones); }

        // Layers the synthesised kick (piece 0) of the given machine under the sound, with the
        // same layer and round robin as the sound it joins unless the caller picks another.
        void addKick (juce::AudioBuffer<float>& sound, int machine, float g, int layer, int roundRobin)
        {
            addMono (sound, synthesise (machine, 0, layer, roundRobin), g);
        }

        bool isHat (int piece) noexcept { return piece >= 4 && piece <= 6; }

        // Pieces without a branch here, such as the rim, clap and cymbals, stay as loaded.
        void shapePop (juce::AudioBuffer<float>& s, int piece, int layer, int roundRobin)
        {
            if (piece == 1)
            {
                // Piece 3 is the clap. It goes in before the trim because addMono() may lengthen
                // the buffer, and the trim then caps the mix at 0.5 s.
                addMono (s, synthesise (909, 3, layer, roundRobin), 0.35f);
                fadeTrim (s, 22050, 1764);
                saturate (s, 1.4f);
            }
            else if (piece == 0)
            {
                addKick (s, 909, 0.25f, layer, roundRobin);
                fadeTrim (s, 19845, 1764);
                highPass (s, 30.0);
                saturate (s, 1.6f);
            }
            else if (isHat (piece))
            {
                highPass (s, 2500.0);
                saturate (s, 1.3f);
            }
            else if (piece == 7 || piece == 8)
            {
                fadeTrim (s, 30869, 1764);
            }
        }

        // Hats are only darkened and turned down, and pieces without a branch still get the crush
        // at the end.
        void shapeHipHop (juce::AudioBuffer<float>& s, int piece, int layer, int roundRobin)
        {
            if (piece == 0)
            {
                addKick (s, 808, 0.55f, layer, roundRobin);
                fadeTrim (s, 24255, 1764);
                saturate (s, 2.0f);
                lowPass (s, 5000.0);
            }
            else if (piece >= 1 && piece <= 3)
            {
                shift (s, -1.5);
                saturate (s, 1.8f);
                lowPass (s, 6000.0);
            }
            else if (isHat (piece))
            {
                lowPass (s, 7000.0);
                applyGain (s, 0.8f);
            }

            // Outside the branches, so every piece is rounded to steps of 1/2048; without hold
            // each sample keeps its own value.
            crush (s, 2048.0f, false);
        }

        // Mostly raises the pitch and cuts sounds short. Trimming follows the shift, so the final
        // length is capped whatever length the shift leaves.
        void shapeIdm (juce::AudioBuffer<float>& s, int piece, int layer, int roundRobin)
        {
            if (piece == 1)
            {
                shift (s, 4.0);
                fadeTrim (s, 9702, 882);
                highPass (s, 180.0);
                saturate (s, 2.2f);
            }
            else if (piece == 0)
            {
                addKick (s, 909, 0.6f, layer, roundRobin);
                fadeTrim (s, 13230, 1764);
                highPass (s, 40.0);
                saturate (s, 3.0f);
            }
            else if (piece == 2 || piece == 3)
            {
                shift (s, 7.0);
                fadeTrim (s, 5292, 441);
                // The coarsest crush of the modes, steps of 1/128 with every second sample held,
                // and used for the rim and clap alone.
                crush (s, 128.0f, true);
            }
            else if (isHat (piece))
            {
                shift (s, 5.0);
                // The open hat (6) keeps 0.25 s, the other two 0.05 s; each fades over the last 10
                // ms.
                fadeTrim (s, piece == 6 ? 11025 : 2205, 441);
                highPass (s, 6000.0);
            }
            else if (piece == 7 || piece == 8 || piece == 15)
            {
                shift (s, 7.0);
                fadeTrim (s, 8820, 882);
                saturate (s, 1.5f);
            }
            else if (piece == 9 || piece == 10)
            {
                shift (s, 3.0);
                fadeTrim (s, 35280, 1764);
            }
        }

        void shapeLoFi (juce::AudioBuffer<float>& s, int piece, int layer, int roundRobin)
        {
            if (piece == 0)
            {
                // Layer 2 borrows the 808 kick of layer 1, so layers 1 and 2 get the same added
                // kick.
                addKick (s, 808, 0.22f, juce::jmin (layer, 1), roundRobin);
                fadeTrim (s, 18522, 3528);
                lowPass (s, 1800.0);
                saturate (s, 1.5f);
            }
            else if (piece == 1 || piece == 3)
            {
                shift (s, -2.0);
                highPass (s, 140.0);
                lowPass (s, 3800.0);
                fadeTrim (s, 14112, 4410);
                saturate (s, 1.7f);
            }
            else if (piece == 2)
            {
                shift (s, -1.0);
                lowPass (s, 4200.0);
                saturate (s, 1.4f);
            }
            else if (isHat (piece))
            {
                lowPass (s, 4800.0);
                highPass (s, 300.0);
                applyGain (s, 0.62f);
                // The open hat rings on at full length; the other two hats stop after 0.09 s.
                if (piece != 6)
                    fadeTrim (s, 3969, 1764);
            }
            else if (piece == 9 || piece == 10)
            {
                lowPass (s, 5000.0);
                applyGain (s, 0.6f);
            }
            else if (piece == 12 || piece == 14)
            {
                lowPass (s, 5000.0);
                applyGain (s, 0.5f);
            }

            // Runs for every piece, whether or not a branch matched. The low-pass must follow the
            // crush: holding every second sample halves the effective rate to 22,050 Hz and adds
            // images above 11 kHz, which the filter then dulls.
            crush (s, 1024.0f, true);
            lowPass (s, 6500.0);
        }
    }

    // Cuts the sound to at most `keep` frames and fades linearly over the last `fade` of them.
    // With 22050 and 1764, a longer sound fades over frames 20286 to 22049. A sound shorter than
    // `keep` isn't padded but still fades at its own end. Calls in this file pass a `keep` larger
    // than `fade`.
    void fadeTrim (juce::AudioBuffer<float>& sound, int keep, int fade)
    {
        const auto length = sound.getNumSamples();
        const auto end = juce::jmin (length, keep);
        const auto faded = juce::jmin (length, fade);

        if (end < 0 || faded <= 0)
            return;

        for (int channel = 0; channel < sound.getNumChannels(); ++channel)
        {
            auto* data = sound.getWritePointer (channel);
            // The gain starts at exactly 1, so the fade joins the untouched part without a step,
            // and ends at 1/faded, just above silence.
            for (int i = 0; i < faded && end - faded + i >= 0; ++i)
                data[end - faded + i] *= 1.0f - static_cast<float> (i) / static_cast<float> (faded);
        }

        // The third argument preserves the existing content, so the faded head survives the resize
        // and only the tail is dropped.
        sound.setSize (sound.getNumChannels(), end, true, false, false);
    }

    // Dividing by tanh(k) maps an input of 1 back to 1, while quiet parts rise by about k /
    // tanh(k), e.g. 2.07 times for k = 2. Input beyond 1 can't exceed 1 / tanh(k), about 1.13 for
    // k = 1.4. k must not be 0.
    void saturate (juce::AudioBuffer<float>& sound, float k)
    {
        const auto norm = std::tanh (k);
        forEachSample (sound, [k, norm] (float x) { return std::tanh (k * x) / norm; });
    }

    void crush (juce::AudioBuffer<float>& sound, float levels, bool hold)
    {
        for (int channel = 0; channel < sound.getNumChannels(); ++channel)
        {
            auto* data = sound.getWritePointer (channel);
            // Works in place from the front, so an odd frame copies a neighbour that is already
            // rounded. Frame 0 is even, so nothing before the buffer is read.
            for (int i = 0; i < sound.getNumSamples(); ++i)
                data[i] = hold && (i % 2) == 1 ? data[i - 1] : std::round (data[i] * levels) / levels;
        }
    }

    void applyGain (juce::AudioBuffer<float>& sound, float g)
    {
        sound.applyGain (g);
    }

    // Filters each channel separately through the pointer overload of the same name.
    void highPass (juce::AudioBuffer<float>& sound, double cutoff)
    {
        for (int channel = 0; channel < sound.getNumChannels(); ++channel)
            highPass (sound.getWritePointer (channel), sound.getNumSamples(), cutoff);
    }

    void lowPass (juce::AudioBuffer<float>& sound, double cutoff)
    {
        for (int channel = 0; channel < sound.getNumChannels(); ++channel)
            lowPass (sound.getWritePointer (channel), sound.getNumSamples(), cutoff);
    }

    void addMono (juce::AudioBuffer<float>& sound, const std::vector<float>& mono, float g)
    {
        const auto length = static_cast<int> (mono.size());

        // The added frames must be zeroed, since addFrom() below sums onto whatever is there; the
        // existing sound is kept.
        if (sound.getNumSamples() < length)
            sound.setSize (sound.getNumChannels(), length, true, true, false);

        for (int channel = 0; channel < sound.getNumChannels(); ++channel)
            sound.addFrom (channel, 0, mono.data(), length, g);
    }

    // Mode 0, like any number without a case, leaves the sound as loaded.
    void shapeForMode (juce::AudioBuffer<float>& sound, int mode, int piece, int layer, int roundRobin)
    {
        switch (mode)
        {
            case 1: shapePop (sound, piece, layer, roundRobin); break;
            case 2: shapeHipHop (sound, piece, layer, roundRobin); break;
            case 3: shapeIdm (sound, piece, layer, roundRobin); break;
            case 4: shapeLoFi (sound, piece, layer, roundRobin); break;
            default: break;
        }
    }
}
