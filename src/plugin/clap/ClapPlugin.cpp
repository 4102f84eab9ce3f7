/*
 * Presents a JUCE processor to a CLAP host through a table of C functions, each of which finds its
 * instance through plugin_data. init creates the processor and the helpers around it, activate
 * prepares the buffers, and only then does process render. A block is cut into parts; in each,
 * host events go to the parameters or the MIDI buffer, the processor runs on scratch channels, and
 * audio, parameter changes and MIDI go back to the host. Changes made outside process and flush
 * lead to a flush request, and extension hands out the tables for everything else.
 */
#include "ClapPlugin.h"

#include "ClapEvents.h"
#include "ClapProcessorAccess.h"
#include "ClapState.h"

#include <cstring>
#include <limits>

namespace clapwrapper
{
    namespace
    {
        /** True on a thread inside the host's process or flush call: nothing must ask the host for a flush. */
        thread_local bool insideProcessing = false;

        // Marks the thread for the length of a process or flush call. The earlier mark is put back
        // rather than cleared, so nested scopes do not end the outer one.
        struct ScopedProcessing
        {
            ScopedProcessing() noexcept : previous (insideProcessing) { insideProcessing = true; }
            ~ScopedProcessing() { insideProcessing = previous; }
            bool previous;
        };

        /** Generous room for a block's MIDI, so that adding the host's events does not allocate. */
        constexpr std::size_t midiReserveBytes = 64 * 1024;

        // Bits of the mask passed to the host's rescan: the first makes it read the parameter
        // values again, the second their texts.
        constexpr std::uint32_t rescanValues = 1u << 0;
        constexpr std::uint32_t rescanText = 1u << 1;

        // The ids are fixed and differ between the two directions, although both ports have index
        // 0 in their own list.
        constexpr clap::id outputPortId = 0;
        constexpr clap::id sideChainPortId = 1;

        void copyName (const juce::String& name, char* destination)
        {
            name.copyToUTF8 (destination, clap::nameSize);
        }

        /** Runs a host call that may allocate much (creation, activation, states, the editor): running out of
            memory fails the call instead of ending the host. */
        template <typename Call>
        bool guarded (Call&& call) noexcept
        {
            // The callers are C functions of the host, which no exception may cross; whatever is
            // thrown becomes a plain false.
            try
            {
                return call();
            }
            catch (...)
            {
                return false;
            }
        }

        /** The largest part of a block the processor is prepared for; hosts that announce more get their
            blocks in parts of this size. */
        constexpr std::uint32_t maximumPartFrames = 65536;

        // A list that is missing or incomplete counts as empty. The loops over events rely on
        // this: with a count of 0 they never touch the list's pointers.
        std::uint32_t eventCountOf (const clap::input_events* events) noexcept
        {
            if (events == nullptr || events->size == nullptr || events->get == nullptr)
                return 0;

            return events->size (events);
        }
    }

    //==============================================================================
    ClapPlugin::ClapPlugin (const clap::host& h, const clap::plugin_descriptor& descriptor) : host (h)
    {
        // The host sees only this C struct. plugin_data leads back to the object, since the
        // lambdas below must capture nothing to convert to function pointers.
        plugin.desc = &descriptor;
        plugin.plugin_data = this;

        plugin.init = [] (const clap::plugin* p) { return guarded ([p] { return of (p).init(); }); };
        // The host's destroy call ends the object itself, so neither the struct nor the instance
        // may be used after it.
        plugin.destroy = [] (const clap::plugin* p) { delete &of (p); };
        plugin.activate = [] (const clap::plugin* p, double rate, std::uint32_t minFrames, std::uint32_t maxFrames)
        { return guarded ([=] { return of (p).activate (rate, minFrames, maxFrames); }); };
        plugin.deactivate = [] (const clap::plugin* p) { of (p).deactivate(); };
        // There is nothing to start apart from activation, so the answer is just whether activate
        // has succeeded.
        plugin.start_processing = [] (const clap::plugin* p) { return of (p).active; };
        plugin.stop_processing = [] (const clap::plugin*) {};
        plugin.reset = [] (const clap::plugin* p) { of (p).reset(); };
        plugin.process = [] (const clap::plugin* p, const clap::process_data* data)
        { return data != nullptr ? of (p).process (*data) : clap::processError; };
        plugin.get_extension = [] (const clap::plugin* p, const char* id) { return of (p).extension (id); };
        plugin.on_main_thread = [] (const clap::plugin* p) { of (p).onMainThread(); };
    }

