/*
 * Writes the score to disk in the chosen format. exportScore fixes the target name, obtains the
 * picture or the chain's MIDI file through the caller's callbacks and hands it to the writer for
 * that format. Each writer holds the complete content in memory before it replaces the target, and
 * empty content counts as failure.
 */
#include "ScoreExport.h"

#include "FileReplace.h"
#include "ScorePdf.h"

namespace scoreexport
{
    std::optional<Format> formatFromIndex (int index)
    {
        if (index < 1)
            return std::nullopt;

        if (index == static_cast<int> (Format::png))
            return Format::png;

        if (index == static_cast<int> (Format::pdf))
            return Format::pdf;

        // Any index that is not PNG or PDF lands here, so both 3 and 7 give MIDI.
        return Format::midi;
    }

    juce::String extensionOf (Format format)
    {
        switch (format)
        {
            case Format::png:   return ".png";
            case Format::pdf:   return ".pdf";
            case Format::midi:  break;
        }

        return ".mid";
    }

    juce::File targetFor (const juce::File& chosenFile, Format format)
    {
        // Only the part after the last dot is replaced: "notes.v2" becomes "notes.png" for PNG.
        return chosenFile.withFileExtension (extensionOf (format));
    }

    juce::File proposedFile (const juce::File& folder, const juce::String& localisedBaseName, Format format)
    {
        return folder.getNonexistentChildFile (localisedBaseName, extensionOf (format), true);
    }

    namespace
    {
        juce::MemoryBlock encodeWith (juce::ImageFileFormat& format, const juce::Image& image)
        {
            if (! image.isValid())
                return {};

            juce::MemoryBlock data;
            juce::MemoryOutputStream out (data, false);

            if (! format.writeImageToStream (image, out))
                return {};

            // Flushing trims the block to the bytes written. The stream reserves more room than it
            // uses, so without this the returned block could end in surplus bytes.
            out.flush();
            return data;
        }
    }

    juce::MemoryBlock encodePng (const juce::Image& image)
    {
        juce::PNGImageFormat png;
        return encodeWith (png, image);
    }

    juce::MemoryBlock encodeJpeg (const juce::Image& image)
    {
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality (0.95f);
        return encodeWith (jpeg, image);
    }

    bool writePng (const juce::Image& image, const juce::File& target)
    {
        const auto png = encodePng (image);
        return ! png.isEmpty() && statefiles::replaceFileContent (target, png);
    }

    bool writePdf (const juce::Image& image, const juce::File& target)
    {
        // No separate validity check is needed: an invalid image gives an empty JPEG, makeScorePdf
        // answers that with an empty document, and the next line returns false.
        const auto document = makeScorePdf (encodeJpeg (image), image.getWidth(), image.getHeight());
        return ! document.isEmpty() && statefiles::replaceFileContent (target, document);
    }

    bool writeMidi (const juce::File& chainMidiFile, const juce::File& target)
    {
        // When the chain file already is the target there is nothing to copy, so its existence
        // alone decides the result.
        if (chainMidiFile == target)
            return chainMidiFile.existsAsFile();

        juce::MemoryBlock content;

        // An empty source is refused as well, so it cannot replace an existing target with an
        // empty file.
        if (! chainMidiFile.existsAsFile() || ! chainMidiFile.loadFileAsData (content) || content.isEmpty())
            return false;

        return statefiles::replaceFileContent (target, content);
    }

    bool exportScore (Format format, const juce::File& chosenFile, const Sources& sources)
    {
        if (chosenFile == juce::File())
            return false;

        const auto target = targetFor (chosenFile, format);

        switch (format)
        {
            case Format::png:
                // An unset callback gives false instead of being called, which would throw.
                return sources.renderImage != nullptr && writePng (sources.renderImage(), target);

            case Format::pdf:
                return sources.renderImage != nullptr && writePdf (sources.renderImage(), target);

            case Format::midi:
                break;
        }

        juce::File chainMidi;
        // The order matters: writeChainMidi fills in chainMidi, and writeMidi reads it only after
        // that call has reported success.
        return sources.writeChainMidi != nullptr && sources.writeChainMidi (chainMidi) && writeMidi (chainMidi, target);
    }

    juce::String chooserTitle()  { return juce::String::fromUTF8 ("Сохранить ноты"); }
    juce::String baseName()      { return juce::String::fromUTF8 ("Ноты Quorvelle"); }
    juce::String failureText()   { return juce::String::fromUTF8 ("Не получилось сохранить файл."); }
}
