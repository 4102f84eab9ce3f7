#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace pluginhost
{
    /** The hosted instrument plug-in: at most one instance of another maker's instrument, which plays the chord
        part (and the bass while the bass follows the chords) in place of the built-in chord sound.

        Every swap, removal and change notification happens on the message thread; the audio thread only tries the
        lock once per block. A block that finds the lock busy keeps its events for the next block, so a note never
        starts on one instrument and ends on another. */
    class Slot
    {
    public:
        Slot();
        ~Slot();

        //==============================================================================
        /** The formats the system can load: one VST3 format, added by the constructor. */
        juce::AudioPluginFormatManager formats;

        /** [message thread] Called after every swap and every removal, before the old instance is destroyed. */
        std::function<void()> onChange;

        /** [any thread] Guards instance, description, sampleRate, blockSize and the scratch buffers. The message
            thread holds it only to move the instance in or out, prepare holds it while the plug-in prepares; the
            audio thread only tries it. */
        juce::CriticalSection lock;

        /** [message thread writes under lock and lifetimeLock; audio thread reads under lock; the message thread
            reads it without a lock] Null while the built-in chord sound plays. */
        std::unique_ptr<juce::AudioPluginInstance> instance;

        /** [as instance] The description the hosted plug-in was loaded from; default while nothing is hosted. */
        juce::PluginDescription description;

        /** [under lock; sized outside the audio thread] What the plug-in renders into and the events it gets. */
        juce::AudioBuffer<float> scratchAudio;
        juce::MidiBuffer scratchMidi;

        /** [under lock] The rate and block size the engine was last prepared with. */
        double sampleRate = 44100.0;
        int blockSize = 512;

        //==============================================================================
        using CreationDone = std::function<void (std::unique_ptr<juce::AudioPluginInstance>, const juce::String&)>;
        using Creator = std::function<void (const juce::PluginDescription&, double, int, CreationDone)>;

        /** [message thread] Creates an instance and calls back on the message thread; the framework's asynchronous
            creation through formats unless replaced (tests). */
        Creator createInstance;

        /** [message thread] What a description may load as: the user's known plug-in of that identity (with the
            module the list holds) unless it is blacklisted; nothing for an unknown plug-in. Reads "Plugins.xml"
            unless replaced (tests). */
        std::function<std::optional<juce::PluginDescription> (const juce::PluginDescription&)> resolve;

        //==============================================================================
        /** [message thread] Starts loading; returns at once. Later, on the message thread, the new instance
            replaces the hosted one (or the slot stays as it was) and onDone gets the empty text or the error. */
        void load (const juce::PluginDescription& plugin, const juce::MemoryBlock& state,
                   std::function<void (const juce::String&)> onDone);

        /** [any thread] Reads a "HOSTED" element and loads what it names on the message thread, silently. */
        void restore (const juce::XmlElement& hosted);

        /** [any thread] Loads the plug-in on the message thread, silently; a state may be empty. */
        void restore (const juce::PluginDescription& plugin, const juce::MemoryBlock& state);

        /** [any thread] Applies a saved state without a hosted plug-in: a restore still pending is dropped and the
            hosted plug-in, if any, removed, so the state applied last decides. */
        void restoreNone();

        /** [any thread] Removes the hosted plug-in (on the message thread: at once there, else posted) and calls
            onChange, also when nothing was hosted. */
        void clear();

        /** [message thread] Prepares an instance and swaps it in at once: the second half of a load. */
        void install (std::unique_ptr<juce::AudioPluginInstance> newInstance, const juce::PluginDescription& plugin,
                      const juce::MemoryBlock& state);

        /** [any thread] The hosted plug-in's description and its own state; false while nothing is hosted. The
            plug-in writes its state outside lock, so the audio thread keeps playing it meanwhile. While a saved
            state's plug-in is still loading, that plug-in and the state it was given. */
        bool capture (juce::PluginDescription& plugin, juce::MemoryBlock& state);

        /** [any thread] Appends "HOSTED" (the description and the state in the framework's base-64 text) to a
            state's root while a plug-in is hosted. */
        void save (juce::XmlElement& root);

        /** [the thread that prepares the processor] Stores the rate and block size and prepares the instance. */
        void prepare (double newSampleRate, int newBlockSize);

        //==============================================================================
        /** [audio thread] Lets the hosted plug-in play the block's chord events, and the bass events when the bass
            follows the chords (chords first at equal positions), into chordAudio. True when the plug-in took the
            events (they are then emptied from the part buffers), false when the built-in voices play them.
            collected is a buffer of the caller kept for this step. Never waits, never allocates. */
        bool render (juce::AudioBuffer<float>& chordAudio, juce::MidiBuffer& chordEvents, juce::MidiBuffer& bassEvents,
                     bool bassFollowsChords, juce::MidiBuffer& collected, int numSamples) noexcept;

        /** [audio thread] Whether the last render handed its events to the plug-in. */
        bool playedLastBlock() const noexcept { return rendered; }

        /** [any thread] Whether a plug-in is hosted. */
        bool isHosting() const noexcept { return hosting.load(); }

        /** Room of each event buffer of the step, reserved before the first block. */
        static constexpr int midiBytes = 16384;

    private:
        struct Token;

        template <typename Function>
        static void post (const std::shared_ptr<Token>& token, Function f);

        void swapIn (std::unique_ptr<juce::AudioPluginInstance> newInstance, const juce::PluginDescription& plugin);
        void clearNow();

        /** [message thread and the state writer] Held while the instance is moved in or out and while the state
            writer asks the plug-in for its state; the audio thread never takes it. */
        juce::CriticalSection lifetimeLock;

        /** [written under lock, read by the audio thread for a cheap skip] */
        std::atomic<bool> hosting { false };

        /** [audio thread] Events of busy blocks, handed to the plug-in at the start of the next block. */
        juce::MidiBuffer heldBack;
        bool rendered = false;

        /** [any thread] Counts the saved states applied; a restore whose state is no longer the last one applied
            drops its instance. */
        std::atomic<unsigned int> restores { 0 };

        /** [under lifetimeLock] The plug-in a saved state named, until its load has ended one way or the other: a
            state saved meanwhile (a host saves right after it opens a project) names it rather than losing it. */
        struct PendingRestore
        {
            unsigned int restore = 0;
            juce::PluginDescription plugin;
            juce::MemoryBlock state;
        };
        std::optional<PendingRestore> pendingRestore;

        void restoreEnded (unsigned int restore);

        void loadRestored (const juce::PluginDescription& plugin, const juce::MemoryBlock& state, unsigned int restore);
        void loadNow (const juce::PluginDescription& plugin, const juce::MemoryBlock& state,
                      std::function<void (const juce::String&)> onDone, unsigned int restore);

        /** Lets posted calls and late completions find out that the slot is gone. */
        std::shared_ptr<Token> token;

        JUCE_DECLARE_NON_COPYABLE (Slot)
    };
}
