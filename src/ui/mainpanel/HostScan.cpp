#include "HostScan.h"

HostScan::HostScan (juce::AudioPluginFormatManager& formats, pluginhost::ModuleScanner scanner,
                    std::function<void()> onProgress, std::function<void()> onFinished)
    : scan (formats, std::move (scanner)), finished (std::move (onFinished))
{
    scan.onProgress = std::move (onProgress);

    // The scan's own completion runs inside one of its members; the owner's reaction destroys the scan, so it
    // waits for a turn of the message loop of its own.
    scan.onFinished = [this, weak = std::weak_ptr<bool> (alive)]
    {
        juce::MessageManager::callAsync ([this, weak]
        {
            if (weak.lock() == nullptr || finished == nullptr)
                return;

            const auto reaction = finished;   // outlives the scan that it may destroy
            reaction();
        });
    };

    scan.start();
}

HostScan::~HostScan()
{
    *alive = false;
}
