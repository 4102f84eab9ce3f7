// The modulation view and the bar-lock strip for the snapshot tool, each with a processor of its own.
#include "ShotRegistry.h"

#include <engine/engine.h>
#include <ui/shell/Shell.h>
#include <ui/views/views.h>

namespace
{
    template <typename View>
    struct Holder : juce::Component
    {
        Holder() : view (processor) { addAndMakeVisible (view); }
        void resized() override { view.setBounds (getLocalBounds()); }
        void paint (juce::Graphics& g) override { g.fillAll (skin::palette.colourAt (1)); }

        // Declared before the view because the view's constructor takes it: members are built in
        // this order and destroyed in reverse, so the processor outlives the view.
        ChordPlayerProcessor processor;
        View view;
    };

    // Repeats the four degrees as often as count asks, so 32 gives eight rounds. The count must
    // not exceed the chain's slots.
    theory::Progression fourChords (int count)
    {
        theory::Progression chain;
        const int degrees[] { 0, 5, 3, 4 };
        for (int i = 0; i < count; ++i)
            chain.slots[(size_t) i].degree = degrees[i % 4];
        chain.count = count;
        return chain;
    }

    /** "QUORVELLE_SHOT_TARGET=4,1" opens towards E minor; by default G major. */
    std::unique_ptr<juce::Component> modulateShot (const ShotOptions& options, bool sameKey)
    {
        auto holder = std::make_unique<Holder<ModulateView>>();
        holder->setSize (options.width, options.height);
        holder->processor.replaceProgression (fourChords (4));
        const auto target = juce::StringArray::fromTokens (
            juce::SystemStats::getEnvironmentVariable ("QUORVELLE_SHOT_TARGET", "7,0"), ",", "");
        // The first number is the target key and the second its mode. A missing second token reads
        // as an empty string and so as 0: "4" opens like "4,0". With sameKey the variable has no
        // effect.
        holder->view.open (1, sameKey ? 0 : target[0].getIntValue(), sameKey ? 0 : target[1].getIntValue());
        // Sets the toggle's state without notifying its listeners.
        holder->view.halfBarToggle.setToggleState (true, juce::dontSendNotification);
        if (! sameKey)
        {
            holder->view.listen (0);
            // Called by hand, so the view takes its update after listen() at once instead of
            // waiting for a timer to fire.
            holder->view.timerCallback();
        }
        return std::unique_ptr<juce::Component> (std::move (holder));
    }

    // The bits of kept are the kept bars: 0b1010 sets bits 1 and 3, and 0x80000101 sets bits 0, 8
    // and 31, which is why the type is unsigned.
    std::unique_ptr<juce::Component> barLockShot (const ShotOptions& options, int slots, juce::uint32 kept, bool on)
    {
        auto holder = std::make_unique<Holder<BarLockStrip>>();
        holder->setSize (options.width, options.height);
        holder->processor.replaceProgression (fourChords (slots));
        holder->processor.keptBars = kept;
        auto* melody = holder->processor.parameters.getParameter ("autoMelody");
        melody->setValueNotifyingHost (on ? 1.0f : 0.0f);
        return std::unique_ptr<juce::Component> (std::move (holder));
    }

    // Runs while static objects are initialised, before main looks a view up. The && chain stops
    // at the first registration that returns false, and the ones after it are then not made.
    const bool registered = registerShotView ("modulate", [] (const ShotOptions& o) { return modulateShot (o, false); })
                         && registerShotView ("modulate-same", [] (const ShotOptions& o) { return modulateShot (o, true); })
                         && registerShotView ("barlock", [] (const ShotOptions& o) { return barLockShot (o, 4, 0b1010, true); })
                         && registerShotView ("barlock-32", [] (const ShotOptions& o) { return barLockShot (o, 32, 0x80000101u, true); })
                         && registerShotView ("barlock-off", [] (const ShotOptions& o) { return barLockShot (o, 4, 0b0010, false); });
}
