/*
 * Runs the chord player: it turns parameters, the chord chain and the transport into notes and
 * sound, block by block. Each block first fixes its own copies in blockValues and blockChain, then
 * settles the time window to generate, ends notes whose source has stopped, generates, and finally
 * renders and mixes. The chain is shared under progressionLock. A section switch passes through
 * sectionSwitchState: the audio side stops at a bar line in state 1, the message side applies the
 * variant and sets 2, and the next running block continues from that bar line.
 */
#include "ChordPlayerProcessor.h"

#include "PreparedSection.h"

#include <state/state.h>

#include <cmath>

namespace
{
    constexpr int melodyTimerMs = 250;
    constexpr int midiBufferBytes = 32768;

    // A missing pointer gives the fallback, so callers need no null checks of their own.
    float valueOf (const std::atomic<float>* value, float fallback = 0.0f) noexcept
    {
        return value != nullptr ? value->load() : fallback;
    }

    int intValueOf (const std::atomic<float>* value, int fallback = 0) noexcept
    {
        return value != nullptr ? (int) value->load() : fallback;
    }

    // Switches are stored as floats, so anything above one half counts as on; a missing pointer
    // reads as off.
    bool isOn (const std::atomic<float>* value) noexcept
    {
        return valueOf (value) > 0.5f;
    }

    theory::Slot diatonicSlot (int degree, int type)
    {
        theory::Slot slot;
        slot.degree = degree;
        slot.type = type;
        return slot;
    }
}

//==============================================================================
ChordPlayerProcessor::BusesProperties ChordPlayerProcessor::makeBusesProperties()
{
    const auto stereo = juce::AudioChannelSet::stereo();

    if (standaloneProcess)
        return BusesProperties().withOutput ("Output", stereo, true);

    return BusesProperties()
        .withOutput ("Output", stereo, true)
        .withInput ("Sidechain", stereo, true);
}

juce::AudioProcessorValueTreeState::ParameterLayout ChordPlayerProcessor::makeParameterLayout()
{
    return buildParameterLayout();
}

//==============================================================================
ChordPlayerProcessor::ChordPlayerProcessor()
    : juce::AudioProcessor (makeBusesProperties()),
      parameters (*this, nullptr, "PARAMS", makeParameterLayout()),
      styleSource (*parameters.getRawParameterValue (ParameterIds::style))
{
    readPreferences();

    // Both banks must be in place before addVoices, which hands the raw sample bank pointer to
    // each voice.
    drumBank = sharedDrumBank();
    sampleBank = sharedSampleBank();

    reverb.setParameters ({ 0.5f, 0.5f, 0.33f, 0.4f, 1.0f, 0.0f });
    reverb.setSampleRate (44100.0);

    // Must come before the voices are made: each keeps the pointer to its sound parameter, not the
    // value at that moment.
    fetchParameterPointers();

    // Every catalogue the audio thread reads exists before the first block, so no block is its first user.
    styles::builtInStyles();
    styles::drumGrooves();
    styles::defaultGrooves();
    drums::builtInStyleGrooves();
    bass::prepareAll();

    addVoices (chordSynth, 40, params.chordSound, 0);
    addVoices (melodySynth, 16, params.melodySound, 0);
    addVoices (bassSynth, 12, params.bassSound, 1);
    addVoices (chordBassSynth, 12, params.chordSound, 0);

    sampleBank->addProviders (this, { [this] { return soundRowFor (0); },
                                      [this] { return soundRowFor (1); },
                                      [this] { return soundRowFor (2); } });
    drumBank->addProvider (this, [this] { return drumKitWanted(); });

    // The melody is composed from the chain, so an offline render started at once has it from its first block.
    setDefaultChain();
    refreshMelody();
    startTimer (melodyTimerMs);

    for (auto& channel : correctedPitch)
        channel.fill (-1);

    for (auto& channel : correctedPitchHolds)
        channel.fill (0);
}

