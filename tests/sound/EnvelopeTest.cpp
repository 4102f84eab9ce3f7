/*
 * Runs juce::ADSR one sample at a time next to synth::Envelope in blocks and demands equal levels,
 * activity and render() counts. sameLevels does the comparison: it applies a list of events to
 * both envelopes, cuts the blocks so that an event falls on a block start, and returns the first
 * mismatch. The tests differ in what they feed it: a table of shapes crossed with note-offs, rates
 * and block sizes, hand-written scripts, and seeded random draws. Both envelopes live inside one
 * sameLevels call, so no state passes from one run to the next.
 */
#include <sound/sound.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
    using Parameters = juce::ADSR::Parameters;

    /** Something done to both envelopes before the sample `at`. */
    struct Event
    {
        enum Kind
        {
            noteOn,
            noteOff,
            reset,
            setParameters
        };

        int at = 0;
        Kind kind = noteOn;
        // Read only for the setParameters kind, so the other events leave it at its default.
        Parameters parameters {};
    };

    /** Plays `events` on the framework's envelope sample by sample and on ours in blocks of `blockSize` (split at the
        events), and reports the first sample whose level, activity or render() count differs. Exact equality:
        the block levels are meant to be the framework's to the bit.
    */
    testing::AssertionResult sameLevels (double sampleRate, const Parameters& parameters, std::vector<Event> events,
                                         int totalSamples, int blockSize)
    {
        // The rate is set before the parameters because juce::ADSR turns the times into per-sample
        // steps inside setParameters, using the rate it holds at that moment.
        juce::ADSR reference;
        synth::Envelope envelope;
        reference.setSampleRate (sampleRate);
        envelope.setSampleRate (sampleRate);
        reference.setParameters (parameters);
        envelope.setParameters (parameters);

        // The loop below looks only at the earliest event not yet applied, so the list must be in
        // order of position. It is taken by value, which leaves the caller's script untouched.
        std::sort (events.begin(), events.end(), [] (const Event& a, const Event& b) { return a.at < b.at; });
        auto next = events.begin();
        std::vector<float> levels ((size_t) blockSize);

        for (int position = 0; position < totalSamples;)
        {
            // Applies what is due at this position before any sample is made. Afterwards the next
            // event, if there is one, lies strictly ahead, so the length computed below is at
            // least 1 and the outer loop moves on.
            for (; next != events.end() && next->at <= position; ++next)
            {
                switch (next->kind)
                {
                    case Event::noteOn:  reference.noteOn(); envelope.noteOn(); break;
                    case Event::noteOff: reference.noteOff(); envelope.noteOff(); break;
                    case Event::reset:   reference.reset(); envelope.reset(); break;
                    case Event::setParameters:
                        reference.setParameters (next->parameters);
                        envelope.setParameters (next->parameters);
                        break;
                }
            }

            // Ends the block early at the end of the run or at the next event. With blocks of 64
            // and an event at 300, the block starting at 256 is cut to 44 samples and the
            // following one starts at 300.
            auto length = std::min (blockSize, totalSamples - position);
            if (next != events.end())
                length = std::min (length, next->at - position);

            // Must be read before the inner loop, which advances the reference. An envelope idle
            // at the block start should take 0 samples, an active one the whole length unless it
            // ends on the way.
            const auto activeBefore = reference.isActive();
            const auto taken = envelope.render (levels.data(), length);
            auto expectedTaken = activeBefore ? length : 0;

            // Compares the full length, not just the count that render() returned. The reference
            // gives 0 once idle, so render() has to write zeros after the end of the release; the
            // buffer is reused, and an unwritten tail could still hold old levels.
            for (int i = 0; i < length; ++i)
            {
                const auto expected = reference.getNextSample();

                if (levels[(size_t) i] != expected)
                    return testing::AssertionFailure() << "sample " << position + i << ": " << levels[(size_t) i]
                                                       << " instead of " << expected;

                // The sample on which the reference goes idle counts as taken: if that is i = 9 in
                // a block of 64, the expected count is 10. The comparison with length keeps that
                // first value, since 10 no longer equals 64 on later samples.
                if (activeBefore && ! reference.isActive() && expectedTaken == length)
                    expectedTaken = i + 1;
            }

            if (taken != expectedTaken)
                return testing::AssertionFailure() << "block at " << position << " took " << taken << " instead of "
                                                   << expectedTaken;

            if (envelope.isActive() != reference.isActive())
                return testing::AssertionFailure() << "activity differs after sample " << position + length - 1;

            position += length;
        }

        return testing::AssertionSuccess();
    }

    // A negative noteOffAt leaves the note held for the whole run.
    std::vector<Event> pressAndRelease (int noteOffAt)
    {
        std::vector<Event> events { { 0, Event::reset }, { 0, Event::noteOn } };
        if (noteOffAt >= 0)
            events.push_back ({ noteOffAt, Event::noteOff });
        return events;
    }

    // Adds up the segments, counting negative times as zero, and leaves 2000 samples more so the
    // idle state after the release is compared too. For 0.003/0/1/0.3 at 48 kHz with the note-off
    // at 700 that is about 14544 + 700 + 2000 samples. The cap holds long shapes to 400000, so a
    // release of 1000 s is compared only in its early part.
    int lengthFor (const Parameters& p, double sampleRate, int noteOffAt)
    {
        const auto seconds = std::max (0.0f, p.attack) + std::max (0.0f, p.decay) + std::max (0.0f, p.release);
        return std::min (400000, std::max (noteOffAt, 0) + (int) (seconds * sampleRate) + 2000);
    }
}

