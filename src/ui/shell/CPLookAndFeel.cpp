/*
 * Draws the standard controls in the style of skin::palette, with text in one fixed interface
 * language. Colours come by two routes: the constructor fills the JUCE colour table from the
 * palette, while the drawing methods also read the palette directly each time they paint. Buttons
 * choose their variant by named component properties, which the background and the text methods
 * both test and must treat alike. Fonts are made for the stored language, so a component tree can
 * use another language than the current one.
 */
#include "CPLookAndFeel.h"

#include "Painting.h"
#include "Skin.h"
#include "UiTypefaces.h"
#include "widgets/StepCombo.h"

#include <localisation/localisation.h>

#include <cmath>

namespace
{
    // A property that was never set reads as an empty value, which converts to false, so a plain
    // button needs no properties.
    bool flag (const juce::Component& c, const char* name)
    {
        return (bool) c.getProperties()[name];
    }

    // The value must lie within 0 to 255, because the cast keeps only the low byte.
    juce::Colour withAlphaByte (juce::Colour c, int alpha)
    {
        return c.withAlpha ((juce::uint8) alpha);
    }

    juce::Font inLanguage (const juce::Font& font, int language)
    {
        // A font that already names one of the interface typefaces was chosen on purpose and keeps
        // it; others get the face for this language at the same height.
        if (isUiTypefaceName (font.getTypefaceName()))
            return font;
        const auto face = uiFaceFor (language, skin::palette.sketch);
        // The sketch face is requested as bold whatever the font says, as in getTypefaceForFont.
        return juce::Font (uiTypeface (face, font.isBold() || face == UiFace::sketch)).withHeight (font.getHeight());
    }
}

CPLookAndFeel::CPLookAndFeel()
    : CPLookAndFeel (currentLanguage())
{
}

// The language is fixed for the life of the object; the default constructor takes the one current
// at that moment.
CPLookAndFeel::CPLookAndFeel (int languageToUse)
    : language (languageToUse)
{
    setColourTable();
}

// Copies palette values into the table, so it has to run again after the palette changes;
// otherwise findColour would return the old colours while the drawing methods use the new ones.
void CPLookAndFeel::setColourTable()
{
    const auto& p = skin::palette;
    // A default-constructed JUCE colour is fully transparent, so the parts given it are not
    // visible.
    const juce::Colour transparent;

    setColour (juce::ResizableWindow::backgroundColourId, p.background);
    setColour (juce::ComboBox::backgroundColourId, p.controlFill);
    setColour (juce::ComboBox::outlineColourId, transparent);
    setColour (juce::ComboBox::textColourId, p.controlText);
    setColour (juce::ComboBox::arrowColourId, withAlphaByte (p.controlText, 0x8c));
    // Forced opaque because the menu can be a window of its own, where a translucent surface would
    // show what lies behind it.
    setColour (juce::PopupMenu::backgroundColourId, p.surface.withAlpha (1.0f));
    setColour (juce::PopupMenu::textColourId, p.text);
    setColour (juce::PopupMenu::headerTextColourId, p.accent);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, withAlphaByte (p.accent, 0x38));
    setColour (juce::PopupMenu::highlightedTextColourId, p.light ? p.text : juce::Colours::white);
    setColour (juce::TextButton::buttonColourId, p.controlFill);
    setColour (juce::TextButton::buttonOnColourId, p.accent);
    setColour (juce::TextButton::textColourOffId, p.controlText);
    // On a light skin with dark control text the accent is scaled by 0.8; otherwise it is used
    // unchanged.
    setColour (juce::TextButton::textColourOnId,
               p.light && skin::luminance (p.controlText) < 0.5f ? skin::scaled (p.accent, 0.8f) : p.accent);
    setColour (juce::ToggleButton::textColourId, p.text);
    setColour (juce::Slider::textBoxTextColourId, p.accent);
    setColour (juce::Slider::textBoxOutlineColourId, transparent);
    setColour (juce::Slider::textBoxBackgroundColourId, transparent);
    setColour (juce::Slider::textBoxHighlightColourId, withAlphaByte (p.accent, 0x4c));
    setColour (juce::Label::textColourId, p.textDim);
    setColour (juce::TooltipWindow::backgroundColourId, p.controlHover.withAlpha (1.0f));
    setColour (juce::TooltipWindow::textColourId, p.text);
    setColour (juce::TextEditor::backgroundColourId, p.controlFill);
    setColour (juce::TextEditor::textColourId, p.controlText);
    setColour (juce::TextEditor::outlineColourId, p.border);
    setColour (juce::TextEditor::focusedOutlineColourId, p.accent);
    setColour (juce::ListBox::backgroundColourId, p.surface.withAlpha (1.0f));
    setColour (juce::ScrollBar::thumbColourId, withAlphaByte (p.textDim, 0x80));
}