ChordPlayerProcessor::~ChordPlayerProcessor()
{
    // The timer goes first, since its callback drains the recording and updates the DAW port that
    // the next steps shut down.
    stopTimer();

    stopAudioTake();
    closeDawPort();

    // From here on no loader calls this processor's providers.
    sampleBank->removeProviders (this);
    drumBank->removeProviders (this);
}

void ChordPlayerProcessor::addVoices (synth::Synthesiser& synth, int count, const std::atomic<float>* sound, int rowOffset)
{
    // Each voice gets its own generator, seeded here from the processor's one source, so that no audio thread
    // ever makes a generator of its own.
    for (int i = 0; i < count; ++i)
        synth.addVoice (new synth::Voice (sound, sampleBank.get(), rowOffset, voiceSeeds.nextInt64()));
}

int ChordPlayerProcessor::soundRowFor (int part) const noexcept
{
    switch (part)
    {
        case 0:  return intValueOf (params.chordSound);
        case 1:  return intValueOf (params.melodySound);
        // The bass choices run one ahead of the sound rows: choice 3 is row 2, and choice 0
        // becomes -1, the same answer as for an unknown part.
        case 2:  return intValueOf (params.bassSound) - 1;
        default: return -1;
    }
}

int ChordPlayerProcessor::drumKitWanted() const noexcept
{
    return isOn (params.drumsOn) ? intValueOf (params.drumKit) : -1;
}

void ChordPlayerProcessor::readPreferences()
{
    // A scale of zero or less counts as not set and is replaced by 0.8.
    const auto scale = readPreferenceNumber ("pluginScale", 0.0);
    uiScale = scale > 0.0 ? (float) scale : 0.8f;

    // Languages run from 0 to 7; a stored number outside that range falls back to 1.
    const auto storedLanguage = readPreferenceInt ("language", 1);
    language = (storedLanguage < 0 || storedLanguage >= 8) ? 1 : storedLanguage;
}

void ChordPlayerProcessor::fetchParameterPointers()
{
    auto fetch = [this] (const juce::String& id)
    {
        // An unknown id stops a debug build at the assertion. In a release build the pointer stays
        // null and the readers above use their fallbacks.
        const auto* value = parameters.getRawParameterValue (id);
        jassert (value != nullptr);
        return value;
    };
    namespace ids = ParameterIds;

    #define QUORVELLE_FETCH_PARAMETER(name, kind, choices, minimum, maximum, defaultValue, sourceName) \
        params.name = fetch (ids::name);
    // Expands to one assignment for each entry of the parameter list, so a new entry is fetched
    // without a change here. The numbered per-part MIDI parameters are not expanded from it and
    // follow in the loop.
    QUORVELLE_PARAMETERS (QUORVELLE_FETCH_PARAMETER)
    #undef QUORVELLE_FETCH_PARAMETER

    for (int part = 0; part < ids::numParts; ++part)
    {
        params.midiOutPart[(size_t) part] = fetch (ids::midiOutId (part));
        params.midiChPart[(size_t) part] = fetch (ids::midiChannelId (part));
    }
}

void ChordPlayerProcessor::setDefaultChain()
{
    theory::Progression chain;
    // Inserting at the current count appends, so the chain keeps the order in which the slots are
    // listed.
    for (const auto& slot : { diatonicSlot (0, 0), diatonicSlot (2, 3), diatonicSlot (5, 0), diatonicSlot (3, 0) })
        chain.insertSlot (chain.count, slot);

    replaceProgression (chain);
}

const styles::Layer* ChordPlayerProcessor::bassRhythm (int index, double barLength, double beatLength)
{
    return bass::rhythmFor (index, barLength, beatLength);
}

const styles::Style& ChordPlayerProcessor::currentStyle() const
{
    return *styleSource.currentStyle();
}

//==============================================================================
const juce::String ChordPlayerProcessor::getName() const { return "Quorvelle"; }

