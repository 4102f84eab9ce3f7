// The palette and the chain strip for the snapshot tool, each with a processor of its own and a scene that
// shows every kind of thing they draw.
#include "ShotRegistry.h"

#include <engine/engine.h>
#include <ui/shell/Shell.h>
#include <ui/views/views.h>

namespace
{
    /** The palette with the pointer resting on a cell's "+". */
    struct HoveredPalette : PaletteView
    {
        using PaletteView::PaletteView;
        // Stores the point directly, so the hover look is painted without a mouse event or a
        // window.
        void hover (juce::Point<int> point) { hoverPoint = point; }
    };

    /** A view with the processor it reads. */
    template <typename View>
    struct WithProcessor : juce::Component
    {
        WithProcessor() : view (processor)
        {
            addAndMakeVisible (view);
        }

        // Each factory calls setSize() on the holder, which arrives here and stretches the view
        // over the same area. Bounds worked out from the options' width and height therefore match
        // the view's own coordinates.
        void resized() override { view.setBounds (getLocalBounds()); }

        // The views sit on a card in the panel: the card's fill behind them, so that the picture shows the
        // contrast they will have there.
        void paint (juce::Graphics& g) override
        {
            const auto& p = skin::palette;
            g.setGradientFill (juce::ColourGradient::vertical (p.cardFillTop, 0.0f, p.cardFillBottom, (float) getHeight()));
            g.fillAll();
        }

        // Must stay declared before the view: members are built in this order and destroyed in
        // reverse, so the processor exists for as long as the view refers to it.
        ChordPlayerProcessor processor;
        View view;
    };

    // Builds a chain of six slots lasting 1 + 1 + 0.5 + 1.5 + 1 + 2 = 7 bars: two ordinary chords,
    // a rest, a key change, a borrowed chord and an inversion. The strip scenes below pick slots
    // by index, so inserting or reordering entries here changes what they select and play.
    theory::Progression stripScene()
    {
        theory::Progression chain;
        // Writes the next free slot and returns a reference to it, so that a caller can set the
        // rarer fields afterwards. The index is not checked, so a scene must fit into the slots
        // array.
        auto add = [&chain] (int degree, int type, double bars) -> theory::Slot&
        {
            auto& slot = chain.slots[(size_t) chain.count++];
            slot.degree = degree;
            slot.type = type;
            slot.bars = bars;
            return slot;
        };

        add (0, 0, 1.0);
        add (5, 3, 1.0);
        add (0, 0, 0.5).rest = true;
        auto& change = add (3, 0, 1.5);
        change.keyTo = 2;
        change.keyMode = 1;
        auto& borrowed = add (0, 0, 1.0);
        borrowed.chromatic = true;
        borrowed.rootSemi = 10;
        borrowed.quality = 7;
        add (4, 3, 2.0).inversion = 1;
        return chain;
    }

    // The constant exists for its initialiser: evaluating it is what puts the view into the
    // registry. The lambda itself runs later, when a picture is asked for.
    const bool paletteRegistered = registerShotView ("palette", [] (const ShotOptions& options)
    {
        auto holder = std::make_unique<WithProcessor<HoveredPalette>>();
        holder->setSize (options.width, options.height);
        // The sounding degree and the current degree differ, so that the two states fall on
        // different chords in one picture.
        holder->view.soundingDegree = 4;
        holder->view.soundingType = 0;
        holder->view.currentDegree = 0;
        // The hover point is derived from the view's own layout functions, so it follows the cell
        // when the picture size or the palette's layout changes.
        const auto cell = PaletteView::cellBounds (options.width, options.height, 5, 3);
        holder->view.hover (PaletteView::plusBounds (cell).getCentre());
        return std::unique_ptr<juce::Component> (std::move (holder));
    });

    const bool stripRegistered = registerShotView ("strip", [] (const ShotOptions& options)
    {
        auto holder = std::make_unique<WithProcessor<ProgressionView>>();
        holder->setSize (options.width, options.height);
        // The chain goes in before the selection and the play position, since both refer to slots
        // of this scene.
        holder->processor.replaceProgression (stripScene());
        holder->processor.setSelection (1, 0);
        // Counted in bars, slots 0 and 1 fill 0 to 2 and the half-bar rest fills 2 to 2.5, so 2.3
        // lies inside slot 2. Keep this in step with playingSlot on the next line.
        holder->processor.published.chainPosition = 2.3;
        holder->processor.published.playingSlot = 2;
        return std::unique_ptr<juce::Component> (std::move (holder));
    });

    const bool rangeRegistered = registerShotView ("strip-range", [] (const ShotOptions& options)
    {
        auto holder = std::make_unique<WithProcessor<ProgressionView>>();
        holder->setSize (options.width, options.height);
        holder->processor.replaceProgression (stripScene());
        // The binary value has bits 3 and 4 set, which are the indices of the key change and the
        // borrowed chord in stripScene().
        holder->processor.setSelection (3, 0b11000);
        // The drop marker and the selection band are switched on through the view's fields, so
        // both show at once with no drag in progress. The band covers 200 × 50 pixels.
        holder->view.dropActive = true;
        holder->view.dropIndex = 1;
        holder->view.bandActive = true;
        holder->view.bandStart = { 700.0f, 30.0f };
        holder->view.bandEnd = { 900.0f, 80.0f };
        return std::unique_ptr<juce::Component> (std::move (holder));
    });

