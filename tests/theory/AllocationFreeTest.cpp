#include "ChainSupport.h"

#include <cstdlib>
#include <new>

// Counts the allocations of the calling thread, so the chord functions that the audio thread calls can be
// checked to allocate nothing.
namespace
{
    thread_local long allocationCount = 0;
}

void* operator new (std::size_t size)
{
    ++allocationCount;

    if (auto* memory = std::malloc (size > 0 ? size : 1))
        return memory;

    throw std::bad_alloc();
}

// Every form that frees with std::free must allocate with std::malloc, nothrow ones included (the standard
// library's temporary buffers use those), or a sanitizer sees memory from its own new freed with free.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocationCount;
    return std::malloc (size > 0 ? size : 1);
}

void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { std::free (memory); }

using namespace theorytest;

TEST (AudioThread, ChordFunctionsAllocateNothing)
{
    theory::Progression chain;
    chain.count = 32;

    for (int i = 0; i < chain.count; ++i)
    {
        chain.slots[(size_t) i] = i % 3 == 0 ? chromatic (i % 12, i % 27) : diatonic (i % 7, i % 5);
        chain.slots[(size_t) i].bassSemi = i % 4 == 0 ? 4 : -1;

        if (i % 6 == 5)
            chain.slots[(size_t) i] = withKeyChange (chain.slots[(size_t) i], i % 12, i % 9);
    }

    const auto before = allocationCount;
    int checksum = 0;

    for (int key = 0; key < 12; ++key)
    {
        for (int mode = 0; mode < 9; ++mode)
        {
            for (int i = 0; i < chain.count; ++i)
            {
                const auto copy = chain;
                const auto chord = copy.chordAt (i, key, mode);
                const auto inForce = copy.keyInForce (i, key, mode);
                const auto symbol = theory::chordSymbolText (chord, inForce.key, inForce.mode);
                const auto diatonic = theory::diatonicChord (key, mode, i, i % 5);
                checksum += chord.root + symbol.length + diatonic.count
                          + (theory::spellsWithFlats (chord.root, key, mode) ? 1 : 0);
            }
        }
    }

    // The chain edits work in place too.
    for (int i = 0; i < 12; ++i)
    {
        auto edited = chain;
        edited.count = 20;
        edited.setKeyChange (i, 0, 0, i, i % 9);
        edited.moveSlot (i, 19 - i);
        edited.removeSlot (i);
        edited.insertSlot (i, chain.slots[(size_t) i]);
        checksum += edited.addApproach (i + 1, 0, 0, i % 4);
        checksum += theory::respell (edited.slots[(size_t) i], 0, 0, i, 1).degree;
    }

    EXPECT_EQ (allocationCount, before);
    EXPECT_GT (checksum, 0);

    // The counter works: a string of this length does allocate.
    const auto probe = allocationCount;
    const juce::String text (std::string (100, 'x').c_str());
    EXPECT_GT (allocationCount, probe);
    EXPECT_EQ (text.length(), 100);
}
