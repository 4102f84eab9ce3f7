/*
 * Turns one block's settled values into generated notes. buildPatternContext comes first, since it
 * resets the melody fields that copyMelody then fills along with the bar anchors; the pattern
 * passes and the composed melody read the finished context. Notes go into generatedMidi and are
 * registered in activeNotes with an end on the running sample clock, from which
 * expireGeneratedNotes later ends them. A prepared section, while one is set, supplies the style
 * and melody in place of the live ones.
 */
#include "ChordPlayerProcessor.h"
#include "PreparedSection.h"

#include <cmath>

// The audio block's note-generation steps: the pattern context, the chord and bass passes, the composed melody
// and the end of generated notes by time.

void ChordPlayerProcessor::playNote (juce::MidiBuffer& midi, int channel, int note, int velocity, int sampleOffset,
                                     juce::int64 endSample, int owner) noexcept
{
    activeNotes.start (midi, channel, note, velocity, sampleOffset, endSample, owner);
}

void ChordPlayerProcessor::buildPatternContext() noexcept
{
    fillPatternContext (patternContext, blockValues);
    patternContext.chain = &blockChain;
    patternContext.style = blockSection != nullptr ? blockSection->style->currentStyle() : styleSource.styleForBlock();
}

void ChordPlayerProcessor::fillPatternContext (PatternContext& context, const BlockValues& v) const noexcept
{
    // bassStyle counts from 1; at 0 the null pointer makes runPatternPasses use the style's own
    // bass layer.
    context.bassRhythm = v.bassStyle >= 1 ? bassRhythm (v.bassStyle - 1, v.meter.barLength, v.meter.beatLength) : nullptr;
    context.straightTiming = false;
    context.key = v.key;
    context.mode = v.mode;
    context.chordLo = v.chordLo;
    context.chordHi = v.chordHi;
    context.bassLo = v.bassLo;
    context.bassHi = v.bassHi;
    context.voiceLead = v.voiceLead;
    context.velocity = v.velocity;
    context.bassVelocity = v.bassVelocity;
    context.swing = v.swing;
    context.humanize = v.humanize;
    context.humanizeVel = v.humanizeVel;
    context.barLength = v.meter.barLength;
    context.beatLength = v.meter.beatLength;
    context.voicing = v.voicing;
    // Cleared on every fill, so the generators see a melody only if the caller sets one
    // afterwards.
    context.melodyNotes = nullptr;
    context.melodyCount = 0;
    context.melodyVersion = 0;
}

void ChordPlayerProcessor::copyMelody() noexcept
{
    const auto& v = blockValues;

    // A prepared section's melody is copied once (the version -2 marks it); the live one again once it is over.
    if (blockSection != nullptr)
    {
        if (blockMelody.version != -2)
        {
            blockMelody.count = blockSection->melodyCount;
            std::copy (blockSection->melody.begin(), blockSection->melody.begin() + blockMelody.count,
                       blockMelody.notes.begin());
            blockMelody.version = -2;
        }
    }
    else if (published.melodyVersion.load() != blockMelody.version && melodyLock.tryEnter())
    {
        blockMelody.count = juce::jmin ((int) composedMelody.size(), BlockMelody::capacity);
        std::copy (composedMelody.begin(), composedMelody.begin() + blockMelody.count, blockMelody.notes.begin());
        blockMelody.version = published.melodyVersion.load();
        melodyLock.exit();
    }

    // The bar grid is settled only after the context is built.
    auto& context = patternContext;
    context.anchorPpq = v.grid.anchorPpq;
    context.anchorBar = v.grid.anchorBar;

    if (v.autoMelody && v.underMelody && blockMelody.count > 0)
    {
        context.melodyNotes = blockMelody.notes.data();
        context.melodyCount = blockMelody.count;
        context.melodyVersion = blockMelody.version;
    }
}

void ChordPlayerProcessor::runPatternPasses() noexcept
{
    const auto& v = blockValues;
    const auto& context = patternContext;
    PlaybackSink sink (activeNotes, generatedMidi, sampleClock, v.numSamples, v.position, v.quartersPerSample);

    patternPass (generatorState, context, context.style->chords, 0, v.window.start, v.window.end, v.restart, sink);

    // The chord and bass passes share generatorState and are told apart by the part number, 0 and
    // 1.
    const auto& bassLayer = context.bassRhythm != nullptr ? *context.bassRhythm : context.style->bass;
    patternPass (generatorState, context, bassLayer, 1, v.window.start, v.window.end, v.restart, sink);
}

void ChordPlayerProcessor::playComposedMelody() noexcept
{
    const auto& v = blockValues;
    const auto& context = patternContext;
    const auto totalBars = context.totalBars();

    if (! v.running || ! v.autoMelody || blockMelody.count <= 0 || totalBars <= 0.0 || v.window.start >= v.window.end)
        return;

    // Starts one pass early to reach notes that begin beyond their own pass's end, and runs on to
    // the pass of the window's end. With a 4-bar chain and a window from bar 7.9 to 8.1, passes 0
    // to 2 are searched.
    const auto firstPass = (juce::int64) std::floor (context.barAt (v.window.start) / totalBars) - 1;
    const auto lastPass = (juce::int64) std::floor (context.barAt (v.window.end) / totalBars);

    for (auto pass = firstPass; pass <= lastPass; ++pass)
    {
        const auto passStart = context.positionOfBar ((double) pass * totalBars);

        for (int i = 0; i < blockMelody.count; ++i)
        {
            const auto& note = blockMelody.notes[(size_t) i];
            const auto t = passStart + note.start;

            // The half-open window leaves a note exactly on its end to a window that starts there.
            if (t < v.window.start || t >= v.window.end || note.pitch < 0 || note.pitch > 127)
                continue;

            // The start is clamped into the block, but the end may lie many blocks ahead; it is at
            // least one sample after the start, so no note has zero length.
            const auto s = juce::jlimit (0, v.numSamples - 1, transport::samplesIn (t - v.position, v.quartersPerSample));
            const auto end = juce::jmax (transport::samplesIn (t + note.length - v.position, v.quartersPerSample), s + 1);
            playNote (generatedMidi, 3, note.pitch, note.velocity, s, sampleClock + end, SoundingNotes::composedMelody);
        }
    }
}

void ChordPlayerProcessor::expireGeneratedNotes() noexcept
{
    // Works on the same sample clock as the ends given to playNote, not on the musical position.
    activeNotes.expire (generatedMidi, sampleClock, blockValues.numSamples);
}
