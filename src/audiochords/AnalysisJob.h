#pragma once

#include "AnalysisResult.h"
#include "BackgroundJobs.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace audiochords
{

/** The whole file job: a Standard MIDI File (by its extension, in any case) through the MIDI path, any other
    file decoded and analysed with the file name as the only hint. [any thread] */
Result analyseFile (const juce::File& file, const std::atomic<bool>* cancelled = nullptr);

/** The side-chain job: the captured samples at the capture rate with the host tempo as the hint. */
Result analyseCapture (std::vector<float> samples, double captureRate, double hostTempo,
                       const std::atomic<bool>* cancelled = nullptr);

/** Starts analyses on background threads for one receiver (the main panel owns one) and hands each finished
    result back on the message thread. The receiver's callback is held by this object: once it is destroyed, a
    result that arrives later is released without a call, and its running job is told to stop.

    [message thread] construction, destruction, onResult and the starts. */
class AnalysisJob
{
public:
    /** Result of a job and, for a file job, the file's full path (empty for the side-chain). */
    using ResultHandler = std::function<void (std::shared_ptr<Result> result, const juce::String& path)>;

    explicit AnalysisJob (BackgroundJobs& registry = BackgroundJobs::shared());
    ~AnalysisJob();

    /** Called on the message thread with each finished result; an empty handler drops the result. */
    ResultHandler onResult;

    /** Starts the file job. False when no thread could be started: nothing runs, nothing will be delivered. */
    bool analyseFile (const juce::File& file);

    /** Starts the side-chain job. The samples are moved out of their holder only on the job's thread, so when
        this returns false they are still there for a later try. */
    bool analyseCapture (std::shared_ptr<std::vector<float>> samples, double captureRate, double hostTempo);

private:
    struct Receiver
    {
        AnalysisJob* owner = nullptr;
    };

    using Work = std::function<Result (const BackgroundJobs::CancelFlag&)>;
    bool launch (Work work, const juce::String& path);

    BackgroundJobs& jobs;
    std::shared_ptr<Receiver> receiver;
    std::vector<std::weak_ptr<BackgroundJobs::CancelFlag>> started;

    JUCE_DECLARE_NON_COPYABLE (AnalysisJob)
};

} // namespace audiochords
