#pragma once

#include <ui/shell/Shell.h>

#include <memory>
#include <vector>

/** Every shell widget in the skin and language in force, laid out for a 1680 × 860 picture. */
class WidgetGallery : public juce::Component
{
public:
    WidgetGallery();
    ~WidgetGallery() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::TextButton& addButton (const juce::String& text, std::initializer_list<const char*> properties, bool on);

    std::vector<std::unique_ptr<juce::Component>> children;
    std::vector<juce::TextButton*> buttons, tabs;
    std::vector<juce::ToggleButton*> switches;
    std::vector<SectionButton*> sections;
    std::vector<juce::ComboBox*> combos;
    std::vector<juce::Slider*> sliders;
    std::unique_ptr<SearchPicker> picker;
    std::unique_ptr<juce::Component> menu;
};
