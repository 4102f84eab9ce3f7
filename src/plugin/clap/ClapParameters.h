#pragma once

#include "ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace clapwrapper
{
    /** The processor's parameters as the host sees them: stable ids, plain-value ranges, texts and flags, the
        host's values applied without being echoed back, and the processor's own changes queued for the host. */
    class ClapParameters : private juce::AudioProcessorListener
    {
    public:
        explicit ClapParameters (juce::AudioProcessor&);
        ~ClapParameters() override;

        /** The host's id of a parameter: the same hash of its identifier as the VST3 module uses, so that
            automation and mappings keep their meaning across formats. */
        static clap::id idFor (const juce::AudioProcessorParameter&);

        std::uint32_t count() const noexcept { return (std::uint32_t) entries.size(); }
        bool info (std::uint32_t index, clap::param_info&) const;
        bool value (clap::id, double& plain) const;
        bool toText (clap::id, double plain, char* text, std::uint32_t capacity) const;
        bool fromText (clap::id, const char* text, double& plain) const;

        /** [audio thread, or main thread in a flush] Applies a host value without reporting it back. */
        void applyHostValue (const clap::event_param_value&) noexcept;

        /** [audio thread, or main thread in a flush] Hands the processor's own changes since the last call to
            the host, as gesture and value events at a sample time. */
        void pushChanges (const clap::output_events&, std::uint32_t time) noexcept;

        /** Set by the wrapper while the host loads a state, so that the restored values are not echoed. */
        struct ScopedHostChange
        {
            ScopedHostChange() noexcept;
            ~ScopedHostChange();
            bool previous;
        };

        /** Called when the processor changed a value or began or ended a gesture, outside the host's calls;
            the wrapper asks the host for a flush from it. [any thread] */
        std::function<void()> onChangePending;

    private:
        struct Entry
        {
            clap::id id = 0;
            juce::AudioProcessorParameter* parameter = nullptr;
            juce::NormalisableRange<float> range;
        };

        /** Pending flags of one parameter: 1 gesture begin, 2 value, 4 gesture end. */
        struct Pending
        {
            std::atomic<std::uint32_t> flags { 0 };
            std::atomic<float> value { 0.0f };
        };

        const Entry* find (clap::id) const noexcept;
        double toPlain (const Entry&, float normalised) const noexcept;
        float toNormalised (const Entry&, double plain) const noexcept;
        void mark (int index, std::uint32_t flag, float newValue);

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

        juce::AudioProcessor& processor;
        /** By parameter index. */
        std::vector<Entry> entries;
        /** Indices into entries, sorted by id, for the audio thread's look-ups. */
        std::vector<int> byId;
        std::unique_ptr<Pending[]> pending;
    };
}
