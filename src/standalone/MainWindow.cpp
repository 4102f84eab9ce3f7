/*
 * Runs the window's life and its one-second routine. The constructor puts the processor's editor
 * into the window and starts the timer; each tick then runs on the message thread in a fixed
 * order: MIDI guard, device sample, publish, watchdog, log line, alert, quit. The watchdog's
 * second count also numbers the log lines and times the quit. The destructor takes things down in
 * reverse dependency order, since the editor needs the processor and the processor belongs to the
 * holder.
 */
#include "MainWindow.h"

#include "AudioLog.h"
#include "DiagThread.h"
#include "EnvironmentSwitches.h"
#include "FeedbackGuard.h"

#include <engine/engine.h>
#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

void MainWindow::WindowConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                                 const juce::Rectangle<int>& limits, bool stretchingTop,
                                                 bool stretchingLeft, bool stretchingBottom, bool stretchingRight)
{
    // The editor's own constrainer decides when it has one. With no editor the cast gives null,
    // and this object's default limits apply instead.
    if (auto* editorComponent = dynamic_cast<juce::AudioProcessorEditor*> (editor))
        if (auto* own = editorComponent->getConstrainer())
        {
            own->checkBounds (bounds, previous, limits, stretchingTop, stretchingLeft, stretchingBottom,
                              stretchingRight);
            return;
        }

    juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, stretchingTop, stretchingLeft,
                                                   stretchingBottom, stretchingRight);
}

MainWindow::MainWindow (std::unique_ptr<juce::StandalonePluginHolder> holderToOwn, DeviceFieldsMailbox& fieldsToFill)
    : juce::DocumentWindow ("Quorvelle", juce::Colour (0xff141518), juce::DocumentWindow::allButtons),
      quitAfterSeconds (switches::quitAfterSeconds()),
      diagnostics (switches::isSet ("QV_DIAG")),
      holder (std::move (holderToOwn)),
      fields (fieldsToFill)
{
    setUsingNativeTitleBar (true);

    // Without a processor or an editor the window still opens, only without content, and the timer
    // still runs.
    if (auto* processor = holder->processor.get())
    {
        if (auto* editor = processor->createEditorIfNeeded())
        {
            setContentOwned (editor, true);
            setResizable (true, false);
            constrainer.editor = editor;
            setConstrainer (&constrainer);
        }
    }

    // setContentOwned has already sized the window to the editor, so this only centres it.
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
    startTimer (1000);
}

MainWindow::~MainWindow()
{
    // The order matters: the timer goes first because its callback uses the holder, and the state
    // is saved while the processor still exists. The constrainer forgets the editor before
    // clearContentComponent deletes it, and the holder, with the processor, goes last.
    stopTimer();
    holder->savePluginState();
    constrainer.editor = nullptr;
    setConstrainer (nullptr);
    clearContentComponent();
    setStandaloneHolder (nullptr);
    holder = nullptr;
}

void MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

// Runs on every tick, so an input plugged in or switched on later is turned off within about a
// second.
void MainWindow::guardMidiFeedback()
{
    auto& manager = holder->deviceManager;

    juce::StringArray inUse;
    inUse.add (manager.getDefaultMidiOutputIdentifier());
    if (auto* processor = dynamic_cast<ChordPlayerProcessor*> (holder->processor.get()))
        for (int part = 0; part < 4; ++part)
            inUse.add (processor->midiOutDeviceId (part));
    // An empty identifier means no device is chosen and must not count as an output in use.
    inUse.removeEmptyStrings();

    const auto blocked = midiInputsToBlock (juce::MidiInput::getAvailableDevices(),
                                            juce::MidiOutput::getAvailableDevices(), inUse);

    // Only inputs that are on are touched, so a tick with nothing to block leaves the device
    // manager alone.
    for (const auto& identifier : blocked)
        if (manager.isMidiInputDeviceEnabled (identifier))
            manager.setMidiInputDeviceEnabled (identifier, false);
}

void MainWindow::timerCallback()
{
    guardMidiFeedback();

    auto& manager = holder->deviceManager;
    auto* processor = dynamic_cast<ChordPlayerProcessor*> (holder->processor.get());
    const auto* published = processor != nullptr ? &processor->published : nullptr;

    // The device is sampled here, on the thread that may close it; the diagnostics thread reads the copy.
    const auto sampled = sampleDeviceFields (manager);
    fields.publish (sampled);

    const auto blocks = published != nullptr ? published->blockCount.load() : (juce::int64) 0;
    // Uses the published sample, so the watchdog judges the same state that the log line shows.
    const bool devicePlaying = manager.getCurrentAudioDevice() != nullptr && sampled.playing;
    const auto tick = watchdog.tick (devicePlaying, blocks);

    // Comes after tick(), which has already raised the count, so the first line says second 1.
    if (diagnostics)
        appendAudioLog (diagStatusLineFor (sampled, watchdog.seconds, published));

    if (tick.showAlert)
        showNoAudioAlert();

    // With a limit of 5 the fifth tick asks the application to quit.
    if (quitAfterSeconds > 0 && watchdog.seconds >= quitAfterSeconds)
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
}

void MainWindow::showNoAudioAlert()
{
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                             .withTitle ("Quorvelle")
                             .withMessage (localise (
                                 "Звуковое устройство не работает, поэтому звука нет. Выбери выход в настройках "
                                 "звука (откроются сейчас). На Windows попробуй тип «Windows Audio» или "
                                 "«DirectSound»."))
                             .withButton ("OK");

    // The box is asynchronous and may close after the window is gone; the safe pointer then reads
    // null.
    juce::Component::SafePointer<MainWindow> window (this);
    juce::AlertWindow::showAsync (options, [window] (int)
    {
        // A quit closes the box too; the settings dialog would then only be opened to be closed again.
        if (window != nullptr && ! window->quitting)
            window->holder->showAudioSettingsDialog();
    });
}
