/*
 * Keeps one plugin or standalone editor window in step with its content panel, interface scale,
 * skin and language. The panel is laid out at a fixed design width, and resized() fits it to the
 * window with a transform, so a new scale changes only the editor's bounds and that transform.
 * Callbacks from the panel arrive in setScale(), fitToContent(), changeLanguage(), changeSkin()
 * and editCustomColour(); a language or skin change replaces the whole panel through rebuild().
 * The palette and the list of open editors are shared by the editors in the process, so a skin
 * change reaches the other editors too.
 */
#include "ChordPlayerEditor.h"

#include "EditorScale.h"

#include <localisation/localisation.h>
#include <sound/sound.h>
#include <state/state.h>

namespace
{
    void postMissingSamplesWarning()
    {
        samples::showMissingMessage ([] (const juce::String& text)
        {
            // The text is dropped when no message manager exists; asking for it this way does not
            // create one as a side effect.
            if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
                showMessage (text);
        });
    }

    // The usable area of the display that the editor overlaps most, or of the primary display
    // while the editor is not showing or no overlap is found. Empty when there is no display at
    // all.
    std::optional<juce::Rectangle<int>> usableAreaFor (const juce::Component& editor)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();

        if (editor.isShowing())
        {
            // The areas are collected in the order of the display list, so the index found below
            // also addresses that list.
            juce::Array<juce::Rectangle<int>> areas;
            for (const auto& d : displays.displays)
                areas.add (d.totalArea);

            const int index = editorscale::mostOverlapping (areas, editor.getScreenBounds());
            if (index >= 0)
                return displays.displays.getReference (index).userArea;
        }

        if (const auto* primary = displays.getPrimaryDisplay())
            return primary->userArea;

        return std::nullopt;
    }
}

//==============================================================================
juce::Array<ChordPlayerEditor*>& ChordPlayerEditor::openEditors()
{
    static juce::Array<ChordPlayerEditor*> editors;
    return editors;
}

juce::AudioProcessorEditor* createChordPlayerEditor (ChordPlayerProcessor& processor)
{
    return new ChordPlayerEditor (processor);
}

void storeUiScale (bool standalone, float scale)
{
    const auto* key = standalone ? preferenceKeys::appScale : preferenceKeys::pluginScale;
    // Resizing calls this over and over, so only a real change is written: with 1.25 stored,
    // 1.2505 is skipped and 1.252 is written. The comparison is with the stored value, not the
    // previous call, so a slow drag still gets through once its small steps add up.
    if (std::abs (panelprefs::cachedNumber (key) - (double) scale) >= 0.001)
        panelprefs::store (key, (double) scale);
}

//==============================================================================
ChordPlayerEditor::ChordPlayerEditor (ChordPlayerProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    openEditors().add (this);

    // The skin must be in force before rebuild(), because the look-and-feel takes its colour table
    // from the palette when it is built.
    skin::applySkin (panelprefs::readInt (preferenceKeys::skin, 0));
    rebuild();

    setResizable (true, true);
    setLimits();

    // The standalone program takes its scale from the preferences, where 0 stands for none; a
    // plugin keeps the scale its processor already holds.
    if (isStandalone())
        panelface::setUiScale (processor, (float) panelprefs::readNumber (preferenceKeys::appScale, 0.0));

    float u = panelface::uiScale (processor);
    if (u <= 0.0f)
        u = displayScale();
    sizeToScale (u);

    // Until this is set, resized() stores no scale. The sizing above therefore leaves the
    // processor's value untouched, and the check below still sees what was really stored.
    ready = true;
    lastBaseHeight = baseHeight();

    const float stored = panelface::uiScale (processor);
    if (stored <= 0.0f || stored > displayScale())
        setScale (0.0f);

    postMissingSamplesWarning();
}

void ChordPlayerEditor::presentInMessageBox (const juce::String& text)
{
    // Without a display a message box cannot be laid out (the framework would spin looking for a monitor); the
    // message is dropped.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Quorvelle", text, "OK");
}

ChordPlayerEditor::~ChordPlayerEditor()
{
    openEditors().removeFirstMatchingValue (this);
    // The list is static and outlives the editors, so its spare memory is given back here.
    openEditors().minimiseStorageOverheads();

    closeColourBox();
    panel.reset();
}

