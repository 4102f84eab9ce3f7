#pragma once

#include <pluginhost/pluginhost.h>

#include <juce_gui_basics/juce_gui_basics.h>

/** [message thread] The hosted plug-in's own editor in a top-level window of its own, one at most per panel. The
    panel calls close() from the slot's change callback, so the window and the old plug-in's editor are gone before
    the slot destroys the old plug-in; the panel's destructor destroys this object (and the window with it) right
    after emptying that callback. */
class HostedPluginWindow
{
public:
    /** The window around the editor: it asks its owner to close it and is never destroyed in its own callback. */
    class Window final : public juce::DocumentWindow
    {
    public:
        explicit Window (const juce::String& title);
        ~Window() override;

        void closeButtonPressed() override;

        std::function<void()> onClose;
    };

    /** slot is the processor's; centreOn is the panel the window opens over. */
    HostedPluginWindow (pluginhost::Slot& slot, juce::Component& centreOn);
    ~HostedPluginWindow();

    enum class Opened
    {
        nothingHosted,
        fronted,      // the window was open already
        opened,
        noEditor      // the plug-in has no window of its own: the caller shows the message
    };

    /** Opens the window for the hosted plug-in, or brings the open one to the front. */
    Opened open();

    /** Destroys the window and the editor in it at once. */
    void close();

    juce::DocumentWindow* getWindow() const noexcept { return window.get(); }

    /** "<name> — Quorvelle". */
    static juce::String titleFor (const juce::String& pluginName);

    /** The message when the plug-in has no editor. */
    static juce::String noEditorText();

private:
    pluginhost::Slot& slot;
    juce::Component& panel;
    std::unique_ptr<juce::DocumentWindow> window;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (HostedPluginWindow)
};
