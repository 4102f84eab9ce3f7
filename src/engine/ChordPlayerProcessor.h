#pragma once

#include "BlockValues.h"
#include "ChainPass.h"
#include "DeviceSender.h"
#include "DrumGrooveChoice.h"
#include "Drummer.h"
#include "DrumVoices.h"
#include "GeneratorState.h"
#include "MidiDeviceOutput.h"
#include "MidiRouting.h"
#include "ParameterPointers.h"
#include "PatternContext.h"
#include "PortSender.h"
#include "RecordedMessage.h"
#include "Ring.h"
#include "SectionHandOver.h"
#include "SideChainCapture.h"
#include "SoundingNotes.h"
#include "PatternPass.h"
#include "ChordNotes.h"
#include "TakeWriters.h"

#include <audiochords/audiochords.h>
#include <pluginhost/pluginhost.h>
#include <sound/sound.h>
#include <state/state.h>
#include <theory/theory.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>


/** The instrument's root object: one per plug-in instance or standalone program. It owns everything that
    outlives the editor: parameters, the chain, the synthesisers, the queues and its share of the loaders.

    The interface's face, which is all the interface uses:
    - Reading: `published` (what the audio thread publishes; take it once per tick into the snapshot),
      parameterValues(), copyProgression(), melodyNotes(), getSelectedSlot() and getSelectionMask(),
      activeVariant() and variantHasState(), canUndo() and canRedo(), the message-thread settings members.
    - Writing: the chain only through editChain, the selection through setSelection, parameters only through
      JUCE's attachments on `parameters` (or setValueNotifyingHost inside a change gesture), previews and keyboard
      notes through pushChordPreview and pushKeyboardEvent, sections through requestVariant, copyVariant,
      swapVariants and setVariantKey, undo through captureUndoState and undoRedo, the own transport through
      published.playing.
    The engine's state, the chain's lock and the audio thread's members are private. */
