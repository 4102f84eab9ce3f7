#include "Slot.h"

#include "KnownPlugins.h"

namespace pluginhost
{
    /** Shared with every posted call and pending completion: the slot clears it on destruction, under its lock, so
        a call that holds the lock sees either a living slot or none. */
    struct Slot::Token
    {
        juce::CriticalSection lock;
        Slot* slot = nullptr;
    };

    namespace
    {
        int channelsFor (const juce::AudioPluginInstance& plugin) noexcept
        {
            return juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
        }

        /** A MidiBuffer event takes its bytes plus a position and a size. */
        constexpr int eventHeader = (int) (sizeof (int32_t) + sizeof (uint16_t));

        /** Adds the events of [start, start + length) of from, moved by shift, within the room every event buffer
            of the step has reserved (Slot::midiBytes). */
        void addWithinRoom (juce::MidiBuffer& to, const juce::MidiBuffer& from, int start, int length, int shift) noexcept
        {
            for (const auto event : from)
            {
                if (event.samplePosition < start || event.samplePosition >= start + length)
                    continue;

                if (to.data.size() + event.numBytes + eventHeader > Slot::midiBytes)
                    return;

                to.addEvent (event.data, event.numBytes, event.samplePosition + shift);
            }
        }

        bool isMessageThread()
        {
            return juce::MessageManager::existsAndIsCurrentThread();
        }
    }

    template <typename Function>
    void Slot::post (const std::shared_ptr<Token>& token, Function f)
    {
        juce::MessageManager::callAsync ([weak = std::weak_ptr<Token> (token), f = std::move (f)]() mutable
        {
            if (auto alive = weak.lock())
            {
                const juce::ScopedLock scope (alive->lock);
                if (alive->slot != nullptr)
                    f (*alive->slot);
            }
        });
    }

    //==============================================================================
    Slot::Slot() : token (std::make_shared<Token>())
    {
        token->slot = this;
        formats.addFormat (new juce::VST3PluginFormat());

        createInstance = [this] (const juce::PluginDescription& plugin, double rate, int size, CreationDone done)
        {
            formats.createPluginInstanceAsync (plugin, rate, size, std::move (done));
        };

        resolve = [] (const juce::PluginDescription& plugin) { return findKnownPlugin (plugin); };

        scratchMidi.ensureSize ((size_t) midiBytes);
        heldBack.ensureSize ((size_t) midiBytes);
    }

    Slot::~Slot()
    {
        {
            const juce::ScopedLock scope (token->lock);
            token->slot = nullptr;
        }

        std::unique_ptr<juce::AudioPluginInstance> unloaded;
        {
            const juce::ScopedLock life (lifetimeLock);
            const juce::ScopedLock scope (lock);
            unloaded = std::move (instance);
            hosting = false;
        }
    }

    //==============================================================================
    void Slot::load (const juce::PluginDescription& plugin, const juce::MemoryBlock& state,
                     std::function<void (const juce::String&)> onDone)
    {
        loadNow (plugin, state, std::move (onDone), 0);
    }

    void Slot::loadRestored (const juce::PluginDescription& plugin, const juce::MemoryBlock& state, unsigned int restore)
    {
        if (restore == restores.load())
            loadNow (plugin, state, nullptr, restore);
    }

    void Slot::loadNow (const juce::PluginDescription& plugin, const juce::MemoryBlock& state,
                        std::function<void (const juce::String&)> onDone, unsigned int restore)
    {
        auto finish = [onDone] (const juce::String& error)
        {
            if (onDone != nullptr)
                onDone (error);
        };

        // A project or a preset can name any module file, and loading a module runs its code: only a plug-in the
        // user's own scan found (and did not blacklist) is loaded, from the module the list holds.
        const auto known = resolve != nullptr ? resolve (plugin) : std::optional<juce::PluginDescription> (plugin);
        if (! known.has_value())
        {
            if (restore != 0)
                restoreEnded (restore);

            juce::MessageManager::callAsync ([finish, name = plugin.name]
            {
                finish ("\"" + name + "\" is not among the plug-ins found on this computer");
            });
            return;
        }

        double rate;
        int size;
        {
            const juce::ScopedLock scope (lock);
            rate = sampleRate;
            size = blockSize;
        }

        auto done = [weak = std::weak_ptr<Token> (token), description = *known, state, finish, restore]
                    (std::unique_ptr<juce::AudioPluginInstance> created, const juce::String& error) mutable
        {
            auto alive = weak.lock();
            if (alive == nullptr)
                return;   // the slot is gone: an instance that arrives now dies here, on the message thread

            {
                const juce::ScopedLock scope (alive->lock);
                if (alive->slot == nullptr)
                    return;

                if (created == nullptr)
                {
                    if (restore != 0)
                        alive->slot->restoreEnded (restore);

                    finish (error.isEmpty() ? juce::String ("?") : error);
                    return;
                }

                // A state applied after the one that asked for this plug-in decides instead.
                if (restore != 0 && restore != alive->slot->restores.load())
                    return;

                alive->slot->install (std::move (created), description, state);

                if (restore != 0)
                    alive->slot->restoreEnded (restore);
            }

            finish ({});
        };

        createInstance (*known, rate, size, std::move (done));
    }

