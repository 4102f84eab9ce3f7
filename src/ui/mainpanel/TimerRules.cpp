/*
 * Holds the timer's calculations: listing user files, working out the key hint, and the captions
 * and geometry of the strip. The functions keep no state; what they need comes in as a snapshot or
 * plain numbers, and apart from listUserFiles, which reads a folder, they work on those alone.
 * keyHint feeds keyHintText, and its signature lets a caller see that a hint has changed without
 * comparing the fields.
 */
#include "TimerRules.h"

#include <localisation/localisation.h>
#include <theory/theory.h>

#include <cmath>

namespace timerrules
{
    int compareFileNames (const juce::File& a, const juce::File& b)
    {
        // Puts "beat 2" before "beat 10", which a plain text comparison would not.
        return a.getFileName().compareNatural (b.getFileName(), false);
    }

    juce::Array<juce::File> listUserFiles (const juce::File& folder, const juce::String& pattern)
    {
        juce::Array<juce::File> files;
        if (folder.isDirectory())
            files = folder.findChildFiles (juce::File::findFiles, false, pattern);

        // The sort is stable, so names that compare equal, such as two differing only in case,
        // keep the order in which they were found.
        std::stable_sort (files.begin(), files.end(),
                          [] (const juce::File& a, const juce::File& b) { return compareFileNames (a, b) < 0; });

        // The lists number the files from 5001 and the commands start at 9001: more files would reach them.
        if (files.size() > maximumListedFiles)
            files.removeRange (maximumListedFiles, files.size() - maximumListedFiles);
        return files;
    }

    int fileIndexForName (const juce::Array<juce::File>& files, const juce::String& name)
    {
        // Searches from the end, so of two files that differ only in extension the later one wins.
        // The comparison is case-sensitive, unlike the sort.
        for (int i = files.size(); --i >= 0;)
            if (files.getReference (i).getFileNameWithoutExtension() == name)
                return i;
        return -1;
    }

    juce::String unlistedUserText (const juce::String& name, const juce::String& fallback)
    {
        return name.isNotEmpty() ? name : fallback;
    }

    KeyHint keyHint (const PanelSnapshot& s, int lastWhiteDegree)
    {
        KeyHint hint;
        const auto& chain = s.chain;
        const int count = chain.count;
        // A selection outside the chain falls back to the last slot. An empty chain gives -1, so
        // no slot is read and the degree stays 0.
        const int index = s.selectedSlot >= 0 && s.selectedSlot < count ? s.selectedSlot : count - 1;

        if (index >= 0)
        {
            const auto& slot = chain.slots[(size_t) index];
            hint.degree = slot.chromatic || slot.rest ? 0 : slot.degree;
        }

        hint.key = s.keyHere;
        hint.mode = s.modeHere;

        // A degree passed in by the caller is shown as a plain triad, type 0, and the slot in play
        // is not looked at.
        if (lastWhiteDegree >= 0)
        {
            hint.soundingDegree = lastWhiteDegree;
            hint.soundingType = 0;
        }
        else if (const int p = s.playingSlot; p >= 0 && p < count)
        {
            const auto& slot = chain.slots[(size_t) p];
            const auto there = chain.keyInForce (p, s.key, s.mode);

            // A degree has meaning only within its own key. If the playing slot is in another key
            // than the hint, nothing is marked as sounding, since the same number would point at a
            // different chord.
            if (! slot.chromatic && ! slot.rest && there.key == hint.key && there.mode == hint.mode)
            {
                hint.soundingDegree = slot.degree;
                hint.soundingType = slot.type;

                // A sus chord whose stacked tones are not the sus intervals sounds as the triad.
                if (slot.type == 1 || slot.type == 2)
                {
                    const auto& scale = theory::modeAt (hint.mode).scale;
                    // Semitones from the chord's root to the scale note the given number of steps
                    // above, wrapping past the seventh degree. In the scale 0 2 4 5 7 9 11 with
                    // degree 6, one step up gives (0 + 12 - 11 + 12) % 12 = 1.
                    const auto tone = [&] (int steps)
                    {
                        const int d = slot.degree + steps;
                        return (scale[d % 7] + 12 * (d / 7) - scale[slot.degree % 7] + 12) % 12;
                    };
                    // Type 1 needs a 2 and a 7 above the root, type 2 a 5 and a 7. In the scale 0
                    // 2 4 5 7 9 11, degree 0 fits type 1, while degree 2 has 5 - 4 = 1 and falls
                    // back to the triad.
                    const bool fits = slot.type == 1 ? (tone (1) == 2 && tone (4) == 7)
                                                     : (tone (3) == 5 && tone (4) == 7);
                    if (! fits)
                        hint.soundingType = 0;
                }
            }
        }

        // All negative selections count as one, so they don't produce different signatures.
        const int selected = s.selectedSlot < 0 ? -1 : s.selectedSlot;
        const auto mix = (juce::uint32) (512 * hint.mode + 8192 * hint.key + 64 * hint.degree
                                         + 8 * hint.soundingDegree + hint.soundingType);
        // The song's key and mode enter too: the hint's text depends on them.
        const auto song = (juce::uint32) (s.key * 16 + s.mode);
        // Computed unsigned, where overflow wraps; in int it would be undefined. Any new input
        // that changes the hint must be mixed in here too, or a change in it goes unnoticed.
        hint.signature = (int) (37u * mix + (juce::uint32) selected + 334u + 1000003u * song);
        return hint;
    }

