/*
 * Finds a key in two independent ways: by scoring averaged chroma against weights per interval, or
 * by reading a key name from name tokens. Both report through the shared result, with the key as a
 * pitch class 0..11 and the mode as 0 for major or 1 for minor, and both leave it untouched when
 * they find nothing. When both succeed on one result, the later call decides.
 */
#include "KeyEstimation.h"

#include "KeyWeights.h"

#include <algorithm>
#include <cstring>

namespace audiochords
{

namespace
{
    constexpr const char* sharpSpellings[12] = { "c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b" };
    constexpr const char* flatSpellings[12] = { "c", "db", "d", "eb", "e", "f", "gb", "g", "ab", "a", "bb", "b" };

    float sumOf (const Chroma& chroma) noexcept
    {
        float sum = 0.0f;
        for (const auto value : chroma)
            sum += value;
        return sum;
    }

    // 1 for a minor key name, 0 for a major one, -1 when the token does not name a key with this spelling.
    int matchKeyName (const juce::String& token, const char* spelling)
    {
        // A short spelling is also a prefix of longer names: "c" matches "c#m" here, but the
        // leftover "#m" is no known suffix, so the token goes on to the "c#" spelling.
        if (! token.startsWith (spelling))
            return -1;

        const auto rest = token.substring ((int) std::strlen (spelling));
        const bool minor = rest == "m" || rest == "min" || rest == "minor";

        if (rest == "maj" || rest == "major")
            return 0;

        if (rest.isEmpty())
            return token == "a" ? -1 : 0;

        return minor ? 1 : -1;
    }
}

KeyScores estimateKey (const ChromaFrames& frames, Result& result)
{
    KeyScores scores {};

    if (frames.size() == 0)
        return scores;

    std::vector<float> trebleEnergy ((size_t) frames.size());
    float largest = 0.0f;

    for (size_t j = 0; j < trebleEnergy.size(); ++j)
    {
        trebleEnergy[j] = sumOf (frames.treble[j]);
        largest = std::max (largest, trebleEnergy[j]);
    }

    // The limit is relative to the loudest frame, so the overall level of the signal does not
    // change which frames count.
    const float threshold = 0.15f * largest;

    std::array<double, 12> treble {};
    std::array<double, 12> bass {};
    int count = 0;

    for (size_t j = 0; j < trebleEnergy.size(); ++j)
    {
        const float energy = trebleEnergy[j];

        // The second test drops silent frames when the limit itself is 0, which also keeps the
        // division by energy below valid.
        if (! (energy > threshold && energy > 0.0f))
            continue;

        // The small addend keeps the division finite when a frame has no bass. Such a frame adds
        // nothing to the bass profile but still counts in its mean.
        const float bassEnergy = sumOf (frames.bass[j]) + 1e-9f;

        for (size_t k = 0; k < 12; ++k)
        {
            treble[k] += (double) (frames.treble[j][k] / energy);
            bass[k] += (double) (frames.bass[j][k] / bassEnergy);
        }

        ++count;
    }

    if (count == 0)
        return scores;

    double trebleMean = 0.0;
    double bassMean = 0.0;

    for (size_t k = 0; k < 12; ++k)
    {
        treble[k] /= (double) count;
        bass[k] /= (double) count;
        trebleMean += treble[k] / 12.0;
        bassMean += bass[k] / 12.0;
    }

    // With the mean removed, a flat profile scores 0 for each tonic, apart from the minor bias.
    for (size_t k = 0; k < 12; ++k)
    {
        treble[k] -= trebleMean;
        bass[k] -= bassMean;
    }

    double best = -1e30;

    for (int tonic = 0; tonic < 12; ++tonic)
    {
        for (int mode = 0; mode < 2; ++mode)
        {
            double score = mode == 0 ? 0.0 : (double) minorKeyBias;

            for (int k = 0; k < 12; ++k)
            {
                const auto& weight = keyWeights[(size_t) k];
                // Rotates the profile to the tonic: for tonic 9 the interval k = 3 reads pitch
                // class 0.
                const auto pc = (size_t) ((tonic + k) % 12);
                const double wTreble = (double) (mode == 0 ? weight.trebleMajor : weight.trebleMinor);
                const double wBass = (double) (mode == 0 ? weight.bassMajor : weight.bassMinor);
                const double term = wTreble * treble[pc] + wBass * bass[pc];
                score = score + 12.0 * term;
            }

            scores[(size_t) (mode * 12 + tonic)] = score;

            if (score > best)
            {
                best = score;
                result.key = tonic;
                result.mode = mode;
            }
        }
    }

    return scores;
}

bool keyFromName (const juce::StringArray& tokens, Result& result)
{
    for (const auto& original : tokens)
    {
        const auto token = original.toLowerCase();

        for (int pc = 0; pc < 12; ++pc)
        {
            // "bbm" fails on "a#", then "bb" leaves "m", which gives key 10, mode 1.
            for (const auto* spelling : { sharpSpellings[pc], flatSpellings[pc] })
            {
                const int mode = matchKeyName (token, spelling);

                if (mode >= 0)
                {
                    result.key = pc;
                    result.mode = mode;
                    return true;
                }
            }
        }
    }

    return false;
}

} // namespace audiochords
