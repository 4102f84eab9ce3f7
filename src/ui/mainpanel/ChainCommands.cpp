/*
 * Turns the chain card's buttons into edits of the chord chain. Most edits go through applyEdit,
 * which has the host change the chain, refits the selection to the new slot count and then fires
 * the strip hook; transposing and undo go straight to the host and refit the selection afterwards.
 * A command that wants its own selection must set it after applyEdit, since applyEdit sets one
 * too.
 */
#include "ChainCommands.h"

#include <engine/engine.h>
#include <ui/views/views.h>
#include <localisation/localisation.h>

juce::Array<ChainButtonText> chainButtonTexts (bool standalone)
{
    const auto ctrl = [] (const char* text) { return localise (text).replace (juce::String::fromUTF8 ("\xe2\x8c\x98"), "Ctrl+"); };
    // Only the last two tooltips depend on standalone, matching scaleTime, which moves the tempo
    // only there.
    const ChainButtonText texts[] {
        { localise ("▶  Играть"), localise ("Проиграть цепочку без запуска DAW.") },
        { localise ("Случайная цепочка"), localise ("Сгенерировать случайную цепочку по правилам гармонии.") },
        { localise ("Очистить"), localise ("Удалить все аккорды из цепочки.") },
        { localise ("+ Пауза"), localise ("Вставить пустой такт после выделенного аккорда (или в конец). Растягивается за край, как аккорд.") },
        { juce::String::fromUTF8 ("\xe2\x86\xba"), ctrl ("Отменить (⌘Z)") },
        { juce::String::fromUTF8 ("\xe2\x86\xbb"), ctrl ("Вернуть (⇧⌘Z)") },
        { juce::String::fromUTF8 ("\xe2\x88\x92\xc2\xbd"), localise ("Всё на полтона ниже: тональность, аккорды, мелодия") },
        { juce::String::fromUTF8 ("+\xc2\xbd"), localise ("Всё на полтона выше: тональность, аккорды, мелодия") },
        { juce::String::fromUTF8 ("\xc3\x97" "2"),
          standalone ? localise ("Темп вдвое быстрее, аккорды вдвое длиннее в тактах — звучит так же. Когда темп песни услышан вдвое медленнее.")
                     : localise ("Аккорды вдвое длиннее в тактах — когда темп песни услышан вдвое медленнее, чем в проекте.") },
        { juce::String::fromUTF8 ("\xc3\xb7" "2"),
          standalone ? localise ("Темп вдвое медленнее, аккорды вдвое короче в тактах — звучит так же. Когда темп песни услышан вдвое быстрее.")
                     : localise ("Аккорды вдвое короче в тактах — когда темп песни услышан вдвое быстрее, чем в проекте.") },
    };
    return juce::Array<ChainButtonText> (texts, (int) std::size (texts));
}

//==============================================================================
theory::Progression ProcessorChainHost::copyChain()                 { return processor.copyProgression(); }
void ProcessorChainHost::editChain (std::function<void (theory::Progression&)> edit) { processor.editChain (std::move (edit)); }
int ProcessorChainHost::selectedSlot()                              { return processor.getSelectedSlot(); }
juce::uint32 ProcessorChainHost::selectionMask()                    { return processor.getSelectionMask(); }
void ProcessorChainHost::setSelection (int slot, juce::uint32 mask) { processor.setSelection (slot, mask); }
void ProcessorChainHost::transpose (int semitones)                  { processor.transpose (semitones); }
void ProcessorChainHost::undoRedo (bool redo)                       { processor.undoRedo (redo); }
bool ProcessorChainHost::isTakeRecording()                          { return processor.audioTake.hasMixWriter(); }

bool ProcessorChainHost::isStandalone()
{
    return ChordPlayerProcessor::standaloneProcess
        || processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

double ProcessorChainHost::tempo()
{
    if (auto* value = processor.parameters.getRawParameterValue ("tempo"))
        return (double) value->load();
    return 120.0;
}

void ProcessorChainHost::setTempo (double bpm)
{
    // The host is given a value in 0..1, so the tempo in BPM is first mapped through the
    // parameter's range.
    if (auto* parameter = processor.parameters.getParameter ("tempo"))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) bpm));
}

void ProcessorChainHost::togglePlaying()
{
    auto& playing = processor.published.playing;
    playing.store (! playing.load());
}

//==============================================================================
ChainCommands::ChainCommands (ChainHost& hostToUse, juce::int64 seed) : random (seed), host (hostToUse)
{
}

void ChainCommands::applyEdit (std::function<void (theory::Progression&)> edit)
{
    const auto before = host.copyChain().count;
    host.editChain (std::move (edit));
    const auto after = strip::selectionAfterEdit (before, host.copyChain().count,
                                                  { host.selectedSlot(), host.selectionMask() });
    host.setSelection (after.slot, after.mask);
    stripChanged();
}

void ChainCommands::addSlot (const theory::Slot& slot)
{
    // Stays -1 when the chain is full, so the selection is then left as applyEdit set it. The edit
    // has run by the time applyEdit returns, so the captured local is ready to read.
    int position = -1;
    applyEdit ([&] (theory::Progression& chain)
    {
        if (chain.count < theory::Progression::capacity)
        {
            chain.slots[(size_t) chain.count] = slot;
            position = chain.count++;
        }
    });

    if (position >= 0)
        host.setSelection (position, host.selectionMask());
}

