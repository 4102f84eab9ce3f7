/*
 * Shows the processor's JUCE editor inside an X11 window supplied by the CLAP host. create must
 * succeed first, then setParent embeds the editor; without an editor the size and visibility calls
 * return false. Sizes cross this border in physical pixels and are converted with the display
 * scale in both directions. Resizes also run both ways: setSize applies the host's, and
 * componentMovedOrResized passes on the editor's own, with hostResizing keeping the first from
 * setting off the second.
 */
#include "ClapGui.h"

#include <cstring>

namespace clapwrapper
{
    namespace
    {
        /** X11 sizes are physical pixels; the editor's are logical ones, scaled by the display's factor. */
        double displayScale (const juce::Component& editor)
        {
            // A peer exists only once the editor is on the desktop, so before setParent the
            // primary display's scale stands in. The floor of 0.25 keeps fromHost from dividing by
            // zero.
            if (auto* peer = editor.getPeer())
                return juce::jmax (0.25, peer->getPlatformScaleFactor());

            if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
                return juce::jmax (0.25, display->scale);

            return 1.0;
        }

        std::uint32_t toHost (int logical, double scale)
        {
            // At scale 1.5 a logical 400 becomes 600; a size of 0 becomes 1, so the host never
            // receives an empty window size.
            return (std::uint32_t) juce::jmax (1, juce::roundToInt (logical * scale));
        }

        int fromHost (std::uint32_t physical, double scale)
        {
            // The cap of 65536 is applied before the division so that the result fits an int: even
            // at the lowest scale, 0.25, it is at most 262144.
            return juce::jmax (1, juce::roundToInt (juce::jmin (physical, (std::uint32_t) 1 << 16) / scale));
        }
    }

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

        // A repeated create keeps the existing editor, so the component listener is not added
        // again.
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

        // The listener goes first, so that nothing done during teardown can come back as a resize
        // request to the host.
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

        const auto scale = displayScale (*editor);
        width = toHost (editor->getWidth(), scale);
        height = toHost (editor->getHeight(), scale);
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
                // The ratio travels as two integers, with three decimals kept: an aspect of 1.5
                // becomes 1500 to 1000.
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

        const auto scale = displayScale (*editor);
        auto w = fromHost (width, scale);
        auto h = fromHost (height, scale);

        if (auto* constrainer = editor->getConstrainer())
        {
            // jlimit needs its lower bound to be no greater than its upper one, so the inner jmax
            // lifts a maximum that lies below the minimum.
            w = juce::jlimit (constrainer->getMinimumWidth(), juce::jmax (constrainer->getMinimumWidth(),
                                                                          constrainer->getMaximumWidth()), w);
            h = juce::jlimit (constrainer->getMinimumHeight(), juce::jmax (constrainer->getMinimumHeight(),
                                                                           constrainer->getMaximumHeight()), h);

            const auto aspect = constrainer->getFixedAspectRatio();
            // Width decides and height follows, whatever height was asked for: a width of 900 with
            // an aspect of 1.5 gives 600.
            if (aspect > 0.0)
                h = juce::jmax (1, juce::roundToInt (w / aspect));
        }

        // Rounding to whole logical pixels can change even a size within the limits. At scale 3 a
        // width of 601 becomes 200 logical pixels and returns as 600.
        width = toHost (w, scale);
        height = toHost (h, scale);
        return true;
    }

    bool ClapGui::setSize (std::uint32_t width, std::uint32_t height)
    {
        if (editor == nullptr)
            return false;

        auto w = width;
        auto h = height;
        std::uint32_t currentW = 0, currentH = 0;
        getSize (currentW, currentH);

        // A resizable editor takes the nearest size adjustSize allows, while a fixed one accepts
        // only the size it already has.
        if (editor->isResizable())
            adjustSize (w, h);
        else if (w != currentW || h != currentH)
            return false;

        const auto scale = displayScale (*editor);
        // JUCE reports the size change from within setSize, so the flag must be up during that
        // call; it gets its old value back when the function returns.
        const juce::ScopedValueSetter<bool> resizing (hostResizing, true);
        editor->setSize (fromHost (w, scale), fromHost (h, scale));
        // False tells the host that the size applied differs from the one requested; the editor
        // has been resized all the same.
        return w == width && h == height;
    }

    bool ClapGui::setParent (const clap::window* window)
    {
        if (editor == nullptr || window == nullptr || window->api == nullptr
            || std::strcmp (window->api, clap::windowApiX11) != 0 || window->x11 == 0)
            return false;

        // Set before addToDesktop because JUCE decides on a transparent or opaque native window
        // when it creates the peer.
        editor->setOpaque (true);
        // Passing the host's window as the native parent makes the editor a child of it instead of
        // a window of its own.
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
        // Plain moves need no answer, and a resize that came from setSize is already known to the
        // host. Only a change made on the editor's side goes on, if the host can take requests.
        if (! wasResized || hostResizing || hostGui == nullptr || hostGui->request_resize == nullptr)
            return;

        const auto scale = displayScale (component);
        hostGui->request_resize (&host, toHost (component.getWidth(), scale), toHost (component.getHeight(), scale));
    }
}
