#include "ShowMessage.h"

#include <juce_events/juce_events.h>

namespace
{
    struct Presenter
    {
        juce::SpinLock lock;
        std::function<void (const juce::String&)> function;
    };

    Presenter& presenter()
    {
        static Presenter instance;
        return instance;
    }
}

void setMessagePresenter (std::function<void (const juce::String&)> function)
{
    auto& p = presenter();
    const juce::SpinLock::ScopedLockType scope (p.lock);
    p.function = std::move (function);
}

void showMessage (const juce::String& text)
{
    juce::MessageManager::callAsync ([text]
    {
        std::function<void (const juce::String&)> function;
        {
            auto& p = presenter();
            const juce::SpinLock::ScopedLockType scope (p.lock);
            function = p.function;
        }

        if (function)
            function (text);
    });
}