    void Slot::restore (const juce::XmlElement& hosted)
    {
        const auto* element = hosted.getChildByName ("PLUGIN");
        juce::PluginDescription plugin;
        if (element == nullptr || ! plugin.loadFromXml (*element))
            return;

        juce::MemoryBlock state;
        const auto text = hosted.getStringAttribute ("state");
        if (text.isNotEmpty() && ! state.fromBase64Encoding (text))
            state.reset();

        restore (plugin, state);
    }

    void Slot::restore (const juce::PluginDescription& plugin, const juce::MemoryBlock& state)
    {
        unsigned int restore;
        {
            const juce::ScopedLock life (lifetimeLock);
            restore = ++restores;
            pendingRestore = PendingRestore { restore, plugin, state };
        }

        post (token, [plugin, state, restore] (Slot& slot) { slot.loadRestored (plugin, state, restore); });
    }

    void Slot::restoreNone()
    {
        {
            const juce::ScopedLock life (lifetimeLock);
            ++restores;
            pendingRestore.reset();
        }

        if (isHosting())
            clear();
    }

    void Slot::clear()
    {
        if (isMessageThread())
            clearNow();
        else
            post (token, [] (Slot& slot) { slot.clearNow(); });
    }

    void Slot::clearNow()
    {
        swapIn (nullptr, {});
    }

    //==============================================================================
    void Slot::install (std::unique_ptr<juce::AudioPluginInstance> newInstance, const juce::PluginDescription& plugin,
                        const juce::MemoryBlock& state)
    {
        if (newInstance == nullptr)
            return;

        double rate;
        int size;
        {
            const juce::ScopedLock scope (lock);
            rate = sampleRate;
            size = blockSize;
        }

        // Prepared before anyone can see it, without the lock: the old plug-in keeps playing meanwhile.
        newInstance->enableAllBuses();
        newInstance->setRateAndBufferSizeDetails (rate, size);
        newInstance->prepareToPlay (rate, size);

        if (state.getSize() > 0)
            newInstance->setStateInformation (state.getData(), (int) state.getSize());

        swapIn (std::move (newInstance), plugin);
    }

    void Slot::swapIn (std::unique_ptr<juce::AudioPluginInstance> newInstance, const juce::PluginDescription& plugin)
    {
        jassert (isMessageThread() || ! juce::MessageManager::getInstanceWithoutCreating());

        std::unique_ptr<juce::AudioPluginInstance> previous;
        {
            const juce::ScopedLock life (lifetimeLock);
            const juce::ScopedLock scope (lock);

            if (newInstance != nullptr)
            {
                // A prepare that came between the instance's preparation and now left it at a stale rate.
                if (newInstance->getSampleRate() != sampleRate || newInstance->getBlockSize() != blockSize)
                {
                    newInstance->setRateAndBufferSizeDetails (sampleRate, blockSize);
                    newInstance->prepareToPlay (sampleRate, blockSize);
                }

                scratchAudio.setSize (channelsFor (*newInstance), blockSize, false, false, true);
            }

            previous = std::move (instance);
            instance = std::move (newInstance);
            description = plugin;
            hosting = instance != nullptr;
        }

        // The plug-in's window goes before the plug-in does.
        if (onChange != nullptr)
            onChange();

        previous.reset();
    }