// Hosts may call this repeatedly, with a new rate or block size each time, so it silences the
// synths, resizes the buffers and resets the playing state, not only the rate.
void ChordPlayerProcessor::prepareToPlay (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;

    // The standalone program reopens the stored MIDI output devices once; plug-ins open them from the interface.
    if (wrapperType == wrapperType_Standalone && ! devicesRestored)
    {
        devicesRestored = true;
        restoreMidiOutDevices();
    }

    chordSynth.setCurrentPlaybackSampleRate (newSampleRate);
    melodySynth.setCurrentPlaybackSampleRate (newSampleRate);
    bassSynth.setCurrentPlaybackSampleRate (newSampleRate);
    bassSynth.allNotesOff (0, false);

    hostedPlugin.prepare (newSampleRate, maximumBlockSize);
    sideChainCapture.prepare (maximumBlockSize);

    chordBassSynth.setCurrentPlaybackSampleRate (newSampleRate);
    chordBassSynth.allNotesOff (0, false);

    const auto n = juce::jmax (1, maximumBlockSize);
    bassBuffer.setSize (2, n);

    // Reserving the space here lets the audio thread add events without allocating, as long as a
    // block's events fit into it.
    for (auto* midi : { &chordMidi, &bassMidi, &hostMidiOut, &pluginMidi, &inputMidi, &generatedMidi, &playedMidi, &instrumentMidi })
        midi->ensureSize (midiBufferBytes);

    for (auto& midi : deviceBuffers)
        midi.ensureSize (midiBufferBytes);

    chordSynth.allNotesOff (0, false);
    melodySynth.allNotesOff (0, false);

    chordBuffer.setSize (2, n);
    melodyBuffer.setSize (2, n);
    drumBuffer.setSize (2, n);

    drumSampleRate = newSampleRate;
    drums::freeDrumVoices (drumVoices);

    reverb.setSampleRate (newSampleRate);
    reverb.reset();

    // Forgets the previous run. With wasSynced cleared, the next synced block takes a new
    // chainBarBase when the chain does not follow the DAW's own bar numbers.
    wasRunning = false;
    wasSynced = false;
    activeNotes.clear();
    generatorState.clearCache();

    for (auto& channel : correctedPitch)
        channel.fill (-1);

    for (auto& channel : correctedPitchHolds)
        channel.fill (0);
}

void ChordPlayerProcessor::releaseResources() {}

double ChordPlayerProcessor::getTailLengthSeconds() const { return 2.0; }
bool ChordPlayerProcessor::acceptsMidi() const { return true; }
bool ChordPlayerProcessor::producesMidi() const { return true; }

juce::AudioProcessorEditor* createChordPlayerEditor (ChordPlayerProcessor&);
juce::AudioProcessorEditor* ChordPlayerProcessor::createEditor() { return createChordPlayerEditor (*this); }
bool ChordPlayerProcessor::hasEditor() const { return true; }

int ChordPlayerProcessor::getNumPrograms() { return 1; }
int ChordPlayerProcessor::getCurrentProgram() { return 0; }
void ChordPlayerProcessor::setCurrentProgram (int) {}
const juce::String ChordPlayerProcessor::getProgramName (int) { return {}; }
void ChordPlayerProcessor::changeProgramName (int, const juce::String&) {}

// getStateInformation and setStateInformation: ProcessorState.cpp.

bool ChordPlayerProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    auto monoOrStereo = [] (const juce::AudioChannelSet& set)
    {
        return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
    };

    if (! monoOrStereo (layouts.getMainOutputChannelSet()))
        return false;

    // Disabled inputs are accepted, so a host can leave the side chain unconnected; an enabled one
    // has to be mono or stereo, like the output.
    for (const auto& input : layouts.inputBuses)
        if (! input.isDisabled() && ! monoOrStereo (input))
            return false;

    return true;
}

// Tells a VST3 host that the first input bus is auxiliary, so the side chain is not taken for the
// main input.
bool ChordPlayerProcessor::getPluginHasMainInput() const { return false; }

void ChordPlayerProcessor::timerCallback()
{
    {
        // The lock covers only the melody refresh; draining the recording and updating the port
        // run after it has been released.
        const juce::ScopedLock stateScope (stateLock);
        refreshMelody();
    }

    drainRecording();
    updateDawPort();
}

