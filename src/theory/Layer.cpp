#include "Layer.h"
#include "StyleMeter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace styles
{
    namespace
    {
        struct CannedWord
        {
            const char* word;
            const char* rhythm;
            int stepsPerBar[3];     // by StyleMeter: 4/4, 3/4, 6/8
        };

        constexpr CannedWord cannedWords[] = {
            { "once", "xs", { 1, 1, 1 } },
            { "none", "", { 8, 6, 6 } },
            { "beat", "x", { 4, 3, 2 } },
            { "offbeat", ". x", { 8, 6, 4 } },
            { "backbeat", ". x", { 4, 4, 4 } },
            { "pulse", "x", { 8, 6, 6 } },
            { "split-23-1", "23 1", { 8, 6, 6 } },
            { "arp-1-2-3-2", "1 2 3 2", { 8, 6, 6 } },
            { "arp-1-3-2-3", "1 3 2 3", { 8, 6, 6 } },
            { "arp-1-2-3-1-2-4", "1 2 3 1 2 4", { 8, 6, 6 } },
            { "arp-1-2", "1 2", { 8, 6, 6 } },
            { "bass-octave-1", "1 1+", { 8, 6, 6 } },
            { "bass-5th-up", "1s 1fs#", { 4, 4, 4 } },
            { "straddle-run-1", "13 2 24 3 35 4 46 5 57 6 46 5 35 4 24 3", { 8, 8, 8 } },
            { "bass-boogie-2", "1 1+ 1>> 1+ 1>>>> 1+ 1>>>>> 1>>>>", { 8, 8, 8 } },
            { "modulation-1", "0s#(volume=1) 0(volume=0.5)", { 16, 16, 16 } },
            { "modulation-2", "0s#(volume=1) 0(volume=0.5)", { 32, 32, 32 } },
            { "modulation-3", "0s#(volume=0.5) 0(volume=0) 0(volume=1) 0(volume=0)", { 16, 16, 16 } },
        };

        const CannedWord* findCannedWord (const char* word) noexcept
        {
            for (const auto& canned : cannedWords)
                if (std::strcmp (canned.word, word) == 0)
                    return &canned;

            return nullptr;
        }

        constexpr bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
        constexpr bool isTone (char c) noexcept  { return c == 'x' || isDigit (c); }

        /** The leading decimal number of a text ("0.5abc" -> 0.5), 0 when there is none. */
        float leadingNumber (std::string_view text) noexcept
        {
            size_t i = 0;
            auto sign = 1.0;

            if (i < text.size() && (text[i] == '-' || text[i] == '+'))
                sign = text[i++] == '-' ? -1.0 : 1.0;

            auto value = 0.0;

            while (i < text.size() && isDigit (text[i]))
                value = value * 10.0 + (text[i++] - '0');

            if (i < text.size() && text[i] == '.')
            {
                ++i;

                for (auto scale = 0.1; i < text.size() && isDigit (text[i]); scale *= 0.1)
                    value += (text[i++] - '0') * scale;
            }

            return (float) (sign * value);
        }

        /** Reads one step token into `step`, note by note. */
        void readToken (std::string_view token, Step& step)
        {
            const auto size = token.size();
            size_t pos = 0;
            auto runningDelay = 0.0f;

            auto at = [&] (size_t i) { return i < size ? token[i] : '\0'; };

            while (pos < size)
            {
                StepNote note;

                for (;; ++pos)
                {
                    const auto c = at (pos);

                    if (c == '@' || c == '^')
                        step.push = true;
                    else if (c == '_')
                        note.delay = (runningDelay += 0.125f);
                    else if (c != '`')
                        break;
                }

                if (pos >= size)
                    break;

                auto negative = false;

                if (at (pos) == '-' && isTone (at (pos + 1)))
                {
                    negative = true;
                    ++pos;
                }

                const auto toneChar = at (pos++);

                if (! isTone (toneChar))
                    continue;

                const auto isX = toneChar == 'x';
                auto tone = isX ? 0 : (toneChar == '0' ? -1 : toneChar - '1');
                note.tone = negative ? -2 - tone : tone;

                if (at (pos) == 'S' && (at (pos + 1) == '2' || at (pos + 1) == '4'))
                {
                    note.chordVariant = at (pos + 1) == '2' ? 1 : 2;
                    pos += 2;
                }
                else if (at (pos) == 'T')
                {
                    note.chordVariant = 3;
                    ++pos;
                }

                auto star = false;

                for (auto reading = true; reading && pos < size; )
                {
                    switch (token[pos])
                    {
                        case '+':  ++note.octave; break;
                        case '-':  --note.octave; break;
                        case '/':  ++note.semitones; break;
                        case '\\': --note.semitones; break;
                        case '>':  ++note.scaleSteps; break;
                        case '<':  --note.scaleSteps; break;
                        case 'f':  note.addFifth = true; break;
                        case 't':  note.addThird = true; break;
                        case '&':  note.below = true; break;
                        case '*':  star = true; break;
                        case '%':  break;
                        default:   reading = false; continue;
                    }

                    ++pos;
                }

                for (auto reading = true; reading && pos < size; )
                {
                    switch (token[pos])
                    {
                        case ',':  note.length = 0.0f; break;
                        case '!':  note.length = 0.5f; break;
                        case '\'': note.length = 0.1f; break;
                        case 'm':  note.velocity = 0.75f; break;
                        case 's':  note.sustain = true; break;
                        case '#':  note.condition = 1; break;
                        case '?':  note.condition = 3; break;
                        default:   reading = false; continue;
                    }

                    ++pos;
                }

                while (at (pos) == '(')
                {
                    const auto close = token.find (')', pos);

                    if (close == std::string_view::npos)
                    {
                        pos = size;
                        break;
                    }

                    const auto annotation = token.substr (pos + 1, close - pos - 1);

                    if (annotation.starts_with ("volume="))
                        step.volume = leadingNumber (annotation.substr (annotation.find ('=') + 1));

                    pos = close + 1;
                }

                if (isX || star)
                {
                    note.wholeChord = true;

                    if (note.condition == 1)
                        note.condition = 0;

                    step.notes.push_back (note);
                }
                else if (note.condition != 1)
                {
                    if (note.tone >= 0)
                        step.notes.push_back (note);
                }
                else if (note.tone == -1)
                {
                    note.wholeChord = true;
                    note.tone = 0;
                    step.notes.push_back (note);
                }
                else
                {
                    StepNote companion;
                    companion.wholeChord = true;
                    companion.condition = 1;
                    companion.sustain = note.sustain;
                    step.notes.push_back (companion);

                    note.condition = note.addFifth ? 2 : 0;

                    if (note.tone >= 0)
                        step.notes.push_back (note);
                }
            }
        }

        int derivedVoices (const std::vector<Step>& steps) noexcept
        {
            auto highestTone = -1;

            for (const auto& step : steps)
            {
                for (const auto& note : step.notes)
                {
                    if (note.wholeChord)
                        return 4;

                    highestTone = std::max (highestTone, note.tone);
                }
            }

            return std::max (3, highestTone + 1);
        }

        std::vector<int> stepLengthsOf (const std::vector<Step>& steps)
        {
            const auto n = steps.size();
            std::vector<int> lengths (n, (int) n);

            for (size_t i = 0; i < n; ++i)
            {
                for (size_t j = 1; j < n; ++j)
                {
                    if (! steps[(i + j) % n].notes.empty())
                    {
                        lengths[i] = (int) j;
                        break;
                    }
                }
            }

            return lengths;
        }

        std::vector<float> stepVolumesOf (const std::vector<Step>& steps)
        {
            const auto anyVolume = std::any_of (steps.begin(), steps.end(), [] (const Step& s) { return s.volume >= 0.0f; });

            if (! anyVolume)
                return {};

            std::vector<float> volumes;
            volumes.reserve (steps.size());
            auto previous = 1.0f;

            for (const auto& step : steps)
            {
                if (step.volume >= 0.0f)
                    previous = step.volume;

                volumes.push_back (previous);
            }

            return volumes;
        }
    }

    Layer compileLayer (const LayerDef& def, const juce::String& meterText)
    {
        const auto meter = styleMeterOf (meterText);
        const auto column = (size_t) meter;
        const auto barLength = barLengthOf (meter);
        const auto defaultSteps = meter == StyleMeter::fourFour ? 8 : 6;

        Layer layer;

        const char* rhythm = def.rhythm != nullptr ? def.rhythm : "";
        auto stepsPerBar = defaultSteps;

        if (const auto* canned = findCannedWord (def.word != nullptr ? def.word : ""))
        {
            rhythm = canned->rhythm;
            stepsPerBar = canned->stepsPerBar[column];
            layer.once = std::strcmp (canned->word, "once") == 0;
        }

        layer.stepBeats = def.bars > 0 && def.steps > 0 ? barLength * def.bars / def.steps
                                                        : barLength / stepsPerBar;
        layer.descending = def.descending;
        layer.voices = def.voices;

        std::string_view text (rhythm);

        for (size_t start = 0; start <= text.size(); )
        {
            const auto space = std::min (text.find (' ', start), text.size());
            const auto token = text.substr (start, space - start);
            start = space + 1;

            if (token.empty())
                continue;

            Step step;

            if (token != ".")
                readToken (token, step);

            layer.steps.push_back (std::move (step));
        }

        if (layer.voices == 0 && ! layer.once)
            layer.voices = derivedVoices (layer.steps);

        layer.stepLengths = stepLengthsOf (layer.steps);
        layer.stepVolumes = stepVolumesOf (layer.steps);
        return layer;
    }
}
