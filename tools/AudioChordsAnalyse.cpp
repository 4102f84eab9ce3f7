// Runs the chord analysis on a mono WAV file and prints the result as JSON, for the accuracy harness
// (tests/accuracy) and for looking at what the analysis makes of a recording. The caller reduces the file to
// mono at about 11,025 Hz first, as the file job does.
//
//     quorvelle-audiochords FILE.wav [NAME]
//
// NAME stands for the file name the analysis reads tempo and key words from; without it the name is empty.

#include <audiochords/audiochords.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
    juce::var chordsOf (const audiochords::Result& result)
    {
        juce::Array<juce::var> segments;
        for (const auto& segment : result.segments)
        {
            auto* object = new juce::DynamicObject();
            object->setProperty ("start", segment.start);
            object->setProperty ("end", segment.end);
            object->setProperty ("root", segment.root);
            object->setProperty ("quality", segment.quality);
            segments.add (juce::var (object));
        }
        return segments;
    }

    juce::var numbers (const std::vector<double>& values)
    {
        juce::Array<juce::var> list;
        for (const auto value : values)
            list.add (value);
        return list;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: quorvelle-audiochords FILE.wav [NAME]\n";
        return 2;
    }

    juce::WavAudioFormat wav;
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr || reader->numChannels != 1 || reader->lengthInSamples > (1 << 26))
    {
        std::cerr << "not a readable mono WAV file: " << argv[1] << "\n";
        return 1;
    }

    juce::AudioBuffer<float> buffer (1, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false);
    const auto* data = buffer.getReadPointer (0);

    audiochords::Hints hints;
    if (argc > 2)
        hints.name = juce::String::fromUTF8 (argv[2]);

    const auto result = audiochords::analyseSamples ({ data, data + buffer.getNumSamples() }, reader->sampleRate,
                                                     hints);

    auto* out = new juce::DynamicObject();
    out->setProperty ("ok", result.ok);
    out->setProperty ("error", result.error);
    out->setProperty ("key", result.key);
    out->setProperty ("mode", result.mode);
    out->setProperty ("tempo", result.tempo);
    out->setProperty ("bars", result.bars);
    out->setProperty ("loopBars", result.loopBars);
    out->setProperty ("loopCoverage", result.loopCoverage);
    out->setProperty ("startTime", result.startTime);
    out->setProperty ("summary", audiochords::describeResult (result, result.progression));
    out->setProperty ("downbeats", numbers (result.downbeats));
    out->setProperty ("partStarts", numbers (result.partStarts));
    out->setProperty ("segments", chordsOf (result));

    std::cout << juce::JSON::toString (juce::var (out), true).toStdString() << "\n";
    return 0;
}