// The message side of a section switch. Taking the request with an exchange means that each one is
// applied once, even if this is called again before another arrives.
void ChordPlayerProcessor::applyPendingSection()
{
    takeInSwappedSection();

    const auto section = published.pendingVariant.exchange (-1);
    if (section < 0)
        return;

    sectionHandOver.withdraw();
    applyVariant ((unsigned int) section);

    int waiting = 1;
    // Moves on only from 1, the state in which the audio side is waiting at a bar line. If it is
    // not waiting, the state stays as it was and no later block is sent back to an old bar line.
    published.sectionSwitchState.compare_exchange_strong (waiting, 2);
    ++published.variantSwitchCount;
}

//==============================================================================
void ChordPlayerProcessor::pushKeyboardEvent (const juce::MidiMessage& message)
{
    AuditionMessage entry;
    const auto* raw = message.getRawData();
    // An entry carries at most three bytes, enough for note, controller and pitch bend messages;
    // anything longer is cut off there.
    for (int i = 0; i < juce::jmin (3, message.getRawDataSize()); ++i)
        entry.bytes[i] = raw[i];

    auditionFifo.push (entry);
}

void ChordPlayerProcessor::pushChordPreview (const theory::Slot& slot)
{
    previewFifo.push (slot);
}

theory::Progression ChordPlayerProcessor::copyProgression()
{
    // A spin lock that copyChain also takes on the audio thread, so nothing but the copy may
    // happen while it is held.
    const juce::SpinLock::ScopedLockType scope (progressionLock);
    return progression;
}

void ChordPlayerProcessor::replaceProgression (const theory::Progression& chain)
{
    const juce::SpinLock::ScopedLockType scope (progressionLock);
    progression = chain;
}

// The edit works on a copy outside the lock, so a slow one does not keep the audio thread waiting.
// An empty function leaves the chain's contents as they were.
void ChordPlayerProcessor::editChain (std::function<void (theory::Progression&)> edit)
{
    auto chain = copyProgression();

    if (edit != nullptr)
        edit (chain);

    replaceProgression (chain);

    // A selection past the edited chain's end falls to its last slot; the multiple selection loses such slots.
    const auto count = juce::jlimit (0, theory::Progression::capacity, chain.count);
    const auto selected = selectedSlot.load();
    // An emptied chain gives a selection of -1, which means no slot.
    if (selected >= count)
        selectedSlot = count - 1;

    // Keeps the lowest count bits: five slots leave the mask 31. Shifting a 32-bit one by 32 is
    // undefined, so a count of 32 or more takes the full mask instead.
    selectionMask &= count >= 32 ? ~juce::uint32 { 0 } : ((juce::uint32 { 1 } << count) - 1u);
}

void ChordPlayerProcessor::setSelection (int slot, juce::uint32 mask) noexcept
{
    selectedSlot = slot;
    selectionMask = mask;
}

theory::KeyInForce ChordPlayerProcessor::keyAtSelection()
{
    const auto chain = copyProgression();
    const auto selected = selectedSlot.load();
    // Without a valid selection the key is the one in force at the chain's end: with four slots
    // and nothing selected, the search starts at slot 3.
    const auto start = (selected < 0 || selected >= chain.count) ? chain.count - 1 : selected;
    return chain.keyInForce (start, intValueOf (params.key), intValueOf (params.mode));
}

int ChordPlayerProcessor::currentKeyRoot()
{
    return keyAtSelection().key;
}

int ChordPlayerProcessor::currentKeyMode()
{
    return keyAtSelection().mode;
}

int ChordPlayerProcessor::chainLengthBars()
{
    const auto chain = copyProgression();
    if (chain.count <= 0)
        return 0;

    double bars = 0.0;
    for (int i = 0; i < chain.count; ++i)
        bars += chain.slots[(size_t) i].bars;

    // A part bar counts as a whole one, so 4.5 bars give 5. The small subtraction stops rounding
    // noise in the sum from turning 4 bars into 5.
    return juce::jlimit (0, 32, (int) std::ceil (bars - 1.0e-9));
}