//==============================================================================
void CPLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool highlighted, bool down)
{
    // The checks run in order of priority and each match returns. A tab ignores the other flags,
    // and "waiting" wins over "solid". The flags "solid" and "record" act only while the button is
    // on; when off, such a button falls through to the later variants, down to the plain look.
    const auto& p = skin::palette;
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const juce::Rectangle<float> bounds (0.0f, 0.0f, w, h);
    const auto on = button.getToggleState();
    const auto radius = p.controlRadius;
    const auto sketchOutline = p.sketch ? p.outlineWidth : 0.0f;

    if (flag (button, "tab"))
    {
        // Tab styles other than 1 have no box: an inactive tab draws nothing and an active one
        // gets a bar along its lower edge.
        if (p.tabStyle != 1)
        {
            if (! on)
                return;
            // The inset is taken from both sides, so a tab 100 wide has a bar of 60, or of 84 on a
            // sketch skin. The bar height is limited to the button's own.
            const auto inset = (p.sketch ? 0.08f : 0.2f) * w;
            const auto barHeight = juce::jmin (h, p.sketch ? 4.0f : 3.0f);
            g.setColour (p.sketch ? p.accent2 : p.accent);
            g.fillRoundedRectangle (inset, h - barHeight, w - 2.0f * inset, barHeight, 1.5f);
            return;
        }
        // The box is drawn smaller than the button, which leaves gaps between neighbouring tabs.
        const juce::Rectangle<float> box (2.0f, 3.0f, w - 4.0f, h - 6.0f);
        if (on)
            drawPanel (g, box, radius, p.accentBase, p.accentBase, 1.0f);
        else
            drawPanel (g, box, radius, highlighted ? p.controlFillHover : juce::Colour(), p.border, 1.0f);
        return;
    }

    // Tested without regard to the toggle state, so a waiting button looks the same on or off.
    if (flag (button, "waiting"))
    {
        drawPanel (g, bounds, radius, p.accent2, p.controlOutline, p.outlineWidth);
        return;
    }
    if (flag (button, "solid") && on)
    {
        drawPanel (g, bounds, radius, p.accentBase, p.controlOutline, sketchOutline);
        return;
    }
    if (flag (button, "record") && on)
    {
        drawPanel (g, bounds, radius, juce::Colour (0xffe5484d), p.controlOutline, sketchOutline);
        return;
    }
    if (flag (button, "quiet"))
    {
        // Pressed comes before hovered, because a pressed button is normally hovered too. At rest
        // the fill is transparent and only the outline shows, which is why its width is at least
        // 1.
        const auto fill = down ? skin::scaled (p.controlFillHover, 0.9259259f)
                               : highlighted ? p.controlFillHover : juce::Colour();
        drawPanel (g, bounds, radius, fill, p.border, juce::jmax (p.outlineWidth, 1.0f));
        return;
    }
    if (flag (button, "primary"))
    {
        // The toggle state plays no part here; only opacity tells rest, hover and press apart.
        drawPanel (g, bounds, radius, p.accentBase.withAlpha (down ? 0.85f : highlighted ? 0.95f : 1.0f),
                   p.controlOutline, sketchOutline);
        return;
    }

    // A plain button that is on keeps this look under hover and press, since it returns before
    // those are considered.
    if (on)
    {
        drawPanel (g, bounds, radius, withAlphaByte (p.accent, 0x29), withAlphaByte (p.accent, 0xcc),
                   juce::jmax (p.outlineWidth, 1.2f));
        return;
    }

    const auto fill = down ? skin::scaled (p.controlFillHover, 0.9259259f)
                           : highlighted ? p.controlFillHover : p.controlFill;

    // This look is painted in layers: a shadow one pixel lower, the gradient body over it, then
    // the outline. Changing the order would put the shadow on top of the body. drawComboBox tests
    // the same condition, so both controls match.
    if (p.controlStyle == 3 || p.skinIndex == 8)
    {
        g.setColour (withAlphaByte (juce::Colours::black, 0x2e));
        g.fillRoundedRectangle (bounds.translated (0.0f, 1.0f), radius);
        g.setGradientFill (juce::ColourGradient (skin::lightened (fill, 0.9433963f), 0.0f, 0.0f,
                                                 skin::scaled (fill, 0.9345794f), 0.0f, h, false));
        g.fillRoundedRectangle (bounds, radius);
        // The empty colour leaves the gradient visible and adds only the outline.
        drawPanel (g, bounds, radius, {}, p.controlOutline, p.outlineWidth);
        return;
    }

    drawPanel (g, bounds, radius, fill, p.controlOutline, p.controlOutline.isTransparent() ? 0.0f : p.outlineWidth);
}

