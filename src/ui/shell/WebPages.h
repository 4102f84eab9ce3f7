#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** How the interface opens a web page: the system's browser, unless a test has put a recorder in its place. */
namespace webpages
{
    using Opener = std::function<void (const juce::String&)>;

    /** [message thread] Opens the address (kept as text: the framework's URL would drop a "#section") through the
        opener in force. */
    void open (const juce::String& address);

    /** [message thread] Replaces the opener (an empty one restores the system's browser); returns the one before. */
    Opener setOpener (Opener opener);
}

/** A hyperlink whose click goes through webpages::open. The framework's own link would open its address itself,
    so the address is kept here and the framework's stays empty. */
class WebLink : public juce::HyperlinkButton
{
public:
    WebLink() : WebLink ({}, {}) {}
    WebLink (const juce::String& caption, const juce::String& target);

    void setAddress (const juce::String& target) { address = target; }
    const juce::String& getAddress() const noexcept { return address; }

private:
    juce::String address;
};
