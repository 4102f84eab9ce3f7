/*
 * Plays MIDI on a pool of voices, rendering the audio in pieces cut around the event positions.
 * renderNextBlock() walks the events, handleMidiEvent() decodes them into note and pedal calls,
 * and noteOn() takes an idle voice or one from findVoiceToSteal(). Voices carry their own key and
 * pedal flags, which decide whether a lifted key or pedal stops the note, while sustainPedalsDown
 * remembers the pedal per channel for notes struck later.
 */
#include "Synthesiser.h"

namespace synth
{
    namespace
    {
        int channelIndex (int midiChannel) noexcept
        {
            return juce::jlimit (0, 16, midiChannel);
        }
    }

    void Synthesiser::addVoice (Voice* voice)
    {
        if (voice == nullptr)
            return;

        // The list takes ownership of the voice. Until a rate has been set, the voice keeps the
        // one it came with.
        voice->playbackRate = sampleRate > 0.0 ? sampleRate : voice->playbackRate;
        voices.emplace_back (voice);
    }

    Voice* Synthesiser::getVoice (int index) const noexcept
    {
        return index >= 0 && index < (int) voices.size() ? voices[(size_t) index].get() : nullptr;
    }

    void Synthesiser::setCurrentPlaybackSampleRate (double newRate) noexcept
    {
        if (newRate == sampleRate)
            return;

        // Channel 0 matches every voice. All are cut without a tail before the rate changes, so no
        // note runs on with values worked out for the old rate.
        allNotesOff (0, false);
        sampleRate = newRate;

        for (auto& voice : voices)
            voice->playbackRate = newRate;
    }

    //==============================================================================
    void Synthesiser::startVoice (Voice& voice, int midiChannel, int midiNoteNumber, float velocity) noexcept
    {
        // A stolen voice stops dead; the new note starts from silence.
        if (voice.isVoiceActive())
            voice.stopNote (0.0f, false);

        // These fields are complete before startNote() runs. The rising noteOnTime gives the
        // starts an order, and a sustain pedal already down marks the new note as held, so it
        // outlasts its key.
        voice.currentNote = midiNoteNumber;
        voice.currentChannel = midiChannel;
        voice.noteOnTime = ++lastNoteOnCounter;
        voice.keyDown = true;
        voice.sostenutoPedalDown = false;
        voice.sustainPedalDown = sustainPedalsDown[(size_t) channelIndex (midiChannel)];
        voice.startNote (midiNoteNumber, velocity);
    }

    void Synthesiser::noteOn (int midiChannel, int midiNoteNumber, float velocity) noexcept
    {
        // A pitch still ringing on this channel (held by a pedal, or releasing) lets go before it is struck again.
        for (auto& voice : voices)
            if (voice->getCurrentlyPlayingNote() == midiNoteNumber && voice->isPlayingChannel (midiChannel))
                voice->stopNote (1.0f, true);

        // The stop above allows a tail, so the old voice may stay busy and the new note take
        // another. With no voices at all the note is dropped.
        Voice* chosen = nullptr;
        for (auto& voice : voices)
        {
            if (! voice->isVoiceActive())
            {
                chosen = voice.get();
                break;
            }
        }

        if (chosen == nullptr)
            chosen = findVoiceToSteal (midiNoteNumber);

        if (chosen != nullptr)
            startVoice (*chosen, midiChannel, midiNoteNumber, velocity);
    }