    // Takes things down against their dependencies. The editor goes while its processor still
    // lives, parameters unregisters from the processor in its own destructor, and the framework
    // goes last, after the processor and the event loop that were created under it. The null
    // checks cover an instance whose init was never called or stopped early.
    ClapPlugin::~ClapPlugin()
    {
        if (active)
            deactivate();

        gui.reset();

        if (processor != nullptr)
            processor->removeListener (this);

        parameters.reset();

        // The loop is shared by the instances that hold it, so this host is taken out explicitly;
        // dropping the pointer alone would leave the loop running for the others with this host
        // still attached.
        if (eventLoop != nullptr)
            (*eventLoop)->detach (host);

        processor.reset();
        eventLoop.reset();
        framework.reset();
    }

    ClapPlugin& ClapPlugin::of (const clap::plugin* p) noexcept
    {
        return *static_cast<ClapPlugin*> (p->plugin_data);
    }

    //==============================================================================
    bool ClapPlugin::init()
    {
        // A repeated call keeps the processor already made and reports success.
        if (processor != nullptr)
            return true;

        // The host's main thread becomes the framework's message thread.
        framework = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        // Comes after the framework and before the processor, so that the loop is already attached
        // to the host when the processor's constructor runs.
        eventLoop = std::make_unique<juce::SharedResourcePointer<ClapEventLoop>>();
        (*eventLoop)->attach (host);

        hostParams = hostExtension<clap::host_params> (clap::extParams);
        hostState = hostExtension<clap::host_state> (clap::extState);

        processor = createProcessor();
        // The event loop stays attached after this failure; the destructor detaches it.
        if (processor == nullptr)
            return false;

        processor->setPlayHead (&playHead);
        processor->addListener (this);

        parameters = std::make_unique<ClapParameters> (*processor);
        // May run on any thread that changes a parameter; requestFlushFromHost decides whether the
        // host needs to be asked.
        parameters->onChangePending = [this] { requestFlushFromHost(); };

        gui = std::make_unique<ClapGui> (*processor, host);
        return true;
    }

    bool ClapPlugin::activate (double rate, std::uint32_t, std::uint32_t maxFrames)
    {
        // A second activation without a deactivate in between is refused, as are a rate or a block
        // size that nothing can be prepared for.
        if (processor == nullptr || active || rate <= 0.0 || maxFrames == 0)
            return false;

        sampleRate = rate;
        // This is the size of one part, not of the host's block: an announced 100000 frames gives
        // 65536 here, and process cuts a full block into 65536 and 34464.
        maximumFrames = juce::jmin (maxFrames, maximumPartFrames);

        // The processor works in place, so one set of channels has to hold whichever is larger,
        // its inputs or its outputs, and at least two. They are allocated here so that processPart
        // need not do it.
        const auto channelCount = juce::jmax (2, processor->getTotalNumInputChannels(),
                                              processor->getTotalNumOutputChannels());
        channels.setSize (channelCount, (int) maximumFrames);
        channels.clear();
        midi.clear();
        midi.ensureSize (midiReserveBytes);

        // The processor is told its rate and block size before it prepares, so that its own
        // getters already give the new values in prepareToPlay.
        processor->setRateAndBufferSizeDetails (sampleRate, (int) maximumFrames);
        processor->prepareToPlay (sampleRate, (int) maximumFrames);
        // Set last: if preparing throws, the guarded caller reports failure and the plug-in stays
        // inactive.
        active = true;
        return true;
    }

    void ClapPlugin::deactivate()
    {
        if (! active)
            return;

        active = false;
        processor->releaseResources();
    }

    void ClapPlugin::reset() noexcept
    {
        if (processor != nullptr)
            processor->reset();
    }

