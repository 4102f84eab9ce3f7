#pragma once

class MainPanel;

/** The main card's tabs and the views around them: what the panel sets on them once they exist. */
namespace maincardtabs
{
    /** [message thread] The key hint's font, colour and tooltip, and the views' tooltips. */
    void configure (MainPanel& panel);
}
