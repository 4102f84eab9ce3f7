#pragma once

#include <juce_core/juce_core.h>

/** [any thread] The Russian source text (UTF-8, may be null) in the language in force on the calling thread:
    through the Russian-to-English table, then localiseFromEnglish. Russian returns the text itself without
    touching any table; a text that a table lacks comes through in the last language that had it; null gives "".
*/
juce::String localise (const char* russianText);

/** [any thread] An English text (UTF-8, may be null) in the language in force: for 2 to 7 the whole text's row of
    that language's table, else (or on a miss) the text unchanged; null gives "".
*/
juce::String localiseFromEnglish (const char* englishText);
