/*
 * Sends page addresses through one process-wide function, or to the system's browser while that
 * function is empty.
 */
#include "WebPages.h"

namespace webpages
{
    namespace
    {
        Opener& opener()
        {
            static Opener current;
            return current;
        }
    }

    void open (const juce::String& address)
    {
        // A replacement gets the address unchecked; the browser path silently drops a malformed
        // one.
        if (auto& replaced = opener())
            replaced (address);
        else if (juce::URL (address).isWellFormed())
            juce::Process::openDocument (address, {});
    }

    Opener setOpener (Opener replacement)
    {
        // Moved out first, so the caller can put it back later.
        auto previous = std::move (opener());
        opener() = std::move (replacement);
        return previous;
    }
}

WebLink::WebLink (const juce::String& caption, const juce::String& target)
    : juce::HyperlinkButton (caption, juce::URL()), address (target)
{
    onClick = [this] { webpages::open (address); };
}