    void Synthesiser::noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff) noexcept
    {
        for (auto& voice : voices)
        {
            if (voice->getCurrentlyPlayingNote() != midiNoteNumber || ! voice->isPlayingChannel (midiChannel))
                continue;

            // Recorded even when a pedal keeps the note sounding: lifting the sustain pedal later
            // checks this flag to choose the notes to stop.
            voice->keyDown = false;

            if (! (voice->sustainPedalDown || voice->sostenutoPedalDown))
                voice->stopNote (velocity, allowTailOff);
        }
    }

    void Synthesiser::allNotesOff (int midiChannel, bool allowTailOff) noexcept
    {
        for (auto& voice : voices)
            if (midiChannel <= 0 || voice->isPlayingChannel (midiChannel))
                voice->stopNote (1.0f, allowTailOff);

        sustainPedalsDown.fill (false);
    }

    void Synthesiser::handleSustainPedal (int midiChannel, bool isDown) noexcept
    {
        if (isDown)
        {
            sustainPedalsDown[(size_t) channelIndex (midiChannel)] = true;

            // Only keys still down are caught, so a note already releasing is not revived. Later
            // notes pick up the pedal from the array in startVoice().
            for (auto& voice : voices)
                if (voice->isPlayingChannel (midiChannel) && voice->isKeyDown())
                    voice->sustainPedalDown = true;

            return;
        }

        for (auto& voice : voices)
        {
            if (! voice->isPlayingChannel (midiChannel))
                continue;

            voice->sustainPedalDown = false;

            if (! (voice->isKeyDown() || voice->isSostenutoPedalDown()))
                voice->stopNote (1.0f, true);
        }

        sustainPedalsDown[(size_t) channelIndex (midiChannel)] = false;
    }

    void Synthesiser::handleSostenutoPedal (int midiChannel, bool isDown) noexcept
    {
        for (auto& voice : voices)
        {
            if (! voice->isPlayingChannel (midiChannel))
                continue;

            // Marks just the voices playing now; startVoice() clears the mark, so notes struck
            // while the pedal is down are not held by it.
            if (isDown)
                voice->sostenutoPedalDown = true;
            else if (voice->isSostenutoPedalDown())
                voice->stopNote (1.0f, true);
        }
    }

    //==============================================================================
    void Synthesiser::handleMidiEvent (const juce::uint8* data, int numBytes) noexcept
    {
        if (data == nullptr || numBytes < 2)
            return;

        const auto status = (int) data[0];
        if (status < 0x80 || status >= 0xf0)
            return;

        // The high half of the status is the message type, the low half the channel counted from
        // 1: 0x93 is a note on for channel 4.
        const auto type = status & 0xf0;
        const auto channel = (status & 0x0f) + 1;
        const auto data1 = (int) (data[1] & 0x7f);
        const auto data2 = numBytes >= 3 ? (int) (data[2] & 0x7f) : 0;

        if (numBytes < 3)
            return; // program change and channel pressure: nothing here reacts to them

        // A note on with velocity 0 counts as a note off, as is usual in MIDI.
        if (type == 0x90 && data2 > 0)
            noteOn (channel, data1, (float) data2 * (1.0f / 127.0f));
        else if (type == 0x80 || type == 0x90)
            noteOff (channel, data1, (float) data2 * (1.0f / 127.0f), true);
        else if (type == 0xb0)
        {
            if (data1 == 120 || data1 == 123)   // all sound off, all notes off
                allNotesOff (channel, true);
            else if (data1 == 0x40)
                handleSustainPedal (channel, data2 >= 64);
            else if (data1 == 0x42)
                handleSostenutoPedal (channel, data2 >= 64);
        }
    }

    void Synthesiser::renderVoices (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept
    {
        for (auto& voice : voices)
            voice->renderNextBlock (output, startSample, numSamples);
    }

    void Synthesiser::renderNextBlock (juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi,
                                       int startSample, int numSamples) noexcept
    {
        // Without output channels nothing is rendered, but events are still handled, so note and
        // pedal state keeps up.
        const auto rendersAudio = output.getNumChannels() > 0;
        auto event = midi.findNextSamplePosition (startSample);
        auto firstEvent = true;

        for (; numSamples > 0; ++event)
        {
            if (event == midi.cend())
            {
                if (rendersAudio)
                    renderVoices (output, startSample, numSamples);

                return;
            }

            const auto metadata = *event;
            const auto samplesToEvent = metadata.samplePosition - startSample;

            if (samplesToEvent >= numSamples)
            {
                if (rendersAudio)
                    renderVoices (output, startSample, numSamples);

                handleMidiEvent (metadata.data, metadata.numBytes);
                break;
            }

            // An event closer than minimumSubBlockSize to the last cut is handled early, at the
            // current position, which avoids tiny pieces. Before the first cut, a distance of one
            // sample is enough to split.
            if (samplesToEvent < (firstEvent ? 1 : minimumSubBlockSize))
            {
                handleMidiEvent (metadata.data, metadata.numBytes);
                continue;
            }

            firstEvent = false;

            if (rendersAudio)
                renderVoices (output, startSample, samplesToEvent);

            handleMidiEvent (metadata.data, metadata.numBytes);
            // For 512 samples from 0 with an event at 100, samples 0 to 99 are done and 412 remain
            // from 100.
            startSample += samplesToEvent;
            numSamples -= samplesToEvent;
        }

        // A call with numSamples 0 skips the loop above and handles its events here without
        // rendering.
        for (; event != midi.cend(); ++event)
        {
            const auto metadata = *event;
            handleMidiEvent (metadata.data, metadata.numBytes);
        }
    }

    //==============================================================================
    Voice* Synthesiser::findVoiceToSteal (int midiNoteNumber) const noexcept
    {
        // The outer held notes are protected: with 36, 60, 64 and 84 held and 67 struck, the older
        // of 60 and 64 is taken.
        const Voice* low = nullptr; // lowest held note, not in its release
        const Voice* top = nullptr; // highest held note, not in its release

        for (const auto& voice : voices)
        {
            if (voice->isPlayingButReleased())
                continue;

            const auto note = voice->getCurrentlyPlayingNote();

            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice.get();

            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice.get();
        }

        // One voice can be both lowest and highest; it then stays protected as low, and a null top
        // matches no voice.
        if (top == low)
            top = nullptr;

        const auto oldestWhere = [this] (auto&& accepts) -> Voice*
        {
            Voice* oldest = nullptr;

            for (const auto& voice : voices)
                if (accepts (*voice) && (oldest == nullptr || voice->wasStartedBefore (*oldest)))
                    oldest = voice.get();

            return oldest;
        };

        const auto unprotected = [low, top] (const Voice& voice)
        {
            return &voice != low && &voice != top;
        };

        // The first rule that finds a voice decides, taking its oldest match: same pitch (even a
        // protected note), then released notes, then those whose key is up, then any unprotected
        // one.
        if (auto* samePitch = oldestWhere ([midiNoteNumber] (const Voice& voice)
                                           { return voice.getCurrentlyPlayingNote() == midiNoteNumber; }))
            return samePitch;

        if (auto* released = oldestWhere ([&] (const Voice& voice)
                                          { return unprotected (voice) && voice.isPlayingButReleased(); }))
            return released;

        if (auto* keyUp = oldestWhere ([&] (const Voice& voice)
                                       { return unprotected (voice) && ! voice.isKeyDown(); }))
            return keyUp;

        if (auto* any = oldestWhere (unprotected))
            return any;

        // Just protected notes are left: with 40 and 70 held, 70 goes and the bass stays. Without
        // voices the result is null.
        return const_cast<Voice*> (top != nullptr ? top : low);
    }
}
