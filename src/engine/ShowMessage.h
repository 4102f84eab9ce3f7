#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** [any thread] Shows an already localised text to the user in the product's message box, asynchronously on
    the message thread; never blocks the caller. Nothing is shown while no presenter is installed. */
void showMessage (const juce::String& text);

/** [message thread] Installs what shows the messages (an editor, or a test) for as long as it lives. Every
    editor of the process holds its own; a message goes to the most recently installed one still alive, so
    closing one editor never silences the others. */
class ScopedMessagePresenter
{
public:
    explicit ScopedMessagePresenter (std::function<void (const juce::String&)> presenter);
    ~ScopedMessagePresenter();

private:
    int id = 0;

    JUCE_DECLARE_NON_COPYABLE (ScopedMessagePresenter)
};
