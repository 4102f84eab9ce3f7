/*
 * Fills a kit's table one sound at a time, by piece, layer and round robin. A sound is decoded
 * from the index when the kit is sampled, synthesised when it is not or when reading fails, then
 * shaped in place by the kit's mode. Both sources deliver two channels, and the caller gets the
 * kit only once the whole table is filled.
 */
#include "DrumKitLoading.h"

#include "DrumShaping.h"
#include "DrumSynthesis.h"
#include "OggDecoding.h"

#include <cmath>

namespace drums
{
    namespace
    {
        constexpr int clap = 3;

        /** The decoded entry as two channels (a mono entry fills both); false when there is none. */
        bool readSample (const samples::Index& index, const std::string& name, juce::AudioBuffer<float>& sound)
        {
            samples::DecodedAudio decoded;

            if (name.empty() || ! samples::decodeOgg (index.find (name), decoded))
                return false;

            const auto frames = decoded.audio.getNumSamples();
            sound.setSize (2, frames);
            sound.copyFrom (0, 0, decoded.audio, 0, 0, frames);
            sound.copyFrom (1, 0, decoded.audio, decoded.audio.getNumChannels() > 1 ? 1 : 0, 0, frames);
            return true;
        }

        // Pans with equal power: pan 0 to 1 becomes an angle of 0 to 90 degrees. The factor 1.41
        // brings the centre back to about unity, e.g. the kick's 0.5 gives 0.707 * 1.41 = 0.997
        // per side.
        void synthesisePanned (int machine, int piece, int layer, int roundRobin, juce::AudioBuffer<float>& sound)
        {
            const auto mono = synthesise (machine, piece, layer, roundRobin);
            const auto angle = pieces[piece].pan * juce::MathConstants<float>::halfPi;
            const auto frames = static_cast<int> (mono.size());

            sound.setSize (2, frames);
            sound.copyFrom (0, 0, mono.data(), frames, std::cos (angle) * 1.41f);
            sound.copyFrom (1, 0, mono.data(), frames, std::sin (angle) * 1.41f);
        }
    }

    std::string sampleEntryName (const Kit& kit, int piece, int layer, int roundRobin)
    {
        if (kit.samplePrefix == nullptr || piece < 0 || piece >= pieceCount || pieces[piece].sampleName == nullptr)
            return {};

        // Sampled kits share one percussion set, so piece 12 gives "dk_perc_tamb_v0_r0_ogg" for
        // "ac" and "lofi" alike.
        const std::string family = piece > 11 ? "perc" : kit.samplePrefix;
        return "dk_" + family + "_" + pieces[piece].sampleName + "_v" + std::to_string (layer) + "_r"
               + std::to_string (roundRobin) + "_ogg";
    }

    std::unique_ptr<KitData> loadKit (const samples::Index& index, int kitIndex, const std::function<bool()>& shouldStop)
    {
        if (kitIndex < 0 || kitIndex >= kitCount)
            return nullptr;

        const auto& kit = kits[kitIndex];
        auto data = std::make_unique<KitData>();

        for (int piece = 0; piece < pieceCount; ++piece)
        {
            for (int layer = 0; layer < layerCount; ++layer)
            {
                for (int roundRobin = 0; roundRobin < roundRobinCount; ++roundRobin)
                {
                    if (shouldStop && shouldStop())
                        return nullptr;

                    auto& sound = data->sounds[piece][layer][roundRobin];
                    const auto sampled = kit.machine == 0 && piece != clap
                                         && readSample (index, sampleEntryName (kit, piece, layer, roundRobin), sound);

                    // In a sampled kit the clap, and any entry that is absent or fails to decode,
                    // takes the 909 recipe, so one bad entry doesn't fail the kit.
                    if (! sampled)
                        synthesisePanned (kit.machine == 0 ? 909 : kit.machine, piece, layer, roundRobin, sound);

                    shapeForMode (sound, kit.mode, piece, layer, roundRobin);
                }
            }
        }

        return data;
    }
}
