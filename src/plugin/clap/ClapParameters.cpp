/*
 * Translates between the processor's parameters, which work in values from 0 to 1, and the host's
 * ids, plain ranges and texts. The constructor builds one entry per parameter in index order plus
 * an id-sorted index; calls that carry an id go through find and then convert with toPlain or
 * toNormalised. Host values are applied under a thread-local mark that makes the resulting
 * callbacks drop out in mark. Other changes travel the opposite way: mark leaves flags and a value
 * in atomic slots, and pushChanges later turns them into events.
 */
#include "ClapParameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace clapwrapper
{
    namespace
    {
        /** True on a thread while it applies the host's values: their change callbacks are not reported back. */
        thread_local bool applyingHostChange = false;

        void copyText (const juce::String& text, char* destination, std::size_t capacity)
        {
            // With no room even for the terminating zero, the destination is left untouched.
            if (capacity == 0)
                return;

            // The capacity counts bytes with the terminating zero included, so a long text is cut
            // short but still ends in a zero.
            text.copyToUTF8 (destination, capacity);
        }
    }

    // Keeps the mark it finds, so that an inner scope ending on the same thread does not lift the
    // mark of an outer one.
    ClapParameters::ScopedHostChange::ScopedHostChange() noexcept : previous (applyingHostChange)
    {
        applyingHostChange = true;
    }

    ClapParameters::ScopedHostChange::~ScopedHostChange()
    {
        applyingHostChange = previous;
    }

    //==============================================================================
    ClapParameters::ClapParameters (juce::AudioProcessor& p) : processor (p)
    {
        const auto& parameters = processor.getParameters();
        entries.reserve ((std::size_t) parameters.size());

        // Entries keep the processor's own order, because the listener callbacks pass that index
        // and mark uses it directly for pending.
        for (auto* parameter : parameters)
        {
            Entry entry;
            entry.id = idFor (*parameter);
            entry.parameter = parameter;

            // A parameter without a range of its own is shown as 0 to 1, so its plain and
            // normalised values coincide.
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                entry.range = ranged->getNormalisableRange();
            else
                entry.range = juce::NormalisableRange<float> (0.0f, 1.0f);

            entries.push_back (entry);
        }

        for (int i = 0; i < (int) entries.size(); ++i)
            byId.push_back (i);

        // Only the indices are sorted: ids 30, 10, 20 in entries give byId 1, 2, 0, and entries
        // stay in parameter order.
        std::sort (byId.begin(), byId.end(), [this] (int a, int b) { return entries[(std::size_t) a].id
                                                                            < entries[(std::size_t) b].id; });

        // The slots exist before the listener is registered, since a callback may write to them
        // from then on.
        pending = std::make_unique<Pending[]> (entries.size());
        processor.addListener (this);
    }

    ClapParameters::~ClapParameters()
    {
        processor.removeListener (this);
    }

    clap::id ClapParameters::idFor (const juce::AudioProcessorParameter& parameter)
    {
        // Clearing the top bit keeps the id within 31 bits, so it never equals CLAP's invalid id,
        // which has all bits set. A hash of -1, for example, becomes 0x7fffffff.
        if (auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
            return (clap::id) hosted->getParameterID().hashCode() & 0x7fffffffu;

        return (clap::id) parameter.getParameterIndex();
    }

    //==============================================================================
    const ClapParameters::Entry* ClapParameters::find (clap::id wanted) const noexcept
    {
        const auto found = std::lower_bound (byId.begin(), byId.end(), wanted, [this] (int index, clap::id value)
                                             { return entries[(std::size_t) index].id < value; });

        // The search stops at the first id not below the wanted one, which may be a larger id, so
        // equality is still to be checked.
        if (found == byId.end() || entries[(std::size_t) *found].id != wanted)
            return nullptr;

        return &entries[(std::size_t) *found];
    }

    double ClapParameters::toPlain (const Entry& entry, float normalised) const noexcept
    {
        return (double) entry.range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised));
    }

    // A value that is not finite becomes the start of the range, as clamping cannot order NaN. In
    // a linear range from 0 to 10, a plain 12 is clamped to 10 and gives 1.0, while infinity gives
    // 0.0.
    float ClapParameters::toNormalised (const Entry& entry, double plain) const noexcept
    {
        if (! std::isfinite (plain))
            plain = (double) entry.range.start;

        const auto clamped = juce::jlimit ((double) entry.range.start, (double) entry.range.end, plain);
        return juce::jlimit (0.0f, 1.0f, entry.range.convertTo0to1 ((float) clamped));
    }

    bool ClapParameters::info (std::uint32_t index, clap::param_info& out) const
    {
        if (index >= entries.size())
            return false;

        const auto& entry = entries[index];
        const auto& parameter = *entry.parameter;

        std::memset (&out, 0, sizeof (out));
        out.param_id = entry.id;
        out.cookie = nullptr;

        std::uint32_t flags = 0;
        if (parameter.isAutomatable())
            flags |= clap::paramIsAutomatable;
        if (parameter.isDiscrete() || parameter.isBoolean())
            flags |= clap::paramIsStepped;
        if (parameter.isBoolean() || dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr)
            flags |= clap::paramIsStepped | clap::paramIsEnum;
        out.flags = flags;

        // The name is limited first in characters and then in bytes, since one character can take
        // several bytes in UTF-8.
        copyText (parameter.getName (clap::nameSize - 1), out.name, clap::nameSize);
        out.min_value = (double) entry.range.start;
        out.max_value = (double) entry.range.end;
        out.default_value = toPlain (entry, parameter.getDefaultValue());
        return true;
    }

    bool ClapParameters::value (clap::id paramId, double& plain) const
    {
        const auto* entry = find (paramId);
        if (entry == nullptr)
            return false;

        plain = toPlain (*entry, entry->parameter->getValue());
        return true;
    }

    bool ClapParameters::toText (clap::id paramId, double plain, char* text, std::uint32_t capacity) const
    {
        const auto* entry = find (paramId);
        if (entry == nullptr || text == nullptr || capacity == 0)
            return false;

        copyText (entry->parameter->getText (toNormalised (*entry, plain), (int) capacity - 1), text, capacity);
        return true;
    }

    bool ClapParameters::fromText (clap::id paramId, const char* text, double& plain) const
    {
        const auto* entry = find (paramId);
        if (entry == nullptr || text == nullptr)
            return false;

        const auto normalised = entry->parameter->getValueForText (juce::String::fromUTF8 (text));
        plain = toPlain (*entry, normalised);
        return true;
    }

    //==============================================================================
    void ClapParameters::applyHostValue (const clap::event_param_value& event) noexcept
    {
        const auto* entry = find (event.param_id);
        if (entry == nullptr)
            return;

        const auto normalised = toNormalised (*entry, event.value);
        auto& parameter = *entry->parameter;

        // A value the parameter already has ends here, without calling any listener.
        if (parameter.getValue() == normalised)
            return;

        // Has to live until the listeners have been called: the processor's callback into this
        // object runs on this thread and would otherwise queue the value for the host.
        const ScopedHostChange hostChange;
        parameter.setValue (normalised);
        parameter.sendValueChangedMessageToListeners (normalised);
    }

    void ClapParameters::pushChanges (const clap::output_events& out, std::uint32_t time) noexcept
    {
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            auto& slot = pending[i];
            // A cheap look spares unchanged parameters the exchange; a flag set just after it is
            // found by the next call.
            if (slot.flags.load (std::memory_order_relaxed) == 0)
                continue;

            // Reading and clearing in one step loses no flag set meanwhile. The acquire pairs with
            // the release in mark, so the value loaded below is at least as new as the one the
            // flag announced.
            const auto flags = slot.flags.exchange (0, std::memory_order_acquire);
            const auto& entry = entries[i];

            auto pushGesture = [&] (std::uint16_t type)
            {
                clap::event_param_gesture gesture {};
                gesture.header = { (std::uint32_t) sizeof (gesture), time, clap::coreEventSpace, type, 0 };
                gesture.param_id = entry.id;
                out.try_push (&out, &gesture.header);
            };

            // Flags 7, for example, leave as begin, value, end. Several value changes since the
            // last call become one event with the latest value.
            if ((flags & 1u) != 0)
                pushGesture (clap::eventParamGestureBegin);

            if ((flags & 2u) != 0)
            {
                clap::event_param_value event {};
                event.header = { (std::uint32_t) sizeof (event), time, clap::coreEventSpace, clap::eventParamValue, 0 };
                event.param_id = entry.id;
                // In CLAP -1 is the wildcard: the value is for the parameter as a whole, not for
                // one note, port, channel or key.
                event.note_id = -1;
                event.port_index = -1;
                event.channel = -1;
                event.key = -1;
                event.value = toPlain (entry, slot.value.load (std::memory_order_relaxed));
                out.try_push (&out, &event.header);
            }

            if ((flags & 4u) != 0)
                pushGesture (clap::eventParamGestureEnd);
        }
    }

    void ClapParameters::mark (int index, std::uint32_t flag, float newValue)
    {
        if (applyingHostChange || index < 0 || index >= (int) entries.size())
            return;

        auto& slot = pending[(std::size_t) index];
        // The value is stored before its flag is released, so whoever sees the flag also sees the
        // value. Gesture flags leave the stored value alone.
        if (flag == 2u)
            slot.value.store (newValue, std::memory_order_relaxed);

        slot.flags.fetch_or (flag, std::memory_order_release);

        if (onChangePending != nullptr)
            onChangePending();
    }

    void ClapParameters::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
    {
        mark (index, 2u, newValue);
    }

    void ClapParameters::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
    {
        mark (index, 1u, 0.0f);
    }

    void ClapParameters::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
    {
        mark (index, 4u, 0.0f);
    }
}
