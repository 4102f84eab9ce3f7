/*
 * Takes audio from a file chooser, a file drop or a side-chain capture, has it analysed in the
 * background and puts the chords found into the progression. analyseAudio and analyseSideChain
 * start the job, whose callback leads to jobFinished, then applyAudioResult, which decides on
 * sections, and placeAudioResult, which writes them. analysisName is set while an analysis runs
 * and must be cleared on each way out. The chooser and the section question answer later, so both
 * check that the panel still exists.
 */
#include "AudioFrontEnd.h"

#include "MainPanel.h"
#include "PanelMessage.h"

#include <localisation/localisation.h>
#include <theory/theory.h>

#include <cmath>

namespace
{
    juce::String tr (const char* source) { return localise (source); }

    // Takes the value in the parameter's own units and converts it, as setValueNotifyingHost
    // expects 0..1. An unknown id is ignored.
    void setPlain (ChordPlayerProcessor& processor, const char* id, float value)
    {
        if (auto* parameter = processor.parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

namespace audiofrontend
{
    juce::String firstAcceptedFile (const juce::StringArray& paths)
    {
        for (const auto& path : paths)
            if (juce::File::isAbsolutePath (path) && audiochords::isAcceptedFile (juce::File (path)))
                return path;

        return {};
    }

    // Spelling follows the key signature: a minor key is looked up by its relative major, three
    // semitones up. Key 1 in major is in the flat list and gives "Db"; in minor, 1 + 3 = 4 is not,
    // which gives "C#".
    juce::String tonicName (int key, int mode)
    {
        static const char* const sharps[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        static const char* const flats[] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };

        const int tonic = theory::pitchClass (key);
        const int relativeMajor = theory::pitchClass (mode == 1 ? tonic + 3 : tonic);
        const bool useFlats = relativeMajor == 1 || relativeMajor == 3 || relativeMajor == 5 || relativeMajor == 8
                           || relativeMajor == 10;
        return useFlats ? flats[tonic] : sharps[tonic];
    }

    int clampedTempo (double bpm)
    {
        // Tested before rounding, since lround has no specified result for NaN or infinity.
        if (! std::isfinite (bpm))
            return 120;

        // 89.5 becomes 90 and 500 becomes 240. The limits are long to match the type lround
        // returns.
        return (int) juce::jlimit (40L, 240L, std::lround (bpm));
    }

    // Lists the sections among the first three that the parts would overwrite, such as "A, C". The
    // live section is judged by its current chords, the others by their stored state.
    juce::String sectionsToReplace (ChordPlayerProcessor& processor, int parts)
    {
        const int k = juce::jmin (parts, 3);
        const int live = processor.activeVariant();
        juce::StringArray letters;

        for (int i = 0; i < k; ++i)
        {
            const bool holds = i == live ? processor.copyProgression().count > 0
                                         : processor.variantHasState ((unsigned int) i);
            if (holds)
                letters.add (juce::String::charToString ((juce::juce_wchar) ('A' + i)));
        }

        return letters.joinIntoString (", ");
    }

    // Unlike sectionsToReplace, this skips the live section: chords there alone raise no question,
    // though the section is named once another one does.
    bool mustAsk (ChordPlayerProcessor& processor, int parts)
    {
        const int k = juce::jmin (parts, 3);
        const int live = processor.activeVariant();

        for (int i = 0; i < k; ++i)
            if (i != live && processor.variantHasState ((unsigned int) i))
                return true;

        return false;
    }

    juce::String summaryMessage (const juce::String& label, const audiochords::Result& result,
                                 const juce::String& heading, const juce::String& lines)
    {
        return label + "\n\n" + tr ("Тональность:") + " " + tonicName (result.key, result.mode) + " "
             + (result.mode == 1 ? tr ("минор") : tr ("мажор")) + ",  " + tr ("темп:") + " "
             + juce::String (std::isfinite (result.tempo) ? std::lround (result.tempo) : 0L) + "\n" + heading + lines
             + "\n\n" + tr ("Аккорды определены автоматически и могут ошибаться — поправь цепочку, если надо.");
    }
}

//==============================================================================
AudioFrontEnd::AudioFrontEnd (MainPanel& panelToUse) : panel (panelToUse)
{
    useRegistry (audiochords::BackgroundJobs::shared());

    // Kept as a replaceable function that reports its answer through a callback. The first button
    // answers 1, which applyAudioResult takes as consent to fill the sections.
    askSections = [this] (const juce::String& sections, std::function<void (int)> answer)
    {
        const auto options = juce::MessageBoxOptions()
                                 .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                 .withTitle (tr ("В песне несколько частей"))
                                 .withMessage (tr ("Разложить их по секциям A, B, C? Заменится то, что сейчас в секциях:")
                                               + " " + sections)
                                 .withButton (tr ("Разложить"))
                                 .withButton (tr ("Только первую часть"))
                                 .withAssociatedComponent (&panel);
        juce::AlertWindow::showAsync (options, std::move (answer));
    };
}

// Replaces the job with one tied to the given registry. The result callback belongs to the job, so
// it has to be set again here.
void AudioFrontEnd::useRegistry (audiochords::BackgroundJobs& registry)
{
    job = std::make_unique<audiochords::AnalysisJob> (registry);
    job->onResult = [this] (std::shared_ptr<audiochords::Result> result, const juce::String& path)
    {
        jobFinished (std::move (result), path);
    };
}

void AudioFrontEnd::chooseAudioFile()
{
    auto& fileChooser = panel.fileChooser;
    // Stored in the panel because launchAsync returns at once and the chooser must live until its
    // callback.
    fileChooser = std::make_unique<juce::FileChooser> (tr ("Аудиофайл с аккордами"),
                                                       juce::File::getSpecialLocation (juce::File::userMusicDirectory),
                                                       audiochords::acceptedFilePatterns(), true);
    juce::WeakReference<MainPanel> weak (&panel);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this, weak] (const juce::FileChooser& chooser)
                              {
                                  const auto file = chooser.getResult();
                                  // This object is a member of the panel, so the weak reference
                                  // must be tested before anything of it is used. A cancelled
                                  // chooser yields an empty path.
                                  if (weak.get() != nullptr && file.getFullPathName().isNotEmpty() && file.existsAsFile())
                                      analyseAudio (file);
                              });
}

void AudioFrontEnd::analyseAudio (const juce::File& file)
{
    // A name that is set means an analysis is running, and the new request is dropped without a
    // message.
    if (analysisName.isNotEmpty())
        return;

    analysisName = file.getFileNameWithoutExtension();
    panel.repaint();

    // If the job does not start, the name has to be cleared here, or later files would be refused
    // as if one were still running.
    if (! job->analyseFile (file))
    {
        analysisName.clear();
        panel.repaint();
        panelmessage::show (tr ("Не получилось запустить распознавание. Попробуй ещё раз."));
    }
}

// A capture has no file name, so a fixed word is shown meanwhile. With reportFailure false, a
// failed start is told by the return value alone.
bool AudioFrontEnd::analyseSideChain (std::shared_ptr<std::vector<float>> samples, double captureRate, double hostTempo,
                                      bool reportFailure)
{
    analysisName = tr ("сайдчейн");
    panel.repaint();

    if (job->analyseCapture (std::move (samples), captureRate, hostTempo))
        return true;

    analysisName.clear();
    panel.repaint();
    if (reportFailure)
        panelmessage::show (tr ("Не получилось запустить распознавание. Попробуй ещё раз."));
    return false;
}

void AudioFrontEnd::jobFinished (std::shared_ptr<audiochords::Result> result, const juce::String& path)
{
    // Cleared before the result is looked at, so success, failure and a null result all end the
    // busy state. A null result ends without a message.
    analysisName.clear();
    panel.repaint();

    if (result == nullptr)
        return;

    // An empty path marks a capture, which has its own label and failure text.
    const bool sideChain = path.isEmpty();

    if (result->ok)
        applyAudioResult (*result, sideChain ? tr ("Сайдчейн")
                                             : juce::String::fromUTF8 ("«") + juce::File (path).getFileName()
                                                   + juce::String::fromUTF8 ("»"));
    else
        panelmessage::show (sideChain ? audiochords::sideChainFailureMessage()
                                      : audiochords::fileFailureMessage (*result));
}

// A song with at most one part is placed directly. Several parts go into sections unasked if no
// section other than the live one would lose its content; otherwise the user decides.
void AudioFrontEnd::applyAudioResult (const audiochords::Result& result, const juce::String& label)
{
    const int n = (int) result.parts.size();
    if (n <= 1)
    {
        placeAudioResult (result, label, false);
        return;
    }

    if (! audiofrontend::mustAsk (panel.processor, n))
    {
        placeAudioResult (result, label, true);
        return;
    }

    juce::WeakReference<MainPanel> weak (&panel);
    // The result and label are captured by value because the answer comes after this call has
    // returned. Any answer but 1 places just the first part.
    askSections (audiofrontend::sectionsToReplace (panel.processor, n), [weak, result, label] (int answer)
    {
        if (auto* alive = weak.get())
            alive->audioFrontEnd.placeAudioResult (result, label, answer == 1);
    });
}

void AudioFrontEnd::placeAudioResult (const audiochords::Result& result, const juce::String& label, bool intoSections)
{
    auto& processor = panel.processor;
    const int n = (int) result.parts.size();
    juce::String lines, heading;

    if (intoSections && n >= 2)
    {
        // There are three sections, so with five parts the last two are not placed.
        const int k = juce::jmin (n, 3);
        // Chords are written to the active section, so each section is made active before its part
        // is applied, starting with A.
        if (processor.activeVariant() != 0)
            processor.applyVariant (0);

        for (int i = 0; i < k; ++i)
        {
            if (i > 0)
                processor.applyVariant ((unsigned int) i);

            applyResultKeyAndTempo (result, result.parts[(size_t) i]);
            lines << "\n" << juce::String::charToString ((juce::juce_wchar) ('A' + i)) << ":  "
                  << audiochords::describeResult (result, result.parts[(size_t) i]);
        }

        processor.applyVariant (0);
        refreshSections();

        // Section A may now be shorter than the selected slot: with slot 6 selected and 4 chords,
        // slot 3 is selected instead. An empty chain gives -1.
        const int count = processor.copyProgression().count;
        if (processor.getSelectedSlot() >= count)
            processor.setSelection (count - 1, 0);
        else
            processor.setSelection (processor.getSelectedSlot(), 0);

        panel.progressionView.repaint();
        panel.repaint();
        heading = tr ("Части песни разложены по секциям:");
    }
    else
    {
        // Without sections, the active one receives the first part, or the whole progression when
        // the result has no parts.
        const auto& chain = n > 0 ? result.parts.front() : result.progression;
        applyResultKeyAndTempo (result, chain);
        lines = " " + audiochords::describeResult (result, chain);
        heading = tr ("Аккорды:");
    }

    panelmessage::show (audiofrontend::summaryMessage (label, result, heading, lines));
}

// Works on the active section, so placeAudioResult switches sections before calling it.
void AudioFrontEnd::applyResultKeyAndTempo (const audiochords::Result& result, const theory::Progression& chain)
{
    auto& processor = panel.processor;
    setPlain (processor, ParameterIds::key, (float) theory::pitchClass (result.key));
    setPlain (processor, ParameterIds::mode, (float) juce::jlimit (0, 1, result.mode));

    panel.buttons.commands.applyEdit ([&chain] (theory::Progression& live)
    {
        live = chain;
        // Keeps the count within the progression's fixed capacity, whatever the analysis
        // delivered.
        live.count = juce::jlimit (0, theory::Progression::capacity, live.count);
    });
    processor.setSelection (-1, processor.getSelectionMask());

    // The tempo parameter is set in the standalone program only; in a host it stays as it is.
    if (panel.isStandalone)
        setPlain (processor, ParameterIds::tempo, (float) audiofrontend::clampedTempo (result.tempo));
}

void AudioFrontEnd::refreshSections()
{
    auto& processor = panel.processor;
    const int live = processor.activeVariant();

    for (size_t i = 0; i < panel.sectionButtons.size(); ++i)
    {
        auto& button = panel.sectionButtons[i];
        // Without a notification the change of state is not taken for a click. The text colour
        // then tells sections with stored content from empty ones.
        button.setToggleState ((int) i == live, juce::dontSendNotification);
        button.setColour (juce::TextButton::textColourOffId,
                          skin::palette.colourAt (processor.variantHasState ((unsigned int) i) ? 5 : 6));
    }

    panel.refreshSectionButtons();
}

//==============================================================================
bool AudioFrontEnd::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One accepted file among several is enough, by the same test that filesDropped uses to pick
    // the file.
    return audiofrontend::firstAcceptedFile (files).isNotEmpty();
}

void AudioFrontEnd::fileDragEnter()
{
    fileDragOver = true;
    panel.repaint();
}

void AudioFrontEnd::fileDragExit()
{
    fileDragOver = false;
    panel.repaint();
}

void AudioFrontEnd::filesDropped (const juce::StringArray& files)
{
    // The drop ends the drag, so the flag is reset here as fileDragExit does.
    fileDragOver = false;
    panel.repaint();

    // Only the first accepted file is analysed; the others in the drop are ignored.
    const auto path = audiofrontend::firstAcceptedFile (files);
    if (path.isNotEmpty())
        analyseAudio (juce::File (path));
    else
        panelmessage::show (audiochords::unreadableFileMessage());
}
