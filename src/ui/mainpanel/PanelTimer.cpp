/*
 * Runs the panel's periodic work: each tick feeds the white-key chords into the chain, takes one
 * snapshot of the processor and then compares it with what was last shown, touching mostly the
 * controls and areas that differ. The seen and key members hold that last state, and resetting one
 * of them (-1 or an empty string) is how another step asks for a rebuild. The order inside the
 * tick matters, since some steps change the chain, the selection or those caches for the steps
 * after them.
 */
#include "MainPanel.h"

#include <localisation/localisation.h>
#include <state/state.h>
#include <theory/theory.h>

#include <cmath>

namespace
{
    void setAlphaIfChanged (juce::Component& c, float alpha)
    {
        if (c.getAlpha() != alpha)
            c.setAlpha (alpha);
    }

    void setTextIfChanged (juce::Button& b, const juce::String& text)
    {
        if (b.getButtonText() != text)
            b.setButtonText (text);
    }
}

// The command object is built on the chain host, so the host has to be declared, and thereby
// constructed, before it. The callbacks set here capture this object's address, so it must stay
// where it was built for as long as they can be called.
PanelTimer::PanelTimer (MainPanel& panelToUse)
    : stylesFolder ([] { return userstyle::stylesFolder(); }),
      rhythmsFolder ([] { return melody::rhythmsFolder(); }),
      panel (panelToUse),
      processor (panelToUse.processor),
      chainHost (panelToUse.processor),
      commands (chainHost)
{
    addSlot = [this] (const theory::Slot& slot) { commands.addSlot (slot); };
    commands.onStripChanged = [this] { panel.progressionView.repaint(); };
    // An edit can change what the hint and the views should show, so the cached signature is
    // dropped and the next updateKeyHint() starts afresh.
    commands.onPanelChanged = [this]
    {
        keyHintState = -1;
        panel.repaint();
    };
    panel.panelKeys.send = [this] (const juce::MidiMessage& message) { processor.pushKeyboardEvent (message); };
}

// The drain comes before the snapshot, so chords appended by white keys are already in the chain
// that this tick shows. The later steps work from that snapshot.
void PanelTimer::tick()
{
    const auto now = clock();

    guardKeyboard();
    drainWhiteChords();
    snapshot = PanelSnapshot::take (processor);

    // The drain records a degree even with the mode off; it is forgotten here, before the hint is
    // worked out from it.
    if (! snapshot.whiteChords)
        lastWhiteDegree = -1;
    panel.whiteChordsAddToggle.setEnabled (panel.whiteChordsToggle.getToggleState());

    panel.playButton.setButtonText (snapshot.playing ? localise ("■  Стоп") : localise ("▶  Играть"));
    panel.playButton.setToggleState (snapshot.playing, juce::dontSendNotification);

    updateKeyHint();
    // Runs after the hint, so the cache reset it makes on a switch takes effect on the next tick.
    followSectionSwitch();
    blinkWaitingSection (now);
    dimCards();

    ++tickCount;
    // At 33 ms a tick this is about every 264 ms, and the listing duty below about every 1.06 s.
    if (tickCount % 8 == 0)
        everyEighthTick();
    // The count is already 1 on the first tick, so the second condition is what gets the folders
    // listed before the combos are first filled.
    if (tickCount % 32 == 0 || listingsTaken == 0)
    {
        refreshListings();
        panelcaptions::updateSectionButtons (panel);
    }
    // Has to follow the listing, which may just have cleared a combo's key; the rebuild then
    // happens in the same tick.
    updateUserCombos();

    updateCaptions();
    repaintStripAndKeyboard (now);

    for (auto& update : viewUpdaters)
        if (update)
            update (snapshot, keyHint);
}

// A key released while another application is in front sends no key-up here, and its note would
// hang. So while keys are held in the standalone program, losing the foreground releases them all.
// An empty foreground test counts as being in front.
void PanelTimer::guardKeyboard()
{
    auto& keys = panel.panelKeys;
    if (! keys.isStandalone || keys.heldKeys.empty())
        return;

    if (isForeground == nullptr || isForeground())
        keys.keyStateChanged();
    else
        keys.releaseAll();
}

