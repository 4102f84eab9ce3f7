/*
 * Runs the transport button, playhead, save feedback and delete question of an overlay editor, and
 * leaves the grid to the subclass through virtual calls. While the editor is visible a timer
 * repeats tick, which copies the processor's published state to the play button and the playhead.
 * A press on play only flips the published flag; caption and highlight come from the state read
 * back. Dialogs and delayed calls answer later, so their callbacks hold weak references.
 */
#include "EditorOverlayFrame.h"

#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

// Starts hidden with no timer running. The owner shows the editor and calls startTicking, because
// a tick that finds the editor hidden stops the timer. The subclass wires the save and delete
// buttons.
EditorOverlayFrame::EditorOverlayFrame (ChordPlayerProcessor& p, const Look& l)
    : processor (p), look (l)
{
    setVisible (false);

    callAfter = [] (int ms, std::function<void()> call) { juce::Timer::callAfterDelay (ms, std::move (call)); };

    askDelete = [this] (const juce::String& title, const juce::String& message, std::function<void (int)> answer)
    {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                          .withTitle (title)
                                          .withMessage (message)
                                          .withButton (localise ("Удалить"))
                                          .withButton (localise ("Отмена"))
                                          .withAssociatedComponent (this),
                                      std::move (answer));
    };

    showFailure = [this] (const juce::String& message)
    {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                                          .withTitle (localise (look.title))
                                          .withMessage (message)
                                          .withButton ("OK")
                                          .withAssociatedComponent (this),
                                      nullptr);
    };

    playButton.setButtonText (localise ("▶  Играть"));
    saveButton.setButtonText (localise ("Сохранить"));
    deleteButton.setButtonText (localise ("Удалить"));
    doneButton.setButtonText (localise ("Готово"));

    // A click does not flip the toggle state by itself; for playButton, tick sets it from the
    // transport. The buttons refuse keyboard focus, so keys such as space stay with the editor.
    for (auto* button : { &playButton, &saveButton, &deleteButton, &doneButton })
    {
        button->setClickingTogglesState (false);
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }

    playButton.onClick = [this] { togglePlay(); };
    doneButton.onClick = [this] { close(); };
}

EditorOverlayFrame::~EditorOverlayFrame()
{
    stopTimer();
}

void EditorOverlayFrame::startTicking()
{
    startTimer (33);
}

void EditorOverlayFrame::timerCallback()
{
    tick();
}

void EditorOverlayFrame::tick()
{
    if (! isVisible())
    {
        stopTimer();
        return;
    }

    const bool playing = processor.published.playing.load();
    const auto caption = localise (playing ? "■  Стоп" : "▶  Играть");
    if (playButton.getButtonText() != caption)
        playButton.setButtonText (caption);
    // dontSendNotification keeps this from running onClick, which would flip the transport again.
    playButton.setToggleState (playing, juce::dontSendNotification);

    const double step = playheadFor (processor.published.chainPosition.load());
    auto& playhead = gridPlayhead();
    // Repaints only when the playhead has moved, so a still one costs no redraw every 33 ms.
    if (std::abs (step - playhead) > 0.001)
    {
        playhead = step;
        gridComponent().repaint();
    }
}

void EditorOverlayFrame::togglePlay()
{
    auto& playing = processor.published.playing;
    playing.store (! playing.load());
    tick();
}

void EditorOverlayFrame::close()
{
    // Hidden first, so onClose already finds the editor invisible.
    setVisible (false);
    stopTimer();
    if (onClose)
        onClose();
}

void EditorOverlayFrame::reportSave (bool succeeded)
{
    if (! succeeded)
    {
        saveButton.setButtonText (localise ("Сохранить"));
        if (showFailure)
            showFailure (localise ("Не получилось сохранить файл."));
        return;
    }

    saveButton.setButtonText (localise ("Сохранено ✓"));
    // The editor may be gone when the 1.5 s are over; the weak reference is then null and the call
    // does nothing.
    if (callAfter)
        callAfter (1500, [safe = juce::WeakReference<EditorOverlayFrame> (this)]
        {
            if (auto* editor = safe.get())
                editor->saveButton.setButtonText (localise ("Сохранить"));
        });
}

void EditorOverlayFrame::confirmDelete (const juce::File& file, const juce::String& name, const char* question)
{
    if (! file.existsAsFile() || ! askDelete)
        return;

    // The file is captured by value, so the answer applies to the file that was asked about,
    // whatever the editor has loaded since.
    askDelete (localise (question), name,
               [safe = juce::WeakReference<EditorOverlayFrame> (this), file] (int result)
               {
                   auto* editor = safe.get();
                   if (result != 1 || editor == nullptr)
                       return;

                   // A file that still exists after deleteFile counts as a failure, and the
                   // clean-up is skipped.
                   if (! file.deleteFile() || file.exists())
                   {
                       if (editor->showFailure)
                           editor->showFailure (localise ("Не получилось удалить файл."));
                       return;
                   }

                   editor->deleteCleanUp();
               });
}

void EditorOverlayFrame::layOutPanel (int panelHeight)
{
    // An editor 1000 wide gets a panel of 960 with 20 on each side; at 1400 the cap of 1120 leaves
    // 140.
    const int width = juce::jmin (getWidth() - 40, 1120);
    panelBounds = { (getWidth() - width) / 2, (getHeight() - panelHeight) / 2, width, panelHeight };
}

void EditorOverlayFrame::paint (juce::Graphics& g)
{
    const auto& p = skin::palette;
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));

    const auto panel = panelBounds.toFloat();
    g.setColour (p.colourAt (1));
    g.fillRoundedRectangle (panel, 14.0f);
    g.setColour (p.colourAt (4));
    // The half-pixel inset keeps the one-pixel outline on whole pixels inside the panel.
    g.drawRoundedRectangle (juce::Rectangle<float> (panel.getX() + 0.5f, panel.getY() + 0.5f,
                                                    juce::jmax (panel.getWidth() - 1.0f, 0.0f),
                                                    juce::jmax (panel.getHeight() - 1.0f, 0.0f)),
                            14.0f, 1.0f);

    const int x = panelBounds.getX(), y = panelBounds.getY();
    // A long translated title shrinks rather than running under the play button.
    int titleWidth = look.titleWidth;
    // RhythmEditor puts the play button 250 from the panel's left, which leaves 250 - 8 - 20 =
    // 222, so its title keeps the full 220.
    if (playButton.getX() > x + 20)
        titleWidth = juce::jmin (titleWidth, playButton.getX() - 8 - (x + 20));
    g.setColour (p.colourAt (7));
    drawShrinkingText (g, localise (look.title), juce::Rectangle<int> (x + 20, y + 14, titleWidth, 28), 20.0f, true, 13.0f);

    paintExtra (g);

    g.setColour (p.colourAt (6));
    g.setFont (makeUiFont (13.0f, false));
    g.drawFittedText (localise (look.help),
                      juce::Rectangle<int> (x + 20, y + panelBounds.getHeight() - look.helpOffset,
                                            panelBounds.getWidth() - 40, look.helpHeight),
                      juce::Justification::centredLeft, look.helpLines, 0.85f);
}
