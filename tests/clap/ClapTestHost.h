#pragma once

#include <plugin/clap/clap.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A small CLAP host for the tests: it loads the built module, drives one instance through the plug-in table
// and its extensions, and records what the plug-in asks of it.
namespace claptest
{
    /** The module opened with dlopen, its entry initialised, closed again on destruction. */
    class ClapModule
    {
    public:
        explicit ClapModule (const std::string& path);
        ~ClapModule();

        const clap::plugin_entry* entry = nullptr;
        const clap::plugin_factory* factory = nullptr;
        std::string error;

    private:
        void* handle = nullptr;
    };

    /** Events the host hands in: copies of whole events in time order. */
    class InputEvents
    {
    public:
        InputEvents();
        void add (const clap::event_header&);
        void clear() { events.clear(); }
        const clap::input_events* list() const { return &table; }

        void noteOn (std::uint32_t time, int key, double velocity, int channel = 0);
        void noteOff (std::uint32_t time, int key, int channel = 0);
        void paramValue (std::uint32_t time, clap::id, double value);

    private:
        std::vector<std::vector<std::uint8_t>> events;
        clap::input_events table {};
    };

    /** Events the plug-in hands out; room for them is reserved up front, so pushing never allocates. */
    class OutputEvents
    {
    public:
        OutputEvents();
        void clear() { used = 0; offsets.clear(); }
        std::size_t size() const { return offsets.size(); }
        const clap::event_header& operator[] (std::size_t i) const;
        const clap::output_events* list() const { return &table; }
        std::vector<clap::event_param_value> paramValues() const;
        std::vector<clap::event_note> notes() const;

    private:
        std::vector<std::uint8_t> arena;
        std::size_t used = 0;
        std::vector<std::size_t> offsets;
        clap::output_events table {};
    };

    /** What the host offers: params, state, fd and timer support, GUI, and a record of the plug-in's calls. */
    class TestHost
    {
    public:
        explicit TestHost (bool offerFds = true, bool offerTimers = true);
        const clap::host* table() const { return &host; }

        /** Runs the registered descriptors and timers for a while, as a host's main loop does. */
        void pump (const clap::plugin*, int milliseconds);

        int flushRequests = 0;
        int rescans = 0;
        int dirtyMarks = 0;
        int callbackRequests = 0;
        std::set<int> fds;
        int fdsEverRegistered = 0;
        /** How often pump found a registered descriptor ready and called the plug-in's on_fd. */
        int readyFds = 0;
        std::map<clap::id, std::uint32_t> timers;
        int timersEverRegistered = 0;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> resizeRequests;

    private:
        static TestHost& of (const clap::host*);

        bool offerFds;
        bool offerTimers;
        clap::id nextTimer = 1;
        clap::host host {};
        clap::host_params params {};
        clap::host_state state {};
        clap::host_posix_fd_support fdSupport {};
        clap::host_timer_support timerSupport {};
        clap::host_gui gui {};
    };

    /** One instance: created, initialised, and destroyed (deactivated first) with the object. */
    class Instance
    {
    public:
        Instance (const ClapModule&, TestHost&, const char* id = "com.dovrinkestrane.quorvelle");
        ~Instance();

        const clap::plugin* plugin = nullptr;
        bool initialised = false;

        template <typename Extension>
        const Extension* extension (const char* id) const
        {
            return static_cast<const Extension*> (plugin->get_extension (plugin, id));
        }

        bool activate (double sampleRate, std::uint32_t maxFrames);
        void deactivate();

        /** Saves the state through an ostream that takes at most chunk bytes a call. */
        std::vector<std::uint8_t> saveState (std::size_t chunk = 7000) const;
        /** Loads a state; failAfter >= 0 makes the stream fail once that many bytes were read. */
        bool loadState (const std::vector<std::uint8_t>&, long failAfter = -1) const;

    private:
        bool active = false;
        bool processing = false;
    };

    /** Host-side buffers and the process structure for one stereo out, one stereo side-chain in. */
    struct Block
    {
        explicit Block (std::uint32_t frames, std::uint32_t guard = 0);

        /** Fills the transport for a block starting at a sample, playing at a tempo in 4/4. */
        void setTransport (std::int64_t samplePosition, double sampleRate, double bpm, bool playing);
        clap::process_status run (const clap::plugin*, const InputEvents&, OutputEvents&);

        /** True when no sample of the guard zone behind each channel was written. */
        bool guardsIntact() const;

        std::uint32_t frames;
        std::uint32_t guard;
        std::vector<std::vector<float>> out;
        std::vector<std::vector<float>> in;
        float* outPointers[2] {};
        float* inPointers[2] {};
        clap::audio_buffer outputs {};
        clap::audio_buffer inputs {};
        clap::event_transport transport {};
        bool sendTransport = true;
        std::int64_t steadyTime = 0;
    };

    inline constexpr float guardValue = 12345.0f;
}