void ChordPlayerEditor::closeColourBox()
{
    // The box leaves the modal state at once: two modal boxes (a new one opened while the old one's dismissal
    // is still queued), or a modal box whose parent is gone, bring each other to the front for ever and overflow
    // the stack. The framework deletes the box and its chooser later; a change still pending is then applied
    // through a weak reference, to no editor if this one is gone.
    if (auto* box = colourBox.getComponent())
    {
        box->exitModalState (0);
        box->setVisible (false);
        removeChildComponent (box);
    }
    colourBox = nullptr;
}

//==============================================================================
bool ChordPlayerEditor::isStandalone() const
{
    return panelface::isStandalone (processor);
}

int ChordPlayerEditor::baseHeight() const noexcept
{
    return editorscale::baseHeight (panelface::isStandalone (processor), panel != nullptr ? panel->canvasHeight : 0);
}

// True for a standalone window that is in kiosk mode or that its peer reports as full screen; for
// a plugin, or before the window is on the desktop, it is false.
bool ChordPlayerEditor::windowIsMaximised() const
{
    if (! isStandalone())
        return false;

    auto* top = getTopLevelComponent();
    if (top == nullptr || ! top->isOnDesktop())
        return false;

    if (juce::Desktop::getInstance().getKioskModeComponent() == top)
        return true;

    if (auto* peer = top->getPeer())
        return peer->isFullScreen();

    return false;
}

void ChordPlayerEditor::setLimits()
{
    const auto limits = editorscale::sizeLimits (isStandalone(), panel != nullptr ? panel->canvasHeight : 0);
    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    if (auto* editorConstrainer = getConstrainer())
        editorConstrainer->setFixedAspectRatio (limits.aspect);
}

void ChordPlayerEditor::sizeToScale (float scale)
{
    const auto size = editorscale::sizeAtScale (scale, baseHeight());
    setBounds (getX(), getY(), size.x, size.y);
}

float ChordPlayerEditor::displayScale() const
{
    return editorscale::displayScale (usableAreaFor (*this), isStandalone(), baseHeight());
}

// Applies a scale, stores it and resizes the editor. If the bounds change, resized() stores the
// scale once more, now worked out from the whole-pixel width.
void ChordPlayerEditor::setScale (float requested)
{
    if (isStandalone())
    {
        auto* top = getTopLevelComponent();
        auto* peer = top != nullptr ? top->getPeer() : nullptr;

        // A maximised or minimised window has to be restored first. Nothing is stored on this
        // path: the request is repeated after 900 ms, and dropped if the editor is gone or the
        // window is still maximised by then.
        if (peer != nullptr && (windowIsMaximised() || peer->isMinimised()))
        {
            if (juce::Desktop::getInstance().getKioskModeComponent() == top)
                juce::Desktop::getInstance().setKioskModeComponent (nullptr);
            peer->setFullScreen (false);
            peer->setMinimised (false);

            juce::WeakReference<ChordPlayerEditor> weak (this);
            juce::Timer::callAfterDelay (900, [weak, requested]
            {
                if (auto* editor = weak.get())
                    if (! editor->windowIsMaximised())
                        editor->setScale (requested);
            });
            return;
        }
    }

    const float r = editorscale::cappedScale (requested, displayScale());
    panelface::setUiScale (processor, r);
    storeUiScale (isStandalone(), r);
    sizeToScale (r);
}

