#include "EditorsFixture.h"

#include <support/OfflineRender.h>

#include <set>

using namespace editorstest;

namespace
{
    /** The style editor in a window of its own, driven through its window's mouse input as a real pointer
        would be. */
    struct ShownStyleEditor : public EditorsFixture
    {
        void SetUp() override
        {
            EditorsFixture::SetUp();

            // A menu or box an earlier test left open would take the pointer's events.
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

            editor = std::make_unique<StyleEditor> (*processor);
            editor->setSize (1200, 600);
            editor->open (emptyBar());
            editor->setVisible (true);
            editor->addToDesktop (0);
        }

        void TearDown() override
        {
            editor.reset();
            EditorsFixture::TearDown();
        }

        static userstyle::Grid emptyBar()
        {
            userstyle::Grid grid;
            grid.resize (1);
            return grid;
        }

        /** The centre of a grid cell in the editor's window. */
        juce::Point<float> cell (int step, int row) const
        {
            const auto& grid = editor->grid;
            const float sw = (grid.getWidth() - StyleGrid::labelWidth) / 16.0f;
            const float rh = grid.getHeight() / 9.0f;
            return grid.getPosition().toFloat()
                 + juce::Point<float> (StyleGrid::labelWidth + ((float) step + 0.5f) * sw, ((float) row + 0.5f) * rh);
        }

        void mouse (juce::Point<float> at, bool down)
        {
            auto* peer = editor->getPeer();
            ASSERT_NE (peer, nullptr);
            clock += 40;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                    juce::ModifierKeys (down ? juce::ModifierKeys::leftButtonModifier : 0),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    clock);
        }

        void clickAt (int step, int row)
        {
            mouse (cell (step, row), false);
            mouse (cell (step, row), true);
            mouse (cell (step, row), false);
        }

        void dragAcross (int fromStep, int toStep, int row)
        {
            mouse (cell (fromStep, row), false);
            mouse (cell (fromStep, row), true);
            for (int s = fromStep + 1; s <= toStep; ++s)
                mouse (cell (s, row), true);
            mouse (cell (toStep, row), false);
        }

        /** The sixteenth steps (within the bar) at which notes start on a MIDI channel. */
        static std::set<int> stepsOn (const testsupport::RenderResult& result, int channel, double samplesPerStep)
        {
            std::set<int> steps;
            for (const auto& event : result.events)
                if (event.message.isNoteOn() && event.message.getChannel() == channel)
                    steps.insert ((int) std::lround ((double) event.sample / samplesPerStep) % 16);
            return steps;
        }

        std::unique_ptr<StyleEditor> editor;
        juce::int64 clock = juce::Time::currentTimeMillis();
    };
}

TEST_F (ShownStyleEditor, DrawnHitsSoundAtTheirSteps)
{
    // Whole-chord hits at 0, 6 and 10 and one dragged over 12..14; root bass hits at 2 and 8.
    for (const int step : { 0, 6, 10 })
        clickAt (step, 0);
    dragAcross (12, 14, 0);
    clickAt (2, 8);
    clickAt (8, 8);

    const auto& grid = editor->grid.grid;
    EXPECT_EQ (grid.rows[0], (std::vector<int> { 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 3, 0, 0, 0 }));
    EXPECT_EQ (grid.rows[8], (std::vector<int> { 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0 }));
    userstyle::Grid installed;
    ASSERT_TRUE (processor->styleSource.installedGrid (installed));
    EXPECT_EQ (installed.rows, grid.rows);

    // Heard as drawn: the chords (channel 1) and the bass (channel 2) go out as MIDI beside the sound.
    setPlain (ParameterIds::midiOut, 1.0f);
    setPlain (ParameterIds::drumsOn, 0.0f);
    setPlain (ParameterIds::autoMelody, 0.0f);
    setPlain (ParameterIds::humanize, 0.0f);
    setPlain (ParameterIds::humanizeVel, 0.0f);
    setPlain (ParameterIds::swing, 0.0f);
    setPlain (ParameterIds::timeSig, 1.0f);

    testsupport::FakePlayHead playHead;
    testsupport::RenderSettings settings;
    settings.blockSize = 480;
    settings.numBlocks = 400;       // two bars at 120 BPM: 4 s at 48 kHz
    const auto result = testsupport::render (*processor, playHead, settings);

    const double samplesPerStep = 48000.0 * 60.0 / 120.0 / 4.0;
    EXPECT_EQ (stepsOn (result, 1, samplesPerStep), (std::set<int> { 0, 6, 10, 12 }));
    EXPECT_EQ (stepsOn (result, 2, samplesPerStep), (std::set<int> { 2, 8 }));
}
