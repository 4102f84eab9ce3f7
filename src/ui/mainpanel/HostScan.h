#pragma once

#include <pluginhost/pluginhost.h>

#include <functional>

/** [message thread] The panel's running search for new plug-in files: one file per 5 ms tick, each scanned in a
    scanner process of its own where one ships beside the program (a module that crashes costs a blacklist entry,
    not the host's session), then "Plugins.xml" written in one replacement. The panel owns at most one; it dies
    with the panel, and a scan that has not finished writes nothing. */
class HostScan
{
public:
    /** onProgress runs after each file; onFinished is posted once the list is written, on a later turn of the
        message loop than the last tick, so the owner may destroy the scan there. */
    HostScan (juce::AudioPluginFormatManager& formats, pluginhost::ModuleScanner scanner,
              std::function<void()> onProgress, std::function<void()> onFinished);
    ~HostScan();

    /** Files scanned divided by files pending, 0 to 1. */
    float getProgress() const noexcept { return scan.getProgress(); }

    /** Runs the next tick now (tests). */
    void step() { scan.step(); }

private:
    pluginhost::PluginScan scan;
    std::function<void()> finished;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (HostScan)
};
