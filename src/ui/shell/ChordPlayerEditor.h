#pragma once

#include <ui/mainpanel/MainPanel.h>

#include <juce_audio_processors/juce_audio_processors.h>

/** The window content of the plug-ins and the standalone program: one MainPanel on its 1,680-wide canvas, shown
    scaled to the editor's size. It decides the interface scale and the size limits, re-creates its panel when the
    language or the skin changes, and keeps the process-wide list of open editors. */
class ChordPlayerEditor : public juce::AudioProcessorEditor
{
public:
    /** [message thread] */
    explicit ChordPlayerEditor (ChordPlayerProcessor& processor);
    ~ChordPlayerEditor() override;

    /** Applies a scale (0 or less: the display's); capped by what fits the display, stored, and sized. */
    void setScale (float requested);

    /** The largest scale at which the editor fits its display, 0.5..1.3; 1.0 with no display at all. */
    float displayScale() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The panel shown now (none only while it is being replaced). */
    MainPanel* getPanel() const noexcept { return panel.get(); }

    /** The unscaled height one unit of scale stands for. */
    int baseHeight() const noexcept;

    /** [message thread] Every open editor of the process, in creation order. */
    static juce::Array<ChordPlayerEditor*>& openEditors();

    /** [message thread] The skin change the panel's picker asks for, run at once (the panel posts it). */
    void changeSkin (int skinIndex);

    /** [message thread] The language change the panel's menu asks for, run at once (the panel posts it). */
    void changeLanguage (int languageIndex);

private:
    void rebuild();
    void fitToContent();
    void setLimits();
    void sizeToScale (float scale);
    void editCustomColour (int colourIndex, juce::Rectangle<int> anchor);
    void closeColourBox();
    bool isStandalone() const;
    /** The standalone window is maximised, full-screen or in kiosk mode. */
    bool windowIsMaximised() const;

    /** Shows a message in the product's information box (nothing without a display). */
    static void presentInMessageBox (const juce::String& text);

    ChordPlayerProcessor& processor;
    /** Each editor shows the process's messages while it is the newest one open. */
    ScopedMessagePresenter presenter { presentInMessageBox };
    std::unique_ptr<MainPanel> panel;
    bool ready = false;
    int lastBaseHeight = 0;
    bool refitWhenRestored = false;
    /** The custom-colour chooser's box while it is open; closed with the editor. */
    juce::Component::SafePointer<juce::CallOutBox> colourBox;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ChordPlayerEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordPlayerEditor)
};

/** Stores a scale in the preferences ("appScale" in the standalone program, "pluginScale" in the plug-ins) when
    it differs from the stored one by 0.001 or more. */
void storeUiScale (bool standalone, float scale);

/** [message thread] What the processor's createEditor returns. */
juce::AudioProcessorEditor* createChordPlayerEditor (ChordPlayerProcessor& processor);
