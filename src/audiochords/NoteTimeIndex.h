#pragma once

#include "MidiNote.h"

#include <cstdint>
#include <vector>

namespace audiochords
{

/** The notes of a file indexed by time, so that a window finds the notes sounding in it without scanning the
    whole list: every note is listed in each fixed-width bucket of time it overlaps. */
class NoteTimeIndex
{
public:
    /** Indexes notes (kept by reference: they must outlive the index) over 0..duration seconds, in buckets of
        about bucketSeconds, widened when long notes would list too many entries. */
    NoteTimeIndex (const std::vector<MidiNote>& notes, double duration, double bucketSeconds);

    /** The indices, ascending, of the notes whose overlap with [a, b) is positive. */
    void notesIn (double a, double b, std::vector<uint32_t>& indices) const;

    const std::vector<MidiNote>& notes() const noexcept { return allNotes; }

private:
    int bucketOf (double time) const noexcept;

    const std::vector<MidiNote>& allNotes;
    double width = 1.0;
    int bucketCount = 1;
    std::vector<uint32_t> firstEntry;  // bucketCount + 1 offsets into entries
    std::vector<uint32_t> entries;     // note indices, ascending within each bucket
};

} // namespace audiochords
