#pragma once

#include <audiochords/audiochords.h>
#include <engine/engine.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class MainPanel;

/** The pure rules of the audio front end, for the panel and its tests. */
namespace audiofrontend
{
    /** The first dropped path whose extension an audio reader or the MIDI path takes; empty when none does. */
    juce::String firstAcceptedFile (const juce::StringArray& paths);

    /** The song's tonic as the summary names it: sharps, or flats where the key's relative major is spelled with
        them (D flat, E flat, F, A flat, B flat). */
    juce::String tonicName (int key, int mode);

    /** The found tempo as the standalone program applies it: the nearest whole number within 40..240. */
    int clampedTempo (double bpm);

    /** The letters, joined by ", ", of the first `parts` sections (at most three) that placing into sections
        overwrites while they hold something: a stored section with a state, and the live section when its
        chain is not empty. */
    juce::String sectionsToReplace (ChordPlayerProcessor& processor, int parts);

    /** Whether placing `parts` parts into sections overwrites a stored section that holds a state (the live
        section alone never makes the panel ask: placing the first part replaces it in any case). */
    bool mustAsk (ChordPlayerProcessor& processor, int parts);

    /** The message after placing: label, key and tempo, the heading and its lines, and the caution. */
    juce::String summaryMessage (const juce::String& label, const audiochords::Result& result,
                                 const juce::String& heading, const juce::String& lines);
}

/** The panel's side of the chord analysis: files chosen or dropped, and the side-chain's captured samples, are
    analysed one at a time on a background job, and what comes back is written into the chain or into sections
    A, B and C. [message thread] */
class AudioFrontEnd
{
public:
    explicit AudioFrontEnd (MainPanel& panel);

    /** Opens the file dialog for an audio or MIDI file. */
    void chooseAudioFile();

    /** Starts the file job, unless one runs (the request is then dropped). */
    void analyseAudio (const juce::File& file);

    /** Starts the side-chain job with the captured samples. False when no thread could start: the panel is idle
        again, the user has been told (when reportFailure is set), and the samples are still in their holder. */
    bool analyseSideChain (std::shared_ptr<std::vector<float>> samples, double captureRate, double hostTempo,
                           bool reportFailure = true);

    /** Every successful result, from a file or from the side-chain: asks first when placing the parts into
        sections would replace what stored sections hold. */
    void applyAudioResult (const audiochords::Result& result, const juce::String& label);

    /** Writes the result into one chain or into the sections, then shows the summary. */
    void placeAudioResult (const audiochords::Result& result, const juce::String& label, bool intoSections);

    /** Key, mode and chain (and the tempo in the standalone program) into the live section. */
    void applyResultKeyAndTempo (const audiochords::Result& result, const theory::Progression& chain);

    bool isInterestedInFileDrag (const juce::StringArray& files);
    void fileDragEnter();
    void fileDragExit();
    void filesDropped (const juce::StringArray& files);

    /** Empty while no job runs, else the name the listening overlay shows; the panel's only busy flag. */
    juce::String analysisName;
    bool fileDragOver = false;

    /** Asks whether to place the parts into sections, naming the sections that would be replaced; answers 1
        for yes. The default shows the framework's asynchronous alert; tests answer at once. */
    std::function<void (const juce::String& sections, std::function<void (int)> answer)> askSections;

    /** Runs the jobs on another registry from now on (tests give one that refuses to start threads). */
    void useRegistry (audiochords::BackgroundJobs& registry);

private:
    void jobFinished (std::shared_ptr<audiochords::Result> result, const juce::String& path);
    void refreshSections();

    MainPanel& panel;
    std::unique_ptr<audiochords::AnalysisJob> job;
};
