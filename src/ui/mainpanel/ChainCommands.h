#pragma once

#include <theory/theory.h>
#include <juce_core/juce_core.h>

#include <functional>

class ChordPlayerProcessor;

/** What the panel's chain edits need of the processor: its chain, the selection and a few switches. */
class ChainHost
{
public:
    virtual ~ChainHost() = default;

    virtual theory::Progression copyChain() = 0;
    /** Copies the chain out under the lock, edits the copy and copies it back. */
    virtual void editChain (std::function<void (theory::Progression&)> edit) = 0;
    virtual int selectedSlot() = 0;
    virtual juce::uint32 selectionMask() = 0;
    virtual void setSelection (int slot, juce::uint32 mask) = 0;
    virtual bool isStandalone() = 0;
    /** The "tempo" parameter in beats per minute, and setting it with host notification. */
    virtual double tempo() = 0;
    virtual void setTempo (double bpm) = 0;
    virtual void transpose (int semitones) = 0;
    virtual void undoRedo (bool redo) = 0;
    virtual bool isTakeRecording() = 0;
    /** Flips the processor's own play switch. */
    virtual void togglePlaying() = 0;
};

/** The chain host of a real processor. */
class ProcessorChainHost final : public ChainHost
{
public:
    explicit ProcessorChainHost (ChordPlayerProcessor& processorToUse) : processor (processorToUse) {}

    theory::Progression copyChain() override;
    void editChain (std::function<void (theory::Progression&)> edit) override;
    int selectedSlot() override;
    juce::uint32 selectionMask() override;
    void setSelection (int slot, juce::uint32 mask) override;
    bool isStandalone() override;
    double tempo() override;
    void setTempo (double bpm) override;
    void transpose (int semitones) override;
    void undoRedo (bool redo) override;
    bool isTakeRecording() override;
    void togglePlaying() override;

private:
    ChordPlayerProcessor& processor;
};

/** The chain card's buttons in the panel's order, with their localised captions and tooltips. */
struct ChainButtonText
{
    juce::String caption;
    juce::String tooltip;
};

/** "▶  Играть", "Случайная цепочка", "Очистить", "+ Пауза", "↺", "↻", "−½", "+½", "×2", "÷2"; the undo and redo
    tooltips name Ctrl+ for "⌘", and the halving and doubling ones say whether the tempo moves too. */
juce::Array<ChainButtonText> chainButtonTexts (bool standalone);

/** The chain card's edits, which the main panel owns and calls from its buttons and views. Every edit copies the
    chain out, edits the copy and copies it back, then brings the selection into range. Limits refuse silently. */
class ChainCommands
{
public:
    explicit ChainCommands (ChainHost& hostToUse, juce::int64 seed = juce::Random::getSystemRandom().nextInt64());

    /** The edit step: after it a changed count clears the mask and a selection past the end falls to the last
        slot. */
    void applyEdit (std::function<void (theory::Progression&)> edit);

    /** Appends the slot and selects it; nothing at 32 slots. */
    void addSlot (const theory::Slot& slot);

    /** "+ Пауза": a one-bar rest after the selected slot (or at the end), selected. A full chain changes
        nothing, selection included. */
    void insertRest();

    void clear();
    void randomChain();
    /** "×2" (2.0) and "÷2" (0.5); refused when a length would leave 0.125..8 bars or, standalone, the tempo
        40..240. */
    void scaleTime (double factor);
    void transpose (int semitones);
    void undoRedo (bool redo);
    void play();
    /** The modulation view's selection of one slot. */
    void selectSlot (int slot);

    /** Fills a chain with a random progression drawn from the generator. */
    static void randomChain (theory::Progression& chain, juce::Random& random);

    std::function<void()> onStripChanged;   // repaint the strip
    std::function<void()> onPanelChanged;   // repaint the whole panel and rebuild the key hint
    std::function<void()> onToggleRecording;

    juce::Random random;

private:
    void clampSelection (bool clearMask);
    void stripChanged();
    void panelChanged();

    ChainHost& host;
};