// The height argument is ignored, so text size depends on the skin and the tab flag alone. Skins
// with capital letters use smaller sizes, as capitals take more room.
juce::Font CPLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    const auto tab = flag (button, "tab");
    if (skin::palette.capsButtons)
        return makeUiFont (tab ? 13.0f : 12.8f, true, language);
    return makeUiFont (tab ? 15.0f : 14.0f, tab, language);
}

// Picks a base colour from the toggle state and the tab flag, then lets the other flags override
// it. Here the last matching flag wins, in the order record, solid, primary, quiet.
void CPLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    const auto& p = skin::palette;
    const auto on = button.getToggleState();
    const auto tab = flag (button, "tab");
    juce::Colour colour;

    if (on)
    {
        colour = button.findColour (juce::TextButton::textColourOnId);
        // Style 1 fills the active tab with the accent, so its text needs the contrasting colour.
        // The other styles leave the background clear and use the text or accent colour itself.
        if (tab)
            colour = p.tabStyle == 1 ? p.onAccent : (p.light && p.tabStyle != 2) ? p.text : p.accent;
    }
    else if (tab)
    {
        colour = p.tabStyle == 2 ? p.headerText : p.text;
        // An inactive tab is faded to about 60% and returns to full strength under the mouse.
        if (! highlighted)
            colour = withAlphaByte (colour, (p.light && p.tabStyle != 2) ? 0x9e : 0x99);
    }
    else
    {
        colour = button.findColour (juce::TextButton::textColourOffId);
    }

    if (flag (button, "record"))
        colour = on ? juce::Colours::white
                    : (p.light ? skin::scaled (juce::Colour (0xffff6b6f), 0.7407407f) : juce::Colour (0xffff6b6f));
    // The contrasting colour is used in exactly the two states where the background is filled, on
    // and waiting.
    if (flag (button, "solid"))
        colour = (on || flag (button, "waiting")) ? p.onAccent : button.findColour (juce::TextButton::textColourOffId);
    if (flag (button, "primary"))
        colour = p.onAccent;
    // The property carries a number as well as a flag: the value 2 selects the ordinary text
    // colour, other non-zero values the colour meant for the window background.
    if (flag (button, "quiet"))
        colour = ((int) button.getProperties()["quiet"] == 2 ? p.text : p.onBackground)
                     .withAlpha (highlighted ? 1.0f : 0.65f);
    // Comes after the overrides because it scales whatever opacity they left: a quiet button at
    // 0.65 drops to 0.325.
    if (! button.isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    auto font = getTextButtonFont (button, button.getHeight());
    auto text = button.getButtonText();
    // The "keepCase" property exempts a label from capitals; the wider letter spacing goes with
    // the capitals and is skipped as well.
    if (p.capsButtons && ! flag (button, "keepCase"))
    {
        text = toUpperUi (text);
        font = font.withExtraKerningFactor (0.05f);
    }

    g.setColour (colour);
    g.setFont (font);
    // Tabs with a bar centre their text in the area above it, 3 pixels shorter than the button.
    const auto textHeight = (tab && p.tabStyle != 1) ? button.getHeight() - 3 : button.getHeight();
    // A long label is kept on one line, squeezed to no less than 75% of its width and then
    // shortened. The width is held at zero or more for buttons narrower than the margins.
    g.drawFittedText (text, 4, 0, juce::jmax (0, button.getWidth() - 8), textHeight, juce::Justification::centred,
                      1, 0.75f);
}

void CPLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    // Lasts until the method returns, so it covers drawShrinkingText at the end, which is not
    // passed a language.
    const ScopedLanguageOverride inOwnLanguage (language);
    const auto& p = skin::palette;
    const auto h = (float) button.getHeight();
    const auto on = button.getToggleState();
    // The track is 17 high and centred: in a button 24 high it runs from 3.5 to 20.5.
    const juce::Rectangle<float> track (1.0f, h / 2.0f - 8.5f, 30.0f, 17.0f);

    juce::Colour trackColour;
    if (on)
        trackColour = p.toggleOn;
    else if (p.light)
        trackColour = withAlphaByte (p.border, highlighted ? 0xbf : 0x8c);
    else
        trackColour = highlighted ? skin::lightened (p.border, 0.86956525f) : p.controlHover;

    // A sketch skin draws an outlined track with colours of its own and does not use trackColour.
    if (p.sketch)
    {
        drawPanel (g, track, 8.5f, on ? p.toggleOn : juce::Colour (0x99ffffff), p.text, 2.0f);
    }
    else
    {
        g.setColour (trackColour);
        g.fillRoundedRectangle (track, 8.5f);
    }

    // The knob slides inside the track, which spans 1 to 31. Off it covers 3 to 16 and on 16 to
    // 29, so the gap to the near end is 2 pixels both times, as it is above and below.
    const juce::Rectangle<float> knob (on ? 16.0f : 3.0f, h / 2.0f - 6.5f, 13.0f, 13.0f);
    g.setColour ((on || p.light) ? juce::Colours::white : skin::lightened (p.textDim, 0.7692308f));
    g.fillEllipse (knob);
    // A white knob on a pale track would hardly show, so it gets a thin dark ring.
    if (! on && p.light)
    {
        g.setColour (withAlphaByte (juce::Colours::black, 0x2e));
        g.drawEllipse (knob.reduced (0.5f), 1.0f);
    }

    auto textColour = button.findColour (juce::ToggleButton::textColourId);
    if (! button.isEnabled())
        textColour = textColour.withMultipliedAlpha (0.5f);
    g.setColour (textColour);
    // The text starts 8 pixels after the track; a button narrower than 39 gives it zero width, not
    // a negative one.
    drawShrinkingText (g, button.getButtonText(), { 39, 0, juce::jmax (0, button.getWidth() - 39), button.getHeight() },
                       13.5f, false, 10.0f);
}

//==============================================================================
void CPLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Opaque for the same reason as the background colour in the table.
    g.fillAll (skin::palette.surface.withAlpha (1.0f));
    g.setColour (skin::palette.border);
    g.drawRect (0, 0, width, height, 1);
}

juce::Font CPLookAndFeel::getPopupMenuFont()
{
    return makeUiFont (14.5f, false, language);
}

