#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>

/** The score export's completion: once the user has chosen a file, writes the score as a PNG picture, a
    one-page PDF document or a Standard MIDI File. Every format writes a temporary file beside the target and
    renames it over the target, so a failure leaves an existing target as it was. Message thread. */
namespace scoreexport
{
    enum class Format
    {
        png = 1,
        pdf = 2,
        midi = 3
    };

    /** The save menu's index: 1 PNG, 2 PDF, any other index of 1 or more MIDI; below 1 nothing. */
    std::optional<Format> formatFromIndex (int index);

    /** ".png", ".pdf" or ".mid". */
    juce::String extensionOf (Format format);

    /** The chosen file with its extension replaced by (or given) the format's extension. */
    juce::File targetFor (const juce::File& chosenFile, Format format);

    /** The file the save chooser proposes: the first free name of localisedBaseName + the extension in the
        folder (the desktop), or the framework's numbered variant "name(2)", "name(3)" … when taken. */
    juce::File proposedFile (const juce::File& folder, const juce::String& localisedBaseName, Format format);

    /** What the export needs from its neighbours; the owner sets both. */
    struct Sources
    {
        /** The score as the score view draws it, as an RGB image (ScoreView::renderImage). */
        std::function<juce::Image()> renderImage;

        /** Writes the chain as a Standard MIDI File with one track per part and all parts (the processor's
            exportChainMidi with split on and every part), sets the file it wrote, and returns whether it was
            written. */
        std::function<bool (juce::File& written)> writeChainMidi;
    };

    /** The image as PNG bytes; empty when the image is not valid or the encoder fails. */
    juce::MemoryBlock encodePng (const juce::Image& image);

    /** The image as JPEG bytes at quality 0.95; empty when the image is not valid or the encoder fails. */
    juce::MemoryBlock encodeJpeg (const juce::Image& image);

    bool writePng (const juce::Image& image, const juce::File& target);
    bool writePdf (const juce::Image& image, const juce::File& target);

    /** Copies an already written chain MIDI file onto the target. */
    bool writeMidi (const juce::File& chainMidiFile, const juce::File& target);

    /** The completion: writes the chosen file (with the format's extension) and returns whether it was
        written; on false the panel shows failureText(). A cancelled chooser (no file) must not call it: it
        would write nothing and return false. */
    bool exportScore (Format format, const juce::File& chosenFile, const Sources& sources);

    /** Source texts of the command. */
    juce::String chooserTitle();  ///< "Сохранить ноты"
    juce::String baseName();      ///< "Ноты Quorvelle"
    juce::String failureText();   ///< "Не получилось сохранить файл."
}
