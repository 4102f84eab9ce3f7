/*
 * Plays the host side of CLAP for the tests: it opens a module, creates and drives a plug-in from
 * it, feeds it events, audio and state, and keeps what comes back. The C tables carry a pointer to
 * their C++ object in ctx or host_data, and captureless lambdas cast it back to reach that object.
 * The usual path is ClapModule, then TestHost and Instance, then activate, then Block::run with
 * the two event lists. The module and the host must outlive the instance, because destroying the
 * plug-in still needs the entry initialised and the host table in place.
 */
#include "ClapTestHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <chrono>
#include <thread>

namespace claptest
{
    //==============================================================================
    ClapModule::ClapModule (const std::string& path)
    {
        // RTLD_NOW resolves the module's undefined functions here, so a missing one shows up as a
        // load error rather than in the middle of a test. RTLD_LOCAL keeps its symbols from
        // resolving those of modules loaded later.
        handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
        {
            error = dlerror();
            return;
        }

        entry = static_cast<const clap::plugin_entry*> (dlsym (handle, "clap_entry"));
        // The entry must be initialised before its factory is asked for. A missing symbol
        // short-circuits, so init is not called through null.
        if (entry == nullptr || ! entry->init (path.c_str()))
        {
            error = "no clap_entry, or its init failed";
            // Cleared so that the destructor does not call deinit on an entry whose init failed.
            entry = nullptr;
            return;
        }

        // May be null when the module has no such factory; Instance checks for that before
        // creating anything.
        factory = static_cast<const clap::plugin_factory*> (entry->get_factory (clap::pluginFactoryId));
    }

    ClapModule::~ClapModule()
    {
        if (entry != nullptr)
            entry->deinit();

        // The module stays mapped: the framework inside it keeps process-wide objects (fonts, the X connection)
        // that outlive its last instance, as they do in a host that keeps modules loaded.
    }

    //==============================================================================
    InputEvents::InputEvents()
    {
        // The table keeps this object's address, so the list has to stay where it was built while
        // a plug-in reads it.
        table.ctx = this;
        table.size = [] (const clap::input_events* list)
        { return (std::uint32_t) static_cast<const InputEvents*> (list->ctx)->events.size(); };
        table.get = [] (const clap::input_events* list, std::uint32_t index) -> const clap::event_header*
        {
            const auto& stored = static_cast<const InputEvents*> (list->ctx)->events;
            if (index >= stored.size())
                return nullptr;
            // The pointer leads into the stored copy and holds until the list is next changed.
            return reinterpret_cast<const clap::event_header*> (stored[index].data());
        };
    }

    // Copies header.size bytes from the header's address, so the header must be the first member
    // of a complete event and its size must cover the whole of it. With events at 0, 10 and 20
    // stored, a new one at 10 goes in just before 20, after the first 10.
    void InputEvents::add (const clap::event_header& header)
    {
        const auto* bytes = reinterpret_cast<const std::uint8_t*> (&header);
        std::vector<std::uint8_t> copy (bytes, bytes + header.size);

        // Kept in time order, later events of the same time after earlier ones.
        auto at = std::find_if (events.begin(), events.end(), [&header] (const std::vector<std::uint8_t>& e)
                                { return reinterpret_cast<const clap::event_header*> (e.data())->time > header.time; });
        events.insert (at, std::move (copy));
    }

    void InputEvents::noteOn (std::uint32_t time, int key, double velocity, int channel)
    {
        clap::event_note note {};
        note.header = { sizeof (note), time, clap::coreEventSpace, clap::eventNoteOn, 0 };
        // In CLAP a note_id of -1 means that the host gives the note no id of its own; plug-ins
        // then match the note off by port, channel and key.
        note.note_id = -1;
        note.port_index = 0;
        note.channel = (std::int16_t) channel;
        note.key = (std::int16_t) key;
        note.velocity = velocity;
        add (note.header);
    }