// The shapes the voices and engines use, and the corners: zero-length segments, sustain 0 / 1 / above 1 / below 0,
// segments shorter than a sample, a release so long that each float step rounds back to the same level.
TEST (Envelope, BlockLevelsAreTheFrameworksForEveryShapeAndNoteOff)
{
    // Attack, decay and release are in seconds, sustain is a level. The 1e-5 s segments last 0.96
    // of a sample at 96 kHz and less at the lower rates.
    const Parameters shapes[] = {
        { 0.003f, 0.0f, 1.0f, 0.3f },   { 0.01f, 0.2f, 0.6f, 1.3f },  { 0.0f, 0.0f, 1.0f, 0.0f },
        { 0.0f, 0.1f, 0.5f, 0.1f },     { 0.1f, 0.0f, 0.5f, 0.2f },   { 0.05f, 0.05f, 0.0f, 0.1f },
        { 1e-5f, 1e-5f, 0.3f, 1e-5f },  { 2.0f, 3.0f, 0.25f, 6.0f },  { 0.02f, 0.1f, 1.0f, 0.0f },
        { 0.01f, 0.1f, 1.5f, 0.2f },    { 0.001f, 0.01f, 0.7f, 1000.0f }, { 0.01f, 0.01f, -0.2f, 0.05f },
        { 0.5f, 0.0f, 0.0f, 0.0f },     { 0.0f, 0.0f, 0.8f, 2.5f },   { 0.004f, 1.7f, 0.001f, 0.9f },
    };
    const int noteOffs[] = { -1, 0, 1, 37, 100, 700, 5000, 30000 };
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    const int blocks[] = { 1, 5, 64, 511 };

    for (const auto& shape : shapes)
        for (const auto rate : rates)
            for (const auto noteOff : noteOffs)
                for (const auto block : blocks)
                {
                    // Blocks of one sample run at 48 kHz only, which makes 10 rate and block
                    // pairs: 1200 runs for 15 shapes and 8 note-offs.
                    if (block == 1 && rate != 48000.0)
                        continue;

                    SCOPED_TRACE (testing::Message() << shape.attack << "/" << shape.decay << "/" << shape.sustain
                                                     << "/" << shape.release << " at " << rate << ", off at "
                                                     << noteOff << ", blocks of " << block);
                    ASSERT_TRUE (sameLevels (rate, shape, pressAndRelease (noteOff), lengthFor (shape, rate, noteOff),
                                             block));
                }
}

