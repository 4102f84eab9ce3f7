#include <engine/engine.h>
#include <support/OfflineRender.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

// The default song's first pass bounced through the built VST3 module in the framework's host, as a DAW bounces
// it (offline, blocks of 512, 1024 and odd sizes), its MIDI output read as a recorder reads it: every chord note
// of the chain's own export is there once, with a length, in whatever order the host passes on the events of
// one sample.
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr double samplesPerQuarter = sampleRate / 2.0; // 120 bpm

    struct Event
    {
        juce::int64 sample = 0;
        int channel = 0, note = 0;
        bool on = false;
    };

    struct Note
    {
        int channel = 0, note = 0;
        juce::int64 start = 0, end = -1;
    };

    /** A note-on lasts to the next note-off of its key; a note-on of a sounding key, or a note-off of a silent
        one, is a fault. With onsFirst the events of each sample are read note-ons first. */
    std::vector<Note> recorded (std::vector<Event> events, bool onsFirst, int& faults)
    {
        if (onsFirst)
            std::stable_sort (events.begin(), events.end(), [] (const Event& a, const Event& b)
            {
                return a.sample != b.sample ? a.sample < b.sample : (a.on && ! b.on);
            });

        std::vector<Note> notes;
        std::map<int, size_t> open;
        faults = 0;

        for (const auto& e : events)
        {
            const auto key = e.channel * 128 + e.note;
            const auto found = open.find (key);

            if (e.on)
            {
                faults += found != open.end() ? 1 : 0;
                open[key] = notes.size();
                notes.push_back ({ e.channel, e.note, e.sample, -1 });
            }
            else if (found == open.end())
            {
                ++faults;
            }
            else
            {
                notes[found->second].end = e.sample;
                open.erase (found);
            }
        }

        return notes;
    }

    juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (255) == name)
                return parameter;

        return nullptr;
    }

    /** The module's note events over the first length samples, blocks cut as blockSizes repeat. */
    std::vector<Event> bounce (const std::vector<int>& blockSizes, juce::int64 length)
    {
        const juce::File bundle (juce::String (QUORVELLE_VST3_BUNDLE));
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle.getFullPathName());
        EXPECT_EQ (found.size(), 1);
        if (found.isEmpty())
            return {};

        const auto maxBlock = *std::max_element (blockSizes.begin(), blockSizes.end());
        juce::String error;
        auto module = format.createInstanceFromDescription (*found[0], sampleRate, maxBlock, error);
        EXPECT_NE (module, nullptr) << error;
        if (module == nullptr)
            return {};

        // "MIDI output": the parts go to the host as well as to the built-in sound.
        auto* midiOut = parameterNamed (*module, "MIDI output");
        EXPECT_NE (midiOut, nullptr);
        if (midiOut != nullptr)
            midiOut->setValueNotifyingHost (0.5f);

        testsupport::FakePlayHead playHead;
        module->enableAllBuses();
        module->setNonRealtime (true);
        module->setPlayHead (&playHead);
        module->setRateAndBufferSizeDetails (sampleRate, maxBlock);
        module->prepareToPlay (sampleRate, maxBlock);

        juce::AudioBuffer<float> buffer (juce::jmax (2, module->getTotalNumInputChannels(), module->getTotalNumOutputChannels()), maxBlock);
        juce::MidiBuffer midi;
        std::vector<Event> events;

        juce::int64 position = 0;
        for (size_t b = 0; position < length; ++b)
        {
            const auto size = blockSizes[b % blockSizes.size()];
            playHead.samplePosition = position;
            buffer.setSize (buffer.getNumChannels(), size, false, false, true);
            buffer.clear();
            midi.clear();
            module->processBlock (buffer, midi);

            for (const auto metadata : midi)
            {
                const auto message = metadata.getMessage();
                const auto at = position + metadata.samplePosition;
                if (message.isNoteOnOrOff() && at < length)
                    events.push_back ({ at, message.getChannel(), message.getNoteNumber(), message.isNoteOn() });
            }

            position += size;
        }

        module->releaseResources();
        module->setPlayHead (nullptr);
        return events;
    }
}

TEST (Vst3ChordNotes, EveryChordNoteOfTheFirstPassComesOutOnceWithItsLength)
{
    // The engine's own export of the chain: its chord note-ons are the reference.
    ChordPlayerProcessor reference;
    const auto length = (juce::int64) (reference.chainLengthBars() * 4 * samplesPerQuarter);
    juce::File exported;
    ASSERT_TRUE (reference.exportChainMidi (exported, false, -1));
    juce::MidiFile file;
    juce::FileInputStream in (exported);
    ASSERT_TRUE (file.readFrom (in));

    std::vector<Note> expected;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
            if (holder->message.isNoteOn() && holder->message.getChannel() == 1)
                expected.push_back ({ 1, holder->message.getNoteNumber(),
                                      (juce::int64) std::llround (holder->message.getTimeStamp() / 960.0 * samplesPerQuarter) });

    ASSERT_EQ (expected.size(), 96u);

    const std::vector<std::vector<int>> cuts { { 512 }, { 1024 }, { 1000, 17, 333 } };
    for (const auto& blockSizes : cuts)
    {
        SCOPED_TRACE (testing::Message() << "blocks of " << blockSizes[0]);
        const auto events = bounce (blockSizes, length);

        for (const auto onsFirst : { false, true })
        {
            SCOPED_TRACE (onsFirst ? "note-ons first at each sample" : "as passed on");
            int faults = 0;
            const auto notes = recorded (events, onsFirst, faults);
            EXPECT_EQ (faults, 0);

            for (const auto& wanted : expected)
            {
                // The export's ticks place a note within a sample of the engine's, a re-strike a sample later.
                const auto matches = std::count_if (notes.begin(), notes.end(), [&wanted] (const Note& n)
                {
                    return n.channel == 1 && n.note == wanted.note && std::abs (n.start - wanted.start) <= 2 && n.end > n.start;
                });
                EXPECT_EQ (matches, 1) << "note " << wanted.note << " at " << wanted.start;
            }

            EXPECT_EQ (std::count_if (notes.begin(), notes.end(), [] (const Note& n) { return n.channel == 1; }), 96);
        }
    }
}