class ChordPlayerProcessor : public juce::AudioProcessor,
                             private juce::Timer,
                             public juce::VST3ClientExtensions
{
    // First of all members, so it goes last: the process's background jobs (analysis, update check) are cancelled
    // and joined when the last processor goes, before a host can unload the module under them.
    audiochords::BackgroundJobs::ProcessUser backgroundJobsUser;

public:
    /** True when the standalone program creates the processor; set by the plug-in factory before construction
        and read only by the constructor. */
    static inline bool standaloneProcess = false;

    ChordPlayerProcessor();
    ~ChordPlayerProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** VST3 hosts see the "Sidechain" input as an auxiliary bus, not as a main input. */
    bool getPluginHasMainInput() const override;

    //==============================================================================
    /** The 54 host parameters, with English names whatever the interface language. */
    static juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout();

    /** [any thread] The compiled bass rhythm of "bassStyle" value index + 1 for the meter; never null. */
    static const styles::Layer* bassRhythm (int index, double barLength, double beatLength);

    /** [any thread] The style to play: the built-in style at "style", clamped to the catalogue. */
    const styles::Style& currentStyle() const;

    //==============================================================================
    /** [message thread] Fills an offline pass from the parameters and copies of the chain and the melody:
        humanize only when asked for, the bar grid anchored at 0. */
    void prepareChainPass (ChainPass&, bool straightTiming, bool humanized);

    /** [message thread] One pass of the chain as the views draw it: chords and bass by window (chords first),
        then the composed melody, in bars from the pass's start; never humanized. straightTiming not 0 leaves
        swing out (the score). A position (bars since the chain's first bar over all passes, negative for none)
        renders the pass playing there, primed from where the audio block stands. The list is cleared first. */
    void renderChainNotes (std::vector<ShownNote>& list, int straightTiming, double position);

    /** [message thread] Writes one pass of the chain as a Standard MIDI File into the temporary folder, under
        a name made from the chord symbols, and sets file to it even when writing fails. split gives a track per
        part; part is -1 for every part or 0 chords, 1 bass, 2 melody, 3 drums alone. Returns whether the file
        was written. An existing file of that name stays as it was when writing fails. */
    bool exportChainMidi (juce::File& file, bool split, int part);

    /** [message thread] A copy of the composed melody, taken under melodyLock; empty when none is composed. */
    std::vector<melody::Note> melodyNotes();

    /** [message thread] The drum hits of one pass of the chain into the export's sequence, humanized alike on
        every export. */
    void exportChainDrums (juce::MidiMessageSequence& sequence, const ChainPass& pass);

    //==============================================================================
    /** [message thread] Queues a keyboard note for the audio thread; dropped when the ring is full. */
    void pushKeyboardEvent (const juce::MidiMessage& message);

    /** [message thread] Queues a chord to be heard once; dropped when the ring is full. A slot with a key change
        sounds in that key (relative to "key", as in the chain); one without, in the key in force at the slot
        that plays, or at the selected slot while stopped. */
    void pushChordPreview (const theory::Slot& slot);

    /** [message thread] The key in force at the selected slot (the last slot when none is selected). */
    int currentKeyRoot();

    /** [message thread] The mode in force at the selected slot. */
    int currentKeyMode();

    /** [message thread] The chain's length in whole bars, 0..32. */
    int chainLengthBars();

    /** [message thread] The guitar shape chosen for a chord name, 0 when none. */
    int guitarShape (const juce::String& chordName);

    /** Takes the waiting section in: the section becomes active, nothing waits any more and the audio thread
        goes on from the bar line. [message thread] */
    void applyPendingSection();

    /** The instrument row a loader should prepare for a part (0 chords, 1 melody, 2 bass), -1 for none: the
        bass takes the chord sound while "bassSound" is 0. [any thread] */
    int soundRowFor (int part) const noexcept;

    /** The drum kit the drum loader should prepare, -1 while the drums are off. [any thread] */
    int drumKitWanted() const noexcept;

    /** [audio thread] The block's drum settings: the groove ("drumStyle", else the style's name rules, fitted
        to the meter), the drum parameters, the chain's length and the bar grid. */
    DrumSettings drumSettings() const noexcept;

    /** [audio thread] A channel-10 note-on of the block's split starts a drum voice at its sample position,
        unless "midiOut" is "MIDI only" or no kit is loaded; note-offs do nothing. */
    void triggerDrum (const juce::MidiMessage& event, int samplePosition) noexcept;

    /** [audio thread] Leaves the block's drum sound in channels 0 and 1 of drumBuffer (marked clear when no voice
        plays), for the mix to add after the reverb. */
    void renderDrums (int numSamples) noexcept;

    /** [audio thread] The loaded kit of "drumKit", or null while it is not loaded or out of range. */
    const drums::KitData* drumKitInUse() const noexcept;

    /** [message thread] A copy of the chain, taken under progressionLock. */
    theory::Progression copyProgression();

    /** [message thread] Replaces the chain whole under progressionLock, leaving the selection as it is (state
        loading, presets). An edit of the chain goes through editChain. */
    void replaceProgression (const theory::Progression& chain);

    //==============================================================================
    /** [message thread] Makes the device with that identifier the part's (0 chords, 1 bass, 2 melody, 3 drums)
        MIDI output, silencing and closing the previous one, and remembers the choice in the preferences file;
        an empty identifier, or a device that does not open, leaves the part without one. */
    void setMidiOutDevice (int part, const juce::String& identifier);

    /** [message thread] The remembered device identifier of a part (0..3), read afresh from the preferences
        file; empty when none. */
    juce::String midiOutDeviceId (int part);

    /** Whether a melody refresh moves the stored kept notes into the key in force or follows it on copies. */
    enum class KeptNotes { follow, leaveStored };

    /** [message thread] Composes the melody anew when one of its inputs changed since the last call, puts back
        the kept bars and publishes it under melodyLock, then counts melodyVersion up. */
    void refreshMelody (KeptNotes kept = KeptNotes::follow);

    /** [message thread] Arms a side-chain capture; false while one is armed or running, or when the side-chain
        bus has no active channel. */
    bool armSideChainCapture();

    //==============================================================================
    // Record-into-DAW port.
    /** [message thread] Opens the port while a record switch is on and closes it when all are off. Where the
        port cannot be created, the record switches stay without effect until they are all off again. */
    void updateDawPort();

    /** [message thread] Stops the sender, silences the port's channels and deletes the port. */
    void closeDawPort();

    /** [audio thread] Takes a returning marker controller (channel 16, controllers 118 and 119); true when the
        event is one, which nothing else should see. */
    bool takeMarkerEcho (const juce::uint8* data, int numBytes) noexcept;

    //==============================================================================
    // MIDI recording and audio takes.
    /** [message thread] The temporary folder's "Quorvelle take n.wav" (n 0..3). */
    static juce::File takeFile (int n);

    /** [message thread] The temporary folder's "Quorvelle take.wav". */
    static juce::File mixTakeFile();

    /** [message thread] Installs fresh take writers at the processor's rate; false when the mix did not open. */
    bool startAudioTake();

    /** [message thread] Takes the take writers out and closes their files. */
    void stopAudioTake();

    /** [message thread] Empties the recording: drains the ring, forgets every event, start -1. */
    void resetRecording();

    /** [message thread] Moves every ready entry of recordingFifo into recordedMidi. */
    void drainRecording();

    /** [message thread] After the recording is disarmed: drains, closes the notes still open, sorts. */
    void finishRecording();

    /** [message thread] Whether the recording holds an event. */
    bool hasRecordedEvents() const noexcept { return recordedEventCount > 0; }

    /** [message thread] Writes the recording as a Standard MIDI File; false when nothing was recorded or the
        file was not written. */
    bool writeRecordingMidi (const juce::File& file);
    // Sections A, B and C (0, 1, 2). [message thread]

    /** The stored form of a saved-state block, as sections and the undo history keep it: without the window's
        own settings, the sections and the hosted plug-in. Empty when the block does not decode. */
    static juce::MemoryBlock stripForVariant (const juce::MemoryBlock& state);

    /** The stored state of a section: a fresh capture for the active one, the stored entry (possibly empty)
        for another, empty for an index above 2. */
    juce::MemoryBlock variantState (unsigned int section);

    /** Makes a section live at once, storing the one left; a section never filled starts as a copy of it. */
    void applyVariant (unsigned int section);

    /** Asks for a section: at once while the engine is stopped, else at the next bar line. */
    void requestVariant (unsigned int section);

    /** Key (0..11) and mode (row of theory::modes) of a section; false when its stored state is empty or does
        not decode. */
    bool variantKey (unsigned int section, int& key, int& mode);

    /** Copies a section into another; chordsOnly keeps everything of a filled target but its chain (and drops
        its kept melody bars). */
    void copyVariant (unsigned int from, unsigned int to, bool chordsOnly);

    /** Exchanges two sections; with the active one, only when the other is filled. */
    void swapVariants (unsigned int a, unsigned int b);

    /** Sets the key of a section; the active one is transposed, keeping its degrees. */
    void setVariantKey (unsigned int section, int key);

    /** Empties a stored section; the section in play is never emptied. */
    void clearVariant (unsigned int section);

    /** [message thread] Whether a user melody rhythm is in force, and its name (read under its lock). */
    bool userRhythmInForce (juce::String& name);

    /** [message thread] The length of the audio take being written, in samples. */
    juce::int64 takeLengthSamples() const noexcept;

    /** Moves the "key" parameter by semitones, modulo 12, telling the host. */
    void transpose (int semitones);

    /** Steps the "melSeed" parameter, 100000 wrapping to 1, telling the host. */
    void nextMelodySeed();

    /** One tick of the section timer: takes a waiting section in once the audio thread holds at the bar line
        or the engine has stopped; stops the timer when nothing waits. */
    void switchTick();

    //==============================================================================
    // Undo history of whole states. [message thread]

    /** Takes one snapshot; a changed state enters the history once two successive snapshots agree. */
    void captureUndoState();

    /** One undo (redo false) or redo step: confirms a pending change, moves through the history and loads the
        state there. The caller then brings its selection into the chain's range. */
    void undoRedo (bool redo);

    bool canUndo() const noexcept;
    bool canRedo() const noexcept;

    //==============================================================================
    /** A timer that runs one function: the section switch's 4 ms poll. */
    class VariantTimer : public juce::Timer
    {
    public:
        std::function<void()> tick;

        void timerCallback() override
        {
            if (tick)
                tick();
        }
    };

    //==============================================================================
    /** The parameter value pointers, one per row of the parameter table, fetched once; readers on any thread
        load them without locking. Never null after construction. */
    using ParameterPointers = ::ParameterPointers;

    /** Three MIDI bytes from the keyboard, for the audition ring. */
    struct AuditionMessage
    {
        juce::uint8 bytes[3] {};
    };

    using RecordedMessage = ::RecordedMessage;

    /** The record-into-DAW port's sender thread. */
    using PortSender = DawPortSender;

    //==============================================================================
    /** The host parameters; the framework keeps them in step with the host. The interface changes a parameter
        only through JUCE's attachments, or with setValueNotifyingHost inside a change gesture. */
    juce::AudioProcessorValueTreeState parameters;

    /** [any thread] Raw values of every parameter, for reading without a lock. */
    const ParameterPointers& parameterValues() const noexcept { return params; }

    /** [any thread] The style in force: the installed user style, else the built-in one at "style". */
    userstyle::UserStyleSource styleSource;

    //==============================================================================
    // Interface settings carried by the saved state. [message thread]
    bool moodSetsMode = true;
    /** The main card's tab 0..6; not saved, so that a rebuilt panel shows the same tab. */
    int viewIndex = 0;
    float uiScale = 0.8f;
    int exploreGenre = 0;
    int exploreMood = 1;
    int exploreShift = 0;
    bool exploreDynamic = true;
    /** The result view's instrument, saved as "resultInstr". */
    int resultInstrument = 0;
    /** The score view's mode, saved as "scoreView". */
    int scoreMode = 0;
    /** Chosen guitar shape per chord name; only under guitarShapesLock. */
    std::map<juce::String, int> guitarShapes;
    juce::CriticalSection guitarShapesLock;
    /** The interface language 0..7; the editor copies it into the global language index. */
    int language = 1;

    //==============================================================================
    /** What the audio thread publishes for the interface, and the few switches the interface sets for the audio
        thread. Every member is an atomic, read without a lock; each line says who writes it. The interface reads
        them once per tick into its snapshot.

        Names the interface uses for members spelt otherwise here:
        chordNoteMask, bassNoteMask, melodyNoteMask = soundingNotes[0], [1], [2];
        hostTimeSignature = hostTimeSigNumerator and hostTimeSigDenominator;
        activeVariant = ChordPlayerProcessor::activeVariant(); takeRecording = recordingArmed (the record
        command sets and clears it); takeLength = audioTake.takeLength; sideChainFinish = sideChainCapture's
        stopRequest. */
    struct PublishedValues
    {
        /** [audio thread writes] The chain slot being played, -1 when stopped. */
        std::atomic<int> playingSlot { -1 };
        /** [audio thread writes] The position in bars within the repeating chain, -1 when stopped. */
        std::atomic<double> chainPosition { -1.0 };
        /** [audio thread writes] The position in bars since the chain's first bar over all passes; -1 until the
            first playing block, then kept while stopped. */
        std::atomic<double> playPosition { -1.0 };
        /** [audio thread writes] The block's start in host quarter notes. */
        std::atomic<double> blockStartPosition { 0.0 };
        /** [audio thread writes] The host position (quarter notes) and the bar index of the bar grid's origin. */
        std::atomic<double> barOriginPpq { 0.0 };
        std::atomic<double> barOriginIndex { 0.0 };
        /** [audio thread writes] The pitch classes of the chord in play (12-bit mask) and its root, -1 none. */
        std::atomic<int> chordToneMask { 0 };
        std::atomic<int> chordRoot { -1 };
        /** [audio thread writes] The tempo in force (the host's, else the "tempo" parameter), BPM. */
        std::atomic<double> tempo { 120.0 };
        /** [audio thread writes] The time signature the host last reported. */
        std::atomic<int> hostTimeSigNumerator { 4 };
        std::atomic<int> hostTimeSigDenominator { 4 };
        /** [audio thread writes] Blocks rendered since construction; never reset. */
        std::atomic<juce::int64> blockCount { 0 };
        /** [audio thread writes] The output's peak, falling by 0.9 a block. */
        std::atomic<float> outputLevel { 0.0f };
        /** [audio thread writes] The engine plays, on the host's transport or its own clock. */
        std::atomic<bool> uiPlaying { false };
        /** [any thread] The own clock plays: the interface toggles it, the engine clears it when it follows the
            host. */
        std::atomic<bool> playing { false };
        /** [audio thread writes] Notes sounding in the chord, bass and melody parts (the melody with the notes
            played live): a 128-bit mask per part, notes 0..63 in word 0. */
        std::array<std::array<std::atomic<juce::uint64>, 2>, 3> soundingNotes {};
        /** [message thread writes, audio thread reads] The section waiting for the next bar, -1 none. */
        std::atomic<int> pendingVariant { -1 };
        /** 0 idle; 1 the audio thread stopped at the bar line; 2 switched (by the message thread, or in a non-real-time
            render by the audio thread from the section's prepared values), the next block goes on from the bar
            line. [both threads] */
        std::atomic<int> sectionSwitchState { 0 };
        /** [message thread writes] Counts every section applied, at once or at the bar. */
        std::atomic<int> variantSwitchCount { 0 };
        /** [message thread writes, audio thread takes] A note to audition once on the melody sound; -1 none. */
        std::atomic<int> melodyAudition { -1 };
        /** [message thread writes] Counts every newly composed melody. */
        std::atomic<int> melodyVersion { 0 };
        /** [message thread writes, audio thread reads] The record-into-DAW port exists and its sender runs. */
        std::atomic<bool> dawPortOpen { false };
        /** [audio thread writes] The parts are being sent to the record-into-DAW port: a record switch is on, the
            port is open and a marker came back within the last 700 ms. */
        std::atomic<bool> dawLinkLive { false };
        /** [audio thread writes, message thread reads] The channel of each part when the routing last changed. */
        std::array<std::atomic<int>, 4> routedChannels { 1, 2, 3, 10 };
        /** [message thread writes, audio thread reads] MIDI recording runs. */
        std::atomic<bool> recordingArmed { false };
        /** [both threads] Quarter-note start of the recording; while negative the audio thread sets it to the
            current bar. */
        std::atomic<double> recordingStart { -1.0 };
    };

    PublishedValues published;

    /** [message thread arms and takes the result; audio thread records] */
    SideChainCapture sideChainCapture;

    //==============================================================================
    // The chain of the current section and the selection. [message thread]

    /** The one way to change the chain: copies it out under the lock, runs the edit on the copy with no lock
        held, copies it back and brings the selection into the edited chain's range. */
    void editChain (std::function<void (theory::Progression&)> edit);

    /** The selected slot, -1 for none; it may lie past the chain's end, which readers treat as none (or clamp
        to the last slot where a key is meant). */
    int getSelectedSlot() const noexcept { return selectedSlot.load(); }

    /** Bit i set: slot i is in the multiple selection. */
    juce::uint32 getSelectionMask() const noexcept { return selectionMask; }

    /** Sets the selected slot and the multiple selection. */
    void setSelection (int slot, juce::uint32 mask) noexcept;

    /** The section (0 A, 1 B, 2 C) whose state is live. */
    int activeVariant() const noexcept { return activeSection; }

    /** Whether a section holds a stored state (the live one always counts as holding one). */
    bool variantHasState (unsigned int section) const noexcept;

    /** Test seams: the devices and the port are opened through these. [message thread] */
    MidiDeviceOpener deviceOpener { openSystemMidiOutput };
    MidiDeviceOpener dawPortOpener { createVirtualMidiOutput };

    /** [audio thread; set before playback] The block's millisecond clock (the high-resolution counter). */
    std::function<double()> blockClock { &juce::Time::getMillisecondCounterHiRes };

private:
    friend struct ProcessorInternals;

    /** True while the processor itself saves or restores a state for the sections or the undo history. */
    bool internalStateCall = false;

    /** [message thread and the host's state calls, never the audio thread] Serialises saving and restoring the
        state with the timer's melody refresh: a host may call setStateInformation from its own thread while the
        processor's timer runs on the plug-in's message thread, and both touch the kept melody and the state
        fields. Recursive, so a section switch that restores a state inside the timer's work may take it again. */
    juce::CriticalSection stateLock;

    /** [any thread] */
    ParameterPointers params;

    /** [message thread writes, audio thread reads] The selected slot, -1 for none: the key in force while
        stopped is taken from it. */
    std::atomic<int> selectedSlot { -1 };
    /** [message thread] */
    juce::uint32 selectionMask = 0;

    /** Guards progression; held only for a whole-value copy in or out. */
    juce::SpinLock progressionLock;
    /** [any thread, under progressionLock] */
    theory::Progression progression;
    /** [audio thread] The block's private copy of the chain. */
    theory::Progression blockChain;

    //==============================================================================
    // Queues between threads (single producer, single consumer).
    /** [message thread → audio thread; the audio thread is its only reader] */
    Ring<theory::Slot, 16> previewFifo;
    /** [message thread → audio thread] */
    Ring<AuditionMessage, 64> auditionFifo;
    /** [audio thread → message thread] */
    Ring<RecordedMessage, 16384> recordingFifo;

    //==============================================================================
    // Sound generation. [audio thread, unless a line says otherwise] The banks are declared before the
    // synthesisers so that they outlive the voices.
    /** [any thread; the loaders' threads fill it] The process's drum kits. */
    std::shared_ptr<drums::Bank> drumBank;
    /** [audio thread] The drum voices; all free after prepareToPlay. */
    drums::DrumVoices drumVoices {};
    /** [audio thread] The last round robin of each drum piece. */
    drums::RoundRobins drumRoundRobin {};
    double drumSampleRate = 44100.0;
    juce::Random drumRandom;
    juce::AudioBuffer<float> drumBuffer;
    /** [any thread; the loaders' threads fill it] The process's sampled instruments. */
    std::shared_ptr<synth::SampleBank> sampleBank;
    /** [message thread] The source of the voices' seeds, drawn while the voices are made. */
    juce::Random voiceSeeds;
    synth::Synthesiser chordSynth;
    synth::Synthesiser melodySynth;
    synth::Synthesiser bassSynth;
    synth::Synthesiser chordBassSynth;
    bool bassOnChordSound = true;
    /** [audio thread] The instrument rows (bit per row) and kits whose loads an offline render has stopped
        waiting for: a load that outlasted the wait is not waited for again, so a render never stalls twice. */
    juce::uint64 offlineRowsGivenUp = 0;
    juce::uint32 offlineKitsGivenUp = 0;
    juce::MidiBuffer chordMidi;
    juce::MidiBuffer bassMidi;
    juce::MidiBuffer pluginMidi;
    /** Stays empty: the idle bass synthesiser renders it to finish its release tails. */
    juce::MidiBuffer silentMidi;
    /** [audio thread] A part's channel messages only, for the built-in synthesisers. */
    juce::MidiBuffer instrumentMidi;
    juce::AudioBuffer<float> chordBuffer;
    juce::AudioBuffer<float> melodyBuffer;
    juce::AudioBuffer<float> bassBuffer;
    float chordStepLevel = 1.0f;
    float bassStepLevel = 1.0f;
    synth::RoomReverb reverb;

public:
    //==============================================================================
    // Hosted plug-in and MIDI outputs.
    /** [message thread loads and unloads; audio thread renders under the slot's try-lock] The hosted instrument. */
    pluginhost::Slot hostedPlugin;

    /** [audio thread → message thread; the panel's timer is its only reader] Chords recognised from white-key
        playing while "whiteChords" is on. */
    Ring<theory::Slot, 32> whiteChordFifo;

private:
    /** Guards deviceOutputs and deviceIds; the message thread holds it only to swap one device, the audio
        thread only tries it. */
    juce::SpinLock deviceLock;
    /** [message thread writes under deviceLock and the sender's lock; audio thread checks under deviceLock;
        sender thread sends under its lock] The open device of each part, null for none. */
    DeviceSender::Outputs deviceOutputs;
    /** [under deviceLock] The identifier of each part's open device; empty for none. */
    std::array<juce::String, 4> deviceIds;
    /** [audio thread queues, its own thread sends] Declared after the outputs, so it stops before they go. */
    DeviceSender deviceSender { deviceOutputs };
    /** [message thread] The standalone program has reopened the remembered devices. */
    bool devicesRestored = false;
    /** [audio thread] The block's messages for each part's device. */
    std::array<juce::MidiBuffer, 4> deviceBuffers;
    /** [audio thread] The routing in force when it last changed, and the block's MIDI for the host. */
    int routingMode = 0;
    int routingKey = 0;
    juce::MidiBuffer hostMidiOut;
    /** [message thread] The record-into-DAW port; the sender sends through it while portOpen. */
    std::unique_ptr<MidiDeviceOutput> dawPort;
    /** [message thread] The port could not be created since the record switches were last all off. */
    bool dawPortFailed = false;
    /** [audio thread pushes, its own thread sends] */
    PortSender portSender { [this] { return blockClock(); } };
    /** [audio thread] The rest of the port's state. */
    bool portSendingLastBlock = false;
    /** [audio thread] Notes that the port has switched on, by port channel 13..16 and pitch. */
    std::array<std::array<bool, 128>, 4> portNotesOn {};
    double lastEchoMs = -1.0e9;
    double lastMarkerMs = -1.0e9;
    struct MarkerEntry
    {
        int id = -1;
        double sentMs = -1.0e9;
    };
    std::array<MarkerEntry, 8> markerRing {};
    int markerRingIndex = 0;
    int pendingEchoHigh = -1;
    juce::Random markerRandom;

    //==============================================================================
    // Recording and takes.
    /** [message thread] */
    int recordedEventCount = 0;
    double recordedLength = 0.0;

public:
    /** [message thread] The MIDI events recorded during the performance. */
    juce::MidiMessageSequence recordedMidi;
    /** [message thread installs and takes out; audio thread feeds] The audio take's writers, with takeRecording,
        takeLength, stemPeaks and the refusal count. */
    TakeWriters audioTake;
    /** The thread that writes the take files (started by the first take). */
    juce::TimeSliceThread& takeThread = audioTake.takeThread;

private:
    //==============================================================================
    // Sections, undo and melody. [message thread, unless a line says otherwise]
    std::vector<juce::MemoryBlock> undoHistory;
    int undoIndex = -1;
    juce::MemoryBlock undoCandidate;
    int activeSection = 0;
    std::array<juce::MemoryBlock, 3> sectionStates;
    /** [audio thread] The bar line at which the pending section takes effect. */
    double sectionSwitchPosition = 0.0;
    /** [message thread] Polls a waiting switch every 4 ms. */
    VariantTimer variantTimer;
    /** [both threads, see the class] The waiting section, prepared for a non-real-time render. */
    SectionHandOver sectionHandOver;
    /** [audio thread] The prepared section whose values this block plays, or null for the live ones. */
    const PreparedSection* blockSection = nullptr;

public:
    /** [message thread] The kept melody: bit b of keptBars keeps bar b; saved as "MELODYKEEP". */
    juce::uint32 keptBars = 0;
    int keptKey = 0;
    int keptMode = 0;
    std::vector<melody::Note> keptNotes;
    /** [message thread, state thread] The user melody rhythm (`userRhythm` under `userRhythmLock`) and its
        in-use flag `userRhythmActive`. */
    melody::UserRhythmState userRhythmState;

private:
    /** Guards the composed melody; the audio thread only tries it. */
    juce::SpinLock melodyLock;
    /** [message thread] What the composed melody was last made from. */
    juce::uint64 melodySignatureHash = 0;

    //==============================================================================
    // Audio-thread engine state; reset by prepareToPlay where the host callbacks say so. [audio thread]
    /** [written by prepareToPlay, read by the audio thread] 44,100 until the first prepare. */
    double sampleRate = 44100.0;
    juce::int64 sampleClock = 0;
    bool wasRunning = false;
    bool internalWasRunning = false;
    bool wasSynced = false;
    double chainBarBase = 0.0;
    double expectedPosition = 0.0;
    double internalPosition = 0.0;
    bool autoMelodyWasOn = false;
    theory::Slot currentSlot;
    struct KeyChange
    {
        int keyTo = -1;
        int keyMode = 0;
    };
    KeyChange currentKeyChange;
    /** The key, mode and key change in force for live input in this block. */
    theory::KeyInForce liveKey;
    KeyChange liveKeyChange;
    /** The pitch each held input note was corrected to, per channel and played note; -1 none. */
    std::array<std::array<int, 128>, 16> correctedPitch {};
    /** How many held input notes sound each corrected pitch, per channel. */
    std::array<std::array<int, 128>, 16> correctedPitchHolds {};
    /** The host's MIDI of the block with the auditions, as the live input reads it. */
    juce::MidiBuffer inputMidi;
    juce::MidiBuffer generatedMidi;
    juce::MidiBuffer playedMidi;
    /** [audio thread] The audition note now sounding (-1 none) and the samples left until its note-off. */
    int auditionSounding = -1;
    int auditionRemaining = 0;

    //==============================================================================
    // Generated notes. [audio thread]
    /** The settings of the block's pattern passes. */
    PatternContext patternContext;
    /** Playback's voicing cache and humanize generator; cleared by prepareToPlay, restarts and chord stops. */
    GeneratorState generatorState;
    /** Every generated note that sounds. prepareToPlay empties it. */
    SoundingNotes activeNotes;

    /** The audio thread's copy of the composed melody. */
    struct BlockMelody
    {
        static constexpr int capacity = 1024;
        std::array<melody::Note, capacity> notes {};
        int count = 0;
        int version = -1;
    };
    BlockMelody blockMelody;

    /** The published melody. [message thread writes under melodyLock; the audio thread copies it under a
        try-lock when melodyVersion changes] */
    std::vector<melody::Note> composedMelody;

    /** [audio thread] What this block settled: parameter reads and the transport's results. */
    BlockValues blockValues;

    /** Standalone: one stereo output. Plug-ins: stereo "Output" and stereo "Sidechain" input. */
    static BusesProperties makeBusesProperties();

    void fetchParameterPointers();
    theory::KeyInForce keyAtSelection();
    void addVoices (synth::Synthesiser&, int count, const std::atomic<float>* sound, int rowOffset);
    void setDefaultChain();
    void awaitSoundsOffline();
    void readPreferences();
    void timerCallback() override;
    void restoreMidiOutDevices();
    void openMidiOutDevice (int part, const juce::String& identifier, bool rememberChoice);
    routing::Settings readRouting() const noexcept;

    //==============================================================================
    // Saving and restoring for the sections and the undo history, with the hosted plug-in left out.
    juce::MemoryBlock captureStrippedState();

    //==============================================================================
    // The hand-over of a waiting section to a non-real-time render.
    /** Prepares the waiting section's values for the audio thread, or withdraws them when none waits.
        [message thread] */
    void prepareWaitingSection();
    /** Loads the section the audio thread already plays from prepared values, so the live values catch up;
        every section command does this first. [message thread] */
    void takeInSwappedSection();
    /** At the bar line of a waiting section: plays on with its prepared values; false when none is ready (the
        audio thread then holds at the bar line for the message thread). [audio thread] */
    bool swapInPreparedSection() noexcept;
    /** The prepared section this block is to play, or null for the live values. [audio thread] */
    const PreparedSection* preparedSectionInPlay() const noexcept;
    /** The composer's settings from a set of parameter values, with the meter they give. [message thread] */
    melody::Settings melodySettings (const ParameterPointers& values, transport::Meter& meter) const;
    void loadStrippedState (const juce::MemoryBlock& state);
    void applyReadState (savedstate::ReadState& state);
    void loadHostedPlugin (const savedstate::HostedPlugin& plugin);
    void clearHostedPlugin();

    //==============================================================================
    // The steps of one block, in order.
    void mixSideChain (const juce::AudioBuffer<float>&) noexcept;
    void playAuditions (juce::MidiBuffer& hostMidi) noexcept;
    /** Starts a generated note at a sample offset and remembers it until endSample (on the sample clock). */
    void playNote (juce::MidiBuffer& midi, int channel, int note, int velocity, int sampleOffset,
                   juce::int64 endSample, int owner) noexcept;
    /** Reads the parameters the generators use into v. [any thread] */
    void readParameters (BlockValues& v) const noexcept;
    void readParameters (BlockValues& v, const ParameterPointers& values) const noexcept;
    void copyChain() noexcept;
    void readHostPosition (int numSamples) noexcept;
    void updateSideChainCapture() noexcept;
    void buildPatternContext() noexcept;
    /** Fills a note-generation context from parameter values; the caller sets the chain and the style.
        [any thread] */
    void fillPatternContext (PatternContext& context, const BlockValues& v) const noexcept;
    void settleTransport() noexcept;
    void endNotesByOwner() noexcept;
    void copyMelody() noexcept;
    void updateChainPosition() noexcept;
    void findLiveInputKey() noexcept;
    void playPreviews() noexcept;
    void handleHostMidi (juce::MidiBuffer& hostMidi) noexcept;
    void runPatternPasses() noexcept;
    void runDrums() noexcept;
    void playComposedMelody() noexcept;
    void expireGeneratedNotes() noexcept;
    void publishChordToneMask() noexcept;
    void detectMarkerEcho (const juce::MidiBuffer& hostMidi) noexcept;
    void feedDawPort() noexcept;
    bool pushToPort (int status, int data1, int data2, double dueMs) noexcept;
    void endPortNotes (int portChannel, double dueMs) noexcept;
    void publishSoundingNotes() noexcept;
    void feedRecording() noexcept;
    void finishTransport (int numSamples) noexcept;
    void routeParts() noexcept;
    void splitParts (int numSamples) noexcept;
    void renderAndMix (juce::AudioBuffer<float>&) noexcept;
    void feedTake (const juce::AudioBuffer<float>&) noexcept;
    void sendToDevices() noexcept;
    void handOverMidi (juce::MidiBuffer& hostMidi) noexcept;

    //==============================================================================
    // The mix: the built-in synthesisers, the hosted plug-in, the reverb and the drums. [audio thread]
    /** The part without system messages, which the built-in synthesisers ignore but would allocate for. */
    const juce::MidiBuffer& instrumentEvents (const juce::MidiBuffer& part) noexcept;
    /** Lets the hosted plug-in play the block's chord (and following bass) events; false when no instance is
        loaded or its lock is busy, so the built-in sound plays them. */
    bool renderHostedPlugin (int numSamples) noexcept;
    /** The single audition note on the melody sound: starts, cuts and ends it in playedMidi. */
    void playAuditionNote (int numSamples) noexcept;

    /** The chord of currentSlot in the key in force there. */
    theory::Chord currentChord (int key, int mode) const noexcept;

    //==============================================================================
    // Live input. [audio thread]
    VoicingRange liveVoicingRange() const noexcept;
    bool ownsSoundingNotes (int owner) const noexcept;
    void playWhiteKeyChord (int owner, int pitch, int velocity, int sample) noexcept;
    void playMelodyNoteOn (int channel, int pitch, int velocity, int sample) noexcept;
    bool playMelodyNoteOff (int channel, int pitch, int velocity, int sample) noexcept;
    void silenceLiveInput (int sample) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordPlayerProcessor)
};
