#pragma once

class MainPanel;

/** The panel's timer duty for a newer version: the header's update link, and the notice once per process. */
namespace updatenotice
{
    /** [message thread] */
    void poll (MainPanel& panel);
}
