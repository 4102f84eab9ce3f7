/*
 * Picks the sentence shown for a failed analysis; for a file, errors::format alone has its own
 * text, so even a cancelled one gets the general sentence.
 */
#include "AnalysisMessages.h"

#include "AudioFormats.h"

#include <localisation/localisation.h>

namespace audiochords
{

juce::String fileFailureMessage (const Result& result)
{
    if (result.error == errors::format)
        return unreadableFileMessage();

    return localise ("Не нашёл в этом файле аккордов: похоже, там тишина, ударные или один голос.");
}

juce::String sideChainFailureMessage()
{
    return localise ("Не нашёл в сайдчейне аккордов: похоже, там тишина, ударные или один голос.");
}

} // namespace audiochords
