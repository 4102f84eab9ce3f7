#pragma once

class MainPanel;

/** The modulation view as the panel drives it: its edits go through the panel's edit step, its slot choice
    becomes the selection, the chain strip's slot menu and the section menu's bridge open it, and every tick
    spells the panel's key choice for the mode in force. [message thread] */
namespace panelmodulation
{
    void wire (MainPanel& panel);
}