    void InputEvents::noteOff (std::uint32_t time, int key, int channel)
    {
        clap::event_note note {};
        note.header = { sizeof (note), time, clap::coreEventSpace, clap::eventNoteOff, 0 };
        note.note_id = -1;
        note.port_index = 0;
        note.channel = (std::int16_t) channel;
        note.key = (std::int16_t) key;
        note.velocity = 0.0;
        add (note.header);
    }

    void InputEvents::paramValue (std::uint32_t time, clap::id paramId, double value)
    {
        clap::event_param_value event {};
        event.header = { sizeof (event), time, clap::coreEventSpace, clap::eventParamValue, 0 };
        event.param_id = paramId;
        // The -1 in these four fields is CLAP's wildcard: the value applies to the parameter as a
        // whole, not to a single note, channel or key.
        event.note_id = -1;
        event.port_index = -1;
        event.channel = -1;
        event.key = -1;
        event.value = value;
        add (event.header);
    }

    //==============================================================================
    OutputEvents::OutputEvents()
    {
        // All the storage is taken here, outside the process call, so that a test counting
        // allocations during processing does not see the list's own.
        arena.resize (4 * 1024 * 1024);
        offsets.reserve (65536);

        table.ctx = this;
        table.try_push = [] (const clap::output_events* list, const clap::event_header* header)
        {
            auto& self = *static_cast<OutputEvents*> (list->ctx);
            // Refuses an event that is null, shorter than a header, or too big for the space left.
            // The capacity test keeps the push_back below from reallocating: a full list returns
            // false instead of growing.
            if (header == nullptr || header->size < sizeof (clap::event_header)
                || self.used + header->size > self.arena.size() || self.offsets.size() == self.offsets.capacity())
                return false;

            std::memcpy (self.arena.data() + self.used, header, header->size);
            self.offsets.push_back (self.used);
            // Rounds the size up to a multiple of 8 so that the next event starts aligned for its
            // doubles and 64-bit fields. An event of 42 bytes moves the position by 48.
            self.used += (header->size + 7u) & ~std::size_t (7);
            return true;
        };
    }

    // The header is the start of the whole copied event, so a caller may cast it to the full type
    // after checking its type field. The index is not checked, and clear lets later pushes
    // overwrite the bytes.
    const clap::event_header& OutputEvents::operator[] (std::size_t i) const
    {
        return *reinterpret_cast<const clap::event_header*> (arena.data() + offsets[i]);
    }

    // Returns copies in the order they were pushed, which stay valid after the list is cleared.
    std::vector<clap::event_param_value> OutputEvents::paramValues() const
    {
        std::vector<clap::event_param_value> result;
        for (std::size_t i = 0; i < size(); ++i)
            if ((*this)[i].type == clap::eventParamValue)
                result.push_back (reinterpret_cast<const clap::event_param_value&> ((*this)[i]));
        return result;
    }

    std::vector<clap::event_note> OutputEvents::notes() const
    {
        std::vector<clap::event_note> result;
        for (std::size_t i = 0; i < size(); ++i)
            if ((*this)[i].type == clap::eventNoteOn || (*this)[i].type == clap::eventNoteOff)
                result.push_back (reinterpret_cast<const clap::event_note&> ((*this)[i]));
        return result;
    }

    //==============================================================================
    TestHost& TestHost::of (const clap::host* h)
    {
        // Each callback below gets its TestHost through this, so it relies on host_data being set
        // in the constructor.
        return *static_cast<TestHost*> (h->host_data);
    }

