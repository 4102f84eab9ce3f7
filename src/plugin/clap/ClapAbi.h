/*
 * Declares the binary contract between a CLAP host and the plug-in. The host starts at
 * plugin_entry, asks it for a plugin_factory and gets a plugin table from that; from then on both
 * sides call each other through tables of function pointers and find further tables by extension
 * id. Audio, events and transport reach the plug-in through process_data. The size checks at the
 * end stop the build if a layout drifts.
 */
#pragma once

#include <cstdint>

/*  The part of the CLAP 1.x plug-in interface that Quorvelle uses, declared from the published interface.
    Everything here is a plain C layout shared with the host: field order, types and padding are the ABI, and the
    function-pointer tables list their entries in the order the interface defines. Nothing may be reordered. */
namespace clap
{
    // Gives the function-pointer types below C language linkage, matching how the host declares
    // them.
    extern "C"
    {
        using id = std::uint32_t;
        // Stands for "no id", for instance in in_place_pair when a port has no partner.
        inline constexpr id invalidId = 0xffffffffu;

        // Sizes in bytes of text arrays embedded in the structs, terminating NUL included: a name
        // has room for 255 bytes of text. Changing one moves the fields after it.
        inline constexpr std::uint32_t nameSize = 256;
        inline constexpr std::uint32_t pathSize = 1024;

        // The version is the first member of the entry, the descriptor and the host, so it can be
        // read before relying on the rest.
        struct abi_version
        {
            std::uint32_t major;
            std::uint32_t minor;
            std::uint32_t revision;
        };

        /** The interface version this module is written against. */
        inline constexpr abi_version interfaceVersion { 1, 1, 10 };

        /** Hosts accept every module of major version 1. */
        inline constexpr bool isCompatible (const abi_version& v) noexcept { return v.major >= 1; }

        //==============================================================================
        struct host;
        struct plugin;
        struct plugin_descriptor;

        // The table behind the module's exported symbol. init comes before get_factory, and deinit
        // ends the use of what the factory gave out. get_factory has to compare the id's
        // characters, not its address, because the host passes its own string.
        struct plugin_entry
        {
            abi_version clap_version;
            bool (*init) (const char* pluginPath);
            void (*deinit)();
            const void* (*get_factory) (const char* factoryId);
        };

        inline constexpr const char* pluginFactoryId = "clap.plugin-factory";

        // Indexes run from 0 to the count less 1. create_plugin returns null for an id it does not
        // know; the host pointer it receives is the one the new instance calls back through.
        struct plugin_factory
        {
            std::uint32_t (*get_plugin_count) (const plugin_factory*);
            const plugin_descriptor* (*get_plugin_descriptor) (const plugin_factory*, std::uint32_t index);
            const plugin* (*create_plugin) (const plugin_factory*, const host*, const char* pluginId);
        };

        // The strings stay owned by the plug-in. The id is what a host saves in a project to find
        // the plug-in again, so changing it breaks saved projects.
        struct plugin_descriptor
        {
            abi_version clap_version;
            const char* id;
            const char* name;
            const char* vendor;
            const char* url;
            const char* manual_url;
            const char* support_url;
            const char* version;
            const char* description;
            /** Null-terminated list. */
            const char* const* features;
        };

        // The host's side of the contract. host_data belongs to the host and is not for the
        // plug-in to use. get_extension may be called from the plug-in's init onwards, not
        // earlier, and gives null for what the host lacks.
        struct host
        {
            abi_version clap_version;
            void* host_data;
            const char* name;
            const char* vendor;
            const char* url;
            const char* version;
            const void* (*get_extension) (const host*, const char* extensionId);
            void (*request_restart) (const host*);
            void (*request_process) (const host*);
            // Asks for a later on_main_thread call, which is how work is moved from another thread
            // to the main thread.
            void (*request_callback) (const host*);
        };

        //==============================================================================
        // Events.
        struct event_header
        {
            // Size in bytes of the whole event, this header included, so a reader can tell how
            // much there is to copy.
            std::uint32_t size;
            // Offset in samples from the start of the block; the events of a list are sorted by
            // it.
            std::uint32_t time;
            // type has a meaning only within its space, so both are checked before the header is
            // cast to a larger event. That cast works because the header is the first member of
            // each event struct.
            std::uint16_t space_id;
            std::uint16_t type;
            std::uint32_t flags;
        };

        inline constexpr std::uint16_t coreEventSpace = 0;

        // Bits that may be combined in the header's flags: 3 means both.
        enum event_flags : std::uint32_t
        {
            eventIsLive = 1u << 0,
            eventDontRecord = 1u << 1,
        };

        // The number chooses the struct behind the header: 0 to 3 go with event_note, 5 with
        // event_param_value, 7 and 8 with event_param_gesture, 9 with event_transport, 10 with
        // event_midi and 11 with event_midi_sysex.
        enum event_type : std::uint16_t
        {
            eventNoteOn = 0,
            eventNoteOff = 1,
            eventNoteChoke = 2,
            eventNoteEnd = 3,
            eventNoteExpression = 4,
            eventParamValue = 5,
            eventParamMod = 6,
            eventParamGestureBegin = 7,
            eventParamGestureEnd = 8,
            eventTransport = 9,
            eventMidi = 10,
            eventMidiSysex = 11,
            eventMidi2 = 12,
        };

        // The address fields are signed because -1 acts as a wildcard: a note-off with key -1 is
        // meant for notes on whichever key. Velocity runs from 0 to 1.
        struct event_note
        {
            event_header header;
            std::int32_t note_id;
            std::int16_t port_index;
            std::int16_t channel;
            std::int16_t key;
            double velocity;
        };

        struct event_param_value
        {
            event_header header;
            id param_id;
            // The pointer the plug-in gave out in param_info, handed back to save a lookup by id.
            // It may be null, and then param_id has to do.
            void* cookie;
            std::int32_t note_id;
            std::int16_t port_index;
            std::int16_t channel;
            std::int16_t key;
            double value;
        };

        // A begin and an end event bracket the value changes of one user movement, so a host can
        // record them as a single edit.
        struct event_param_gesture
        {
            event_header header;
            id param_id;
        };

        /** Beat and second positions are fixed point with this many steps per unit. */
        inline constexpr double fixedPointFactor = 2147483648.0;

        // The "has" bits tell which fields of event_transport hold data; for example tempo means
        // nothing without transportHasTempo.
        enum transport_flags : std::uint32_t
        {
            transportHasTempo = 1u << 0,
            transportHasBeatsTimeline = 1u << 1,
            transportHasSecondsTimeline = 1u << 2,
            transportHasTimeSignature = 1u << 3,
            transportIsPlaying = 1u << 4,
            transportIsRecording = 1u << 5,
            transportIsLoopActive = 1u << 6,
            transportIsWithinPreRoll = 1u << 7,
        };

        struct event_transport
        {
            event_header header;
            std::uint32_t flags;
            // In the fixed-point steps above, beat 4.5 is stored as 9663676416, which needs 64
            // bits. The loop bounds and bar_start use the same scale.
            std::int64_t song_pos_beats;
            std::int64_t song_pos_seconds;
            double tempo;
            // Tempo change per sample: from 120 with an increment of 0.001, the tempo 100 samples
            // later is 120.1.
            double tempo_inc;
            std::int64_t loop_start_beats;
            std::int64_t loop_end_beats;
            std::int64_t loop_start_seconds;
            std::int64_t loop_end_seconds;
            std::int64_t bar_start;
            std::int32_t bar_number;
            std::uint16_t tsig_num;
            std::uint16_t tsig_denom;
        };

        struct event_midi
        {
            event_header header;
            std::uint16_t port_index;
            // Shorter messages still occupy three bytes, so the status byte decides how many of
            // them count.
            std::uint8_t data[3];
        };

        struct event_midi_sysex
        {
            event_header header;
            std::uint16_t port_index;
            // Points outside the event, so copying the struct does not copy the message. The bytes
            // last for the process call on input and for the try_push call on output.
            const std::uint8_t* buffer;
            std::uint32_t size;
        };

        // A list owned by the host; get takes an index below size, and its events must not be kept
        // after the call they came with.
        struct input_events
        {
            void* ctx;
            std::uint32_t (*size) (const input_events*);
            const event_header* (*get) (const input_events*, std::uint32_t index);
        };

        struct output_events
        {
            void* ctx;
            // Copies the event, so it may live on the caller's stack; false means that it was not
            // taken.
            bool (*try_push) (const output_events*, const event_header*);
        };

        //==============================================================================
        // Processing.
        struct audio_buffer
        {
            // Channel pointers in single or double precision. The pair not in use is null, and
            // double precision is used just for ports that declare support for it.
            float** data32;
            double** data64;
            std::uint32_t channel_count;
            std::uint32_t latency;
            // One bit per channel, set when the channel holds one value throughout the block: 3
            // says so of channels 0 and 1. It is a hint, and the samples are still there.
            std::uint64_t constant_mask;
        };

        // What one process call works on. frames_count applies to each buffer, and the two counts
        // below give the lengths of the port arrays.
        struct process_data
        {
            // A running sample counter, or -1 when the host has none.
            std::int64_t steady_time;
            std::uint32_t frames_count;
            // Null when the host runs without a transport.
            const event_transport* transport;
            const audio_buffer* audio_inputs;
            audio_buffer* audio_outputs;
            std::uint32_t audio_inputs_count;
            std::uint32_t audio_outputs_count;
            const input_events* in_events;
            const output_events* out_events;
        };

        using process_status = std::int32_t;

        // What process returns: after processTail the host goes by the tail extension, and after
        // processSleep it may stop calling until new events or input arrive.
        enum : process_status
        {
            processError = 0,
            processContinue = 1,
            processContinueIfNotQuiet = 2,
            processTail = 3,
            processSleep = 4,
        };

        // The table of one instance. The order of calls is init, activate, start_processing,
        // process, stop_processing, deactivate, destroy, and the middle part may repeat. destroy
        // also follows an init that returned false.
        struct plugin
        {
            const plugin_descriptor* desc;
            // The plug-in's own pointer: the functions are plain C pointers and get back to their
            // object through it.
            void* plugin_data;
            bool (*init) (const plugin*);
            void (*destroy) (const plugin*);
            // Runs on the main thread, so it may allocate. maxFrames is the upper bound for
            // frames_count until deactivate.
            bool (*activate) (const plugin*, double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
            void (*deactivate) (const plugin*);
            bool (*start_processing) (const plugin*);
            void (*stop_processing) (const plugin*);
            void (*reset) (const plugin*);
            process_status (*process) (const plugin*, const process_data*);
            // The id is compared as text and an unknown one gives null; the returned table must
            // live as long as the instance.
            const void* (*get_extension) (const plugin*, const char* extensionId);
            void (*on_main_thread) (const plugin*);
        };

        //==============================================================================
        // Extensions. Each id names the table the plug-in or the host hands out for it.
        inline constexpr const char* extAudioPorts = "clap.audio-ports";
        inline constexpr const char* extNotePorts = "clap.note-ports";
        inline constexpr const char* extParams = "clap.params";
        inline constexpr const char* extState = "clap.state";
        inline constexpr const char* extLatency = "clap.latency";
        inline constexpr const char* extTail = "clap.tail";
        inline constexpr const char* extGui = "clap.gui";
        inline constexpr const char* extTimerSupport = "clap.timer-support";
        inline constexpr const char* extPosixFdSupport = "clap.posix-fd-support";

        inline constexpr const char* portStereo = "stereo";

        enum audio_port_flags : std::uint32_t
        {
            audioPortIsMain = 1u << 0,
            audioPortSupports64Bits = 1u << 1,
            audioPortPrefers64Bits = 1u << 2,
            audioPortRequiresCommonSampleSize = 1u << 3,
        };

        // Describes one port in memory supplied by the caller. The id identifies the port even if
        // its index changes.
        struct audio_port_info
        {
            id port_id;
            char name[nameSize];
            std::uint32_t flags;
            std::uint32_t channel_count;
            const char* port_type;
            // The id of the port in the other direction that may share this port's buffers, or
            // invalidId.
            id in_place_pair;
        };

        struct plugin_audio_ports
        {
            std::uint32_t (*count) (const plugin*, bool isInput);
            bool (*get) (const plugin*, std::uint32_t index, bool isInput, audio_port_info*);
        };

        // Bits, because a port can support several dialects: CLAP and plain MIDI together are 3.
        // preferred_dialect carries a single one of them.
        enum note_dialect : std::uint32_t
        {
            noteDialectClap = 1u << 0,
            noteDialectMidi = 1u << 1,
            noteDialectMidiMpe = 1u << 2,
            noteDialectMidi2 = 1u << 3,
        };

        struct note_port_info
        {
            id port_id;
            std::uint32_t supported_dialects;
            std::uint32_t preferred_dialect;
            char name[nameSize];
        };

        struct plugin_note_ports
        {
            std::uint32_t (*count) (const plugin*, bool isInput);
            bool (*get) (const plugin*, std::uint32_t index, bool isInput, note_port_info*);
        };

        // The jump from bit 5 to bit 15 belongs to the interface, so a flag added here takes its
        // published bit and not the next free one.
        enum param_info_flags : std::uint32_t
        {
            paramIsStepped = 1u << 0,
            paramIsPeriodic = 1u << 1,
            paramIsHidden = 1u << 2,
            paramIsReadonly = 1u << 3,
            paramIsBypass = 1u << 4,
            paramIsAutomatable = 1u << 5,
            paramRequiresProcess = 1u << 15,
            paramIsEnum = 1u << 16,
        };

        // The range is in the parameter's own units, not scaled to 0 to 1. Automation and saved
        // projects refer to param_id, so it must stay the same when the order of parameters
        // changes.
        struct param_info
        {
            id param_id;
            std::uint32_t flags;
            void* cookie;
            char name[nameSize];
            char module[pathSize];
            double min_value;
            double max_value;
            double default_value;
        };

        struct plugin_params
        {
            std::uint32_t (*count) (const plugin*);
            bool (*get_info) (const plugin*, std::uint32_t index, param_info*);
            bool (*get_value) (const plugin*, id paramId, double* value);
            // capacity is the size of text in bytes, terminating NUL included.
            bool (*value_to_text) (const plugin*, id paramId, double value, char* text, std::uint32_t capacity);
            bool (*text_to_value) (const plugin*, id paramId, const char* text, double* value);
            // Exchanges parameter events while process is not being called, and does not run at
            // the same time as process.
            void (*flush) (const plugin*, const input_events*, const output_events*);
        };

        struct host_params
        {
            void (*rescan) (const host*, std::uint32_t flags);
            void (*clear) (const host*, id paramId, std::uint32_t flags);
            // Asks the host for a flush or a process call, so that changes made in the editor get
            // out while audio is idle. Not for the audio thread.
            void (*request_flush) (const host*);
        };

        // A read may return fewer bytes than asked for, so the caller loops: 100 bytes may arrive
        // as 64, then 36, then 0.
        struct istream
        {
            void* ctx;
            /** Bytes read, 0 at the end, -1 on error. */
            std::int64_t (*read) (const istream*, void* buffer, std::uint64_t size);
        };

        // A write may also take just part of the data; the caller advances by the returned count
        // and repeats.
        struct ostream
        {
            void* ctx;
            /** Bytes written, -1 on error. */
            std::int64_t (*write) (const ostream*, const void* buffer, std::uint64_t size);
        };

        struct plugin_state
        {
            bool (*save) (const plugin*, const ostream*);
            bool (*load) (const plugin*, const istream*);
        };

        struct host_state
        {
            // Tells the host that the state has changed since the last save.
            void (*mark_dirty) (const host*);
        };

        // Latency in samples; it has to stay constant while the plug-in is active.
        struct plugin_latency
        {
            std::uint32_t (*get) (const plugin*);
        };

        // Length in samples of the sound that goes on after the input has ended.
        struct plugin_tail
        {
            std::uint32_t (*get) (const plugin*);
        };

        struct plugin_timer_support
        {
            void (*on_timer) (const plugin*, id timerId);
        };

        struct host_timer_support
        {
            // Writes the new timer's id to timerId; on_timer receives that id, and
            // unregister_timer needs it.
            bool (*register_timer) (const host*, std::uint32_t periodMs, id* timerId);
            bool (*unregister_timer) (const host*, id timerId);
        };

        // Bits to combine: waiting for reading and writing is 3. on_fd gets the ones that
        // occurred.
        enum posix_fd_flags : std::uint32_t
        {
            fdRead = 1u << 0,
            fdWrite = 1u << 1,
            fdError = 1u << 2,
        };

        struct plugin_posix_fd_support
        {
            void (*on_fd) (const plugin*, int fd, std::uint32_t flags);
        };

        struct host_posix_fd_support
        {
            bool (*register_fd) (const host*, int fd, std::uint32_t flags);
            bool (*modify_fd) (const host*, int fd, std::uint32_t flags);
            // Has to come before the descriptor is closed, or the host goes on polling a number
            // that may by then belong to another file.
            bool (*unregister_fd) (const host*, int fd);
        };

        //==============================================================================
        inline constexpr const char* windowApiX11 = "x11";

        // api names the window system and so which union member is valid; an X11 window is a
        // number, the others are pointers.
        struct window
        {
            const char* api;
            union
            {
                void* cocoa;
                unsigned long x11;
                void* win32;
                void* ptr;
            };
        };

        // The ratio fields count only with preserve_aspect_ratio: 16 and 9 keep a width of 1600 at
        // a height of 900.
        struct gui_resize_hints
        {
            bool can_resize_horizontally;
            bool can_resize_vertically;
            bool preserve_aspect_ratio;
            std::uint32_t aspect_ratio_width;
            std::uint32_t aspect_ratio_height;
        };

        // After create come set_scale, the size calls, then set_parent for an embedded window or
        // set_transient for a floating one, then show. destroy ends it and allows another create.
        struct plugin_gui
        {
            bool (*is_api_supported) (const plugin*, const char* api, bool isFloating);
            bool (*get_preferred_api) (const plugin*, const char** api, bool* isFloating);
            bool (*create) (const plugin*, const char* api, bool isFloating);
            void (*destroy) (const plugin*);
            bool (*set_scale) (const plugin*, double scale);
            bool (*get_size) (const plugin*, std::uint32_t* width, std::uint32_t* height);
            bool (*can_resize) (const plugin*);
            bool (*get_resize_hints) (const plugin*, gui_resize_hints*);
            // Changes the proposed size to the nearest one the editor can take, without resizing;
            // set_size does the resizing.
            bool (*adjust_size) (const plugin*, std::uint32_t* width, std::uint32_t* height);
            bool (*set_size) (const plugin*, std::uint32_t width, std::uint32_t height);
            bool (*set_parent) (const plugin*, const window*);
            bool (*set_transient) (const plugin*, const window*);
            void (*suggest_title) (const plugin*, const char* title);
            bool (*show) (const plugin*);
            bool (*hide) (const plugin*);
        };

        struct host_gui
        {
            void (*resize_hints_changed) (const host*);
            // true says the request was accepted, which may be before the new size is in force.
            bool (*request_resize) (const host*, std::uint32_t width, std::uint32_t height);
            bool (*request_show) (const host*);
            bool (*request_hide) (const host*);
            // With wasDestroyed true the window is already gone, and the host answers with the
            // plug-in's gui destroy.
            void (*closed) (const host*, bool wasDestroyed);
        };
    }

    // The layouts a host compiled from the published headers sees on 64-bit Linux and Windows.
    static_assert (sizeof (event_header) == 16);
    // Fields end at byte 26; 6 bytes of padding bring velocity to 32, a multiple of 8.
    static_assert (sizeof (event_note) == 40);
    // Padding before cookie (20 to 23) and before value (42 to 47) is part of this size.
    static_assert (sizeof (event_param_value) == 56);
    static_assert (sizeof (event_transport) == 104);
    // 21 bytes of fields, rounded up to 24 by the header's 4-byte alignment.
    static_assert (sizeof (event_midi) == 24);
    static_assert (sizeof (audio_buffer) == 32);
    static_assert (sizeof (process_data) == 64);
    // 4 bytes of padding before port_type and 4 at the end.
    static_assert (sizeof (audio_port_info) == 288);
    static_assert (sizeof (note_port_info) == 268);
    // 16 bytes before the texts, 256 + 1024 for name and module, and 24 for the three doubles.
    static_assert (sizeof (param_info) == 1320);
    // The 12-byte version is padded to 16, then come nine 8-byte pointers.
    static_assert (sizeof (plugin_descriptor) == 88);
    // The union takes 8 bytes even where unsigned long has 4, because its other members are
    // pointers.
    static_assert (sizeof (window) == 16);
    static_assert (sizeof (gui_resize_hints) == 12);
}