    //==============================================================================
    void Slot::restoreEnded (unsigned int restore)
    {
        const juce::ScopedLock life (lifetimeLock);
        if (pendingRestore.has_value() && pendingRestore->restore == restore)
            pendingRestore.reset();
    }

    bool Slot::capture (juce::PluginDescription& plugin, juce::MemoryBlock& state)
    {
        const juce::ScopedLock life (lifetimeLock);

        if (pendingRestore.has_value())
        {
            plugin = pendingRestore->plugin;
            state = pendingRestore->state;
            return true;
        }

        if (instance == nullptr)
            return false;

        plugin = description;
        state.reset();
        instance->getStateInformation (state);
        return true;
    }

    void Slot::save (juce::XmlElement& root)
    {
        juce::PluginDescription plugin;
        juce::MemoryBlock state;
        if (! capture (plugin, state))
            return;

        auto* hosted = root.createNewChildElement ("HOSTED");
        hosted->addChildElement (plugin.createXml().release());
        hosted->setAttribute ("state", state.toBase64Encoding());
    }

    void Slot::prepare (double newSampleRate, int newBlockSize)
    {
        const juce::ScopedLock scope (lock);
        sampleRate = newSampleRate;
        blockSize = newBlockSize;

        if (instance != nullptr)
        {
            instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
            instance->prepareToPlay (sampleRate, blockSize);
            scratchAudio.setSize (channelsFor (*instance), juce::jmax (1, blockSize), false, false, true);
        }
    }

    //==============================================================================
    bool Slot::render (juce::AudioBuffer<float>& chordAudio, juce::MidiBuffer& chordEvents, juce::MidiBuffer& bassEvents,
                       bool bassFollowsChords, juce::MidiBuffer& collected, int numSamples) noexcept
    {
        rendered = false;

        if (! hosting.load())
        {
            heldBack.clear();
            return false;
        }

        collected.clear();
        addWithinRoom (collected, chordEvents, 0, numSamples, 0);
        if (bassFollowsChords)
            addWithinRoom (collected, bassEvents, 0, numSamples, 0);

        auto handOver = [&]
        {
            chordEvents.clear();
            if (bassFollowsChords)
                bassEvents.clear();
            rendered = true;
            return true;
        };

        chordAudio.clear (0, numSamples);

        const juce::ScopedTryLock scope (lock);

        if (! scope.isLocked())
        {
            // The message thread is swapping or the plug-in is preparing: its notes wait for the next block rather
            // than start on the built-in voices, whose note-offs would then go to the plug-in.
            for (const auto event : collected)
                if (heldBack.data.size() + event.numBytes + eventHeader <= midiBytes)
                    heldBack.addEvent (event.data, event.numBytes, 0);
            return handOver();
        }

        if (instance == nullptr)
        {
            heldBack.clear();
            return false;
        }

        auto& plugin = *instance;
        const auto channels = channelsFor (plugin);
        const auto outputs = juce::jmax (1, plugin.getTotalNumOutputChannels());
        const auto room = scratchAudio.getNumSamples();

        // The buffers are sized when the plug-in is prepared or swapped in; a plug-in that changed its buses since
        // cannot play here without an allocation, so the built-in voices play.
        if (scratchAudio.getNumChannels() < channels || room <= 0 || channels > 32)
        {
            heldBack.clear();
            return false;
        }

        // A host block longer than the prepared one is played in pieces the plug-in was prepared for.
        for (int start = 0; start < numSamples; start += room)
        {
            const auto length = juce::jmin (room, numSamples - start);
            juce::AudioBuffer<float> view (scratchAudio.getArrayOfWritePointers(), channels, length);
            view.clear();

            scratchMidi.clear();
            if (start == 0)
            {
                for (const auto event : heldBack)
                    scratchMidi.addEvent (event.data, event.numBytes, 0);
                heldBack.clear();
            }
            addWithinRoom (scratchMidi, collected, start, length, -start);

            plugin.processBlock (view, scratchMidi);

            // Only what the plug-in asked to write is heard: a plug-in that never writes stays silent.
            if (! view.hasBeenCleared())
                for (int channel = 0; channel < chordAudio.getNumChannels(); ++channel)
                    chordAudio.addFrom (channel, start, view, juce::jmin (channel, outputs - 1), 0, length);
        }

        return handOver();
    }
}
