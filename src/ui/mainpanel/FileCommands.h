#pragma once

#include <engine/engine.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class MainPanel;

/** The panel's file dialogs behind the File menu, the shortcuts and the score export: open a preset, save the
    chain, the recorded MIDI and the audio take, and save the score. Each dialog replaces the one still pending;
    every completion holds only a weak reference to the panel. [message thread] */
class FileCommands
{
public:
    explicit FileCommands (MainPanel& panelToUse);

    /** What one dialog asks for. */
    struct Request
    {
        juce::String title;
        juce::File initialFile;
        juce::String pattern;
        bool save = true;
    };

    /** Opens a dialog and hands the chosen file (empty when cancelled) to the completion. By default the
        framework's asynchronous chooser; tests answer at once. */
    std::function<void (const Request&, std::function<void (const juce::File&)>)> choose;

    void chooseOpenPreset();
    void chooseSaveChain();
    void chooseSaveRecording();
    void chooseSaveAudio();
    /** 1 PNG, 2 PDF, any other value MIDI for a notation program. */
    void saveScore (int choice);

    /** The request saveScore makes, for the tests and the dialog. */
    static Request scoreRequest (int choice);

    /** What a preset opened here or from the File menu leaves behind: the open preset file and a repaint. */
    void presetOpened (const juce::File& file);

private:
    void launch (const Request& request, std::function<void (MainPanel&, const juce::File&)> done);

    MainPanel& panel;
};
