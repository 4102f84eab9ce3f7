/*
 * Shows the hosted plug-in's editor in a floating window that owns it, and reports through Opened
 * what an attempt to open led to. The close button only posts a request to the message loop,
 * whereas close() and the destructor destroy the window at once. The alive token ties the two
 * together: a posted request that arrives after this object has gone finds the token expired and
 * does nothing.
 */
#include "HostedPluginWindow.h"

#include <localisation/localisation.h>

HostedPluginWindow::Window::Window (const juce::String& title)
    : juce::DocumentWindow (title, juce::Colours::black, juce::DocumentWindow::closeButton, true)
{
}

HostedPluginWindow::Window::~Window()
{
    // Deletes the owned editor before the DocumentWindow base is torn down.
    clearContentComponent();
}

void HostedPluginWindow::Window::closeButtonPressed()
{
    if (onClose != nullptr)
        onClose();
}

//==============================================================================
HostedPluginWindow::HostedPluginWindow (pluginhost::Slot& hostedSlot, juce::Component& centreOn)
    : slot (hostedSlot), panel (centreOn)
{
}

HostedPluginWindow::~HostedPluginWindow()
{
    close();
}

juce::String HostedPluginWindow::titleFor (const juce::String& pluginName)
{
    return pluginName + juce::String::fromUTF8 (" — Quorvelle");
}

juce::String HostedPluginWindow::noEditorText()
{
    return localise ("У этого синтезатора нет своего окна.");
}

HostedPluginWindow::Opened HostedPluginWindow::open()
{
    // Every swap happens on this thread, so the instance and its name are read without the slot's lock.
    if (slot.instance == nullptr)
        return Opened::nothingHosted;

    if (window != nullptr)
    {
        window->toFront (true);
        return Opened::fronted;
    }

    auto* editor = slot.instance->createEditorIfNeeded();
    // Checked before a window is made, so a plug-in without an editor never flashes an empty
    // frame.
    if (editor == nullptr)
        return Opened::noEditor;

    auto made = std::make_unique<Window> (titleFor (slot.description.name));

    // Deferred: the window must not be destroyed inside its own close-button callback.
    made->onClose = [this, weak = std::weak_ptr<bool> (alive)]
    {
        juce::MessageManager::callAsync ([this, weak]
        {
            if (weak.lock() != nullptr)
                close();
        });
    };

    made->setUsingNativeTitleBar (true);
    // The window takes ownership of the editor and sizes itself to fit it. Centring has to follow,
    // since it uses the resulting width and height.
    made->setContentOwned (editor, true);
    made->setResizable (editor->isResizable(), false);
    made->setAlwaysOnTop (true);
    made->centreAroundComponent (&panel, made->getWidth(), made->getHeight());
    made->setVisible (true);

    window = std::move (made);
    return Opened::opened;
}

void HostedPluginWindow::close()
{
    // Does nothing when no window is open, so repeated calls are fine.
    window.reset();
}