//==============================================================================
void CPLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                  juce::ComboBox& box)
{
    const auto& p = skin::palette;
    const auto w = (float) width, h = (float) height;
    const juce::Rectangle<float> bounds (0.0f, 0.0f, w, h);
    // The argument true counts child components too. Without it the hover look would vanish over
    // the label that holds the text.
    const auto hover = box.isMouseOver (true);

    if (p.controlStyle == 3 || p.skinIndex == 8)
    {
        g.setGradientFill (juce::ColourGradient (skin::lightened (p.controlFill, hover ? 0.9259259f : 0.9615384f), 0.0f,
                                                 0.0f, skin::scaled (p.controlFill, 0.9433963f), 0.0f, h, false));
        g.fillRoundedRectangle (bounds, p.controlRadius);
        drawPanel (g, bounds, p.controlRadius, {}, p.controlOutline, p.outlineWidth);
    }
    else
    {
        drawPanel (g, bounds, p.controlRadius, hover ? p.controlFillHover : p.controlFill, p.controlOutline,
                   p.controlOutline.isTransparent() ? 0.0f : p.outlineWidth);
    }

    const juce::PathStrokeType stroke (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const auto cy = h / 2.0f;

    // A StepCombo shows a divider and two arrows pointing left and right in place of the single
    // arrow down.
    if (dynamic_cast<StepCombo*> (&box) != nullptr)
    {
        // The divider is h - 10 high, so nothing sensible is left to draw at 10 or less.
        if (height <= 10)
            return;
        g.setColour (withAlphaByte (p.controlText, 0x2e));
        g.fillRect (w - 44.0f, 5.0f, 1.0f, h - 10.0f);

        juce::Path chevrons;
        // The 44 pixels right of the divider form two cells of 22, and these are their centres, 33
        // and 11 from the edge.
        const auto left = w - 33.0f, right = w - 11.0f;
        chevrons.startNewSubPath (left + 2.0f, cy - 4.5f);
        chevrons.lineTo (left - 2.0f, cy);
        chevrons.lineTo (left + 2.0f, cy + 4.5f);
        chevrons.startNewSubPath (right - 2.0f, cy - 4.5f);
        chevrons.lineTo (right + 2.0f, cy);
        chevrons.lineTo (right - 2.0f, cy + 4.5f);
        g.setColour (withAlphaByte (p.controlText, box.isEnabled() ? 0xbf : 0x59));
        g.strokePath (chevrons, stroke);
        return;
    }

    // An open arrow 8 wide and 4 high, centred 15 pixels from the right edge.
    juce::Path arrow;
    arrow.startNewSubPath (w - 19.0f, cy - 2.0f);
    arrow.lineTo (w - 15.0f, cy + 2.0f);
    arrow.lineTo (w - 11.0f, cy - 2.0f);
    g.setColour (withAlphaByte (p.controlText, 0x8c));
    g.strokePath (arrow, stroke);
}

juce::Font CPLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return makeUiFont (14.5f, false, language);
}

void CPLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label starts at 8, so its right edge is w - 48 or w - 30: 4 pixels before the divider of
    // a StepCombo, or 11 before the plain arrow. These values must follow any change to the marks
    // in drawComboBox.
    const auto reserved = dynamic_cast<StepCombo*> (&box) != nullptr ? 56 : 38;
    label.setBounds (8, 1, box.getWidth() - reserved, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
void CPLookAndFeel::drawLinearSlider (juce::Graphics& g, int xi, int yi, int wi, int hi, float pos, float minPos,
                                      float maxPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The styles below are drawn for a horizontal slider only; other kinds keep the JUCE look.
    if (style != juce::Slider::LinearHorizontal)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, xi, yi, wi, hi, pos, minPos, maxPos, style, slider);
        return;
    }

    const auto& p = skin::palette;
    // Everything is centred on cy, while pos is the thumb's centre in the same coordinates as x.
    const auto x = (float) xi, w = (float) wi, cy = (float) yi + (float) hi / 2.0f;
    const auto black = juce::Colours::black;

    if (p.controlStyle == 1)
    {
        g.setColour (p.sliderTrack);
        // The track is a row of dashes, 4 long with gaps of 3.
        for (auto dx = x; dx < x + w; dx += 7.0f)
            g.fillRect (dx, cy + 1.5f, 4.0f, 1.6f);
        g.setColour (p.sliderFill);
        // Only whole dashes that end 2 pixels before the thumb's centre are drawn. With x at 0 and
        // pos at 40 they start at 0, 12 and 24; one at 36 would end at 45, past the limit of 38.
        for (auto dx = x; dx + 9.0f <= pos - 2.0f; dx += 12.0f)
            g.fillRoundedRectangle (dx, cy - 2.5f, 9.0f, 5.0f, 1.5f);
        drawPanel (g, { pos - 7.0f, cy - 7.0f, 14.0f, 14.0f }, 7.0f, juce::Colours::white, p.text, 2.0f);
        return;
    }

    if (p.controlStyle == 2)
    {
        const juce::Rectangle<float> track (x, cy - 6.0f, w, 12.0f);
        g.setColour (p.sliderTrack);
        g.fillRoundedRectangle (track, 2.0f);
        g.setColour (skin::lightened (p.sliderTrack, 0.8f));
        // Marks 2 wide repeat at every 5 pixels and stop before the end of the track. They are
        // drawn before its outline so that the outline stays unbroken.
        for (auto dx = x + 2.0f; dx + 2.0f <= x + w; dx += 5.0f)
            g.fillRect (dx, cy - 5.0f, 2.0f, 10.0f);
        g.setColour (black);
        g.drawRoundedRectangle (track, 2.0f, 1.0f);

        const juce::Rectangle<float> cap (pos - 6.0f, cy - 10.0f, 12.0f, 20.0f);
        g.setColour (withAlphaByte (black, 0x59));
        g.fillRoundedRectangle (cap.translated (0.0f, 1.5f), 2.0f);
        g.setColour (juce::Colour (0xffe8e3d3));
        g.fillRoundedRectangle (cap, 2.0f);
        g.setColour (juce::Colour (0xff8f8977));
        // Gives three grip lines, at pos - 3, pos and pos + 3; the next would fall on the cap's
        // edge.
        for (auto dx = cap.getX() + 3.0f; dx < cap.getRight() - 1.0f; dx += 3.0f)
            g.fillRect (dx, cy - 7.0f, 1.0f, 14.0f);
        g.setColour (black);
        g.drawRoundedRectangle (cap, 2.0f, 1.0f);
        return;
    }

    g.setColour (p.sliderTrack);
    g.fillRect (x, cy - 2.0f, w, 4.0f);
    g.setColour (p.sliderFill);
    // Held at zero so that a thumb left of the track start gives no negative width.
    g.fillRect (x, cy - 2.0f, juce::jmax (0.0f, pos - x), 4.0f);

    // Styles 3 and 4 share one round knob and differ only in size, colours and shadow.
    if (p.controlStyle == 3 || p.controlStyle == 4)
    {
        const auto bevelled = p.controlStyle == 3;
        const auto size = bevelled ? 18.0f : 15.0f;
        const juce::Rectangle<float> knob (pos - size / 2.0f, cy - size / 2.0f, size, size);
        g.setColour (withAlphaByte (black, bevelled ? 0x59 : 0x4c));
        g.fillEllipse (knob.translated (0.0f, bevelled ? 2.0f : 1.5f));
        // A radial gradient whose centre is moved up and left, by 3.6 and 4.5 pixels for the
        // 18-pixel knob, so the light seems to fall from that side. Its radius reaches to the
        // lower edge.
        g.setGradientFill (juce::ColourGradient (bevelled ? juce::Colour (0xffffd079) : juce::Colours::white,
                                                 knob.getCentreX() - size * 0.2f, knob.getCentreY() - size * 0.25f,
                                                 bevelled ? juce::Colour (0xffe0900b) : juce::Colour (0xffd6dde8),
                                                 knob.getCentreX(), knob.getBottom(), true));
        g.fillEllipse (knob);
        g.setColour (juce::Colour (bevelled ? 0xff8a5a07 : 0xff6a778a));
        g.drawEllipse (knob.reduced (0.5f), 1.0f);
        return;
    }

    // The comparison needs exact white, including full opacity; any other thumb colour gets the
    // smaller size.
    const auto whiteThumb = p.sliderThumb == juce::Colours::white;
    const auto size = whiteThumb ? 14.0f : 12.0f;
    g.setColour (withAlphaByte (black, p.light ? 0x2e : 0x59));
    // The shadow goes under the thumb and one pixel lower. For the white thumb it is also 2 pixels
    // wider, so it shows at both sides.
    if (whiteThumb)
        g.fillEllipse (pos - 8.0f, cy - 7.0f + 1.0f, 16.0f, 14.0f);
    else
        g.fillEllipse (pos - 6.0f, cy - 6.0f + 1.0f, 12.0f, 12.0f);
    const juce::Rectangle<float> thumb (pos - size / 2.0f, cy - size / 2.0f, size, size);
    g.setColour (p.sliderThumb);
    g.fillEllipse (thumb);
    // On a light skin a white thumb needs an outline to stand out.
    if (whiteThumb && p.light)
    {
        g.setColour (p.border);
        g.drawEllipse (thumb.reduced (0.5f), 1.0f);
    }
}