    //==============================================================================
    clap::process_status ClapPlugin::process (const clap::process_data& data) noexcept
    {
        // Before activation there are neither scratch channels nor a part size; the loop below
        // needs maximumFrames above zero to advance.
        if (! active)
            return clap::processError;

        const ScopedProcessing processing;
        const auto eventCount = eventCountOf (data.in_events);
        // Shared by all parts of the block: each part takes events from where the one before
        // stopped, so no event is applied twice.
        std::uint32_t eventIndex = 0;

        playHead.beginBlock (data.transport, sampleRate, data.steady_time);

        // JUCE's suspendProcessing takes the same lock, so the suspended state checked in
        // processPart cannot be switched through it in the middle of a block.
        const juce::ScopedLock lock (processor->getCallbackLock());

        if (data.frames_count == 0)
        {
            // Nothing to render, but the values still take effect and the host still hears of changes.
            for (; eventIndex < eventCount; ++eventIndex)
                if (const auto* header = data.in_events->get (data.in_events, eventIndex))
                    applyParameterEvent (*header);

            if (data.out_events != nullptr && data.out_events->try_push != nullptr)
                parameters->pushChanges (*data.out_events, 0);

            return clap::processContinue;
        }

        // A host that sends more frames than it announced gets them in parts of the announced size.
        for (std::uint32_t start = 0; start < data.frames_count; start += maximumFrames)
            processPart (data, start, juce::jmin (maximumFrames, data.frames_count - start), eventIndex, eventCount);

        return clap::processContinue;
    }

    // Renders the frames from start up to start + length and takes the events that belong to them.
    // With a part size of 512 and a block of 1000 frames, the parts are 0 to 511 and 512 to 999;
    // an event at time 600 waits for the second one and lands at position 88. The length is at
    // least 1, which the limits below rely on.
    void ClapPlugin::processPart (const clap::process_data& data, std::uint32_t start, std::uint32_t length,
                                  std::uint32_t& eventIndex, std::uint32_t eventCount) noexcept
    {
        const auto end = start + length;
        const bool lastPart = end >= data.frames_count;

        // Also removes what the processor wrote into the buffer during the part before.
        midi.clear();
        for (; eventIndex < eventCount; ++eventIndex)
        {
            const auto* header = data.in_events->get (data.in_events, eventIndex);
            if (header == nullptr)
                continue;

            // Events come in order of time, so the first one beyond this part ends the search and
            // is left for the next. The last part takes all that remain, even those timed past the
            // block.
            if (header->time >= end && ! lastPart)
                break;

            // Values are applied before the part is rendered and therefore hold for all of it,
            // whatever their time within it.
            if (applyParameterEvent (*header))
                continue;

            // A time outside the part is moved to its nearest frame: in a last part from 512 to
            // 999, time 1200 becomes position 487 and time 100 becomes 0.
            const auto position = (int) juce::jlimit (start, end - 1, header->time) - (int) start;
            addNoteEvent (*header, midi, position);
        }

        // The side-chain in, in place of the output; missing host channels are silence.
        const auto channelCount = channels.getNumChannels();
        // Only the first input port is read, which matches the single input that audioPortCount
        // offers at most.
        const auto* input = data.audio_inputs_count > 0 ? data.audio_inputs : nullptr;

        for (int channel = 0; channel < channelCount; ++channel)
        {
            auto* destination = channels.getWritePointer (channel);
            const float* source = nullptr;

            if (input != nullptr && input->data32 != nullptr && (std::uint32_t) channel < input->channel_count)
                source = input->data32[channel];

            // Input is copied before any output of this part is written, so it stays intact even
            // where the host uses the same memory for both.
            if (source != nullptr)
                std::memcpy (destination, source + start, length * sizeof (float));
            else
                juce::FloatVectorOperations::clear (destination, (int) length);
        }

        // Refers to the scratch channels without copying the samples, and is as long as this part,
        // so the processor does not see the rest of them.
        juce::AudioBuffer<float> block (channels.getArrayOfWritePointers(), channelCount, (int) length);
        playHead.setOffset ((int) start);

        if (processor->isSuspended())
            block.clear();
        else
            processor->processBlock (block, midi);

        for (std::uint32_t port = 0; port < data.audio_outputs_count && data.audio_outputs != nullptr; ++port)
        {
            const auto& output = data.audio_outputs[port];
            if (output.data32 == nullptr)
                continue;

            for (std::uint32_t channel = 0; channel < output.channel_count; ++channel)
            {
                auto* destination = output.data32[channel];
                if (destination == nullptr)
                    continue;

                // Host channels beyond the processor's outputs, and the channels of further ports,
                // are filled with silence instead of keeping what was in the host's memory.
                if (port == 0 && (int) channel < processor->getTotalNumOutputChannels())
                    std::memcpy (destination + start, block.getReadPointer ((int) channel), length * sizeof (float));
                else
                    juce::FloatVectorOperations::clear (destination + start, (int) length);
            }
        }

        if (data.out_events == nullptr || data.out_events->try_push == nullptr)
            return;

        // Sent after rendering, so changes the processor made in this part are included. They
        // carry the part's first frame and go out before the MIDI, whose times are never earlier,
        // which keeps the output in order of time.
        parameters->pushChanges (*data.out_events, start);

        for (const auto event : midi)
        {
            // Positions count from the start of the part, the host's times from the start of the
            // block. A position the processor set outside the part is moved to its nearest frame.
            const auto time = start + (std::uint32_t) juce::jlimit (0, (int) length - 1, event.samplePosition);
            pushMidiMessage (event.data, event.numBytes, time, *data.out_events);
        }
    }