    TestHost::TestHost (bool fdsOffered, bool timersOffered) : offerFds (fdsOffered), offerTimers (timersOffered)
    {
        host.clap_version = clap::interfaceVersion;
        host.host_data = this;
        host.name = "Quorvelle test host";
        host.vendor = "Quorvelle";
        host.url = "";
        host.version = "1.0";
        host.get_extension = [] (const clap::host* h, const char* id) -> const void*
        {
            auto& self = of (h);
            if (std::strcmp (id, clap::extParams) == 0) return &self.params;
            if (std::strcmp (id, clap::extState) == 0) return &self.state;
            if (std::strcmp (id, clap::extGui) == 0) return &self.gui;
            // Either kind of support can be withheld through the constructor, so a test can see
            // how the plug-in copes with a host that lacks it.
            if (self.offerFds && std::strcmp (id, clap::extPosixFdSupport) == 0) return &self.fdSupport;
            if (self.offerTimers && std::strcmp (id, clap::extTimerSupport) == 0) return &self.timerSupport;
            return nullptr;
        };
        host.request_restart = [] (const clap::host*) {};
        host.request_process = [] (const clap::host*) {};
        // Requests are counted and not answered: nothing here calls the plug-in's main-thread
        // callback, a flush or a process in return.
        host.request_callback = [] (const clap::host* h) { ++of (h).callbackRequests; };

        params.rescan = [] (const clap::host* h, std::uint32_t) { ++of (h).rescans; };
        params.clear = [] (const clap::host*, clap::id, std::uint32_t) {};
        params.request_flush = [] (const clap::host* h) { ++of (h).flushRequests; };

        state.mark_dirty = [] (const clap::host* h) { ++of (h).dirtyMarks; };

        fdSupport.register_fd = [] (const clap::host* h, int fd, std::uint32_t)
        {
            // Counts attempts, including a repeated descriptor, for which the insert below returns
            // false. Unlike the set, this number does not go down on unregistering, so a test can
            // tell that a descriptor was once in use.
            ++of (h).fdsEverRegistered;
            return of (h).fds.insert (fd).second;
        };
        fdSupport.modify_fd = [] (const clap::host* h, int fd, std::uint32_t) { return of (h).fds.count (fd) > 0; };
        fdSupport.unregister_fd = [] (const clap::host* h, int fd) { return of (h).fds.erase (fd) > 0; };

        timerSupport.register_timer = [] (const clap::host* h, std::uint32_t period, clap::id* timerId)
        {
            // Ids count up from 1 and are not handed out again, so an old id cannot come to mean a
            // newer timer.
            auto& self = of (h);
            *timerId = self.nextTimer++;
            self.timers[*timerId] = period;
            ++self.timersEverRegistered;
            return true;
        };
        timerSupport.unregister_timer = [] (const clap::host* h, clap::id timerId) { return of (h).timers.erase (timerId) > 0; };

        gui.resize_hints_changed = [] (const clap::host*) {};
        gui.request_resize = [] (const clap::host* h, std::uint32_t w, std::uint32_t hh)
        {
            // The request is accepted and noted; resizing the interface is left to the test.
            of (h).resizeRequests.emplace_back (w, hh);
            return true;
        };
        gui.request_show = [] (const clap::host*) { return true; };
        gui.request_hide = [] (const clap::host*) { return true; };
        gui.closed = [] (const clap::host*, bool) {};
    }

    // Blocks the calling thread for about the given time, taking turns between descriptors and
    // timers. Each round waits up to 5 ms, less when a descriptor becomes ready, and then calls
    // each registered timer whatever its period, so timers may fire more often than they asked to.
    void TestHost::pump (const clap::plugin* plugin, int milliseconds)
    {
        const auto* fdExtension = static_cast<const clap::plugin_posix_fd_support*> (
            plugin->get_extension (plugin, clap::extPosixFdSupport));
        const auto* timerExtension = static_cast<const clap::plugin_timer_support*> (
            plugin->get_extension (plugin, clap::extTimerSupport));

        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
        while (std::chrono::steady_clock::now() < end)
        {
            // Rebuilt each round, since the plug-in may add or remove descriptors from within its
            // callbacks.
            std::vector<pollfd> polled;
            for (auto fd : fds)
                polled.push_back ({ fd, POLLIN, 0 });

            if (! polled.empty())
                poll (polled.data(), polled.size(), 5);
            else
                std::this_thread::sleep_for (std::chrono::milliseconds (5));

            // Errors and hang-ups are passed on as well as data, so that the plug-in can notice a
            // closed connection. The last test skips a descriptor that an earlier on_fd in this
            // round has unregistered.
            for (const auto& p : polled)
                if ((p.revents & (POLLIN | POLLERR | POLLHUP)) != 0 && fdExtension != nullptr && fds.count (p.fd) > 0)
                {
                    ++readyFds;
                    fdExtension->on_fd (plugin, p.fd, clap::fdRead);
                }

            if (timerExtension != nullptr)
            {
                // Iterates over a copy, because on_timer may register or unregister timers and
                // erasing the current entry would invalidate the loop's iterator.
                const auto ids = timers;
                for (const auto& timer : ids)
                    timerExtension->on_timer (plugin, timer.first);
            }
        }
    }

