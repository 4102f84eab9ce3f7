#pragma once

#include "ClapAbi.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <vector>

namespace clapwrapper
{
    /** Runs the framework's message loop on the host's main thread: the framework's file descriptors (its
        message queue, the X display) go to the host's fd support, or, where the host has none, a timer of
        the host drains the queue. One per module, shared by every instance and attached to the first
        instance's host that offers either. [main thread] */
    class ClapEventLoop : private juce::LinuxEventLoopInternal::Listener
    {
    public:
        ClapEventLoop();
        ~ClapEventLoop() override;

        void attach (const clap::host&);
        void detach (const clap::host&);

        /** The host reports one of the registered descriptors ready. */
        void fdReady (int fd);

        /** The host's timer fired; true when it is this loop's timer. */
        bool timerFired (const clap::host&, clap::id timerId);

    private:
        struct Client
        {
            const clap::host* host = nullptr;
            const clap::host_posix_fd_support* fds = nullptr;
            const clap::host_timer_support* timers = nullptr;
        };

        void connect();
        void disconnect();
        void fdCallbacksChanged() override;
        static void takeMessageThread();

        std::vector<Client> clients;
        Client connected;
        std::vector<int> registeredFds;
        clap::id timerId = clap::invalidId;

        JUCE_DECLARE_NON_COPYABLE (ClapEventLoop)
    };
}