// A note struck again while releasing (no reset: the attack climbs from the level reached), released twice, and
// parameters changed in every segment (a zero attack or release ends that segment, a sustain raised above the
// decaying level ends the decay, a new sustain applies at once).
TEST (Envelope, BlockLevelsFollowRestrikesAndParameterChanges)
{
    // At 48 kHz the attack lasts about 480 samples, the decay 2400 and the release 9600. The
    // positions in the scripts depend on this: a change at 200 lands in the attack, at 800 or 900
    // in the decay, at 4000 in the sustain, or in the release if the note went off at 3000.
    const Parameters start { 0.01f, 0.05f, 0.5f, 0.2f };
    const std::vector<std::vector<Event>> scripts {
        { { 0, Event::noteOn }, { 300, Event::noteOff }, { 2000, Event::noteOn }, { 2600, Event::noteOff },
          { 2700, Event::noteOff } },
        { { 0, Event::noteOn }, { 200, Event::setParameters, { 0.0f, 0.05f, 0.5f, 0.2f } }, { 5000, Event::noteOff } },
        { { 0, Event::noteOn }, { 800, Event::setParameters, { 0.01f, 0.05f, 0.9f, 0.2f } }, { 5000, Event::noteOff } },
        { { 0, Event::noteOn }, { 900, Event::setParameters, { 0.01f, 0.5f, 0.2f, 0.2f } }, { 9000, Event::noteOff } },
        { { 0, Event::noteOn }, { 4000, Event::setParameters, { 0.01f, 0.05f, 0.3f, 0.2f } }, { 6000, Event::noteOff } },
        { { 0, Event::noteOn }, { 3000, Event::noteOff }, { 4000, Event::setParameters, { 0.01f, 0.05f, 0.5f, 0.0f } } },
        { { 0, Event::noteOn }, { 3000, Event::noteOff }, { 4000, Event::setParameters, { 0.01f, 0.05f, 0.5f, 1.0f } } },
        { { 0, Event::noteOn }, { 3000, Event::noteOff }, { 3500, Event::reset }, { 3600, Event::noteOn },
          { 9000, Event::noteOff } },
        { { 100, Event::noteOff }, { 200, Event::noteOn }, { 250, Event::noteOn }, { 1000, Event::noteOff } },
    };

    for (size_t s = 0; s < scripts.size(); ++s)
        for (const auto block : { 1, 7, 64, 480 })
        {
            SCOPED_TRACE (testing::Message() << "script " << s << ", blocks of " << block);
            ASSERT_TRUE (sameLevels (48000.0, start, scripts[s], 30000, block));
        }
}

// Random shapes, note-offs and block sizes, for the range and rounding boundaries no table thinks of.
TEST (Envelope, BlockLevelsMatchOnRandomShapes)
{
    // The fixed seed gives the same trials on every run, so a failing trial number can be
    // replayed. Adding, removing or reordering a draw changes the trials after it.
    juce::Random random (20251227);

    for (int trial = 0; trial < 300; ++trial)
    {
        const auto time = [&random]
        {
            const auto pick = random.nextInt (10);
            // One time in ten is exactly zero. The others are spread evenly over the exponent,
            // from 0.1 ms to about 3.2 s, so short segments come up as often as long ones: a draw
            // of 0.5 gives 10^-1.75, about 18 ms.
            return pick == 0 ? 0.0f : std::pow (10.0f, -4.0f + 4.5f * random.nextFloat());
        };

        // Braced initialisers are evaluated left to right, so the draws go to attack, decay,
        // sustain and release in that order.
        const Parameters shape { time(), time(), random.nextInt (6) == 0 ? 1.0f : random.nextFloat(), time() };
        const auto rate = random.nextBool() ? 48000.0 : 22050.0 + 170000.0 * random.nextDouble();
        const auto noteOff = random.nextInt (6) == 0 ? -1 : random.nextInt (40000);
        const auto block = 1 + random.nextInt (600);

        SCOPED_TRACE (testing::Message() << "trial " << trial << ": " << shape.attack << "/" << shape.decay << "/"
                                         << shape.sustain << "/" << shape.release << " at " << rate << ", off at "
                                         << noteOff << ", blocks of " << block);
        ASSERT_TRUE (sameLevels (rate, shape, pressAndRelease (noteOff), std::min (lengthFor (shape, rate, noteOff), 120000),
                                 block));
    }
}