int ChordPlayerProcessor::guitarShape (const juce::String& chordName)
{
    const juce::ScopedLock scope (guitarShapesLock);
    // Looks the name up without inserting it, so asking for unknown chords does not make the map
    // grow; they return 0.
    const auto found = guitarShapes.find (chordName);
    return found != guitarShapes.end() ? found->second : 0;
}

//==============================================================================
void ChordPlayerProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const auto numSamples = buffer.getNumSamples();

    // Only an offline render may wait here, since it has no deadline; a live block has to be
    // delivered on time.
    if (isNonRealtime())
        awaitSoundsOffline();

    // The host's input arrives in the same buffer that the output is written to, so the side chain
    // has to be read before the buffer is cleared.
    mixSideChain (buffer);

    if (! buffer.hasBeenCleared())
        buffer.clear();

    playAuditions (midi);
    sectionHandOver.finishIfTakenIn();
    // Decides where this block's settings come from. While a prepared section is in play, the
    // parameters and, in copyChain, the chain are both taken from it, so the two belong together.
    blockSection = preparedSectionInPlay();
    readParameters (blockValues, blockSection != nullptr ? blockSection->parameters : params);
    copyChain();
    readHostPosition (numSamples);
    activeNotes.beginBlock (sampleClock, blockValues.numSamples);
    updateSideChainCapture();
    buildPatternContext();
    // Needs the meter and tempo from readHostPosition, and clears generatedMidi, so it must run
    // before endNotesByOwner writes its note endings there.
    settleTransport();
    endNotesByOwner();
    copyMelody();
    updateChainPosition();
    findLiveInputKey();
    playPreviews();
    detectMarkerEcho (midi);
    handleHostMidi (midi);

    const auto& v = blockValues;
    // The window is empty while the transport holds at a bar line for a section switch; patterns
    // and drums then generate nothing, although the block still counts as running.
    const auto generates = blockChain.count > 0 && v.running && v.window.start < v.window.end;

    if (generates && v.chordsOn)
        runPatternPasses();

    if (generates && v.drumsOn)
        runDrums();

    playComposedMelody();
    expireGeneratedNotes();
    publishChordToneMask();
    feedDawPort();
    publishSoundingNotes();
    feedRecording();
    finishTransport (numSamples);
    splitParts (numSamples);
    routeParts();
    renderAndMix (buffer);
    feedTake (buffer);
    sendToDevices();
    handOverMidi (midi);
}

//==============================================================================
void ChordPlayerProcessor::readParameters (BlockValues& v) const noexcept
{
    readParameters (v, params);
}

void ChordPlayerProcessor::readParameters (BlockValues& v, const ParameterPointers& values) const noexcept
{
    namespace defaults = ParameterIds::defaults;

    v.key = intValueOf (values.key);
    v.mode = intValueOf (values.mode);
    v.chordLo = intValueOf (values.chordLo, (int) defaults::chordLo);
    // Each register spans at least twelve semitones, so every pitch class has a place in it: a low
    // of 60 with a high of 64 is widened to 71.
    v.chordHi = juce::jmax (intValueOf (values.chordHi, (int) defaults::chordHi), v.chordLo + 11);
    v.bassLo = intValueOf (values.bassLo, (int) defaults::bassLo);
    v.bassHi = juce::jmax (intValueOf (values.bassHi, (int) defaults::bassHi), v.bassLo + 11);
    v.melLo = intValueOf (values.melLo, (int) defaults::melLo);
    v.melHi = juce::jmax (intValueOf (values.melHi, (int) defaults::melHi), v.melLo + 11);
    v.velocity = intValueOf (values.velocity, (int) defaults::velocity);
    v.bassVelocity = intValueOf (values.bassVelocity, (int) defaults::bassVelocity);
    v.melody = intValueOf (values.melody, (int) defaults::melody);
    v.voiceLead = isOn (values.voiceLead);
    v.sync = isOn (values.sync);
    v.dawBars = isOn (values.dawBars);
    v.chordsOn = isOn (values.chordsOn);
    v.drumsOn = isOn (values.drumsOn);
    v.autoMelody = isOn (values.autoMelody);
    v.underMelody = isOn (values.underMelody);
    v.whiteChords = isOn (values.whiteChords);
    v.timeSig = intValueOf (values.timeSig);
    v.tempoParameter = valueOf (values.tempo, defaults::tempo);
    v.swing = valueOf (values.swing);
    v.humanize = valueOf (values.humanize);
    v.humanizeVel = valueOf (values.humanizeVel);
    v.bassStyle = intValueOf (values.bassStyle);
    v.voicing = intValueOf (values.voicing);
    v.drumStyle = intValueOf (values.drumStyle);
    v.drumComplexity = valueOf (values.drumComplexity, defaults::drumComplexity);
}