// Empties the ring into a local array first and adds the chords afterwards, so no chain edit runs
// inside the drain callback. It reads the parameter directly because this tick's snapshot does not
// exist yet.
void PanelTimer::drainWhiteChords()
{
    // Read once for the whole batch; the ring is drained on every tick whether adding is on or not.
    const auto* addValue = processor.parameterValues().whiteChordsAdd;
    const bool adding = addValue != nullptr && addValue->load() > 0.5f;

    theory::Slot ready[32];
    int count = 0;
    processor.whiteChordFifo.drain ([&] (const theory::Slot& slot)
    {
        // Chords past the 32nd still leave the ring but are dropped.
        if (count < 32)
            ready[count++] = slot;
    });

    for (int i = 0; i < count; ++i)
    {
        // The last chord wins: a batch with degrees 0, 3 and 4 leaves 4.
        lastWhiteDegree = ready[i].degree;
        if (adding && addSlot)
            addSlot (ready[i]);
    }

    if (count > 0 && adding)
        keyHintState = -1;
}

// The signature stands for the whole hint: while it equals the cached one, neither the label nor
// the views are touched, which keeps five repaints out of an ordinary tick.
void PanelTimer::updateKeyHint()
{
    keyHint = timerrules::keyHint (snapshot, lastWhiteDegree);
    if (keyHint.signature == keyHintState)
        return;

    keyHintState = keyHint.signature;
    const auto text = timerrules::keyHintText (keyHint, snapshot);
    panel.keyHintLabel.setText (text, juce::dontSendNotification);
    // View indices 0 to 3 and 6 may show the hint; 4 and 5 hide it even when there is text.
    const bool sourceTab = snapshot.viewIndex < 4 || snapshot.viewIndex == 6;
    panel.keyHintLabel.setVisible (sourceTab && text.isNotEmpty());

    panel.paletteView.currentDegree = keyHint.degree;
    panel.paletteView.soundingDegree = keyHint.soundingDegree;
    panel.paletteView.soundingType = keyHint.soundingType;
    panel.circleView.currentDegree = keyHint.degree;
    panel.circleView.soundingDegree = keyHint.soundingDegree;
    panel.cadenceView.updateTonicButtons();

    panel.paletteView.repaint();
    panel.circleView.repaint();
    panel.cadenceView.repaint();
    panel.outsideView.repaint();
    panel.exploreView.repaint();
}

// Notices a switch by its counter rather than by the active index, so switching away and back
// between two ticks still counts. The selection is then fitted to the new chain: slot 7 in a chain
// of 4 becomes 3, and in an empty chain it becomes -1. The mask is cleared because it referred to
// slots of the previous chain.
void PanelTimer::followSectionSwitch()
{
    if (snapshot.variantSwitchCount == seenVariantSwitches)
        return;

    seenVariantSwitches = snapshot.variantSwitchCount;
    const int count = snapshot.chain.count;
    int selected = snapshot.selectedSlot;
    if (selected >= count)
        selected = count - 1;
    processor.setSelection (selected, 0);
    // The snapshot was taken before the correction, so it is patched to match the processor for
    // the strip repaint later in this tick.
    snapshot.selectedSlot = selected;
    snapshot.selectionMask = 0;
    keyHintState = -1;

    panel.progressionView.repaint();
    panel.repaint();
    // Done here as well as in everyEighthTick(), so the buttons do not lag the switch by up to
    // eight ticks.
    for (size_t i = 0; i < panel.sectionButtons.size(); ++i)
        panel.sectionButtons[i].setToggleState (snapshot.activeVariant == (int) i, juce::dontSendNotification);
}

// The time decides the blink's phase. The phase last shown is kept as a property on the button
// itself, so a button is repainted only when it flips; an absent property reads as false.
void PanelTimer::blinkWaitingSection (juce::uint32 now)
{
    for (size_t i = 0; i < panel.sectionButtons.size(); ++i)
    {
        auto& button = panel.sectionButtons[i];
        const bool waiting = timerrules::sectionWaiting ((int) i, snapshot.pendingVariant, now);
        if ((bool) button.getProperties()["waiting"] != waiting)
        {
            button.getProperties().set ("waiting", waiting);
            button.repaint();
        }
    }
}

// Dimming changes only the opacity; the controls stay enabled and can be set while their part is
// off.
void PanelTimer::dimCards()
{
    const float drums = panel.drumsOnToggle.getToggleState() ? 1.0f : 0.45f;
    for (juce::Component* c : { (juce::Component*) &panel.drumKitCombo, (juce::Component*) &panel.drumStyleCombo,
                                (juce::Component*) &panel.drumComplexitySlider, (juce::Component*) &panel.drumVolumeSlider,
                                (juce::Component*) &panel.drumKitCaption, (juce::Component*) &panel.drumStyleCaption,
                                (juce::Component*) &panel.drumComplexityCaption, (juce::Component*) &panel.drumVolumeCaption })
        setAlphaIfChanged (*c, drums);

    const float melody = snapshot.autoMelody ? 1.0f : 0.45f;
    for (juce::Component* c : { (juce::Component*) &panel.melRhythmCombo, (juce::Component*) &panel.melIntensitySlider,
                                (juce::Component*) &panel.melComplexitySlider, (juce::Component*) &panel.melRhythmCaption,
                                (juce::Component*) &panel.melIntensityCaption, (juce::Component*) &panel.melComplexityCaption })
        setAlphaIfChanged (*c, melody);
}

