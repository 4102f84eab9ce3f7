#include "UserStyleSource.h"

#include "UserStyleBuild.h"

#include <algorithm>

namespace userstyle
{
    // The audio thread announces that it is taking a style by storing a request (the address of the slot
    // itself, which no style has), then swaps the request for the style it read. An install that finds the
    // request instead swaps in the style it has just published, which it keeps, and the audio thread takes
    // that one. So the store can free everything but the published style and the one in the slot.

    const styles::Style* UserStyleSource::styleForBlock() noexcept
    {
        const void* const request = &audioStyleInUse;
        audioStyleInUse.store (request);

        const void* taken = userStyle.load();
        auto expected = request;

        if (! audioStyleInUse.compare_exchange_strong (expected, taken))
            taken = expected;

        if (taken != nullptr)
            return static_cast<const styles::Style*> (taken);

        return &styles::builtInStyles()[(size_t) styles::styleIndex (*styleValue)];
    }

    bool UserStyleSource::installedGrid (Grid& grid) const
    {
        const std::scoped_lock guard (lock);

        if (userStyle.load() == nullptr)
            return false;

        grid = userStyleGrid;
        return true;
    }

    namespace
    {
        // Frees the stored styles that neither the published pointer nor the audio thread's slot holds.
        // Runs under the lock, so nothing publishes meanwhile.
        void reclaim (UserStyleSource& source)
        {
            const void* const request = &source.audioStyleInUse;
            const void* const published = source.userStyle.load();
            auto inUse = source.audioStyleInUse.load();

            if (inUse == request)
            {
                auto expected = request;
                inUse = source.audioStyleInUse.compare_exchange_strong (expected, published) ? published : expected;
            }

            std::erase_if (source.userStyleStore, [&] (const auto& style)
            {
                return style.get() != published && style.get() != inUse;
            });
        }
    }

    void install (UserStyleSource& source, const Grid* grid)
    {
        const std::scoped_lock guard (source.lock);

        if (grid != nullptr)
        {
            if (grid != &source.userStyleGrid)
                source.userStyleGrid = *grid;

            source.userStyleStore.push_back (std::make_unique<styles::Style> (build (source.userStyleGrid)));
            source.userStyle.exchange (source.userStyleStore.back().get());
        }
        else
        {
            source.userStyle.exchange (nullptr);
        }

        reclaim (source);
    }
}