void ChordPlayerProcessor::copyChain() noexcept
{
    if (blockSection != nullptr)
    {
        blockChain = blockSection->chain;
        return;
    }

    const juce::SpinLock::ScopedLockType scope (progressionLock);
    blockChain = progression;
}

void ChordPlayerProcessor::readHostPosition (int numSamples) noexcept
{
    auto& v = blockValues;
    // An empty block counts as one sample, which keeps the block length above zero.
    v.numSamples = juce::jmax (1, numSamples);
    v.nowMs = blockClock();

    // Cleared first, so a host that gives no position leaves every optional field empty and
    // nothing from the last block is reused.
    v.host = {};
    if (auto* host = getPlayHead())
        if (const auto position = host->getPosition())
            v.host = *position;

    auto bpm = v.tempoParameter;
    if (const auto hostBpm = v.host.getBpm())
        bpm = *hostBpm;

    v.tempo = transport::clampTempo (bpm);
    published.tempo = v.tempo;
    // At tempo 120 and 48000 samples per second this is 1/24000 of a quarter note, so a block of
    // 480 samples lasts 0.02 quarters.
    v.quartersPerSample = v.tempo / (sampleRate * 60.0);
    v.blockLength = v.numSamples * v.quartersPerSample;

    // The published signature is overwritten only when the host sends one, so blocks without it go
    // on using the last one known.
    if (const auto signature = v.host.getTimeSignature())
    {
        published.hostTimeSigNumerator = signature->numerator;
        published.hostTimeSigDenominator = signature->denominator;
    }

    v.meter = transport::meterFor (v.timeSig, published.hostTimeSigNumerator.load(), published.hostTimeSigDenominator.load());
}

