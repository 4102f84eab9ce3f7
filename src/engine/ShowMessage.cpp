/*
 * Keeps a process-wide, locked list of presenters and sends each message to the newest one. Scoped
 * objects add and remove their entries by id, while showMessage only posts a callback that looks
 * the presenter up later.
 */
#include "ShowMessage.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace
{
    using PresenterFunction = std::function<void (const juce::String&)>;

    /** The process's installed presenters, oldest first. */
    struct Presenters
    {
        juce::CriticalSection lock;
        std::vector<std::pair<int, PresenterFunction>> installed;
        int lastId = 0;
    };

    Presenters& presenters()
    {
        static Presenters instance;
        return instance;
    }

    // Returns a copy, so the lock is released before the presenter runs.
    PresenterFunction currentPresenter()
    {
        auto& p = presenters();
        const juce::ScopedLock scope (p.lock);
        return p.installed.empty() ? PresenterFunction() : p.installed.back().second;
    }
}

ScopedMessagePresenter::ScopedMessagePresenter (std::function<void (const juce::String&)> presenter)
{
    auto& p = presenters();
    const juce::ScopedLock scope (p.lock);
    id = ++p.lastId;

    if (presenter)
        p.installed.emplace_back (id, std::move (presenter));
}

ScopedMessagePresenter::~ScopedMessagePresenter()
{
    auto& p = presenters();
    const juce::ScopedLock scope (p.lock);
    // Removed by id because presenters may go in any order: with 1, 2 and 3 installed, removing 2
    // leaves 3 in charge.
    std::erase_if (p.installed, [this] (const auto& entry) { return entry.first == id; });
}

void showMessage (const juce::String& text)
{
    // The presenter is chosen when the message is shown, so one removed in between is never called.
    juce::MessageManager::callAsync ([text]
    {
        if (const auto function = currentPresenter())
            function (text);
    });
}
