// The result view (piano, guitar, ukulele, bass) and the on-screen keyboard for the snapshot tool, each on a
// processor of its own playing C F G Am part-way through the third bar.
#include "ShotRegistry.h"

#include <engine/engine.h>
#include <ui/notation/notation.h>
#include <ui/shell/Shell.h>

namespace
{
    // Degrees 0, 3, 4 and 5 in C major are C, F, G and Am. Each slot lasts one bar, so position
    // 2.4 falls in slot 2, the G.
    theory::Progression fourChords()
    {
        theory::Progression chain;

        for (int degree : { 0, 3, 4, 5 })
        {
            // The count is both the index of the next free slot and, once raised, the new length.
            auto& slot = chain.slots[(size_t) chain.count++];
            slot.degree = degree;
            slot.bars = 1.0;
        }

        return chain;
    }

    /** Sounding notes of the G chord at bar 2.4: G B D with G in the bass and a melody D. */
    notecolours::Sounding gSounding()
    {
        notecolours::Sounding s;
        // Two 64-bit words hold one bit for each of the 128 MIDI notes: 74 goes to word 1, bit 10.
        // The cast comes before the shift because a plain int is too narrow for shifts such as 59.
        const auto set = [] (juce::uint64 (&mask)[2], int note) { mask[note / 64] |= (juce::uint64) 1 << (note % 64); };
        for (int n : { 55, 59, 62 })
            set (s.chord, n);
        set (s.bass, 43);
        set (s.melody, 74);
        // The pitch class of G, counted in semitones from C.
        s.root = 7;
        return s;
    }

    template <typename View>
    struct Holder : juce::Component
    {
        Holder() { addAndMakeVisible (view); }
        void resized() override { view.setBounds (getLocalBounds()); }

        void paint (juce::Graphics& g) override
        {
            const auto& p = skin::palette;
            g.setGradientFill (juce::ColourGradient::vertical (p.cardFillTop, 0.0f, p.cardFillBottom, (float) getHeight()));
            g.fillAll();
        }

        // Built before the view and destroyed after it, which the callbacks set in resultShot rely
        // on.
        ChordPlayerProcessor processor;
        View view;
    };

    // Fills the processor first, then reads a snapshot from it and hands that to the view, so any
    // state meant to show has to be set before the snapshot is taken. The instrument is 0 for
    // piano, 1 for guitar, 2 for ukulele and 3 for bass.
    std::unique_ptr<juce::Component> resultShot (const ShotOptions& options, int instrument, bool playing,
                                                 bool empty = false)
    {
        auto holder = std::make_unique<Holder<ResultView>>();
        auto& processor = holder->processor;
        processor.replaceProgression (empty ? theory::Progression {} : fourChords());
        processor.resultInstrument = instrument;

        if (playing)
        {
            // The positions and the slot have to agree: 2.4 bars into one-bar slots is slot 2, the
            // chord gSounding() spells.
            processor.published.chainPosition = 2.4;
            processor.published.playPosition = 2.4;
            processor.published.playingSlot = 2;
        }

        auto& view = holder->view;
        // The callbacks hold the processor by reference. That stays valid when the holder's
        // pointer is returned, because the holder itself does not move on the heap and owns both
        // sides.
        view.renderNotes = [&processor] (std::vector<ShownNote>& list, double position)
        {
            processor.renderChainNotes (list, 0, position);
        };
        view.shapeChoice = [&processor] (const juce::String& key) { return cards::storedShapeChoice (processor, key); };
        view.onStepVariant = [&processor] (const juce::String& key, int count, bool next)
        {
            cards::stepShapeChoice (processor, key, count, next);
        };

        auto snapshot = notation::readNotationSnapshot (processor);

        // No audio is rendered here, so the sounding notes are put in by hand; a stopped shot
        // keeps what the snapshot read.
        if (playing)
            snapshot.sounding = gSounding();

        // Comes after the callbacks are set, so they are in place should the view need them while
        // it updates.
        view.update (snapshot, 1000);
        holder->setSize (options.width, options.height);
        return holder;
    }

    // A lambda called on the spot, so that a single constant can carry all the registrations.
    // Their results are not looked at, and one that fails does not hold back the next.
    const bool registered = [] {
        registerShotView ("result-piano", [] (const ShotOptions& o) { return resultShot (o, 0, true); });
        registerShotView ("result-piano-stopped", [] (const ShotOptions& o) { return resultShot (o, 0, false); });
        registerShotView ("result-guitar", [] (const ShotOptions& o) { return resultShot (o, 1, true); });
        registerShotView ("result-ukulele", [] (const ShotOptions& o) { return resultShot (o, 2, true); });
        registerShotView ("result-bass", [] (const ShotOptions& o) { return resultShot (o, 3, true); });
        registerShotView ("result-piano-empty", [] (const ShotOptions& o) { return resultShot (o, 0, false, true); });
        registerShotView ("result-bass-empty", [] (const ShotOptions& o) { return resultShot (o, 3, false, true); });
        // The keyboard needs no chain: it is drawn from a snapshot of a fresh processor with the G
        // chord's notes put in.
        registerShotView ("keyboard", [] (const ShotOptions& options)
        {
            auto holder = std::make_unique<Holder<KeyboardView>>();
            auto snapshot = notation::readNotationSnapshot (holder->processor);
            snapshot.sounding = gSounding();
            holder->view.update (snapshot);
            holder->setSize (options.width, options.height);
            return std::unique_ptr<juce::Component> (std::move (holder));
        });
        return true;
    }();
}