// Chooses between the host's clock, the internal one and standing still, then fixes the window in
// quarter notes that this block generates. Later steps read the window, not the block length,
// because a restart or a section switch may move or shorten it.
void ChordPlayerProcessor::settleTransport() noexcept
{
    auto& v = blockValues;
    const auto barLength = v.meter.barLength;

    generatedMidi.clear();
    playedMidi.clear();

    v.wasRunningBefore = wasRunning;
    v.synced = v.sync && v.host.getIsPlaying();
    v.grid = {};

    if (v.synced)
    {
        v.position = v.host.getPpqPosition().orFallback (0.0);
        // Host playback takes over from the internal transport, which therefore does not start
        // again by itself when the host stops.
        published.playing = false;
        internalWasRunning = false;
        v.grid = transport::hostBarGrid (v.timeSig, v.host, barLength);

        if (! v.dawBars)
        {
            // The base is taken once, as sync begins, and subtracted in every block after that, so
            // the chain's bars count from where playback started and not from the beginning of the
            // host's timeline.
            if (! wasSynced)
                chainBarBase = transport::firstBarOfPlayback (v.position, v.grid, barLength, v.blockLength);

            v.grid.anchorBar -= chainBarBase;
        }
    }
    else if (published.playing.load())
    {
        // Only the first block of an internal run begins at zero; later ones continue from the end
        // of the last window.
        if (! internalWasRunning)
            internalPosition = 0.0;

        v.position = internalPosition;
        internalWasRunning = true;
    }
    else
    {
        internalWasRunning = false;
        wasSynced = false;
        // Drops a finished switch that no running block has picked up. A state of 1 is left alone,
        // because the message side still has to answer it.
        int switched = 2;
        published.sectionSwitchState.compare_exchange_strong (switched, 0);

        v.running = false;
        v.restart = false;
        v.position = 0.0;
        v.window = { 0.0, v.blockLength };
        published.uiPlaying = false;
        return;
    }

    wasSynced = v.synced;
    v.restart = transport::isRestart (wasRunning, v.position, expectedPosition);

    v.window = { v.position, v.position + v.blockLength };

    // A block that continues the last one starts exactly where that one ended: host positions carry rounding
    // noise, and an event on the boundary must be generated once, neither twice nor never.
    if (! v.restart && std::abs (v.position - expectedPosition) < 1.0e-9)
        v.window.start = expectedPosition;

    if (v.synced && v.restart)
        v.window = transport::snapToBar (v.position, v.blockLength, v.grid, barLength);

    // After a jump the stored bar line belongs to the old place, and resuming from it would pull
    // the window's start back there.
    if (v.restart)
    {
        int switched = 2;
        published.sectionSwitchState.compare_exchange_strong (switched, 0);
    }

    switch (published.sectionSwitchState.load())
    {
        // Still waiting for the section. The empty window also keeps the internal position where
        // it is, so nothing is skipped; a synced host moves on, and state 2 makes up for that.
        case 1:
            v.window.end = v.window.start;
            break;

        // Reaches back to the bar line to generate what the host passed while waiting. With the
        // line at 16 and a block from 16.3 to 16.4, the window becomes 16 to 16.4.
        case 2:
            v.window.start = juce::jmin (sectionSwitchPosition, v.window.start);
            published.sectionSwitchState = 0;
            break;

        default:
            if (published.pendingVariant.load() >= 0)
            {
                // The bar line at or after the block's start: one that lies on the start (the last block ended
                // exactly there) is this block's, and one on the block's end is taken at that end, not a bar later.
                const auto next = transport::nextBarLine (v.window.start - 1.0e-5 * barLength, v.grid, barLength);
                if (next <= v.window.end + 1.0e-9)
                {
                    // The search began slightly before the window, so the line found may lie just
                    // ahead of its start; the maximum then gives an empty window instead of a
                    // reversed one.
                    v.window.end = juce::jmax (next, v.window.start);
                    sectionSwitchPosition = v.window.end;

                    // An offline render may never give the message thread a turn before the bar line has
                    // long gone by: play on from the bar line with the section's prepared values, and the
                    // message thread takes it in later. Otherwise hold there until the message thread switches.
                    published.sectionSwitchState = isNonRealtime() && swapInPreparedSection() ? 2 : 1;
                }
            }
            break;
    }

    v.running = true;
    // Follows the window's end and not the block's, so a window cut at a bar line resumes exactly
    // there.
    if (! v.synced)
        internalPosition = v.window.end;

    published.uiPlaying = true;
}

void ChordPlayerProcessor::endNotesByOwner() noexcept
{
    const auto& v = blockValues;
    const auto firstStopped = ! v.running && v.wasRunningBefore;
    const auto restarts = v.running && v.restart;
    // Chord notes end on a restart, in the first stopped block, and in any running block with
    // chords switched off. The composed melody instead ends once as its switch goes off, which
    // autoMelodyWasOn detects.
    const auto endsChordNotes = restarts || (v.running && ! v.chordsOn) || firstStopped;

    if (endsChordNotes)
    {
        published.blockStartPosition = v.window.start;
        activeNotes.endOwner (generatedMidi, SoundingNotes::patternNotes, 0);
        generatorState.clearCache();
    }

    if (restarts || firstStopped || (! v.autoMelody && autoMelodyWasOn))
        activeNotes.endOwner (generatedMidi, SoundingNotes::composedMelody, 0);

    if (restarts || firstStopped || ! v.drumsOn)
        activeNotes.endOwner (generatedMidi, SoundingNotes::drums, 0);

    autoMelodyWasOn = v.autoMelody;
}