    const bool emptyRegistered = registerShotView ("strip-empty", [] (const ShotOptions& options)
    {
        auto holder = std::make_unique<WithProcessor<ProgressionView>>();
        holder->setSize (options.width, options.height);
        // Replaces whatever chain a new processor holds with a default one. Index 0 is then the
        // place where a dropped chord would become the first.
        holder->processor.replaceProgression (theory::Progression {});
        holder->view.dropActive = true;
        holder->view.dropIndex = 0;
        return std::unique_ptr<juce::Component> (std::move (holder));
    });
}

namespace
{
    /** A chord source with the pointer resting at a point. */
    template <typename View>
    struct Hovered : View
    {
        using View::View;
        // The explicit this-> is required: View is a template parameter, so the compiler does not
        // look for hoverPoint in the base class by its bare name.
        void hover (juce::Point<int> point) { this->hoverPoint = point; }
    };

    /** The key of a snapshot: "--language" chooses the texts, the key comes from the environment so that one
        view can be looked at in several keys ("QUORVELLE_SHOT_KEY=9,1" for A minor). */
    void applyShotKey (ChordPlayerProcessor& processor)
    {
        // "9,1" gives key 9 and mode 1, while "9" alone gives key 9 and mode 0. Text that is not a
        // number reads as 0, and so does an empty variable, because indexing a StringArray past
        // its end returns an empty string.
        const auto text = juce::SystemStats::getEnvironmentVariable ("QUORVELLE_SHOT_KEY", "0,0");
        const auto parts = juce::StringArray::fromTokens (text, ",", "");
        auto set = [&processor] (const char* id, int value)
        {
            auto* parameter = processor.parameters.getParameter (id);
            // Hosts exchange parameter values as 0 to 1, so the plain index is converted by the
            // parameter's own range first. The id must name an existing parameter, as the pointer
            // is used unchecked.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));
        };
        set ("key", parts[0].getIntValue());
        set ("mode", parts.size() > 1 ? parts[1].getIntValue() : 0);
    }

    const bool circleRegistered = registerShotView ("circle", [] (const ShotOptions& options)
    {
        auto holder = std::make_unique<WithProcessor<Hovered<CircleView>>>();
        holder->setSize (options.width, options.height);
        applyShotKey (holder->processor);
        holder->view.currentDegree = 0;
        holder->view.soundingDegree = 4;
        // The label position comes back in floating point, while hoverPoint holds whole pixels.
        holder->view.hover (CircleView::labelPoint (options.width, options.height, false, 3).toInt());
        return std::unique_ptr<juce::Component> (std::move (holder));
    });
}

namespace
{
    const bool cadenceRegistered = registerShotView ("cadences", [] (const ShotOptions& options)
    {
        auto holder = std::make_unique<WithProcessor<Hovered<CadenceView>>>();
        holder->setSize (options.width, options.height);
        applyShotKey (holder->processor);
        // Called after applyShotKey(), so that the buttons are updated with the requested key
        // already in the processor.
        holder->view.updateTonicButtons();
        holder->view.hover (CadenceView::plusBounds (options.width, options.height, 5).getCentre());
        return std::unique_ptr<juce::Component> (std::move (holder));
    });
}

namespace
{
    const bool outsideRegistered = registerShotView ("outside", [] (const ShotOptions& options)
    {
        auto holder = std::make_unique<WithProcessor<Hovered<OutsideView>>>();
        holder->setSize (options.width, options.height);
        applyShotKey (holder->processor);
        // A chain of two chords, with slot 0 left at its defaults and selected below. The slots
        // are written directly here, so count has to be set by hand.
        theory::Progression chain;
        chain.count = 2;
        chain.slots[1].degree = 4;
        holder->processor.replaceProgression (chain);
        holder->processor.setSelection (0, 0);
        holder->view.hover (OutsideView::bridgePlus (options.width, 2).getCentre());
        return std::unique_ptr<juce::Component> (std::move (holder));
    });
}

namespace
{
    const bool exploreRegistered = registerShotView ("explore", [] (const ShotOptions& options)
    {
        auto holder = std::make_unique<WithProcessor<Hovered<ExploreView>>>();
        holder->setSize (options.width, options.height);
        applyShotKey (holder->processor);
        // Past the first paint's local key reset, so that the pressed outline shows.
        holder->view.localKeyStamp = holder->processor.currentKeyRoot() * 16 + holder->processor.currentKeyMode();
        holder->view.localRoot = holder->processor.currentKeyRoot();
        holder->view.localMode = holder->processor.currentKeyMode();
        holder->view.pressedChord = 9;
        holder->view.hover (ExploreView::cardBounds (options.width, options.height, 13).getCentre().toInt());
        return std::unique_ptr<juce::Component> (std::move (holder));
    });
}
