#pragma once

#include "ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace clapwrapper
{
    /** The processor's editor embedded in a window of the host (X11, not floating), sized within the editor's
        own limits; a resize the editor makes itself is asked of the host. [main thread] */
    class ClapGui : private juce::ComponentListener
    {
    public:
        ClapGui (juce::AudioProcessor&, const clap::host&);
        ~ClapGui() override;

        /** Whether the processor has an editor to show at all. */
        bool available() const;

        static bool isApiSupported (const char* api, bool isFloating);

        bool create (const char* api, bool isFloating);
        void destroy();
        bool getSize (std::uint32_t& width, std::uint32_t& height) const;
        bool canResize() const;
        bool getResizeHints (clap::gui_resize_hints&) const;
        bool adjustSize (std::uint32_t& width, std::uint32_t& height) const;
        bool setSize (std::uint32_t width, std::uint32_t height);
        bool setParent (const clap::window*);
        bool show();
        bool hide();

        juce::AudioProcessorEditor* editorForTests() const noexcept { return editor.get(); }

    private:
        void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

        juce::AudioProcessor& processor;
        const clap::host& host;
        const clap::host_gui* hostGui = nullptr;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        bool hostResizing = false;
    };
}
