#pragma once

#include "GeneratorState.h"
#include "PatternContext.h"
#include "SoundingNotes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <vector>


/** One entry of the note list that the result and score views draw. */
struct ShownNote
{
    double start = 0.0;         // bars from the render origin
    double end = 0.0;
    int pitch = 60;
    juce::uint8 part = 0;       // 0 chords, 1 bass
    juce::uint8 melody = 0;     // 1 for composed melody notes
};

/** One note specification of a sounding step, with what the pattern pass found for it. */
struct StepNoteInput
{
    const styles::StepNote* spec = nullptr;
    int layer = 0;                          // 0 chords, 1 bass
    const ChordVoicing* voicing = nullptr;
    const theory::Chord* chord = nullptr;
    double start = 0.0;                     // host positions, swing, offsets and lengths applied
    double end = 0.0;
    int voices = 0;                         // of the layer
    bool wrapDown = false;
};

/** Where the step notes put each pitch they compute. */
class StepNoteSink
{
public:
    virtual ~StepNoteSink() = default;

    /** One pitch, with its humanized velocity and times (host positions in quarter notes). */
    virtual void emit (int layer, int pitch, int velocity, double start, double end) noexcept = 0;
};

/** Playback: each pitch starts as a sounding note on channel layer + 1, ending on the sample clock.
    [audio thread] */
class PlaybackSink final : public StepNoteSink
{
public:
    PlaybackSink (SoundingNotes& sounding, juce::MidiBuffer& midi, juce::int64 sampleClock, int numSamples,
                  double blockStart, double quartersPerSample) noexcept;

    void emit (int layer, int pitch, int velocity, double start, double end) noexcept override;

private:
    SoundingNotes& sounding;
    juce::MidiBuffer& midi;
    juce::int64 sampleClock;
    int numSamples;
    double blockStart;
    double quartersPerSample;
};

/** The views' note list: one ShownNote per pitch, in bars from the origin, cut at the chain's end. */
class ListSink final : public StepNoteSink
{
public:
    ListSink (std::vector<ShownNote>& list, double origin, double barLength, double chainLength) noexcept;

    void emit (int layer, int pitch, int velocity, double start, double end) noexcept override;

private:
    std::vector<ShownNote>& list;
    double origin, barLength, chainLength;
};

/** Nothing is emitted; the random generator advances exactly as in the other sinks. */
class SilentSink final : public StepNoteSink
{
public:
    void emit (int, int, int, double, double) noexcept override {}
};

/** The chain export: a note-on and a note-off per pitch, in ticks of 960 per quarter note from the export's
    start, for one part (a negative filter takes every part). A key struck again while it sounds ends where it
    is struck, its note-off before the new note-on, as in playback; struck twice at one tick it is one note. */
class ExportSink final : public StepNoteSink
{
public:
    ExportSink (int partFilter, juce::MidiMessageSequence& sequence, double exportEnd) noexcept;

    void emit (int layer, int pitch, int velocity, double start, double end) noexcept override;

private:
    struct Written
    {
        double onTick = 0.0;
        juce::MidiMessageSequence::MidiEventHolder* off = nullptr;
    };

    int partFilter;
    juce::MidiMessageSequence& sequence;
    double exportEnd;
    std::map<int, Written> lastNotes;   // by channel * 128 + pitch
};

/** Turns one note specification into pitches, velocities and times and hands each pitch to the sink. Draws
    from the state's random generator in a fixed order, whatever the sink. */
void stepNotes (GeneratorState& state, const PatternContext& context, const StepNoteInput& input,
                StepNoteSink& sink) noexcept;

/** The step notes appended to a views' note list (bars from origin, cut at the chain's length). */
void listStepNotes (GeneratorState& state, const PatternContext& context, const StepNoteInput& input,
                    std::vector<ShownNote>& list, double origin, double barLength, double chainLength);

/** The step notes' random draws only. */
void skipStepNotes (GeneratorState& state, const PatternContext& context, const StepNoteInput& input) noexcept;

/** The step notes as note-on and note-off pairs at 960 ticks per quarter note, for one part or all (< 0). */
void exportStepNotes (GeneratorState& state, const PatternContext& context, const StepNoteInput& input,
                      int partFilter, juce::MidiMessageSequence& sequence, double exportEnd);
