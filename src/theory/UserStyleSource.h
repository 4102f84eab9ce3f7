#pragma once

#include "StyleSource.h"
#include "UserStyleGrid.h"

#include <mutex>

namespace userstyle
{
    /** The processor's style source with what installing a user style needs: the installed grid, the lock
        that serialises installs against the state writer and reader, and the style the audio thread is using,
        so that the store keeps only the styles that may still be read.

        The audio thread takes its style with `styleForBlock`, once per block, and never locks. Other threads
        may use `currentStyle`; a pointer from it stays valid until the next install or clear, so a thread that
        keeps it while another thread may install holds `lock`.
    */
    struct UserStyleSource : styles::StyleSource
    {
        using styles::StyleSource::StyleSource;

        /** [audio thread] The style in force for this block, like `currentStyle`. The user style it returns
            stays alive until the next call, whatever other threads install or clear meanwhile. Wait-free, no
            allocation, no lock. Only one thread, the audio thread, may call it.
        */
        const styles::Style* styleForBlock() noexcept;

        /** [any thread but the audio thread] Copies the installed grid while a user style is installed (for the
            saved state and the style editor); false, grid untouched, while none is. Takes `lock`.
        */
        bool installedGrid (Grid& grid) const;

        /** Held by `install` and `installedGrid`; guards `userStyleGrid` and `userStyleStore`. Never taken by
            the audio thread.
        */
        mutable std::mutex lock;

        /** [under lock] The grid installed last; kept after a clear. Default until the first install. */
        Grid userStyleGrid;

        /** [audio thread, install] The user style that `styleForBlock` returned last, or a request while it is
            taking one; the store keeps this style besides the published one.
        */
        std::atomic<const void*> audioStyleInUse { nullptr };
    };

    /** [message thread, state thread] With a grid: copies it into `userStyleGrid`, builds its style, adds it to
        the store and publishes it with an atomic exchange. Without one (null): publishes that no user style is
        installed. Either way it then frees the stored styles that are neither published nor in use by the
        audio thread. Serialised by `lock`.
    */
    void install (UserStyleSource& source, const Grid* grid);
}