    //==============================================================================
    Instance::Instance (const ClapModule& module, TestHost& host, const char* id)
    {
        if (module.factory == nullptr)
            return;

        plugin = module.factory->create_plugin (module.factory, host.table(), id);
        if (plugin != nullptr)
            initialised = plugin->init (plugin);
    }

    Instance::~Instance()
    {
        if (plugin == nullptr)
            return;

        deactivate();
        plugin->destroy (plugin);
    }

    bool Instance::activate (double sampleRate, std::uint32_t maxFrames)
    {
        // The plug-in is promised blocks of 1 to maxFrames frames, so a Block run afterwards must
        // stay within that range. If only start_processing fails, active stays true and deactivate
        // still undoes the activation.
        active = plugin->activate (plugin, sampleRate, 1, maxFrames);
        processing = active && plugin->start_processing (plugin);
        return processing;
    }

    // Undoes activate in reverse order, as CLAP asks for processing to stop before deactivation.
    // The flags make a second call do nothing, so the destructor can call it after a test already
    // has.
    void Instance::deactivate()
    {
        if (processing)
            plugin->stop_processing (plugin);
        if (active)
            plugin->deactivate (plugin);

        processing = active = false;
    }

    std::vector<std::uint8_t> Instance::saveState (std::size_t chunk) const
    {
        struct Sink
        {
            std::vector<std::uint8_t> bytes;
            std::size_t chunk;
        } sink { {}, chunk };

        clap::ostream stream {};
        stream.ctx = &sink;
        stream.write = [] (const clap::ostream* s, const void* data, std::uint64_t size) -> std::int64_t
        {
            auto& target = *static_cast<Sink*> (s->ctx);
            // Taking less than offered makes the plug-in loop over partial writes. With a chunk of
            // 7000, a state of 20000 bytes arrives as 7000, 7000 and 6000.
            const auto n = std::min<std::uint64_t> (size, target.chunk);
            const auto* bytes = static_cast<const std::uint8_t*> (data);
            target.bytes.insert (target.bytes.end(), bytes, bytes + n);
            return (std::int64_t) n;
        };

        const auto* state = extension<clap::plugin_state> (clap::extState);
        // A missing extension and a failed save both give an empty vector.
        if (state == nullptr || ! state->save (plugin, &stream))
            return {};

        return sink.bytes;
    }

    bool Instance::loadState (const std::vector<std::uint8_t>& bytes, long failAfter) const
    {
        struct Source
        {
            const std::vector<std::uint8_t>& bytes;
            std::size_t position;
            long failAfter;
        } source { bytes, 0, failAfter };

        clap::istream stream {};
        stream.ctx = &source;
        stream.read = [] (const clap::istream* s, void* buffer, std::uint64_t size) -> std::int64_t
        {
            auto& from = *static_cast<Source*> (s->ctx);
            // Tested before a read, not within it, so a read can pass the limit. With failAfter at
            // 6000 and large requests, two reads deliver 10000 bytes and the third fails; 0 fails
            // the first one.
            if (from.failAfter >= 0 && from.position >= (std::size_t) from.failAfter)
                return -1;

            auto n = std::min<std::uint64_t> (size, from.bytes.size() - from.position);
            // Short reads make the plug-in loop: 12000 bytes come as 5000, 5000 and 2000, and then
            // 0, which is CLAP's end of stream.
            n = std::min<std::uint64_t> (n, 5000);
            if (n > 0)
                std::memcpy (buffer, from.bytes.data() + from.position, n);
            from.position += n;
            return (std::int64_t) n;
        };

        const auto* state = extension<clap::plugin_state> (clap::extState);
        return state != nullptr && state->load (plugin, &stream);
    }

