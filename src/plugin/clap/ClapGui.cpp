#include "ClapGui.h"

#include <cstring>

namespace clapwrapper
{
    ClapGui::ClapGui (juce::AudioProcessor& p, const clap::host& h) : processor (p), host (h)
    {
        if (host.get_extension != nullptr)
            hostGui = static_cast<const clap::host_gui*> (host.get_extension (&host, clap::extGui));
    }

    ClapGui::~ClapGui()
    {
        destroy();
    }

    bool ClapGui::available() const
    {
        return processor.hasEditor();
    }

    bool ClapGui::isApiSupported (const char* api, bool isFloating)
    {
        return ! isFloating && api != nullptr && std::strcmp (api, clap::windowApiX11) == 0;
    }

    bool ClapGui::create (const char* api, bool isFloating)
    {
        if (! isApiSupported (api, isFloating) || ! available())
            return false;

        if (editor != nullptr)
            return true;

        editor.reset (processor.createEditorIfNeeded());
        if (editor == nullptr)
            return false;

        editor->addComponentListener (this);
        return true;
    }

    void ClapGui::destroy()
    {
        if (editor == nullptr)
            return;

        editor->removeComponentListener (this);
        editor->setVisible (false);
        if (editor->isOnDesktop())
            editor->removeFromDesktop();

        // The editor's destructor tells the processor it is gone.
        editor.reset();
    }

    bool ClapGui::getSize (std::uint32_t& width, std::uint32_t& height) const
    {
        if (editor == nullptr)
            return false;

        width = (std::uint32_t) juce::jmax (1, editor->getWidth());
        height = (std::uint32_t) juce::jmax (1, editor->getHeight());
        return true;
    }

    bool ClapGui::canResize() const
    {
        return editor != nullptr && editor->isResizable();
    }

    bool ClapGui::getResizeHints (clap::gui_resize_hints& hints) const
    {
        if (editor == nullptr)
            return false;

        const auto resizable = editor->isResizable();
        hints = {};
        hints.can_resize_horizontally = resizable;
        hints.can_resize_vertically = resizable;

        if (auto* constrainer = editor->getConstrainer())
        {
            const auto aspect = constrainer->getFixedAspectRatio();
            if (resizable && aspect > 0.0)
            {
                hints.preserve_aspect_ratio = true;
                hints.aspect_ratio_width = (std::uint32_t) juce::jmax (1, juce::roundToInt (aspect * 1000.0));
                hints.aspect_ratio_height = 1000;
            }
        }

        return true;
    }

    bool ClapGui::adjustSize (std::uint32_t& width, std::uint32_t& height) const
    {
        if (editor == nullptr || ! editor->isResizable())
            return false;

        auto w = (int) juce::jmin (width, (std::uint32_t) 1 << 15);
        auto h = (int) juce::jmin (height, (std::uint32_t) 1 << 15);

        if (auto* constrainer = editor->getConstrainer())
        {
            w = juce::jlimit (constrainer->getMinimumWidth(), juce::jmax (constrainer->getMinimumWidth(),
                                                                          constrainer->getMaximumWidth()), w);
            h = juce::jlimit (constrainer->getMinimumHeight(), juce::jmax (constrainer->getMinimumHeight(),
                                                                           constrainer->getMaximumHeight()), h);

            const auto aspect = constrainer->getFixedAspectRatio();
            if (aspect > 0.0)
                h = juce::jmax (1, juce::roundToInt (w / aspect));
        }

        width = (std::uint32_t) juce::jmax (1, w);
        height = (std::uint32_t) juce::jmax (1, h);
        return true;
    }

    bool ClapGui::setSize (std::uint32_t width, std::uint32_t height)
    {
        if (editor == nullptr)
            return false;

        auto w = width;
        auto h = height;
        if (editor->isResizable())
            adjustSize (w, h);
        else if (w != (std::uint32_t) editor->getWidth() || h != (std::uint32_t) editor->getHeight())
            return false;

        const juce::ScopedValueSetter<bool> resizing (hostResizing, true);
        editor->setSize ((int) w, (int) h);
        return w == width && h == height;
    }

    bool ClapGui::setParent (const clap::window* window)
    {
        if (editor == nullptr || window == nullptr || window->api == nullptr
            || std::strcmp (window->api, clap::windowApiX11) != 0 || window->x11 == 0)
            return false;

        editor->setOpaque (true);
        editor->addToDesktop (0, reinterpret_cast<void*> (window->x11));
        editor->setVisible (true);
        return editor->isOnDesktop();
    }

    bool ClapGui::show()
    {
        if (editor == nullptr)
            return false;

        editor->setVisible (true);
        return true;
    }

    bool ClapGui::hide()
    {
        if (editor == nullptr)
            return false;

        editor->setVisible (false);
        return true;
    }

    void ClapGui::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
    {
        if (! wasResized || hostResizing || hostGui == nullptr || hostGui->request_resize == nullptr)
            return;

        hostGui->request_resize (&host, (std::uint32_t) component.getWidth(), (std::uint32_t) component.getHeight());
    }
}