// Adapts the window to a changed canvas height while keeping the scale, which is reduced only
// where a standalone window would not fit its display.
void ChordPlayerEditor::fitToContent()
{
    if (ready && windowIsMaximised())
    {
        // The size of a maximised window is left alone, so only the panel is laid out again; the
        // flag makes resized() repeat the fit once the window is back to normal.
        refitWhenRestored = true;
        resized();
        return;
    }

    // Cleared before any call to resized() below, which would otherwise queue another fit each
    // time.
    refitWhenRestored = false;

    // During construction only the limits and the reference height are updated; the constructor
    // sets the size itself.
    if (! ready)
    {
        setLimits();
        lastBaseHeight = baseHeight();
        return;
    }

    if (isStandalone() && baseHeight() == lastBaseHeight)
    {
        resized();
        return;
    }

    lastBaseHeight = baseHeight();
    float e = panelface::uiScale (processor);
    // With no scale stored, the present width tells which scale is on screen.
    if (e <= 0.0f)
        e = (float) getWidth() / (float) editorscale::designWidth;

    juce::Rectangle<int> usable;
    int titleBar = 28;
    juce::Component* window = isStandalone() ? getTopLevelComponent() : nullptr;
    const bool inWindow = window != nullptr && window != this && window->isOnDesktop();

    if (inWindow)
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        juce::Array<juce::Rectangle<int>> areas;
        for (const auto& d : displays.displays)
            areas.add (d.totalArea);
        const int index = editorscale::mostOverlapping (areas, window->getScreenBounds());

        if (index >= 0)
            usable = displays.displays.getReference (index).userArea;

        if (auto* peer = window->getPeer())
            if (const auto frame = peer->getFrameSizeIfPresent(); frame && (*frame).getTop() > 0)
                titleBar = (*frame).getTop();

        // The title bar and 8 pixels of margin come off the usable height. With 1040 usable, a 28
        // pixel title bar and a base height of 800, the limit is 1004 / 800 = 1.255, so a scale of
        // 1.5 drops to 1.255 and 1.0 stays.
        if (! usable.isEmpty())
            e = juce::jmin (e, (float) (usable.getHeight() - titleBar - 8) / (float) lastBaseHeight);
    }

    // The old limits and aspect ratio belong to the previous canvas height and could bend the new
    // size, so they are opened up first and set again by setLimits() after sizing.
    if (auto* editorConstrainer = getConstrainer())
        editorConstrainer->setFixedAspectRatio (0.0);
    setResizeLimits (1, 1, 10000, 10000);
    panelface::setUiScale (processor, e);
    sizeToScale (e);
    setLimits();

    if (inWindow && ! usable.isEmpty())
    {
        const auto bounds = window->getBounds();
        if (bounds.getBottom() > usable.getBottom())
        {
            // Moves the window up just far enough, but not above the title bar's room. In a usable
            // area from 0 to 1040 with a 28 pixel title bar, a height of 900 gives top 140; a
            // height of 1030 would give 10 and is held at 28.
            const int top = juce::jmax (usable.getY() + titleBar, usable.getBottom() - bounds.getHeight());
            if (top != bounds.getY())
                window->setTopLeftPosition (bounds.getX(), top);
        }
    }

    // Called directly because setBounds() does not trigger it when the size stays the same, though
    // the canvas height may have changed.
    resized();
}

//==============================================================================
void ChordPlayerEditor::rebuild()
{
    languageIndex.store (panelface::language (processor));

    // The old panel goes first; assigning alone would build the new one while the old one still
    // exists.
    panel.reset();
    panel = std::make_unique<MainPanel> (processor);

    // Language, skin and colour changes are posted, since they can lead to rebuild(), which
    // deletes the panel whose callback is still running. Scale and content changes keep the panel
    // and run at once. The weak reference turns a call that arrives after the editor is gone into
    // nothing.
    juce::WeakReference<ChordPlayerEditor> weak (this);
    panel->onLanguageChange = [weak] (int index)
    {
        juce::MessageManager::callAsync ([weak, index]
        {
            if (auto* editor = weak.get())
                editor->changeLanguage (index);
        });
    };
    panel->onSkinChange = [weak] (int index)
    {
        juce::MessageManager::callAsync ([weak, index]
        {
            if (auto* editor = weak.get())
                editor->changeSkin (index);
        });
    };
    panel->onSkinEdit = [weak] (int index, juce::Rectangle<int> anchor)
    {
        juce::MessageManager::callAsync ([weak, index, anchor]
        {
            if (auto* editor = weak.get())
                editor->editCustomColour (index, anchor);
        });
    };
    panel->onScaleChange = [weak] (float scale)
    {
        if (auto* editor = weak.get())
            editor->setScale (scale);
    };
    panel->onContentResized = [weak]
    {
        if (auto* editor = weak.get())
            editor->fitToContent();
    };

    addAndMakeVisible (*panel);
    resized();
}

