#pragma once

#include "ModuleScan.h"

#include <juce_events/juce_events.h>

namespace pluginhost
{
    /** [message thread] A scan for plug-in files that "Plugins.xml" does not know yet: one file per 5 ms tick, so
        the window stays responsive between files, then the list written back in one replacement. "Plugins
        scanning.txt" names the file under scan while one is; a scan that starts finds whatever a dead scan left
        there and blacklists it. The scan never destroys itself: its owner does, in onFinished or earlier (an
        unfinished scan writes nothing). */
    class PluginScan : private juce::Timer
    {
    public:
        /** Loads the known list, takes in a left-behind guard file and collects the files to scan from the
            formats' default folders (~/.vst3, /usr/lib/vst3, /usr/local/lib/vst3 for VST3). */
        PluginScan (juce::AudioPluginFormatManager& formats, ModuleScanner scanner = defaultModuleScanner());
        ~PluginScan() override;

        /** Starts the ticks. */
        void start();

        /** Files scanned divided by files pending, 0 to 1. */
        float getProgress() const noexcept { return progress; }

        /** Called after each file (for a caption). */
        std::function<void()> onProgress;

        /** Posted once the list is written; the owner may destroy the scan there. */
        std::function<void()> onFinished;

        /** Runs the next tick now (tests). */
        void step() { timerCallback(); }

        const juce::KnownPluginList& getList() const noexcept { return list; }
        size_t getNumPending() const noexcept { return pending.size(); }

    private:
        void timerCallback() override;
        void finish();

        juce::KnownPluginList list;
        std::vector<std::pair<juce::AudioPluginFormat*, juce::String>> pending;
        size_t next = 0;
        float progress = 0.0f;
        ModuleScanner scanModule;
        bool finished = false;

        std::shared_ptr<bool> alive = std::make_shared<bool> (true);

        JUCE_DECLARE_NON_COPYABLE (PluginScan)
    };
}