void ChordPlayerProcessor::updateChainPosition() noexcept
{
    const auto& v = blockValues;

    std::array<double, theory::Progression::capacity> bars {};
    for (int i = 0; i < blockChain.count; ++i)
        bars[(size_t) i] = blockChain.slots[(size_t) i].bars;

    const auto place = transport::chainPlace (bars.data(), blockChain.count, v.grid, v.meter.barLength, v.position);

    if (! v.running || place.slot < 0)
    {
        // currentSlot is left untouched here, as it is for a rest below, so the published chord
        // tones go on describing the last chord that played.
        published.playingSlot = -1;
        published.chainPosition = -1.0;
        return;
    }

    published.playingSlot = place.slot;
    published.chainPosition = place.chainPosition;
    published.playPosition = place.totalBarPosition;
    published.barOriginPpq = v.grid.anchorPpq;
    published.barOriginIndex = v.grid.anchorBar;

    const auto& slot = blockChain.slots[(size_t) place.slot];
    if (slot.rest)
        return;

    currentSlot = slot;
    currentKeyChange = {};
    // The nearest change at or before the playing slot wins: with changes at slots 0 and 2, slot 4
    // uses the one at 2. Without any, the default stays and the global key applies.
    for (int i = place.slot; i >= 0; --i)
    {
        const auto& candidate = blockChain.slots[(size_t) i];
        if (candidate.keyTo >= 0)
        {
            currentKeyChange = { candidate.keyTo, candidate.keyMode };
            break;
        }
    }
}

theory::Chord ChordPlayerProcessor::currentChord (int key, int mode) const noexcept
{
    // The change is an offset from the global key, not a key in itself: key 9 with an offset of 5
    // gives 14, which wraps to 2.
    if (currentKeyChange.keyTo >= 0)
    {
        key = theory::pitchClass (key + currentKeyChange.keyTo);
        mode = currentKeyChange.keyMode;
    }

    theory::Chord chord = currentSlot.chromatic
                            ? theory::qualityChord (theory::pitchClass (currentSlot.rootSemi + key), currentSlot.quality)
                            : theory::diatonicChord (key, mode, currentSlot.degree, currentSlot.type);

    // A bass is reported only when it differs from the root. In key 0, a bass offset of 4 under a
    // chord on 0 gives 4, while an offset of 0 leaves -1.
    chord.bass = -1;
    if (currentSlot.bassSemi >= 0)
    {
        const auto bassNote = theory::pitchClass (key + currentSlot.bassSemi);
        chord.bass = bassNote == chord.root ? -1 : bassNote;
    }

    return chord;
}

void ChordPlayerProcessor::publishChordToneMask() noexcept
{
    const auto chord = currentChord (blockValues.key, blockValues.mode);

    // One bit for each pitch class, with octaves folded together: root 0 with intervals 0, 4 and 7
    // gives 1 + 16 + 128 = 145, and a bass on 2 adds 4.
    int mask = 0;
    for (int i = 0; i < chord.count; ++i)
        mask |= 1 << theory::pitchClass (chord.root + chord.intervals[i]);

    if (chord.bass >= 0)
        mask |= 1 << chord.bass;

    published.chordToneMask = mask;
    published.chordRoot = chord.root;
}

// Stores what the next block needs to tell a continuation from a jump, so it has to run after
// settleTransport has used the old values.
void ChordPlayerProcessor::finishTransport (int numSamples) noexcept
{
    const auto& v = blockValues;
    // A synced or stopped block is expected to advance by its full length. The internal clock may
    // have been cut short at a bar line, so its own position is the one to compare with.
    expectedPosition = (v.synced || ! v.running) ? v.position + v.blockLength : internalPosition;
    wasRunning = v.running;
    sampleClock += juce::jmax (1, numSamples);
}
