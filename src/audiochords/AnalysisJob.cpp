/*
 * Runs chord analyses on background threads and brings their results back to the message thread.
 * The free functions do the analysis itself and can be called directly; the class methods of the
 * same names wrap them in a job through launch(). The job and its queued message hold only a weak
 * pointer to the receiver, and each job has its own cancel flag, so the owner can go at any time
 * without waiting.
 */
#include "AnalysisJob.h"

#include "AnalyseSamples.h"
#include "AudioFileDecoder.h"
#include "AudioFormats.h"
#include "Hints.h"
#include "MidiFileAnalysis.h"

#include <juce_events/juce_events.h>

namespace audiochords
{

Result analyseFile (const juce::File& file, const std::atomic<bool>* cancelled)
{
    // The MIDI path is not given the cancel flag, so once begun it runs to its end.
    if (isMidiFile (file))
        return analyseMidiFile (file);

    auto decoded = decodeAudioFile (file, cancelled);
    if (! decoded.ok())
    {
        Result failed;
        failed.error = decoded.error;
        return failed;
    }

    Hints hints;
    hints.name = file.getFileNameWithoutExtension();
    return analyseSamples (std::move (decoded.samples), decoded.sampleRate, hints, 0, cancelled);
}

Result analyseCapture (std::vector<float> samples, double captureRate, double hostTempo,
                       const std::atomic<bool>* cancelled)
{
    Hints hints;
    hints.tempo = hostTempo;
    hints.tempoKnown = true;
    return analyseSamples (std::move (samples), captureRate, hints, 0, cancelled);
}

//==============================================================================
AnalysisJob::AnalysisJob (BackgroundJobs& registry)
    : jobs (registry), receiver (std::make_shared<Receiver>())
{
    receiver->owner = this;
}

AnalysisJob::~AnalysisJob()
{
    // Nothing waits here: the job sees its flag at its next step and its message finds no receiver.
    receiver->owner = nullptr;
    // A flag that has already expired belongs to a job that is gone, and is skipped.
    for (auto& weak : started)
        if (auto flag = weak.lock())
            flag->store (true);
}

bool AnalysisJob::analyseFile (const juce::File& file)
{
    return launch ([file] (const BackgroundJobs::CancelFlag& cancelled) { return audiochords::analyseFile (file, &cancelled); },
                   file.getFullPathName());
}

bool AnalysisJob::analyseCapture (std::shared_ptr<std::vector<float>> samples, double captureRate, double hostTempo)
{
    if (samples == nullptr)
        return false;

    return launch ([samples, captureRate, hostTempo] (const BackgroundJobs::CancelFlag& cancelled)
    {
        return audiochords::analyseCapture (std::move (*samples), captureRate, hostTempo, &cancelled);
    }, {});
}

bool AnalysisJob::launch (Work work, const juce::String& path)
{
    std::weak_ptr<Receiver> target = receiver;

    auto flag = jobs.start ([work = std::move (work), target, path] (const BackgroundJobs::CancelFlag& cancelled)
    {
        if (cancelled.load())
            return;

        // Held by a shared pointer, so passing it to the message and the handler copies no chords
        // or segments.
        auto result = std::make_shared<Result> (work (cancelled));

        // Only saves posting a useless message; the check that counts is made again on the message
        // thread, where the owner is cleared.
        if (cancelled.load() || target.expired())
            return;

        // Without a message manager there is nobody to hand the result to; it is simply released.
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;

        juce::MessageManager::callAsync ([target, result, path]
        {
            const auto alive = target.lock();
            if (alive == nullptr || alive->owner == nullptr)
                return;

            // A copy: the handler may destroy the receiver, and with it the function being run.
            if (auto handler = alive->owner->onResult)
                handler (result, path);
        });
    });

    if (flag == nullptr)
        return false;

    // Dropping expired flags at each start keeps the list from growing with every analysis ever
    // run.
    started.erase (std::remove_if (started.begin(), started.end(), [] (auto& weak) { return weak.expired(); }),
                   started.end());
    started.push_back (flag);
    return true;
}

} // namespace audiochords
