/*
 * Opens the processor's private members to test code through a struct of references, built on
 * demand by two overloads of one function. Building it copies no buffer and takes no lock: each
 * member is bound to the processor's own object, so a read shows the current value and a write
 * changes the processor itself. The struct must not outlive the processor it was made from. A
 * member renamed or removed in the processor stops this header from compiling, which keeps the two
 * in step.
 */
#pragma once

#include <engine/engine.h>

/** White-box access for the tests and benchmarks that check a block's inner stages (the per-part buffers and
    synthesisers, the transport's settled values, the queues, the stored sections and undo entries), which no
    public value of the processor shows. The processor names this struct its friend; nothing outside tests/ and
    bench/ defines or uses it. Take it for one statement, as internals (processor).generatedMidi. */
struct ProcessorInternals
{
    /* Has to stay the first member. Members are initialised in declaration order, and the default
       initialisers below read this reference, so one placed above it would use it before it is
       bound. It is also the one member without an initialiser, which the caller's braces fill. */
    ChordPlayerProcessor& processor;

    /* The pattern for the whole list: decltype takes the type as the processor declares it, so a
       changed type there needs no edit here, and the added & makes the member an alias, not a
       copy. To expose another member, add one such line. */
    decltype (ChordPlayerProcessor::blockChain)& blockChain = processor.blockChain;
    decltype (ChordPlayerProcessor::activeSection)& activeSection = processor.activeSection;
    decltype (ChordPlayerProcessor::activeNotes)& activeNotes = processor.activeNotes;
    decltype (ChordPlayerProcessor::auditionFifo)& auditionFifo = processor.auditionFifo;
    decltype (ChordPlayerProcessor::auditionSounding)& auditionSounding = processor.auditionSounding;
    decltype (ChordPlayerProcessor::bassBuffer)& bassBuffer = processor.bassBuffer;
    decltype (ChordPlayerProcessor::bassMidi)& bassMidi = processor.bassMidi;
    decltype (ChordPlayerProcessor::bassOnChordSound)& bassOnChordSound = processor.bassOnChordSound;
    decltype (ChordPlayerProcessor::bassStepLevel)& bassStepLevel = processor.bassStepLevel;
    decltype (ChordPlayerProcessor::bassSynth)& bassSynth = processor.bassSynth;
    decltype (ChordPlayerProcessor::blockValues)& blockValues = processor.blockValues;
    decltype (ChordPlayerProcessor::blockMelody)& blockMelody = processor.blockMelody;
    decltype (ChordPlayerProcessor::chordBassSynth)& chordBassSynth = processor.chordBassSynth;
    decltype (ChordPlayerProcessor::chordBuffer)& chordBuffer = processor.chordBuffer;
    decltype (ChordPlayerProcessor::chordMidi)& chordMidi = processor.chordMidi;
    decltype (ChordPlayerProcessor::chordStepLevel)& chordStepLevel = processor.chordStepLevel;
    decltype (ChordPlayerProcessor::chordSynth)& chordSynth = processor.chordSynth;
    decltype (ChordPlayerProcessor::composedMelody)& composedMelody = processor.composedMelody;
    decltype (ChordPlayerProcessor::dawPort)& dawPort = processor.dawPort;
    decltype (ChordPlayerProcessor::deviceBuffers)& deviceBuffers = processor.deviceBuffers;
    decltype (ChordPlayerProcessor::deviceIds)& deviceIds = processor.deviceIds;
    /* The lock itself is exposed, not taken. A test that needs it must hold it explicitly while it
       works, since reading another reference of this struct does not lock anything. */
    decltype (ChordPlayerProcessor::deviceLock)& deviceLock = processor.deviceLock;
    decltype (ChordPlayerProcessor::deviceOutputs)& deviceOutputs = processor.deviceOutputs;
    decltype (ChordPlayerProcessor::drumBank)& drumBank = processor.drumBank;
    decltype (ChordPlayerProcessor::drumBuffer)& drumBuffer = processor.drumBuffer;
    decltype (ChordPlayerProcessor::drumSampleRate)& drumSampleRate = processor.drumSampleRate;
    decltype (ChordPlayerProcessor::generatedMidi)& generatedMidi = processor.generatedMidi;
    decltype (ChordPlayerProcessor::generatorState)& generatorState = processor.generatorState;
    decltype (ChordPlayerProcessor::hostMidiOut)& hostMidiOut = processor.hostMidiOut;
    decltype (ChordPlayerProcessor::lastEchoMs)& lastEchoMs = processor.lastEchoMs;
    decltype (ChordPlayerProcessor::markerRing)& markerRing = processor.markerRing;
    decltype (ChordPlayerProcessor::melodyBuffer)& melodyBuffer = processor.melodyBuffer;
    decltype (ChordPlayerProcessor::melodyLock)& melodyLock = processor.melodyLock;
    decltype (ChordPlayerProcessor::melodySynth)& melodySynth = processor.melodySynth;
    decltype (ChordPlayerProcessor::pendingEchoHigh)& pendingEchoHigh = processor.pendingEchoHigh;
    decltype (ChordPlayerProcessor::playedMidi)& playedMidi = processor.playedMidi;
    decltype (ChordPlayerProcessor::portSender)& portSender = processor.portSender;
    decltype (ChordPlayerProcessor::portSendingLastBlock)& portSendingLastBlock = processor.portSendingLastBlock;
    decltype (ChordPlayerProcessor::previewFifo)& previewFifo = processor.previewFifo;
    decltype (ChordPlayerProcessor::recordedEventCount)& recordedEventCount = processor.recordedEventCount;
    decltype (ChordPlayerProcessor::recordedLength)& recordedLength = processor.recordedLength;
    decltype (ChordPlayerProcessor::recordingFifo)& recordingFifo = processor.recordingFifo;
    decltype (ChordPlayerProcessor::reverb)& reverb = processor.reverb;
    decltype (ChordPlayerProcessor::routingMode)& routingMode = processor.routingMode;
    decltype (ChordPlayerProcessor::sampleBank)& sampleBank = processor.sampleBank;
    decltype (ChordPlayerProcessor::sampleClock)& sampleClock = processor.sampleClock;
    decltype (ChordPlayerProcessor::sampleRate)& sampleRate = processor.sampleRate;
    decltype (ChordPlayerProcessor::sectionStates)& sectionStates = processor.sectionStates;
    decltype (ChordPlayerProcessor::sectionSwitchPosition)& sectionSwitchPosition = processor.sectionSwitchPosition;
    decltype (ChordPlayerProcessor::sectionHandOver)& sectionHandOver = processor.sectionHandOver;
    decltype (ChordPlayerProcessor::undoCandidate)& undoCandidate = processor.undoCandidate;
    decltype (ChordPlayerProcessor::undoHistory)& undoHistory = processor.undoHistory;
    decltype (ChordPlayerProcessor::undoIndex)& undoIndex = processor.undoIndex;
    decltype (ChordPlayerProcessor::variantTimer)& variantTimer = processor.variantTimer;

    /** One tick of the processor's 250 ms timer, run now on the calling thread. */
    void timerTick() { processor.timerCallback(); }
};

/* Chosen for a processor that is not const. It is inline because several test programs' sources
   can include this header, and a plain function would then be defined more than once at link time. */
inline ProcessorInternals internals (ChordPlayerProcessor& processor)
{
    /* The braces set the first member; the default initialisers then bind the rest from it. */
    return ProcessorInternals { processor };
}

/** For tests that hold the processor const; they only read through it. */
inline ProcessorInternals internals (const ChordPlayerProcessor& processor)
{
    /* The cast is needed because the struct holds non-const references. The compiler will
       therefore accept writes through the result, and writing to an object that was itself created
       const is undefined behaviour, so callers must keep to reading. */
    return ProcessorInternals { const_cast<ChordPlayerProcessor&> (processor) };
}
