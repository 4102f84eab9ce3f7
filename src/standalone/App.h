#pragma once

#include "DiagStatus.h"
#include "DiagThread.h"
#include "MainWindow.h"
#include "Menu.h"

/** The standalone program: one instance per user session, its settings file beside the preferences, the
    holder created at start and handed to the main window, and the processor's state saved on every quit. */
class App : public juce::JUCEApplication
{
public:
    App();
    ~App() override;

    const juce::String getApplicationName() override { return "Quorvelle"; }
    const juce::String getApplicationVersion() override { return "1.3.2"; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override;

    /** The settings file's options: "Quorvelle.settings" as XML in the folder of the preferences. */
    static juce::PropertiesFile::Options settingsOptions();

private:
    void deleteMainWindow();

    juce::ApplicationProperties appProperties;
    DeviceFieldsMailbox deviceFields;
    std::unique_ptr<DiagThread> diagThread;
    std::unique_ptr<MainWindow> mainWindow;
    Menu menu;
};
