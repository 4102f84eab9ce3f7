// The score view for the snapshot tool: a 16-bar chain with its composed melody in C major, B flat major and
// 6/8, one of them while playing, and the empty chain's hint.
#include "ShotRegistry.h"

#include <engine/engine.h>
#include <ui/notation/ScoreView.h>

namespace
{
    // Sixteen slots that also add up to sixteen bars: thirteen of one bar, two of half a bar
    // sharing the fourteenth, and a last one of two bars, 13 + 1 + 2 = 16. The chain therefore
    // shows a bar with two chords and a chord held over a bar line.
    theory::Progression sixteenBars()
    {
        theory::Progression chain;
        auto add = [&chain] (int degree, int type, double bars)
        {
            // Fills the next free slot and raises the count in one step.
            auto& slot = chain.slots[(size_t) chain.count++];
            slot.degree = degree;
            slot.type = type;
            slot.bars = bars;
        };

        for (const auto& [degree, type, bars] : std::initializer_list<std::tuple<int, int, double>> {
                 { 0, 0, 1.0 }, { 5, 0, 1.0 }, { 3, 0, 1.0 }, { 4, 3, 1.0 }, { 0, 0, 1.0 }, { 3, 0, 1.0 },
                 { 1, 3, 1.0 }, { 4, 0, 1.0 }, { 5, 0, 1.0 }, { 2, 0, 1.0 }, { 3, 0, 1.0 }, { 4, 3, 1.0 },
                 { 0, 0, 1.0 }, { 3, 0, 0.5 }, { 4, 0, 0.5 }, { 0, 0, 2.0 } })
            add (degree, type, bars);

        return chain;
    }

    // Takes the value in the parameter's own units, such as key 10, and converts it to the 0 to 1
    // range that setValueNotifyingHost expects. The id must name one of the processor's
    // parameters.
    void setParameter (ChordPlayerProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    struct ScoreHolder : juce::Component
    {
        ScoreHolder()
        {
            addAndMakeVisible (view);
        }

        // Leaves a border of 8 pixels in which the background of paint() shows.
        void resized() override { view.setBounds (getLocalBounds().reduced (8)); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF2A2C33)); }

        // The view is declared after it and so is destroyed before it.
        ChordPlayerProcessor processor;
        notation::ScoreView view;
    };

    // Builds nothing yet: it returns a factory that makes a new holder on each call. The arguments
    // are captured by value because they are gone by the time the factory runs.
    ShotFactory scoreShot (int key, int mode, int timeSig, bool withChain, double position, int scoreMode = 0)
    {
        return [=] (const ShotOptions& options)
        {
            auto holder = std::make_unique<ScoreHolder>();
            holder->setSize (options.width, options.height);
            setParameter (holder->processor, ParameterIds::key, (float) key);
            setParameter (holder->processor, ParameterIds::mode, (float) mode);
            setParameter (holder->processor, ParameterIds::timeSig, (float) timeSig);
            setParameter (holder->processor, ParameterIds::autoMelody, 1.0f);
            holder->processor.replaceProgression (withChain ? sixteenBars() : theory::Progression());
            // The melody is refreshed after the key, mode, time signature and chain are in place,
            // since it has to fit them.
            holder->processor.refreshMelody();
            // Position 5.4 lies in the sixth bar and 2.6 in the third; -1.0 lies before the chain
            // and points at no bar.
            holder->processor.published.chainPosition = position;
            holder->processor.scoreMode = scoreMode;
            // The snapshot is taken last, so that it includes the position and score mode set just
            // above.
            holder->view.update (notation::takeScoreSnapshot (holder->processor));
            return std::unique_ptr<juce::Component> (std::move (holder));
        };
    }

    // The first three arguments are key, mode and time signature, given as parameter values: key
    // 10 is B flat, and time signature 5 is 6/8. The last, where given, is the score mode.
    const bool cRegistered = registerShotView ("score-c", scoreShot (0, 0, 1, true, -1.0));
    const bool bbRegistered = registerShotView ("score-bb", scoreShot (10, 0, 1, true, 5.4));
    const bool sixEightRegistered = registerShotView ("score-68", scoreShot (0, 0, 5, true, -1.0));
    const bool tabRegistered = registerShotView ("score-tab", scoreShot (0, 0, 1, true, 2.6, 1));
    const bool fingerRegistered = registerShotView ("score-finger", scoreShot (0, 0, 1, true, 2.6, 2));
    const bool finger68Registered = registerShotView ("score-finger-68", scoreShot (10, 0, 5, true, -1.0, 2));
    const bool emptyRegistered = registerShotView ("score-empty", scoreShot (0, 0, 1, false, -1.0));
}

namespace
{
    // The exported picture of the 16-bar chain, scaled down into the shot.
    const bool exportRegistered = registerShotPainter ("score-export", [] (juce::Graphics& g, const ShotOptions& options)
    {
        // A local processor is enough, since the picture is finished and drawn before the painter
        // returns. Key and mode keep their defaults.
        ChordPlayerProcessor processor;
        setParameter (processor, ParameterIds::autoMelody, 1.0f);
        setParameter (processor, ParameterIds::timeSig, 1.0f);
        processor.replaceProgression (sixteenBars());
        processor.refreshMelody();
        processor.scoreMode = 2;
        const auto image = notation::ScoreView::renderImage (processor);
        g.fillAll (juce::Colours::darkgrey);
        // Scaled to fit with its proportions kept and centred; the grey fill shows in whatever
        // space is left over.
        g.drawImageWithin (image, 0, 0, options.width, options.height, juce::RectanglePlacement::centred);
    });
}
