/*
 * Works through a queue of plug-in files built once in the constructor, one file per tick, and
 * writes the list when the queue is used up. The guard file is written before a module's code can
 * run and deleted after its result is in the list. The queue holds plain pointers to the formats,
 * so the format manager must outlive the scan.
 */
#include "PluginScan.h"

#include "KnownPlugins.h"

namespace pluginhost
{
    PluginScan::PluginScan (juce::AudioPluginFormatManager& formats, ModuleScanner scanner)
        : scanModule (std::move (scanner))
    {
        loadKnownPlugins (list);
        // Must come before the files are collected, so that a file named by the guard stays out of
        // the queue.
        blacklistFromScanGuard (list);

        for (auto* format : formats.getFormats())
        {
            const auto found = format->searchPathsForPlugins (format->getDefaultLocationsToSearch(), true, false);

            for (const auto& identifier : found)
                if (! list.getBlacklistedFiles().contains (identifier) && list.getTypeForFile (identifier) == nullptr)
                    pending.emplace_back (format, identifier);
        }
    }

    PluginScan::~PluginScan()
    {
        stopTimer();
        *alive = false;
    }

    void PluginScan::start()
    {
        startTimer (5);
    }

    void PluginScan::timerCallback()
    {
        // step() can still call this after the end; returning here prevents a second save and a
        // second onFinished.
        if (finished)
            return;

        // Finishing takes a tick of its own: three files end on the fourth tick, an empty queue on
        // the first.
        if (next >= pending.size())
        {
            finish();
            return;
        }

        const auto [format, identifier] = pending[next++];
        const auto guard = scanGuardFile();
        settingsFolder().createDirectory();
        guard.replaceWithText (identifier);

        juce::OwnedArray<juce::PluginDescription> found;
        const auto result = scanModule (*format, identifier, found);

        // A module that took its scanner down is never scanned again; in this process it would have taken the
        // whole program, and the guard file would name it at the next start.
        if (result == ModuleScanResult::crashed)
            list.addToBlacklist (identifier);
        else
            for (const auto* type : found)
                list.addType (*type);

        guard.deleteFile();
        progress = (float) next / (float) pending.size();

        if (onProgress != nullptr)
            onProgress();
    }

    void PluginScan::finish()
    {
        finished = true;
        stopTimer();
        saveKnownPlugins (list);

        // Posted so that the owner can destroy the scan outside its own timer callback. The scan
        // holds the only strong reference to alive, so if it is destroyed first, lock() gives null
        // and this is not touched.
        juce::MessageManager::callAsync ([weak = std::weak_ptr<bool> (alive), this]
        {
            if (weak.lock() != nullptr && onFinished != nullptr)
                onFinished();
        });
    }
}
