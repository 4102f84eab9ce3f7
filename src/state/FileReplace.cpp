#include "FileReplace.h"

namespace statefiles
{
    bool replaceFileContent (const juce::File& target, const void* data, size_t numBytes)
    {
        if (target == juce::File() || target.isDirectory())
            return false;

        if (! target.getParentDirectory().createDirectory().wasOk())
            return false;

        juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

        {
            juce::FileOutputStream out (temporary.getFile());

            if (! out.openedOk())
                return false;

            if (numBytes > 0 && ! out.write (data, numBytes))
                return false;

            out.flush();

            if (out.getStatus().failed())
                return false;
        }

        if (temporary.getFile().getSize() != static_cast<juce::int64> (numBytes))
            return false;

        return temporary.overwriteTargetFileWithTemporary();
    }

    bool replaceFileContent (const juce::File& target, const juce::MemoryBlock& data)
    {
        return replaceFileContent (target, data.getData(), data.getSize());
    }
}
