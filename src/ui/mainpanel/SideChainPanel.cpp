/*
 * Carries a side-chain capture from arming to analysis, with the processor's capture object as the
 * single source of its state. startSideChain arms it, and from then on each timer tick runs
 * updateSideChain, which redraws the face from the current state and, while no analysis is named,
 * calls handOver. That takes finished samples into waiting and keeps them there until the analysis
 * accepts them. wire must run first, since it connects the painting, the button and the tick.
 */
#include "SideChainPanel.h"

#include "ListeningOverlay.h"
#include "MainPanel.h"
#include "PanelMessage.h"

#include <localisation/localisation.h>

namespace
{
    juce::String tr (const char* source) { return localise (source); }
}

SideChainPanel::SideChainPanel (MainPanel& panelToUse) : panel (panelToUse) {}

// The callbacks capture this, so the object has to live as long as the panel can call them. A
// second call would append another tick updater, and the capture would then be followed twice per
// tick.
void SideChainPanel::wire()
{
    panel.sideChainPanel.painter = [this] (juce::Graphics& g, juce::Rectangle<int> area) { paint (g, area); };
    panel.sideChainButton.onClick = [this] { buttonClicked(); };
    panel.panelTimer.viewUpdaters.push_back ([this] (const PanelSnapshot&, const timerrules::KeyHint&)
    {
        updateSideChain();
    });
}

// A layout without input buses gives a null bus, and a disabled bus is present with zero channels;
// both count as no side-chain.
bool SideChainPanel::hasSideChainInput (ChordPlayerProcessor& processor)
{
    const auto* bus = processor.getBus (true, 0);
    return bus != nullptr && bus->getNumberOfChannels() > 0;
}

void SideChainPanel::startSideChain()
{
    if (! hasSideChainInput (panel.processor))
    {
        panelmessage::show (tr ("Сайдчейн плагина выключен в DAW. Включи его и отправь туда дорожку: в Logic — меню «Side Chain» в шапке окна плагина, в Ableton — «Sidechain» в устройстве, в Cubase — кнопка сайдчейна в окне плагина и посыл с дорожки."));
        return;
    }

    // A new arming drops samples still waiting for a job, as it drops a finished capture not yet taken.
    const int state = panel.processor.sideChainCapture.state.load();
    // While a capture is armed or running, the samples in waiting belong to an earlier one and
    // stay queued for their analysis.
    if (state != SideChainCapture::armed && state != SideChainCapture::capturing)
        waiting = {};

    panel.processor.armSideChainCapture();
    // Shows the panel at once instead of at the next tick.
    updateSideChain();
}

void SideChainPanel::updateSideChain()
{
    auto& capture = panel.processor.sideChainCapture;
    auto& face = panel.sideChainPanel;
    // Loaded once, so that visibility, caption and repaint agree even if the capture moves on
    // during this call.
    const int s = capture.state.load();
    const bool visible = s == SideChainCapture::armed || s == SideChainCapture::capturing;

    if (face.isVisible() != visible)
        face.setVisible (visible);

    if (visible)
    {
        if (face.getBounds() != panel.chainCardBox)
            face.setBounds (panel.chainCardBox);
        face.toFront (false);

        const auto caption = s == SideChainCapture::armed ? tr ("Отмена") : tr ("Готово — распознать");
        if (panel.sideChainButton.getButtonText() != caption)
            panel.sideChainButton.setButtonText (caption);

        // Centres the 220 pixel button and leaves 12 pixels under it: a 600 by 300 face puts it at
        // x 190, y 258, ending at 288.
        const int w = face.getWidth(), h = face.getHeight();
        panel.sideChainButton.setBounds (w / 2 - 110, h - 42, 220, 30);
    }

    const int bars = capture.barsCaptured.load();
    // While capturing, the text also depends on the input level, which is not remembered here, so
    // it is repainted on every tick. In other states a change of state or bar count is enough. The
    // seen values are updated after this test, or no change would be noticed.
    if (s != seenState || s == SideChainCapture::capturing || bars != seenBars)
        face.repaint();

    seenState = s;
    seenBars = bars;

    // Stands outside the visible branch because a finished capture has already hidden the face. A
    // named analysis postpones the hand-over to a later tick.
    if (panel.audioFrontEnd.analysisName.isEmpty())
        handOver();
}

void SideChainPanel::handOver()
{
    auto& capture = panel.processor.sideChainCapture;

    // A result is taken only when nothing is waiting, so that samples still looking for a job are
    // not overwritten.
    if (waiting.samples == nullptr && capture.state.load() == SideChainCapture::done)
    {
        SideChainCapture::Result taken;
        // The samples are moved, not copied. The omitted last member keeps its default of false,
        // so a new capture gets its own first try.
        if (capture.takeResult (taken))
            waiting = { std::make_shared<std::vector<float>> (std::move (taken.samples)), taken.rate, taken.tempo };
    }

    if (waiting.samples == nullptr)
        return;

    // The job moves the samples out only once its thread runs; when it cannot start they stay for the next tick.
    // The user hears of it once per capture.
    const bool firstTry = ! waiting.tried;
    waiting.tried = true;

    if (panel.audioFrontEnd.analyseSideChain (waiting.samples, waiting.rate, waiting.tempo, firstTry))
        waiting = {};
}

// Acts on the state at the moment of the click, not on the caption, which may be a tick old: a
// capture that has just begun is finished, not cancelled. In other states the click does nothing.
void SideChainPanel::buttonClicked()
{
    auto& capture = panel.processor.sideChainCapture;
    const int state = capture.state.load();

    if (state == SideChainCapture::capturing)
        capture.finish();
    else if (state == SideChainCapture::armed)
        capture.cancel();
}

juce::String SideChainPanel::text (int state, int barsCaptured, int barsWanted, float level)
{
    if (state == SideChainCapture::armed)
        return tr ("Сайдчейн: запусти воспроизведение в DAW — начну слушать с ближайшего такта");

    // Shows the bar being heard, not the bars completed: 0 captured of 8 reads as bar 1, and the
    // cap keeps 8 captured at bar 8 instead of 9.
    auto shown = tr ("Слушаю сайдчейн: такт") + " " + juce::String (juce::jmin (barsCaptured + 1, barsWanted)) + " "
               + tr ("из") + " " + juce::String (barsWanted);

    if (state == SideChainCapture::capturing && level < 0.001f)
        shown << "\n" << tr ("сигнала нет — проверь, что дорожка отправлена в сайдчейн Quorvelle");

    return shown;
}

void SideChainPanel::paint (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto& capture = panel.processor.sideChainCapture;
    listeningoverlay::paintFrame (g, area, 0xE6);

    g.setColour (skin::palette.colourAt (7));
    g.setFont (makeUiFont (18.0f, true));
    // The 40 pixels taken off the height keep the centred text above the button, and both jmax
    // calls stop a tiny area from giving a negative size. Two lines are enough for the bar count
    // and the no-signal hint.
    g.drawFittedText (text (capture.state.load(), capture.barsCaptured.load(), capture.barsWanted, capture.level.load()),
                      area.getX() + 20, area.getY(), juce::jmax (0, area.getWidth() - 40),
                      juce::jmax (40, area.getHeight()) - 40, juce::Justification::centred, 2);
}
