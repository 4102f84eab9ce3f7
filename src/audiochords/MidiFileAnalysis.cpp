/*
 * Turns a Standard MIDI File into sound, so that the audio analysis can run on it, and then
 * corrects the outcome with the notes themselves. The notes are read once, in seconds, and the
 * same list and duration feed both the rendering and the refinement, which keeps their time axes
 * equal. A file that cannot be read, has no pitched notes or is too short ends early with an error
 * in the result.
 */
#include "MidiFileAnalysis.h"

#include "AnalyseSamples.h"
#include "Hints.h"
#include "MidiRefinement.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace audiochords
{

namespace
{
    constexpr double renderRate = 11025.0;
    constexpr double longestSeconds = 240.0;
    constexpr int drumChannel = 10;
}

MidiFileNotes readMidiNotes (const juce::File& file)
{
    MidiFileNotes contents;

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return contents;

    juce::MidiFile midi;
    // The flag makes JUCE pair note-ons with their note-offs, which sets the noteOffObject
    // pointers read below.
    if (! midi.readFrom (stream, true))
        return contents;

    contents.readOk = true;

    juce::MidiMessageSequence tempos;
    midi.findAllTempoEvents (tempos);

    for (const auto* event : tempos)
    {
        const auto secondsPerQuarter = event->message.getTempoSecondsPerQuarterNote();
        if (event->message.getTimeStamp() <= 0.0 && secondsPerQuarter > 0.0)
            contents.tempo = 60.0 / secondsPerQuarter;
    }

    // Must come before the notes are read, as their starts and ends are taken as seconds. The
    // conversion follows tempo changes inside the file, while the tempo kept above describes only
    // its start.
    midi.convertTimestampTicksToSeconds();

    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        const auto* track = midi.getTrack (t);

        for (const auto* event : *track)
        {
            const auto& message = event->message;
            if (! message.isNoteOn() || message.getChannel() == drumChannel)
                continue;

            MidiNote note;
            note.start = message.getTimeStamp();
            // A note-on without a partner lasts half a second; the next line stretches very short
            // notes to 0.05 s.
            note.end = event->noteOffObject != nullptr ? event->noteOffObject->message.getTimeStamp()
                                                       : note.start + 0.5;
            note.end = std::max (note.start + 0.05, note.end);
            note.note = message.getNoteNumber();
            note.velocity = (float) message.getVelocity() * (1.0f / 127.0f);
            contents.notes.push_back (note);
        }
    }

    return contents;
}

std::vector<float> renderMidiNotes (const std::vector<MidiNote>& notes, double duration)
{
    std::vector<float> signal ((size_t) (renderRate * duration) + 1, 0.0f);
    const auto length = (juce::int64) signal.size();

    for (const auto& n : notes)
    {
        if (! (n.start < duration))
            continue;

        const double frequency = 440.0 * std::pow (2.0, (n.note - 69) / 12.0);
        const double omega = 2.0 * juce::MathConstants<double>::pi * frequency / renderRate;
        const auto p0 = (juce::int64) (n.start * renderRate);
        // A note that runs past the end is cut here, before the span is taken, so its release
        // still fades out inside the buffer.
        const auto p1 = std::min ((juce::int64) (n.end * renderRate), length);

        if (! (p0 < p1))
            continue;

        const auto span = p1 - p0;
        // Velocity 0 gives 0.032 and full velocity 0.08; sounding notes are summed without a
        // limiter.
        const float amplitude = (n.velocity * 0.6f + 0.4f) * 0.08f;
        // Below 2,000 Hz the octave stays under 4,000 Hz, clear of half the sample rate (5,512.5
        // Hz), so it cannot alias.
        const bool withOvertone = frequency < 2000.0;
        float* out = signal.data() + p0;

        // The sine advances by rotation (sin 2x = 2 sin x cos x gives the octave) and is set exactly every 1,024
        // samples, so its drift stays far below the float it is written to; a dense file renders several times
        // faster than with two library sines per sample.
        const double stepCos = std::cos (omega), stepSin = std::sin (omega);
        double sine = 0.0, cosine = 1.0;

        for (juce::int64 u = 0; u < span; ++u)
        {
            if ((u & 1023) == 0)
            {
                sine = std::sin (omega * (double) u);
                cosine = std::cos (omega * (double) u);
            }

            // Attack takes 40 samples and release 80; the minimum of the ramps also shapes spans
            // too short to reach full level.
            const double envelope = std::min ({ 1.0, (double) u / 40.0, (double) (span - u) / 80.0 });
            // 0.6 sin x cos x equals 0.3 sin 2x, so the octave has 0.3 of the fundamental's
            // amplitude.
            const double tone = withOvertone ? sine + 0.6 * sine * cosine : sine;
            out[u] += (float) (tone * envelope * amplitude);

            // Both products need the old sine, so the new one waits in a temporary until the
            // cosine is updated.
            const double nextSine = sine * stepCos + cosine * stepSin;
            cosine = cosine * stepCos - sine * stepSin;
            sine = nextSine;
        }
    }

    return signal;
}

Result analyseMidiFile (const juce::File& file)
{
    Result result;
    const auto contents = readMidiNotes (file);

    if (! contents.readOk)
    {
        result.error = errors::format;
        return result;
    }

    if (contents.notes.empty())
    {
        result.error = errors::empty;
        return result;
    }

    double latest = 0.0;
    for (auto& n : contents.notes)
        latest = std::max (latest, n.end);
    const double duration = std::min (longestSeconds, latest);

    if (duration < 0.3)
    {
        result.error = errors::tooShort;
        return result;
    }

    const double tempo = isUsableTempo (contents.tempo) ? contents.tempo : 0.0;

    Hints hints;
    hints.tempo = tempo;
    hints.tempoKnown = tempo > 0.0;
    hints.gridFromStart = tempo > 0.0;
    hints.name = file.getFileNameWithoutExtension();

    result = analyseSamples (renderMidiNotes (contents.notes, duration), renderRate, hints);

    // The file's own tempo replaces the analysed one before the refinement, which may derive its
    // bar length from it.
    if (tempo > 0.0)
        result.tempo = tempo;

    refineWithNotes (result, contents.notes, duration);
    return result;
}

} // namespace audiochords
