/*
 * Replaces a file's content in one step at the end, after the new content has been written and
 * measured elsewhere. The public functions supply an expected size and a callback that writes the
 * bytes, and replaceThroughTemporary does the rest. It returns at the first failed check, before
 * the target is touched.
 */
#include "FileReplace.h"

namespace statefiles
{
    namespace
    {
        /** Fills a temporary file beside the target through fill (an open stream) and renames it over the
            target when the temporary file then holds expectedSize bytes. */
        template <typename Fill>
        bool replaceThroughTemporary (const juce::File& target, juce::int64 expectedSize, Fill&& fill)
        {
            if (target == juce::File() || target.isDirectory())
                return false;

            if (! target.getParentDirectory().createDirectory().wasOk())
                return false;

            // Its destructor deletes the temporary file, so the early returns below leave nothing
            // behind.
            juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

            {
                // The inner scope closes this stream before the size is read and the file renamed;
                // Windows can refuse to rename a file that is still open.
                juce::FileOutputStream out (temporary.getFile());

                if (! out.openedOk())
                    return false;

                if (! fill (out))
                    return false;

                // Flushing here brings out a late write error while the status can still be
                // checked.
                out.flush();

                if (out.getStatus().failed())
                    return false;
            }

            if (temporary.getFile().getSize() != expectedSize)
                return false;

            return temporary.overwriteTargetFileWithTemporary();
        }
    }

    bool replaceFileContent (const juce::File& target, const void* data, size_t numBytes)
    {
        return replaceThroughTemporary (target, static_cast<juce::int64> (numBytes), [&] (juce::FileOutputStream& out)
        {
            // Zero bytes are valid content and produce an empty file without passing on a possibly
            // null pointer.
            return numBytes == 0 || out.write (data, numBytes);
        });
    }

    bool replaceFileWithCopy (const juce::File& target, const juce::File& source)
    {
        if (! source.existsAsFile() || source == target)
            return false;

        // Measured before the copy, so a source that grows or shrinks meanwhile fails the
        // comparison.
        const auto size = source.getSize();

        return replaceThroughTemporary (target, size, [&] (juce::FileOutputStream& out)
        {
            juce::FileInputStream in (source);
            return in.openedOk() && out.writeFromInputStream (in, -1) == size;
        });
    }

    bool replaceFileContent (const juce::File& target, const juce::MemoryBlock& data)
    {
        return replaceFileContent (target, data.getData(), data.getSize());
    }
}