// Only this editor is rebuilt; other open editors keep their language.
void ChordPlayerEditor::changeLanguage (int index)
{
    panelface::setLanguage (processor, index);
    if (panelprefs::readInt (preferenceKeys::language, -1) != index)
        panelprefs::store (preferenceKeys::language, index);
    rebuild();
}

void ChordPlayerEditor::changeSkin (int skinIndex)
{
    skin::applySkin (skinIndex);

    for (auto* other : openEditors())
    {
        if (other == this)
            continue;

        // An editor whose panel is busy is left as it is and keeps its present panel.
        if (other->panel == nullptr || ! other->panel->isBusy())
        {
            other->rebuild();
            other->repaint();
        }
    }

    rebuild();
    repaint();

    // The picker that was open went away with the old panel, so the new panel's picker is shown in
    // its place.
    if (panel != nullptr)
    {
        panel->skinPicker.currentScale = panelface::uiScale (processor);
        panel->skinPicker.setBounds (panel->getLocalBounds());
        panel->skinPicker.setVisible (true);
        panel->skinPicker.toFront (false);
    }
}

void ChordPlayerEditor::editCustomColour (int colourIndex, juce::Rectangle<int> anchor)
{
    // The custom skin starts as a copy of the skin on screen, its accent taken before contrast correction.
    const bool wasCustom = skin::palette.skinIndex == skin::customSkinIndex;
    // Both preferences are written before the chooser is made and before the skin change is
    // requested.
    if (! wasCustom)
    {
        const auto& p = skin::palette;
        writePreference (preferenceKeys::customSkin,
                         skin::formatCustomSkin ({ p.background, p.surface, p.control, p.text, p.accentBase, p.accent2 }));
        writePreference (preferenceKeys::skin, skin::customSkinIndex);
    }

    auto chooser = std::make_unique<CustomColourChooser> (colourIndex);
    juce::WeakReference<ChordPlayerEditor> weak (this);
    chooser->onChange = [weak]
    {
        juce::MessageManager::callAsync ([weak]
        {
            // The panel is looked up when the message runs, as an earlier change may have replaced
            // it. Its onSkinChange posts again and ends in changeSkin().
            if (auto* editor = weak.get())
                if (editor->panel != nullptr && editor->panel->onSkinChange)
                    editor->panel->onSkinChange (skin::customSkinIndex);
        });
    };

    if (! wasCustom && panel != nullptr && panel->onSkinChange)
        panel->onSkinChange (skin::customSkinIndex);

    // The call-out box's parent is the editor, so the chooser outlives the panels its own changes re-create.
    // A call-out box needs a window to sit in; an editor that is not on the screen only switches the skin.
    closeColourBox();
    if (! isShowing())
        return;

    // The anchor is in screen coordinates and is converted to the editor's own, because the editor
    // is the box's parent.
    colourBox = &juce::CallOutBox::launchAsynchronously (std::move (chooser), getLocalArea (nullptr, anchor), this);
}

//==============================================================================
void ChordPlayerEditor::paint (juce::Graphics& g)
{
    g.fillAll (skin::palette.background);
}

void ChordPlayerEditor::resized()
{
    if (panel == nullptr)
        return;

    const bool maximised = windowIsMaximised();
    const bool normalStandalone = isStandalone() && ! maximised;
    panel->setBounds (0, 0, editorscale::designWidth, panel->canvasHeight);
    panel->setTransform (editorscale::panelTransform (getWidth(), getHeight(), panel->canvasHeight, normalStandalone));

    // The fit is posted rather than run inside the resize. Several resizes may queue several
    // messages, so the flag is checked again and only the first one does the work.
    if (refitWhenRestored && ! maximised)
    {
        juce::WeakReference<ChordPlayerEditor> weak (this);
        juce::MessageManager::callAsync ([weak]
        {
            if (auto* editor = weak.get())
                if (editor->refitWhenRestored)
                    editor->fitToContent();
        });
    }

    // The size of a maximised window is not stored, so the scale chosen for the normal window
    // survives maximising.
    if (ready && getWidth() >= 1 && ! maximised)
    {
        const float scale = (float) getWidth() / (float) editorscale::designWidth;
        panelface::setUiScale (processor, scale);
        storeUiScale (isStandalone(), scale);
    }
}
