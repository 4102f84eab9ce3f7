#pragma once

#include <juce_core/juce_core.h>

/** The audio log lives in the user's own state folder ($XDG_STATE_HOME/Quorvelle, else
    ~/.local/state/Quorvelle), not in the shared temporary folder where anyone could plant a link in its place. */
juce::File audioLogFile();

/** Past this size the next append starts the log afresh, so a program left running with diagnostics on cannot
    fill the disk. */
constexpr juce::int64 audioLogCapBytes = 1024 * 1024;

/** [any thread] Appends the text to the log, each line feed written as CR LF. Creates the folder and the file
    (owner-only) when missing; never follows a symbolic link at the file's place; starts the file afresh once it
    has grown past the cap. Returns false when the text could not be written (the line is then lost). */
bool appendAudioLog (const juce::String& text);

/** appendAudioLog on a given file (the tests' own). */
bool appendAudioLogTo (const juce::File& file, const juce::String& text, juce::int64 capBytes = audioLogCapBytes);