    // Returns whether the event is dealt with; processPart hands the others to addNoteEvent.
    // Events of foreign spaces are turned away first, since their type numbers have their own
    // meaning.
    bool ClapPlugin::applyParameterEvent (const clap::event_header& header) noexcept
    {
        if (header.space_id != clap::coreEventSpace)
            return false;

        if (header.type == clap::eventParamValue)
        {
            // The cast reads beyond the header, so the event must be large enough. A shorter one
            // is dropped but still counts as dealt with.
            if (header.size >= sizeof (clap::event_param_value))
                parameters->applyHostValue (reinterpret_cast<const clap::event_param_value&> (header));

            return true;
        }

        // Gestures, modulation, expressions and transport changes within a block have no meaning here.
        return header.type == clap::eventParamGestureBegin || header.type == clap::eventParamGestureEnd
            || header.type == clap::eventParamMod || header.type == clap::eventTransport
            || header.type == clap::eventNoteExpression;
    }

    // Exchanges parameter values without rendering. Note events in the list are ignored, and since
    // there are no frames the changes leave with time 0.
    void ClapPlugin::flush (const clap::input_events* in, const clap::output_events* out) noexcept
    {
        if (parameters == nullptr)
            return;

        const ScopedProcessing processing;
        const auto count = eventCountOf (in);

        for (std::uint32_t i = 0; i < count; ++i)
            if (const auto* header = in->get (in, i))
                applyParameterEvent (*header);

        if (out != nullptr && out->try_push != nullptr)
            parameters->pushChanges (*out, 0);
    }

    void ClapPlugin::requestFlushFromHost()
    {
        // During process or flush the queue is emptied by that same call, so no request is needed.
        // The mark belongs to the thread: an edit in the editor while audio runs elsewhere still
        // asks the host.
        if (insideProcessing || hostParams == nullptr || hostParams->request_flush == nullptr)
            return;

        hostParams->request_flush (&host);
    }

