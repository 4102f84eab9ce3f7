#include <sound/sound.h>

#include <benchmark/benchmark.h>

// The benchmarks' processors play the build's samples file, as the plug-in plays the one beside it.
int main (int argc, char** argv)
{
    samples::searchFirstIn (juce::File (QUORVELLE_SAMPLES_DIR));

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