void PanelTimer::everyEighthTick()
{
    // Signature 0 follows the host, and the standalone program has none, so the parameter is moved
    // to 1. The gesture calls bracket the change as one edit, and the value is normalised because
    // the parameter takes 0 to 1.
    if (panel.isStandalone && snapshot.timeSig == 0)
        if (auto* timeSig = panelface::parameters (processor).getParameter (ParameterIds::timeSig))
        {
            timeSig->beginChangeGesture();
            timeSig->setValueNotifyingHost (timeSig->convertTo0to1 (1.0f));
            timeSig->endChangeGesture();
        }

    // The capture comes first and the buttons ask the processor again, since the snapshot's undo
    // flags were read before it.
    processor.captureUndoState();
    panel.undoButton.setEnabled (processor.canUndo());
    panel.redoButton.setEnabled (processor.canRedo());

    for (size_t i = 0; i < panel.sectionButtons.size(); ++i)
    {
        auto& button = panel.sectionButtons[i];
        button.setToggleState (snapshot.activeVariant == (int) i, juce::dontSendNotification);
        const auto colour = skin::palette.colourAt (snapshot.sectionHasState[i] ? 5 : 6);
        // Setting a colour makes the button repaint, so it is set only when it differs.
        if (button.findColour (juce::TextButton::textColourOffId) != colour)
            button.setColour (juce::TextButton::textColourOffId, colour);
    }
}

// The combo keys are computed from the snapshot alone and cannot tell that a file was added or
// removed. A listing that differs therefore clears the key, which makes updateUserCombos() refill
// that combo.
void PanelTimer::refreshListings()
{
    ++listingsTaken;
    auto styles = timerrules::listUserFiles (stylesFolder ? stylesFolder() : juce::File(), "*.qvstyle");
    auto rhythms = timerrules::listUserFiles (rhythmsFolder ? rhythmsFolder() : juce::File(), "*.qvrhythm");

    // A changed listing rebuilds its combo at once.
    if (styles != styleFiles)
        styleListKey.clear();
    if (rhythms != rhythmFiles)
        rhythmListKey.clear();

    styleFiles = std::move (styles);
    rhythmFiles = std::move (rhythms);
}

// A combo is refilled only when its key changes, so an open or unchanged list is not rebuilt on
// every tick.
void PanelTimer::updateUserCombos()
{
    if (const auto key = userfilecombos::styleKey (snapshot); key != styleListKey)
    {
        styleListKey = key;
        userfilecombos::fillStyleCombo (panel.styleCombo, styleFiles, snapshot);
    }

    if (const auto key = userfilecombos::rhythmKey (snapshot); key != rhythmListKey)
    {
        rhythmListKey = key;
        userfilecombos::fillRhythmCombo (panel.melRhythmCombo, rhythmFiles, snapshot);
    }
}

void PanelTimer::updateCaptions()
{
    // The window-size button shows the scale; the header wires the button itself through onScalePercent.
    if (const int percent = juce::roundToInt (snapshot.uiScale * 100.0f); percent != shownScalePercent)
    {
        shownScalePercent = percent;
        if (onScalePercent)
            onScalePercent (juce::String (percent) + "%");
    }

    // Only signature 0 gives a text, such as "7/8" from the host; any other choice gives an empty
    // one, and the change to empty also repaints, which wipes the old text.
    const auto sigText = snapshot.timeSig == 0
                             ? juce::String (snapshot.hostNumerator) + "/" + juce::String (snapshot.hostDenominator)
                             : juce::String();
    if (sigText != hostTimeSigText)
    {
        hostTimeSigText = sigText;
        const auto c = panel.timeSigCombo.getBounds();
        // Covers the combo and 120 pixels to its right, cut to the panel's bounds.
        const auto area = juce::Rectangle<int>::leftTopRightBottom (
            juce::jmax (0, c.getX()), juce::jmax (0, c.getY()), juce::jmin (panel.getWidth(), c.getRight() + 120),
            juce::jmin (panel.getHeight(), c.getBottom()));
        if (! area.isEmpty())
            panel.repaint (area);
    }

    if (panel.recordMelodyToggle.isVisible())
        panel.recordMelodyToggle.setVisible (false);

    if (panel.isStandalone)
    {
        // The button keeps its recording look while a take is being finished, even after the armed
        // flag has dropped.
        const bool recording = snapshot.takeRecording || takeFinishing;
        setTextIfChanged (panel.recordButton,
                          timerrules::recordCaption (recording, snapshot.takeLength, snapshot.sampleRate));
        if (panel.recordButton.getToggleState() != recording)
            panel.recordButton.setToggleState (recording, juce::dontSendNotification);

        // A component can take the focus only once it is on screen, so this waits for that and
        // then happens a single time, leaving later focus changes alone.
        if (! focusGrabbed && panel.isShowing())
        {
            focusGrabbed = true;
            panel.grabKeyboardFocus();
        }
    }

    if (snapshot.dawLinkLive != seenDawLinkLive)
    {
        seenDawLinkLive = snapshot.dawLinkLive;
        panel.repaint (panel.keyboardCardBox);
    }
}

