#pragma once

#include <engine/engine.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What the style editor and the rhythm editor share: the dimmed overlay over the whole panel with a rounded
    panel in its centre (title, buttons, grid, help), the play button that follows the processor's own
    transport, the "Готово" button, the 33 ms tick that moves the playhead, the saved feedback and the delete
    question. The panel owns the editor, shows it and starts its tick; the tick stops itself once the editor is
    hidden. [message thread] */
class EditorOverlayFrame : public juce::Component,
                           private juce::Timer
{
public:
    struct Look
    {
        const char* title;
        int titleWidth;
        const char* help;
        int helpOffset;     // from the panel's bottom to the help's top
        int helpHeight;
        int helpLines;
    };

    EditorOverlayFrame (ChordPlayerProcessor& processor, const Look& look);
    ~EditorOverlayFrame() override;

    /** After the editor has closed itself ("Готово" or a confirmed delete). */
    std::function<void()> onClose;

    /** The panel's rectangle, set by resized. */
    juce::Rectangle<int> panelBounds;

    juce::TextButton playButton, saveButton, deleteButton, doneButton;

    //==============================================================================
    /** Starts the 33 ms tick (the panel does so when it shows the editor). */
    void startTicking();
    bool isTicking() const noexcept { return isTimerRunning(); }

    /** One tick: stops the timer when hidden, else the play caption and the playhead. */
    void tick();

    /** Play: flips the processor's own transport and ticks at once. */
    void togglePlay();

    /** "Готово": hide, stop the tick, onClose. */
    void close();

    /** After a save: "Сохранено ✓" on success, for 1.5 s; on failure the localised failure message. */
    void reportSave (bool succeeded);

    /** The delete question for an existing file; on "Удалить" with the editor still alive the file is deleted
        and the editor's clean-up runs, or a failure is reported and nothing else changes. A missing file or a
        folder does nothing. */
    void confirmDelete (const juce::File& file, const juce::String& name, const char* question);

    //==============================================================================
    // Replaceable for tests.
    /** Runs a call later; by default a one-shot framework timer. */
    std::function<void (int milliseconds, std::function<void()>)> callAfter;
    /** Asks the delete question; answers 1 for "Удалить", 0 for "Отмена". */
    std::function<void (const juce::String& title, const juce::String& message, std::function<void (int)>)> askDelete;
    /** Tells the user that a file could not be saved or deleted. */
    std::function<void (const juce::String& message)> showFailure;

    void paint (juce::Graphics&) override;

protected:
    /** The panel's rectangle for the editor's size: min (W − 40, 1120) wide, the given height, centred. */
    void layOutPanel (int panelHeight);

    /** The playhead in grid steps for a chain position, -1 for none. */
    virtual double playheadFor (double chainPosition) = 0;
    /** The grid's playhead, read and written by the tick. */
    virtual double& gridPlayhead() = 0;
    virtual juce::Component& gridComponent() = 0;
    /** What a confirmed delete does after the file is gone: ends by hiding and calling onClose. */
    virtual void deleteCleanUp() = 0;
    /** Extra painting between the title and the help. */
    virtual void paintExtra (juce::Graphics&) {}

    ChordPlayerProcessor& processor;

private:
    void timerCallback() override;

    Look look;

    JUCE_DECLARE_WEAK_REFERENCEABLE (EditorOverlayFrame)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorOverlayFrame)
};
