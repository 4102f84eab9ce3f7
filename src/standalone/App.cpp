/*
 * Runs the standalone program from start to exit. Startup takes the instance lock, opens the
 * settings, builds the plugin holder and hands it to the main window, with an optional diagnostics
 * thread watching the processor. A quit request saves the plugin state and closes open dialogs
 * before the message loop is told to end. Shutdown then stops the thread, deletes the window and
 * writes the settings, in that order, because each step relies on what the next one removes or
 * stores.
 */
#include "App.h"

#include "AppSettingsContent.h"
#include "EnvironmentSwitches.h"

#include <engine/engine.h>
#include <ui/shell/Shell.h>

juce::PropertiesFile::Options App::settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Quorvelle";
    options.filenameSuffix = ".settings";
   #if JUCE_LINUX || JUCE_BSD
    // Beside the preferences, in the XDG configuration folder (an absolute folder name is taken as it stands).
    options.folderName = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                             .getChildFile ("Quorvelle").getFullPathName();
   #endif
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // A change is written about three seconds later, so shutdown has to flush what is still
    // pending.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

juce::File App::instanceLockFile()
{
    return settingsOptions().getDefaultFile().getSiblingFile ("Quorvelle.lock");
}

App::App()
{
    appProperties.setStorageParameters (settingsOptions());
}

App::~App()
{
    deleteMainWindow();
    diagThread = nullptr;
}

void App::initialise (const juce::String&)
{
    // Another instance of this user runs: end at once, opening nothing and writing nothing.
    if (! instanceLock.acquire (instanceLockFile()))
    {
        quit();
        return;
    }

    auto* settings = appProperties.getUserSettings();
    setSettingsPageFactory (&AppSettingsContent::create);

    // The `false` leaves the settings object owned by `appProperties`, so the holder has to be
    // gone before that member is destroyed.
    auto holder = std::make_unique<juce::StandalonePluginHolder> (settings, false, juce::String(), nullptr,
                                                                  juce::Array<juce::StandalonePluginHolder::PluginInOuts>(),
                                                                  true);
    setStandaloneHolder (holder.get(), &holder->deviceManager);

    // Null when the plugin is of another type; each later use checks for it.
    auto* processor = dynamic_cast<ChordPlayerProcessor*> (holder->processor.get());
    const bool autoplay = switches::isSet ("QV_AUTOPLAY");

    // Published before the diagnostics thread starts, so its first look at the mailbox can find
    // the device's fields.
    deviceFields.publish (sampleDeviceFields (holder->deviceManager));

    if (switches::isSet ("QV_DIAG"))
    {
        if (autoplay && processor != nullptr)
            processor->published.playing = true;

        diagThread = nullptr;
        diagThread = std::make_unique<DiagThread> (deviceFields, processor != nullptr ? &processor->published : nullptr,
                                                   diagHeader (holder->deviceManager));
        diagThread->startThread();
    }

    // Only ownership moves here: the holder stays at the same address, so the pointers taken from
    // it above remain usable.
    auto window = std::make_unique<MainWindow> (std::move (holder), deviceFields);

    if (autoplay && processor != nullptr)
        processor->published.playing = true;

    deleteMainWindow();
    mainWindow = std::move (window);
    // The lambda reads `mainWindow` at each call, so the menu gets null after the window is
    // deleted and not a dangling pointer.
    menu.getWindow = [this]() -> juce::ResizableWindow* { return mainWindow.get(); };
}

void App::deleteMainWindow()
{
    mainWindow = nullptr;
}

void App::systemRequestedQuit()
{
    // With a dialog open this method runs again after the delay, so these two calls can happen
    // more than once in one quit.
    if (mainWindow != nullptr)
    {
        mainWindow->beginQuit();
        mainWindow->getHolder().savePluginState();
    }

    // A dialog still open (the device settings, the settings page, a name box) would be deleted with the holder
    // and processor under it: close it first and come back once it has gone.
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        juce::Timer::callAfterDelay (100, []
        {
            // The application is looked up anew when the timer fires, since it may have gone by
            // then.
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
        return;
    }

    quit();
}

void App::shutdown()
{
    // The thread was given a pointer into the processor, which goes with the window, so it gets up
    // to two seconds to stop first.
    if (diagThread != nullptr)
        diagThread->stopThread (2000);

    deleteMainWindow();
    // Saved after the window has gone, so settings stored while it closes are included.
    appProperties.saveIfNeeded();
}

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new App();
}