// The strip is repainted whole when the selection changes or 1001 ms have passed since the last
// full repaint; in between, only the columns around the playhead and the slots that start or stop
// playing are. The unsigned subtraction stays right when the millisecond counter wraps.
void PanelTimer::repaintStripAndKeyboard (juce::uint32 now)
{
    auto& strip = panel.progressionView;
    const int p = snapshot.playingSlot;
    const int s = snapshot.selectedSlot;
    const double position = snapshot.chainPosition;

    if (s == seenSelectedSlot && now - lastFullStripRepaint < 1001u)
    {
        if (position != seenChainPosition || p != seenPlayingSlot)
        {
            double totalBars = 0.0;
            for (int i = 0; i < snapshot.chain.count; ++i)
                totalBars += snapshot.chain.slots[(size_t) i].bars;
            const auto pxPerBar = timerrules::stripPixelsPerBar (strip.getWidth(), totalBars);

            // Both positions are needed: the old one to erase the playhead, the new one to draw
            // it.
            for (const double at : { seenChainPosition, position })
                if (const auto columns = timerrules::playheadColumns (at, pxPerBar, strip.getWidth(), strip.getHeight());
                    ! columns.isEmpty())
                    strip.repaint (columns);

            if (p != seenPlayingSlot)
            {
                // Without the strip's slot geometry at hand, the slot's bar span is repainted whole height.
                for (const int slot : { seenPlayingSlot, p })
                    if (slot >= 0 && slot < snapshot.chain.count)
                    {
                        // Bars before the slot give its left edge. At 40 pixels a bar, slot 1
                        // after a one-bar slot and two bars long spans bars 1 to 3, so 48 to 128
                        // pixels with the 8-pixel inset, and 45 to 131 with the margin.
                        double start = 0.0;
                        for (int i = 0; i < slot; ++i)
                            start += snapshot.chain.slots[(size_t) i].bars;
                        const double end = start + snapshot.chain.slots[(size_t) slot].bars;
                        const int left = (int) std::floor (start * pxPerBar + 8.0) - 3;
                        const int right = (int) std::ceil (end * pxPerBar + 8.0) + 3;
                        const auto area = juce::Rectangle<int>::leftTopRightBottom (left, 0, right, strip.getHeight())
                                              .getIntersection (strip.getLocalBounds());
                        if (! area.isEmpty())
                            strip.repaint (area);
                    }
            }
        }
    }
    else
    {
        strip.repaint();
        lastFullStripRepaint = now;
    }

    // Stored after a full repaint too, or the next tick would start from a stale playhead.
    seenChainPosition = position;
    seenPlayingSlot = p;
    seenSelectedSlot = s;

    auto& keyboard = panel.keyboardView;
    // Updated before the decision below, so the view gets the notation state even when a repaint
    // is due anyway; a hidden keyboard is not updated.
    const bool keyboardChanged = keyboard.isVisible() && keyboard.update (notation::readNotationSnapshot (processor));
    const bool notesChanged = snapshot.soundingNotes != seenSoundingNotes || snapshot.chordRoot != seenChordRoot;
    const bool due = now - lastKeyboardRepaint >= 251u;
    if (notesChanged || due || keyboardChanged)
    {
        if (keyboard.isVisible())
            keyboard.repaint();
        seenSoundingNotes = snapshot.soundingNotes;
        seenChordRoot = snapshot.chordRoot;
        // Only the periodic repaint restarts its interval; one caused by changed notes does not
        // put it off.
        if (due)
            lastKeyboardRepaint = now;
    }
}
