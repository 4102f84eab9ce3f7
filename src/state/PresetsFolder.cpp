/*
 * Works out the preset folders, copies presets from the older folder into the current one and
 * lists what is there. Both folders hang off one platform-dependent root. The carry-over is
 * guarded by a process-wide flag, while the listing reads the disk again on each call, so files
 * copied or saved in between show up without any refresh step.
 */
#include "PresetsFolder.h"

#include <algorithm>
#include <atomic>

namespace presets
{
    namespace
    {
        constexpr const char* productFolderName = "Quorvelle";

        juce::File presetRoot()
        {
           #if JUCE_LINUX || JUCE_BSD
            return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/presets");
           #else
            return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("VST3 Presets");
           #endif
        }

        /** [message thread] Set before the work, so a failing carry-over is tried only once. */
        std::atomic<bool> carryOverTried { false };
    }

    juce::File makerFolder (const juce::String& makerFolderName)
    {
        return presetRoot().getChildFile (makerFolderName).getChildFile (productFolderName);
    }

    juce::File presetsFolder()
    {
        return makerFolder ("Dovrin Kestrane");
    }

    juce::File olderPresetsFolder()
    {
        // The older folder sits directly under the root, without the product subfolder that
        // makerFolder adds.
        return presetRoot().getChildFile ("Kestrane");
    }

    int carryOverPresets (const juce::File& olderFolder, const juce::File& targetFolder)
    {
        if (! olderFolder.isDirectory())
            return 0;

        int copied = 0;

        for (const auto& file : olderFolder.findChildFiles (juce::File::findFiles, false, "*.aupreset;*.vstpreset"))
        {
            const auto destination = targetFolder.getChildFile (file.getFileName());

            // The namesake test comes first, so a preset already in the target is left alone. The
            // folder is created inside the loop, so an older folder with nothing to copy leaves no
            // empty target behind.
            if (destination.exists() || ! targetFolder.createDirectory().wasOk())
                continue;

            if (file.copyFileTo (destination))
                ++copied;
        }

        return copied;
    }

    bool carryOverOldPresetsOnce()
    {
        // exchange returns the previous value: the first call sees false and goes on, later ones
        // see true and stop. The result says that the attempt was made, not that any file was
        // copied.
        if (carryOverTried.exchange (true))
            return false;

        carryOverPresets (olderPresetsFolder(), presetsFolder());
        return true;
    }

    bool naturalLess (const juce::String& a, const juce::String& b)
    {
        // "Pad 2" comes before "Pad 10" because 2 is less than 10. "Pad" and "pad" tie here and
        // fall through to the case-sensitive comparison, which puts "Pad" first.
        if (const auto order = a.compareNatural (b, false); order != 0)
            return order < 0;

        // Names equal but for case still need one fixed order.
        return a.compare (b) < 0;
    }

    juce::Array<juce::File> presetFiles()
    {
        auto files = presetsFolder().findChildFiles (juce::File::findFiles, false, "*.vstpreset");

        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
        {
            return naturalLess (a.getFileNameWithoutExtension(), b.getFileNameWithoutExtension());
        });

        return files;
    }

    juce::StringArray listPresets()
    {
        juce::StringArray names;

        // Names keep the order of presetFiles(), but a separate call to that function reads the
        // folder again, so an index matches only while the folder is unchanged.
        for (const auto& file : presetFiles())
            names.add (file.getFileNameWithoutExtension());

        return names;
    }
}