juce::Label* CPLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The base class creates the label and the slider takes ownership of the returned pointer, so
    // it is only restyled here.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    const auto& p = skin::palette;
    label->setFont (makeUiFont (14.5f, true, language));
    label->setJustificationType (juce::Justification::centredRight);
    // On a light skin a bright accent, with luminance above 0.6, would be hard to read as text and
    // is scaled by 0.74.
    label->setColour (juce::Label::textColourId,
                      p.light && skin::luminance (p.accent) > 0.6f ? skin::scaled (p.accent, 0.7407407f) : p.accent);
    label->setColour (juce::Label::outlineColourId, juce::Colour());
    label->setColour (juce::Label::backgroundColourId, juce::Colour());
    label->setColour (juce::Label::outlineWhenEditingColourId, juce::Colour());
    label->setColour (juce::Label::backgroundWhenEditingColourId, p.control);
    // Set on the label although they are editor colours, because a JUCE label passes its
    // explicitly set colours on to the editor it opens.
    label->setColour (juce::TextEditor::focusedOutlineColourId, p.accent);
    label->setColour (juce::TextEditor::backgroundColourId, p.control);
    return label;
}

//==============================================================================
juce::TextLayout CPLookAndFeel::tooltipLayout (const juce::String& text) const
{
    // Used both to measure and to draw, so a tooltip breaks its lines the same way in the two
    // steps. Lines are at most 400 wide and balanced in length.
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centred);
    attributed.append (text, makeUiFont (12.5f, false, language), findColour (juce::TooltipWindow::textColourId));

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (attributed, 400.0f);
    return layout;
}

juce::Rectangle<int> CPLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                      juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout (tipText);
    // The extra 16 and 8 are margins of 8 and 4 on each side, the same that drawTooltip removes.
    // Rounding up keeps a fraction of a pixel from making the text area too small.
    const auto w = (int) std::ceil (layout.getWidth() + 16.0f), h = (int) std::ceil (layout.getHeight() + 8.0f);
    // The tooltip opens towards the middle of the area. In an area from 0 to 1000, a tip 100 wide
    // starts at 224 for a mouse at 200, but at 688 for a mouse at 800. The final constraint
    // handles tips that still stick out.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24;
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6;
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void CPLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto& p = skin::palette;
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, 5.0f);
    g.setColour (p.border);
    // Inset by half a pixel so that the 1-pixel line stays inside the window.
    g.drawRoundedRectangle (bounds.reduced (0.5f), 5.0f, 1.0f);
    tooltipLayout (text).draw (g, bounds.reduced (8.0f, 4.0f));
}

juce::Font CPLookAndFeel::getAlertWindowTitleFont()
{
    return makeUiFont (17.0f, true, language);
}

juce::Font CPLookAndFeel::getAlertWindowMessageFont()
{
    return makeUiFont (15.0f, false, language);
}

juce::Font CPLookAndFeel::getAlertWindowFont()
{
    return makeUiFont (14.0f, false, language);
}

juce::Font CPLookAndFeel::getLabelFont (juce::Label& label)
{
    // Labels bring their own font, so only its typeface is exchanged; size and weight stay as the
    // label set them, apart from the sketch face.
    return inLanguage (label.getFont(), language);
}

// Resolves a font in three steps: an interface typeface by its name, the default sans-serif name
// to the face for this language and skin, and anything else through JUCE. The second step lets
// components with an ordinary default font follow the interface language.
juce::Typeface::Ptr CPLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (const auto named = uiFaceNamed (font.getTypefaceName()))
        return uiTypeface (*named, font.isBold());
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        const auto face = uiFaceFor (language, skin::palette.sketch);
        return uiTypeface (face, font.isBold() || face == UiFace::sketch);
    }
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

int uiLanguageOf (juce::Component& component)
{
    // JUCE finds the look-and-feel through the parents when the component has none of its own, so
    // a whole tree can share one language. With a foreign look-and-feel the current language
    // applies.
    if (auto* own = dynamic_cast<CPLookAndFeel*> (&component.getLookAndFeel()))
        return own->getLanguage();
    return currentLanguage();
}
