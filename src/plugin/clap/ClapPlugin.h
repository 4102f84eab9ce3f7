#pragma once

#include "ClapAbi.h"
#include "ClapEventLoop.h"
#include "ClapGui.h"
#include "ClapParameters.h"
#include "ClapPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace clapwrapper
{
    /** One plug-in instance for a CLAP host: the processor behind the plug-in table and its extensions. The
        host owns the object through the table: it is deleted by the table's destroy. */
    class ClapPlugin : private juce::AudioProcessorListener
    {
    public:
        ClapPlugin (const clap::host&, const clap::plugin_descriptor&);
        ~ClapPlugin() override;

        const clap::plugin* table() const noexcept { return &plugin; }

    private:
        static ClapPlugin& of (const clap::plugin*) noexcept;

        //==============================================================================
        // The plug-in table. [main thread unless marked]
        bool init();
        bool activate (double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
        void deactivate();
        /** [audio thread] */
        void reset() noexcept;
        /** [audio thread] */
        clap::process_status process (const clap::process_data&) noexcept;
        /** [any thread] */
        const void* extension (const char* id) const;
        void onMainThread();

        //==============================================================================
        // Extensions.
        std::uint32_t audioPortCount (bool isInput) const;
        bool audioPortInfo (std::uint32_t index, bool isInput, clap::audio_port_info&) const;
        static std::uint32_t notePortCount (bool isInput);
        static bool notePortInfo (std::uint32_t index, bool isInput, clap::note_port_info&);
        /** [audio thread or main thread, never both] */
        void flush (const clap::input_events*, const clap::output_events*) noexcept;
        bool saveState (const clap::ostream*);
        bool loadState (const clap::istream*);
        std::uint32_t latency() const;
        std::uint32_t tail() const;

        //==============================================================================
        /** [audio thread] One part of a block, at most as long as the host announced at activation. */
        void processPart (const clap::process_data&, std::uint32_t start, std::uint32_t length,
                          std::uint32_t& eventIndex, std::uint32_t eventCount) noexcept;
        /** [audio thread] Applies a parameter event; false for events of any other kind. */
        bool applyParameterEvent (const clap::event_header&) noexcept;
        void requestFlushFromHost();

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;

        //==============================================================================
        template <typename Extension>
        const Extension* hostExtension (const char* id) const
        {
            return host.get_extension != nullptr ? static_cast<const Extension*> (host.get_extension (&host, id))
                                                 : nullptr;
        }

        clap::plugin plugin {};
        const clap::host& host;
        const clap::host_params* hostParams = nullptr;
        const clap::host_state* hostState = nullptr;

        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> framework;
        std::unique_ptr<juce::SharedResourcePointer<ClapEventLoop>> eventLoop;
        std::unique_ptr<juce::AudioProcessor> processor;
        std::unique_ptr<ClapParameters> parameters;
        std::unique_ptr<ClapGui> gui;

        /** [audio thread] */
        ClapPlayHead playHead;
        /** [audio thread; sized by activate] The processor's channels: side-chain in, main out, in place. */
        juce::AudioBuffer<float> channels;
        /** [audio thread; reserved by activate] */
        juce::MidiBuffer midi;

        double sampleRate = 44100.0;
        std::uint32_t maximumFrames = 0;
        bool active = false;

        /** [any thread] Set when the processor's non-parameter state changed away from the main thread. */
        std::atomic<bool> stateDirty { false };

        JUCE_DECLARE_NON_COPYABLE (ClapPlugin)
    };
}
