#pragma once

#include "AudioWatchdog.h"
#include "DiagStatus.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

/** The program's one window: the processor's editor as its content, and the owner of the holder (the devices
    and the processor). Its one-second timer keeps MIDI loop-backs off, watches that audio flows, writes the
    diagnostics line and quits after QV_QUIT_AFTER seconds. */
class MainWindow : public juce::DocumentWindow,
                   private juce::Timer
{
public:
    /** Takes over the holder; fields receives the device fields each second for the diagnostics thread. */
    MainWindow (std::unique_ptr<juce::StandalonePluginHolder> holder, DeviceFieldsMailbox& fields);
    ~MainWindow() override;

    void closeButtonPressed() override;

    juce::StandalonePluginHolder& getHolder() noexcept { return *holder; }

    /** The program is going down: dialogs closed on the way must not open others. */
    void beginQuit() noexcept { quitting = true; }

private:
    /** Applies the editor's own size limits to the window's content area. */
    struct WindowConstrainer : public juce::ComponentBoundsConstrainer
    {
        juce::Component* editor = nullptr;

        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                          const juce::Rectangle<int>& limits, bool stretchingTop, bool stretchingLeft,
                          bool stretchingBottom, bool stretchingRight) override;
    };

    void timerCallback() override;
    void guardMidiFeedback();
    void showNoAudioAlert();

    AudioWatchdog watchdog;
    int quitAfterSeconds = 0;
    bool diagnostics = false;
    bool quitting = false;
    WindowConstrainer constrainer;
    std::unique_ptr<juce::StandalonePluginHolder> holder;
    DeviceFieldsMailbox& fields;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
