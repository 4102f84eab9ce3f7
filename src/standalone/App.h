#pragma once

#include "DiagStatus.h"
#include "DiagThread.h"
#include "InstanceLock.h"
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
    // One instance per user through the program's own lock (see InstanceLock); the framework's is machine-wide.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override;

    /** The settings file's options: "Quorvelle.settings" as XML in the folder of the preferences. */
    static juce::PropertiesFile::Options settingsOptions();

    /** The one-instance lock's file, beside the settings file. */
    static juce::File instanceLockFile();

private:
    void deleteMainWindow();

    InstanceLock instanceLock;
    juce::ApplicationProperties appProperties;
    DeviceFieldsMailbox deviceFields;
    std::unique_ptr<DiagThread> diagThread;
    std::unique_ptr<MainWindow> mainWindow;
    Menu menu;
};