    //==============================================================================
    Block::Block (std::uint32_t n, std::uint32_t guardSamples) : frames (n), guard (guardSamples)
    {
        // Each output channel is filled with the guard value throughout, then its first n samples
        // are cleared, so the marker remains just behind the block.
        out.assign (2, std::vector<float> (n + guard, guardValue));
        in.assign (2, std::vector<float> (n + guard, 0.0f));

        for (int c = 0; c < 2; ++c)
        {
            std::fill (out[(std::size_t) c].begin(), out[(std::size_t) c].begin() + n, 0.0f);
            // These pointers lead into the vectors, and the audio buffers into the pointer arrays,
            // so neither the vectors nor the block may be reallocated or moved afterwards.
            outPointers[c] = out[(std::size_t) c].data();
            inPointers[c] = in[(std::size_t) c].data();
        }

        outputs.data32 = outPointers;
        outputs.channel_count = 2;
        inputs.data32 = inPointers;
        inputs.channel_count = 2;
    }

    // Derives the musical position as if the tempo had held since sample 0. Sample 240000 at 48000
    // Hz and 120 bpm is 5 seconds or 10 beats; 10 / 4 truncates to bar 2, which starts at beat 8.
    void Block::setTransport (std::int64_t samplePosition, double sampleRate, double bpm, bool playing)
    {
        transport = {};
        transport.header = { sizeof (transport), 0, clap::coreEventSpace, clap::eventTransport, 0 };
        transport.flags = clap::transportHasTempo | clap::transportHasBeatsTimeline | clap::transportHasSecondsTimeline
                          | clap::transportHasTimeSignature | (playing ? clap::transportIsPlaying : 0u);
        const auto seconds = (double) samplePosition / sampleRate;
        const auto beats = seconds * bpm / 60.0;
        // CLAP carries beats and seconds as fixed-point integers, hence the scaling and rounding.
        transport.song_pos_beats = (std::int64_t) std::llround (beats * clap::fixedPointFactor);
        transport.song_pos_seconds = (std::int64_t) std::llround (seconds * clap::fixedPointFactor);
        transport.tempo = bpm;
        const auto bar = (std::int64_t) (beats / 4.0);
        transport.bar_start = (std::int64_t) std::llround ((double) bar * 4.0 * clap::fixedPointFactor);
        transport.bar_number = (std::int32_t) bar;
        transport.tsig_num = 4;
        transport.tsig_denom = 4;
        steadyTime = samplePosition;
    }

    // Processes one block and returns the plug-in's status. Neither the time nor the transport
    // moves on by itself, so a test running several blocks in a row calls setTransport before
    // each.
    clap::process_status Block::run (const clap::plugin* plugin, const InputEvents& events, OutputEvents& outEvents)
    {
        clap::process_data data {};
        data.steady_time = steadyTime;
        data.frames_count = frames;
        // A null transport tells the plug-in that the host is free-running and has no timeline.
        data.transport = sendTransport ? &transport : nullptr;
        data.audio_inputs = &inputs;
        data.audio_outputs = &outputs;
        data.audio_inputs_count = 1;
        data.audio_outputs_count = 1;
        data.in_events = events.list();
        data.out_events = outEvents.list();
        return plugin->process (plugin, &data);
    }

    // Looks behind the block in each output channel; without a guard zone there is nothing to look
    // at and the answer is true.
    bool Block::guardsIntact() const
    {
        for (const auto& channel : out)
            for (std::size_t i = frames; i < channel.size(); ++i)
                if (channel[i] != guardValue)
                    return false;
        return true;
    }
}
