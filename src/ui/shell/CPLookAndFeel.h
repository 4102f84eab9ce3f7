#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the applied skin for the framework's buttons, switches, combo boxes, menus and sliders. The colour
    table is taken from the palette once, when it is built (panels are re-created after a skin change); the
    painters read the palette at every paint. Every text it draws is in its own language's typeface, so two
    editors in different languages do not change each other's fonts. */
class CPLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Uses the language in force on the calling thread. */
    CPLookAndFeel();

    /** Uses the given interface language (0 to 7) for its typeface. */
    explicit CPLookAndFeel (int language);

    int getLanguage() const noexcept { return language; }

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    /** Tooltips and message boxes carry localised texts too: they are written in this look-and-feel's
        typeface (the framework's own would fall back to the process default face and show boxes). */
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    /** Texts of labels and of fonts made without a typeface come in this look-and-feel's typeface too. */
    juce::Font getLabelFont (juce::Label&) override;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

private:
    void setColourTable();
    juce::TextLayout tooltipLayout (const juce::String& text) const;

    int language;
};

/** The interface language a component paints in: its look-and-feel's when that is a CPLookAndFeel, else the
    language in force on the calling thread. */
int uiLanguageOf (juce::Component& component);
