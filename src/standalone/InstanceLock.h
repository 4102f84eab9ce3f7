#pragma once

#include <juce_core/juce_core.h>

/** Holds the one-instance lock of a user: a lock on a file in the user's own folder, released when the process
    ends however it ends. The framework's own lock is one file in the machine's shared temporary folder, so a
    program another user runs (or left the file to, with other permissions) would keep this user's from starting. */
class InstanceLock
{
public:
    InstanceLock() = default;
    ~InstanceLock();

    /** Takes the lock on the file (made if missing; a symbolic link is refused); false while another process
        holds it or the file cannot be opened. */
    bool acquire (const juce::File& file);

private:
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (InstanceLock)
};
