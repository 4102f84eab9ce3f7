/*
 * Copies the applied skin's fields into a value of its own, so a caller can paint a whole pass
 * from one set of roles.
 */
#include "PanelPalette.h"

#include <ui/shell/Shell.h>

PanelPalette PanelPalette::current()
{
    const auto& p = skin::palette;
    PanelPalette r;
    r.window = p.background;
    r.raised = p.control;
    r.text = p.text;
    r.textDim = p.textDim;
    r.accent = p.accent;
    r.cardBorder = p.cardOutline;
    r.cardTop = p.cardFillTop;
    r.cardBottom = p.cardFillBottom;
    r.cardRaised = p.headerFill;
    r.heading = p.headerText;
    r.icon = p.headerText;
    r.accents = p.chordAccents;
    r.lightTheme = p.light;
    r.sketch = p.sketch;
    r.cardShadow = p.raisedCards;
    r.capsCaptions = p.capsCaptions;
    r.cardRadius = p.cardRadius;
    r.smallRadius = p.controlRadius;
    r.cardBorderWidth = p.outlineWidth;
    // The painter reads these by position, for example styles[3] for the backdrop, so the order
    // must not change.
    r.styles = { p.tabStyle, p.controlStyle, p.headerStyle, p.backdropStyle };
    r.skinIndex = p.skinIndex;
    return r;
}
