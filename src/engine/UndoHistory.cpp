#include "ChordPlayerProcessor.h"

namespace
{
    constexpr size_t undoLimit = 100;
}

void ChordPlayerProcessor::captureUndoState()
{
    auto snapshot = captureStrippedState();

    if (undoIndex < 0 || (size_t) undoIndex >= undoHistory.size())
    {
        undoHistory.clear();
        undoHistory.push_back (std::move (snapshot));
        undoIndex = 0;
        return;
    }

    if (snapshot == undoHistory[(size_t) undoIndex])
    {
        undoCandidate.reset();
        return;
    }

    if (snapshot != undoCandidate)
    {
        undoCandidate = std::move (snapshot);
        return;
    }

    // The change has held for two captures: it replaces the redo tail.
    undoHistory.erase (undoHistory.begin() + undoIndex + 1, undoHistory.end());
    undoHistory.push_back (std::move (snapshot));

    if (undoHistory.size() > undoLimit)
        undoHistory.erase (undoHistory.begin());

    undoIndex = (int) undoHistory.size() - 1;
    undoCandidate.reset();
}

void ChordPlayerProcessor::undoRedo (bool redo)
{
    captureUndoState();

    if (redo ? ! canRedo() : ! canUndo())
        return;

    undoIndex += redo ? 1 : -1;
    auto& entry = undoHistory[(size_t) undoIndex];

    if (! entry.isEmpty())
        loadStrippedState (entry);

    // The entry becomes exactly what the live state now writes, so the next capture sees no change.
    entry = captureStrippedState();
    undoCandidate.reset();
}

bool ChordPlayerProcessor::canUndo() const noexcept
{
    return undoIndex > 0;
}

bool ChordPlayerProcessor::canRedo() const noexcept
{
    return undoIndex >= 0 && (size_t) undoIndex + 1 < undoHistory.size();
}