    juce::String keyHintText (const KeyHint& hint, const PanelSnapshot& s)
    {
        if (hint.key == s.key && hint.mode == s.mode)
            return {};

        return localise ("Здесь тональность:") + " " + theory::keyName (hint.key, hint.mode);
    }

    juce::String recordCaption (bool recording, juce::int64 takeLength, double sampleRate)
    {
        if (! recording)
            return localise ("●  Запись");

        // A rate of zero, before audio is set up, gives 0:00 instead of a division by zero.
        // 2866500 samples at 44100 make 65 seconds, shown as 1:05.
        const auto seconds = sampleRate > 0.0 ? (juce::int64) ((double) takeLength / sampleRate) : (juce::int64) 0;
        return localise ("■  Стоп") + "  " + juce::String (seconds / 60) + ":"
             + juce::String (seconds % 60).paddedLeft ('0', 2);
    }

    bool sectionWaiting (int button, int pendingVariant, juce::uint32 nowMs) noexcept
    {
        // On for 0 to 249 ms, off for 250 to 499, and so on, derived from the clock so that no
        // blink state is kept.
        return button == pendingVariant && ((nowMs / 250u) % 2u) == 0u;
    }

    juce::Rectangle<int> playheadColumns (double positionBars, double pixelsPerBar, int width, int height)
    {
        if (positionBars < 0.0)
            return {};

        // Bar 0 lies 8 pixels in, so position 0 gives x = 8 and columns 1 to 14. Clipping to the
        // strip can leave nothing, and then the result is empty.
        const int x = (int) std::floor (positionBars * pixelsPerBar + 8.0);
        const int left = juce::jmax (0, x - 7), right = juce::jmin (width, x + 7);
        return right > left ? juce::Rectangle<int> (left, 0, right - left, height) : juce::Rectangle<int>();
    }

    double stripPixelsPerBar (int width, double totalBars)
    {
        // The 16 pixels are the 8 pixel margins on both sides. One spare bar is added and at least
        // 4 are shown, so the divisor is never zero: width 816 with 7 bars gives 800 / 8 = 100.
        // The small addend keeps a total of 6.9999999 from being floored to 6.
        return juce::jmax (0, width - 16) / juce::jmax (std::floor (totalBars + 1.0e-6) + 1.0, 4.0);
    }
}