    void ClapPlugin::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
    {
        if (details.parameterInfoChanged && hostParams != nullptr && hostParams->rescan != nullptr
            && juce::MessageManager::existsAndIsCurrentThread())
            hostParams->rescan (&host, rescanText);

        if (! details.nonParameterStateChanged || hostState == nullptr || hostState->mark_dirty == nullptr)
            return;

        // The host takes mark_dirty on its main thread only. From elsewhere the flag is set first
        // and then the callback requested, so that onMainThread finds it.
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            hostState->mark_dirty (&host);
        }
        else
        {
            stateDirty = true;
            if (host.request_callback != nullptr)
                host.request_callback (&host);
        }
    }

    void ClapPlugin::onMainThread()
    {
        // The exchange clears the flag as it reads it, so several changes before the callback lead
        // to one mark_dirty, and a callback without a change does nothing.
        if (stateDirty.exchange (false) && hostState != nullptr && hostState->mark_dirty != nullptr)
            hostState->mark_dirty (&host);
    }

    //==============================================================================
    std::uint32_t ClapPlugin::audioPortCount (bool isInput) const
    {
        // Offers one port per direction at most, however many buses the processor has, and none
        // where it has no bus.
        return (std::uint32_t) juce::jmin (1, processor->getBusCount (isInput));
    }

    bool ClapPlugin::audioPortInfo (std::uint32_t index, bool isInput, clap::audio_port_info& info) const
    {
        if (index >= audioPortCount (isInput))
            return false;

        const auto* bus = processor->getBus (isInput, (int) index);
        if (bus == nullptr)
            return false;

        std::memset (&info, 0, sizeof (info));
        info.port_id = isInput ? sideChainPortId : outputPortId;
        copyName (bus->getName(), info.name);
        // The only input is the side-chain, never the main signal.
        info.flags = isInput ? 0u : (std::uint32_t) clap::audioPortIsMain;
        info.channel_count = (std::uint32_t) bus->getDefaultLayout().size();
        // Only two channels get a named type; any other count is passed with a null type, which in
        // CLAP leaves it unspecified.
        info.port_type = info.channel_count == 2 ? clap::portStereo : nullptr;
        // Declares no pair of ports for in-place processing; processPart goes through its own
        // channels anyway.
        info.in_place_pair = clap::invalidId;
        return true;
    }

    std::uint32_t ClapPlugin::notePortCount (bool)
    {
        return 1;
    }

    bool ClapPlugin::notePortInfo (std::uint32_t index, bool isInput, clap::note_port_info& info)
    {
        if (index != 0)
            return false;

        std::memset (&info, 0, sizeof (info));
        info.port_id = 0;
        info.supported_dialects = clap::noteDialectClap | clap::noteDialectMidi;
        info.preferred_dialect = clap::noteDialectClap;
        copyName (isInput ? "MIDI In" : "MIDI Out", info.name);
        return true;
    }

    bool ClapPlugin::saveState (const clap::ostream* stream)
    {
        if (stream == nullptr)
            return false;

        juce::MemoryBlock state;
        processor->getStateInformation (state);
        return writeState (state, *stream);
    }

    bool ClapPlugin::loadState (const clap::istream* stream)
    {
        juce::MemoryBlock state;
        if (stream == nullptr || ! readState (*stream, state) || state.isEmpty())
            return false;

        const auto processorState = withoutVst3Trailer (state);
        // What is left after the trailer must not be empty, and its size has to fit the int that
        // setStateInformation takes.
        if (processorState.isEmpty() || processorState.getSize() > (std::size_t) std::numeric_limits<int>::max())
            return false;

        {
            // The host set these values itself: none of them goes back as a change of the plug-in.
            const ClapParameters::ScopedHostChange restoring;
            processor->setStateInformation (processorState.getData(), (int) processorState.getSize());
        }

        // The restore put nothing into the change queue from this thread, so the host is told to
        // read all values and texts again.
        if (hostParams != nullptr && hostParams->rescan != nullptr)
            hostParams->rescan (&host, rescanValues | rescanText);

        return true;
    }

    std::uint32_t ClapPlugin::latency() const
    {
        return (std::uint32_t) juce::jmax (0, processor->getLatencySamples());
    }

    std::uint32_t ClapPlugin::tail() const
    {
        const auto seconds = processor->getTailLengthSeconds();
        // CLAP takes a tail of this length or more as endless.
        constexpr auto infinite = (std::uint32_t) std::numeric_limits<std::int32_t>::max();

        // The comparison is made in double, before the cast, so a very long tail cannot overflow
        // it. At 48000 Hz a tail of 0.5 s gives 24000 samples; a negative one gives 0 below.
        if (! std::isfinite (seconds) || seconds * sampleRate >= (double) infinite)
            return infinite;

        return (std::uint32_t) juce::jmax (0.0, std::ceil (seconds * sampleRate));
    }

    //==============================================================================
    const void* ClapPlugin::extension (const char* id) const
    {
        // Nothing is offered before init has made the processor, as most functions in the tables
        // use it, parameters or gui without a check of their own.
        if (id == nullptr || processor == nullptr)
            return nullptr;

        // The tables are static and the same for all instances, so the returned pointers stay
        // valid; the instance comes in with each call. Their entries are matched by position and
        // must keep the order of the CLAP structs.
        static const clap::plugin_audio_ports audioPorts {
            [] (const clap::plugin* p, bool isInput) { return of (p).audioPortCount (isInput); },
            [] (const clap::plugin* p, std::uint32_t index, bool isInput, clap::audio_port_info* info)
            { return info != nullptr && of (p).audioPortInfo (index, isInput, *info); },
        };

        static const clap::plugin_note_ports notePorts {
            [] (const clap::plugin*, bool isInput) { return notePortCount (isInput); },
            [] (const clap::plugin*, std::uint32_t index, bool isInput, clap::note_port_info* info)
            { return info != nullptr && notePortInfo (index, isInput, *info); },
        };

        static const clap::plugin_params params {
            [] (const clap::plugin* p) { return of (p).parameters->count(); },
            [] (const clap::plugin* p, std::uint32_t index, clap::param_info* info)
            { return info != nullptr && of (p).parameters->info (index, *info); },
            [] (const clap::plugin* p, clap::id paramId, double* value)
            { return value != nullptr && of (p).parameters->value (paramId, *value); },
            [] (const clap::plugin* p, clap::id paramId, double value, char* text, std::uint32_t capacity)
            { return of (p).parameters->toText (paramId, value, text, capacity); },
            [] (const clap::plugin* p, clap::id paramId, const char* text, double* value)
            { return value != nullptr && of (p).parameters->fromText (paramId, text, *value); },
            [] (const clap::plugin* p, const clap::input_events* in, const clap::output_events* out)
            { of (p).flush (in, out); },
        };

        static const clap::plugin_state state {
            [] (const clap::plugin* p, const clap::ostream* stream) { return guarded ([=] { return of (p).saveState (stream); }); },
            [] (const clap::plugin* p, const clap::istream* stream) { return guarded ([=] { return of (p).loadState (stream); }); },
        };

        static const clap::plugin_latency latencyTable {
            [] (const clap::plugin* p) { return of (p).latency(); },
        };

        static const clap::plugin_tail tailTable {
            [] (const clap::plugin* p) { return of (p).tail(); },
        };

        static const clap::plugin_timer_support timers {
            [] (const clap::plugin* p, clap::id timerId)
            {
                auto& self = of (p);
                // The host is passed along with the timer id because the loop serves several
                // hosts, and each host hands out its own ids.
                if (self.eventLoop != nullptr)
                    (*self.eventLoop)->timerFired (self.host, timerId);
            },
        };

        static const clap::plugin_posix_fd_support fds {
            [] (const clap::plugin* p, int fd, std::uint32_t)
            {
                auto& self = of (p);
                if (self.eventLoop != nullptr)
                    (*self.eventLoop)->fdReady (fd);
            },
        };

        // Scaling, a transient parent window and a suggested title are declined or ignored, since
        // only embedded X11 windows are offered.
        static const clap::plugin_gui guiTable {
            [] (const clap::plugin*, const char* api, bool isFloating) { return ClapGui::isApiSupported (api, isFloating); },
            [] (const clap::plugin*, const char** api, bool* isFloating)
            {
                if (api == nullptr || isFloating == nullptr)
                    return false;

                *api = clap::windowApiX11;
                *isFloating = false;
                return true;
            },
            [] (const clap::plugin* p, const char* api, bool isFloating)
            { return guarded ([=] { return of (p).gui->create (api, isFloating); }); },
            [] (const clap::plugin* p) { of (p).gui->destroy(); },
            [] (const clap::plugin*, double) { return false; },
            [] (const clap::plugin* p, std::uint32_t* width, std::uint32_t* height)
            { return width != nullptr && height != nullptr && of (p).gui->getSize (*width, *height); },
            [] (const clap::plugin* p) { return of (p).gui->canResize(); },
            [] (const clap::plugin* p, clap::gui_resize_hints* hints)
            { return hints != nullptr && of (p).gui->getResizeHints (*hints); },
            [] (const clap::plugin* p, std::uint32_t* width, std::uint32_t* height)
            { return width != nullptr && height != nullptr && of (p).gui->adjustSize (*width, *height); },
            [] (const clap::plugin* p, std::uint32_t width, std::uint32_t height) { return of (p).gui->setSize (width, height); },
            [] (const clap::plugin* p, const clap::window* window) { return of (p).gui->setParent (window); },
            [] (const clap::plugin*, const clap::window*) { return false; },
            [] (const clap::plugin*, const char*) {},
            [] (const clap::plugin* p) { return of (p).gui->show(); },
            [] (const clap::plugin* p) { return of (p).gui->hide(); },
        };

        // Compares the characters, as the host's id string is usually not the same pointer as the
        // constant here.
        const auto is = [id] (const char* name) { return std::strcmp (id, name) == 0; };

        if (is (clap::extAudioPorts))      return &audioPorts;
        if (is (clap::extNotePorts))       return &notePorts;
        if (is (clap::extParams))          return &params;
        if (is (clap::extState))           return &state;
        if (is (clap::extLatency))         return &latencyTable;
        if (is (clap::extTail))            return &tailTable;
        if (is (clap::extTimerSupport))    return &timers;
        if (is (clap::extPosixFdSupport))  return &fds;
        // A processor without an editor gets no GUI table at all, so the host does not offer to
        // open a window.
        if (is (clap::extGui))             return gui != nullptr && gui->available() ? &guiTable : nullptr;

        return nullptr;
    }
}
