/*
 * Plays drum samples from a fixed pool of voices. A note-on is mapped through a table to a piece,
 * its velocity to a layer and a gain, and the piece's round-robin counter picks one of the layer's
 * sounds. The voice only points at that sound, so the kit must outlive the voices playing from it.
 * Rendering adds the voices in use into the buffer; a null sample pointer is the one mark of a
 * free voice that starting, choking and rendering all test.
 */
#include "DrumVoices.h"

namespace drums
{
    namespace
    {
        namespace piece = styles::drumPiece;

        constexpr int firstNote = 35;

        // Pieces of GM notes 35..82; -1 plays nothing.
        constexpr std::array<signed char, 48> notePieces {
            0, 0, 2, 1, 3, 1, 7, 4, 7, 5,         // 35..44
            7, 6, 8, 8, 9, 8, 10, 9, 11, 12,      // 45..54
            9, 13, 9, -1, 10, -1, -1, 15, 15, 15, // 55..64
            -1, -1, -1, -1, 14, 14, -1, -1, -1, -1, // 65..74
            16, 16, 16, -1, -1, -1, -1, 14,       // 75..82
        };

        // Layer n spans layerFloors[n] to layerFloors[n + 1]; the closing 1.0 gives the top layer
        // an upper end for gainInLayer.
        constexpr float layerFloors[layerCount + 1] { 0.0f, 0.45f, 0.8f, 1.0f };

        // Counted in output samples: from level 1.0 a choked voice is gone after about 400 of
        // them, roughly 9 ms at 44.1 kHz.
        constexpr float chokeFadePerSample = 0.0025f;

        DrumVoice& voiceToUse (DrumVoices& voices) noexcept
        {
            for (auto& voice : voices)
                if (voice.sample == nullptr)
                    return voice;

            // Voices still waiting have negative positions, so a full pool gives up one of them
            // only when no voice has begun to sound.
            auto* furthest = &voices.front();
            for (auto& voice : voices)
                if (voice.position > furthest->position)
                    furthest = &voice;

            return *furthest;
        }

        /** Renders one voice; false when it has finished. */
        bool renderVoice (DrumVoice& voice, float* left, float* right, int numSamples, float gain, double step) noexcept
        {
            const auto& sound = *voice.sample;
            const auto length = sound.getNumSamples();
            const auto* sourceLeft = sound.getReadPointer (0);
            // A mono sound feeds both sides from its channel 0.
            const auto* sourceRight = sound.getReadPointer (juce::jmin (1, sound.getNumChannels() - 1));

            for (int n = 0; n < numSamples; ++n)
            {
                // The wait counts output samples, not source frames, so it goes up by 1 rather
                // than by step: a start at sample 100 is stored as -100 and frame 0 sounds at n =
                // 100. A wait longer than the block goes on in the next one.
                if (voice.position < 0.0)
                {
                    voice.position += 1.0;
                    continue;
                }

                const auto i = (int) voice.position;
                // Interpolation reads frame i + 1, so the voice has to end before its last frame
                // is the lower neighbour.
                if (i + 1 >= length)
                    return false;

                if (voice.releasing)
                {
                    voice.level -= chokeFadePerSample;
                    if (voice.level <= 0.0f)
                        return false;
                }

                const auto f = (float) (voice.position - i);
                const auto g = voice.level * gain * voice.gain;
                left[n] += g * (sourceLeft[i] + f * (sourceLeft[i + 1] - sourceLeft[i]));
                right[n] += g * (sourceRight[i] + f * (sourceRight[i + 1] - sourceRight[i]));
                voice.position += step;
            }

            return true;
        }
    }

    int pieceForNote (int note) noexcept
    {
        const auto index = note - firstNote;
        return index >= 0 && index < (int) notePieces.size() ? notePieces[(size_t) index] : -1;
    }

    int layerFor (float v) noexcept
    {
        return v < layerFloors[1] ? 0 : v < layerFloors[2] ? 1 : 2;
    }

    float gainInLayer (float v, int layer) noexcept
    {
        // Keeps layer + 1 inside the table of floors.
        layer = juce::jlimit (0, layerCount - 1, layer);
        const auto lo = layerFloors[layer];
        const auto hi = layerFloors[layer + 1];
        // For v = 0.625 in layer 1, t = 0.175 / 0.35 = 0.5 and the gain is 0.9.
        const auto t = (v - lo) / (hi - lo);
        return t < 0.0f ? 0.8f : 0.8f + 0.2f * juce::jmin (1.0f, t);
    }

    bool startDrumVoice (DrumVoices& voices, RoundRobins& roundRobins, const KitData& kit, int note, int velocity,
                         int samplePosition) noexcept
    {
        const auto drumPiece = pieceForNote (note);
        if (drumPiece < 0 || velocity <= 0)
            return false;

        const auto v = (float) velocity / 127.0f;
        auto& roundRobin = roundRobins[(size_t) drumPiece];
        // The counter moves before the sound is looked up, so a note whose sound is missing still
        // uses up a turn.
        roundRobin = (roundRobin + 1) % roundRobinCount;

        const auto layer = layerFor (v);
        const auto& sound = kit.sounds[drumPiece][layer][roundRobin];
        if (sound.getNumSamples() <= 0 || sound.getNumChannels() <= 0)
            return false;

        // Choking comes after the checks above, so a hi-hat that has no sound of its own cuts
        // nothing off. Choked voices keep their place in the pool until the fade ends.
        if (note == 42 || note == 44)
        {
            for (auto& voice : voices)
            {
                if (voice.sample != nullptr && voice.piece == piece::hho)
                {
                    voice.level = juce::jmin (1.0f, voice.level);
                    voice.releasing = true;
                }
            }
        }

        auto& voice = voiceToUse (voices);
        voice.sample = &sound;
        voice.piece = drumPiece;
        voice.position = -(double) juce::jmax (0, samplePosition);
        voice.level = 1.0f;
        voice.releasing = false;
        voice.gain = gainInLayer (v, layer);
        return true;
    }

    void renderDrumVoices (DrumVoices& voices, juce::AudioBuffer<float>& buffer, int numSamples, float gain,
                           double step) noexcept
    {
        numSamples = juce::jmin (numSamples, buffer.getNumSamples());
        if (numSamples <= 0 || buffer.getNumChannels() < 2)
            return;

        float* left = nullptr;
        float* right = nullptr;

        for (auto& voice : voices)
        {
            if (voice.sample == nullptr)
                continue;

            // Write pointers are fetched only once a voice needs them, because asking for one
            // makes JUCE drop the buffer's cleared mark; with no voice in use a cleared buffer
            // stays marked as silent.
            if (left == nullptr)
            {
                left = buffer.getWritePointer (0);
                right = buffer.getWritePointer (1);
            }

            if (! renderVoice (voice, left, right, numSamples, gain, step))
                voice.sample = nullptr;
        }
    }

    void freeDrumVoices (DrumVoices& voices) noexcept
    {
        voices.fill ({});
    }
}
