/*
 * Builds the settings page at a fixed logical size and enlarges it as a whole to suit the display.
 * The child components sit in an inner holder in unscaled units; a transform on that holder does
 * the scaling, and the page itself takes the scaled size.
 */
#include "AppSettingsContent.h"

#include <cmath>

namespace
{
    constexpr int pageWidth = 700;
    constexpr int selectorHeight = 400;
    constexpr int gap = 8;
}

float settingsPageScale (int userAreaHeight, int holderHeight)
{
    if (holderHeight <= 0)
        return 1.0f;
    // 90 units are kept for the dialog's frame. With a holder 658 high, a user area of 900 gives
    // 810 / 658, about 1.23; 1040 would give 1.44 and is cut to 1.35; 0 gives 1.
    return juce::jlimit (1.0f, 1.35f, (float) (userAreaHeight - 90) / (float) holderHeight);
}

AppSettingsContent::AppSettingsContent (ChordPlayerProcessor& processor, juce::AudioDeviceManager& manager)
    : deviceSelector (manager, 0, 2, 0, 2, true, false, true, false),
      midiRows (processor)
{
    midiRows.setSize (pageWidth, 250);
    deviceSelector.setSize (pageWidth, selectorHeight);
    holder.addAndMakeVisible (deviceSelector);
    holder.addAndMakeVisible (midiRows);
    const int holderHeight = midiRows.getHeight() + selectorHeight + gap;
    // Set before the page's own setSize below, because resized() reads the holder's height.
    holder.setSize (pageWidth, holderHeight);

    // A desktop that marks no display as the main one gets the unscaled page.
    int userAreaHeight = 0;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        userAreaHeight = display->userArea.getHeight();
    scale = settingsPageScale (userAreaHeight, holderHeight);

    holder.setTransform (juce::AffineTransform::scale (scale));
    addAndMakeVisible (holder);
    setSize ((int) std::lround ((float) pageWidth * scale), (int) std::lround ((float) holderHeight * scale));
}

AppSettingsContent::~AppSettingsContent() = default;

juce::Component* AppSettingsContent::create (ChordPlayerProcessor& processor, juce::AudioDeviceManager& manager)
{
    return new AppSettingsContent (processor, manager);
}

void AppSettingsContent::resized()
{
    holder.setBounds (0, 0, pageWidth, holder.getHeight());
    auto area = holder.getLocalBounds();
    // A height of 658 splits into 400, a gap of 8 and 250 for the MIDI rows.
    deviceSelector.setBounds (area.removeFromTop (juce::jmin (selectorHeight, area.getHeight())));
    area.removeFromTop (juce::jmin (gap, area.getHeight()));
    midiRows.setBounds (area);
}
