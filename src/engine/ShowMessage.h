#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** [any thread] Shows an already localised text to the user in the product's message box, asynchronously on
    the message thread; never blocks the caller. Nothing is shown while no presenter is installed. */
void showMessage (const juce::String& text);

/** [message thread] Installs what shows the messages (the interface, or a test); an empty function removes it. */
void setMessagePresenter (std::function<void (const juce::String&)> presenter);
