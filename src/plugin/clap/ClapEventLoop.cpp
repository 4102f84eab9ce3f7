/*
 * Keeps JUCE's Linux message loop running on a thread that belongs to the host. attach records
 * each host that offers descriptor or timer support, but only the first in the list is connected,
 * and it drives the loop for every instance. Its wake-ups then reach JUCE through fdReady or
 * timerFired. When that host detaches, the next one in the list takes over.
 */
#include "ClapEventLoop.h"

#include <algorithm>

namespace juce
{
    // The framework's own plug-in wrappers drain the queue through this; it is defined in its event loop.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace clapwrapper
{
    namespace
    {
        constexpr std::uint32_t timerPeriodMs = 10;

        /** Bounds one timer tick, so a flood of messages cannot hold the host's main thread. */
        constexpr int maximumMessagesPerTick = 256;
    }

    ClapEventLoop::ClapEventLoop()
    {
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
    }

    ClapEventLoop::~ClapEventLoop()
    {
        disconnect();
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
    }

    void ClapEventLoop::attach (const clap::host& host)
    {
        if (host.get_extension == nullptr)
            return;

        Client client;
        client.host = &host;
        client.fds = static_cast<const clap::host_posix_fd_support*> (host.get_extension (&host, clap::extPosixFdSupport));
        client.timers = static_cast<const clap::host_timer_support*> (host.get_extension (&host, clap::extTimerSupport));

        // An extension with a missing function counts as absent, so connect and disconnect can
        // call these pointers without testing them.
        if (client.fds != nullptr && (client.fds->register_fd == nullptr || client.fds->unregister_fd == nullptr))
            client.fds = nullptr;

        if (client.timers != nullptr && (client.timers->register_timer == nullptr || client.timers->unregister_timer == nullptr))
            client.timers = nullptr;

        if (client.fds == nullptr && client.timers == nullptr)
            return;

        clients.push_back (client);

        if (connected.host == nullptr)
            connect();
    }

    void ClapEventLoop::detach (const clap::host& host)
    {
        const auto found = std::find_if (clients.begin(), clients.end(), [&host] (const Client& c) { return c.host == &host; });
        if (found == clients.end())
            return;

        const bool wasConnected = connected.host == &host && found == clients.begin();
        if (wasConnected)
            disconnect();

        // The erase sits between disconnect and connect because connect takes the front of the
        // list: any earlier and found would be stale for no gain, any later and the departing host
        // would be connected again.
        clients.erase (found);

        if (wasConnected)
            connect();
    }

    void ClapEventLoop::connect()
    {
        if (clients.empty())
            return;

        connected = clients.front();
        takeMessageThread();

        if (connected.fds != nullptr)
        {
            // Only descriptors the host accepted are remembered, so disconnect unregisters exactly
            // those.
            for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
                if (connected.fds->register_fd (connected.host, fd, clap::fdRead | clap::fdError))
                    registeredFds.push_back (fd);
        }
        else if (connected.timers != nullptr)
        {
            clap::id newId = clap::invalidId;
            if (connected.timers->register_timer (connected.host, timerPeriodMs, &newId))
                timerId = newId;
        }
    }

    void ClapEventLoop::disconnect()
    {
        // A cleared connected.host marks the loop as idle, which makes a second call harmless, for
        // instance from the destructor after the last detach.
        if (connected.host == nullptr)
            return;

        if (connected.fds != nullptr)
            for (auto fd : registeredFds)
                connected.fds->unregister_fd (connected.host, fd);

        if (connected.timers != nullptr && timerId != clap::invalidId)
            connected.timers->unregister_timer (connected.host, timerId);

        registeredFds.clear();
        timerId = clap::invalidId;
        connected = {};
    }

    void ClapEventLoop::fdCallbacksChanged()
    {
        if (connected.host == nullptr)
            return;

        // The whole set is registered afresh instead of compared with the old one, so removed
        // descriptors leave the host and new ones join it.
        disconnect();
        connect();
    }

    void ClapEventLoop::takeMessageThread()
    {
        auto* manager = juce::MessageManager::getInstance();
        if (! manager->isThisTheMessageThread())
            manager->setCurrentThreadAsMessageThread();
    }

    void ClapEventLoop::fdReady (int fd)
    {
        // A descriptor may have been dropped since the host noticed it, so one that is no longer
        // registered is ignored.
        if (std::find (registeredFds.begin(), registeredFds.end(), fd) == registeredFds.end())
            return;

        takeMessageThread();
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
    }

    bool ClapEventLoop::timerFired (const clap::host& host, clap::id firedId)
    {
        // Timer ids belong to the host that issued them, so the host must match as well as the id.
        // The last test matters while no timer runs, when an invalid firedId would equal timerId.
        if (connected.host != &host || firedId != timerId || timerId == clap::invalidId)
            return false;

        takeMessageThread();
        // Stops early once the queue is empty. With 300 messages waiting, this tick handles 256
        // and the next one the other 44.
        for (int i = 0; i < maximumMessagesPerTick; ++i)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                break;

        return true;
    }
}