void ChainCommands::insertRest()
{
    const auto count = host.copyChain().count;
    if (count >= theory::Progression::capacity)
        return;     // refused: the chain and the selection stay as they are

    // With 4 slots, a selection at 1 puts the rest at 2, while no selection (-1) puts it at 4, the
    // end.
    const auto selected = host.selectedSlot();
    const auto position = (selected >= 0 && selected < count) ? selected + 1 : count;

    applyEdit ([position] (theory::Progression& chain)
    {
        theory::Slot rest;
        rest.rest = true;
        // The position came from an earlier copy of the chain, so it is held to the length the
        // edit actually sees.
        chain.insertSlot (juce::jlimit (0, chain.count, position), rest);
    });
    host.setSelection (position, 0);
    // applyEdit has already notified, but before this selection was set, so the strip is told
    // again.
    stripChanged();
}

void ChainCommands::clear()
{
    applyEdit ([] (theory::Progression& chain) { chain = theory::Progression {}; });
    host.setSelection (-1, host.selectionMask());
}

// Walks from degree to degree, drawing each next one from nextDegrees. The number and order of
// draws fix the outcome for a given seed, so adding or moving a draw changes the chains that seed
// gives.
void ChainCommands::randomChain (theory::Progression& chain, juce::Random& random)
{
    // Scales a 32-bit draw to 0..m-1 by keeping the high half of the product: for m = 4, a draw of
    // 0x80000000 gives 2 and 0xFFFFFFFF gives 3. The unsigned cast comes first because nextInt can
    // be negative.
    const auto below = [&random] (int m) { return (int) (((juce::uint64) (juce::uint32) random.nextInt() * (juce::uint64) m) >> 32); };

    const auto length = random.nextBool() ? 4 : 8;
    auto degree = ((double) (juce::uint32) random.nextInt() / 4294967296.0) > 0.7 ? 5 : 0;

    chain = theory::Progression {};
    for (int i = 0; i < length; ++i)
    {
        theory::Slot slot;
        slot.degree = degree;
        slot.type = below (4) == 0 ? 3 : 0;
        chain.slots[(size_t) chain.count++] = slot;

        const auto& next = theory::nextDegrees (degree);
        // The list must hold at least one degree, since an empty one would still be read at index
        // 0.
        degree = next[(size_t) below ((int) next.size())];
    }
}

void ChainCommands::randomChain()
{
    applyEdit ([this] (theory::Progression& chain) { randomChain (chain, random); });
    host.setSelection (-1, host.selectionMask());
}

void ChainCommands::scaleTime (double factor)
{
    // The lengths are checked before anything changes, so one slot out of range refuses the whole
    // step: at ×2 a 4-bar slot reaches 8 and passes, a 5-bar slot stops it. The bounds are
    // slightly wide so that rounding error does not refuse an exact limit.
    const auto chain = host.copyChain();
    for (int i = 0; i < chain.count; ++i)
    {
        const auto scaled = chain.slots[(size_t) i].bars * factor;
        if (scaled < 0.124999999 || scaled > 8.000000001)
            return;
    }

    // Doubling 120 gives 240 and passes; 130 would give 260 and is refused, still before the chain
    // is touched.
    const auto standalone = host.isStandalone();
    const auto newTempo = host.tempo() * factor;
    if (standalone && (newTempo < 39.999999999 || newTempo > 240.000000001))
        return;

    applyEdit ([factor] (theory::Progression& edited)
    {
        for (auto& slot : edited.slots)
            slot.bars *= factor;
    });

    if (standalone)
        host.setTempo (newTempo);

    // Scaling keeps the slot count, so applyEdit has not cleared the mask; that happens here.
    clampSelection (true);
    panelChanged();
}

void ChainCommands::transpose (int semitones)
{
    host.transpose (semitones);
    clampSelection (true);
    panelChanged();
}

// The chain that comes back may be shorter: with slot 5 selected and 3 slots left, clampSelection
// moves the selection to 2.
void ChainCommands::undoRedo (bool redo)
{
    host.undoRedo (redo);
    clampSelection (true);
    panelChanged();
}

void ChainCommands::play()
{
    // While a take records, the button acts on the recording and the play switch stays untouched,
    // even with no hook set.
    if (host.isTakeRecording())
    {
        if (onToggleRecording)
            onToggleRecording();
        return;
    }
    host.togglePlaying();
}

void ChainCommands::selectSlot (int slot)
{
    // No slot (a negative index) selects nothing alone; a shift by a negative count would be undefined.
    host.setSelection (slot, slot < 0 ? 0u : juce::uint32 { 1 } << (slot % 32));
    stripChanged();
}

// A selected slot in a chain that is now empty becomes -1, and a negative selection passes through
// unchanged.
void ChainCommands::clampSelection (bool clearMask)
{
    const auto count = host.copyChain().count;
    auto selected = host.selectedSlot();
    if (selected >= count)
        selected = count - 1;
    host.setSelection (selected, clearMask ? 0 : host.selectionMask());
}

void ChainCommands::stripChanged()
{
    if (onStripChanged)
        onStripChanged();
}

void ChainCommands::panelChanged()
{
    stripChanged();
    if (onPanelChanged)
        onPanelChanged();
}
