/*
 * Reads and steps the variant number kept per key in the processor's map; stepping fetches the
 * current number first, then stores the stepped one under the map's lock.
 */
#include "ShapeChoices.h"
#include "ChordCardLayout.h"

namespace cards
{
    int storedShapeChoice (ChordPlayerProcessor& processor, const juce::String& key)
    {
        return processor.guitarShape (key);
    }

    void stepShapeChoice (ChordPlayerProcessor& processor, const juce::String& key, int count, bool next)
    {
        if (count <= 0)
            return;

        const int current = processor.guitarShape (key);
        const juce::ScopedLock scope (processor.guitarShapesLock);
        processor.guitarShapes[key] = steppedVariant (current, count, next);
    }
}
