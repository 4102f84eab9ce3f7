/*
 * Stores named items as files and finds them again. Different names can lead to the same file
 * name, so the "name" member inside the file decides which item it holds, and the file name only
 * narrows the search. existingCopies() collects the files whose names fit, holdsName() checks
 * their contents, and saveUserFile() then replaces the match or takes a free copy number. The text
 * goes through a temporary file, so the target is replaced only after a complete write.
 */
#include "UserFiles.h"
#include "JsonParse.h"
#include "TextBytes.h"

#include <cstring>
#include <map>

namespace theory
{
    namespace
    {
        constexpr size_t maxNameBytes = 255;

        juce::String legalStem (const UserFileKind& kind, const juce::String& name)
        {
            // Trimmed again because removing illegal characters can expose spaces: "? Solo"
            // becomes " Solo" and then "Solo".
            auto stem = juce::File::createLegalFileName (name.trim()).trim();
            return stem.isEmpty() ? juce::String (kind.unnamed) : stem;
        }

        // The longest start of text that fits in maxBytes of UTF-8, cut between characters.
        juce::String firstBytes (const juce::String& text, size_t maxBytes)
        {
            size_t bytes = 0;
            int chars = 0;

            for (auto p = text.getCharPointer(); ! p.isEmpty(); ++chars)
            {
                bytes += juce::CharPointer_UTF8::getBytesRequiredFor (p.getAndAdvance());

                // Leaving here skips the loop's ++chars, so the character that went over the limit
                // is not counted. With 3 bytes allowed, two 2-byte characters give 2, then 4, and
                // one is kept.
                if (bytes > maxBytes)
                    break;
            }

            return text.substring (0, chars);
        }

        // The file name of copy n of a stem: "Name.ext" for 1, "Name (n).ext" after that.
        juce::String copyFileName (const UserFileKind& kind, const juce::String& stem, int copy)
        {
            const juce::String suffix = copy > 1 ? " (" + juce::String (copy) + ")" : juce::String();
            // The suffix and extension are reserved first and only the stem is shortened: " (2)"
            // and ".qvrhythm" take 4 + 9 = 13 bytes, leaving 242. A cut may end on a space, hence
            // the trimEnd().
            const auto tailBytes = suffix.getNumBytesAsUTF8() + juce::String (kind.extension).getNumBytesAsUTF8();
            return firstBytes (stem, maxNameBytes - tailBytes).trimEnd() + suffix + kind.extension;
        }

        // The copy number of a file of this stem, or 0 when the file is none of its copies.
        int copyNumber (const UserFileKind& kind, const juce::String& stem, const juce::String& fileName)
        {
            if (fileName == copyFileName (kind, stem, 1))
                return 1;

            const auto withoutExtension = fileName.dropLastCharacters (juce::String (kind.extension).length());
            const auto open = withoutExtension.lastIndexOf (" (");

            if (open < 0 || ! withoutExtension.endsWithChar (')'))
                return 0;

            const auto digits = withoutExtension.substring (open + 2, withoutExtension.length() - 1);

            // Six digits at most keep the number well within int.
            if (digits.isEmpty() || digits.length() > 6 || ! digits.containsOnly ("0123456789"))
                return 0;

            const auto copy = digits.getIntValue();
            // Rebuilding the full name checks stem, extension and spelling at once, so "Name (02)"
            // and "Name (1)" are no copies. It also handles long stems, which are cut shorter as
            // the copy number gains digits.
            return copy > 1 && fileName == copyFileName (kind, stem, copy) ? copy : 0;
        }

        // The existing copies of a stem by copy number.
        std::map<int, juce::File> existingCopies (const UserFileKind& kind, const juce::String& stem)
        {
            std::map<int, juce::File> copies;
            const auto folder = userFolder (kind);

            if (! folder.isDirectory())
                return copies;

            const auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + kind.extension);

            // The map iterates in ascending copy number, so finding and saving both settle on the
            // lowest copy that holds the name.
            for (const auto& file : files)
                if (const auto copy = copyNumber (kind, stem, file.getFileName()); copy > 0)
                    copies.emplace (copy, file);

            return copies;
        }

        bool holdsName (const juce::File& file, const juce::String& name)
        {
            // Loads and parses the whole file, so it is run only on files whose names already fit.
            const auto root = theory::parseJson (textbytes::loadFile (file));
            return root.isObject() && root.getProperty ("name", {}).toString() == name;
        }

        bool writeWhole (const juce::File& target, const juce::String& text)
        {
            // A short hidden name of its own: one made from a long target name would pass the length limit.
            const auto hex = juce::String::toHexString (juce::Random::getSystemRandom().nextInt());
            const auto scratch = target.getParentDirectory().getNonexistentChildFile (".saving-" + hex, ".tmp", false);
            // Placed in the target's own folder, and deleted by its destructor, so each early
            // return below leaves the target as it was.
            juce::TemporaryFile temporary (target, scratch);

            {
                // The inner scope closes the stream before the replacement, since Windows may
                // refuse to move a file that is still open.
                juce::FileOutputStream out (temporary.getFile());

                if (! out.openedOk())
                    return false;

                const auto* utf8 = text.toRawUTF8();
                if (! out.write (utf8, std::strlen (utf8)))
                    return false;

                // Output is buffered, so a full disk may only show up in the status after this
                // flush.
                out.flush();

                if (out.getStatus().failed())
                    return false;
            }

            return temporary.overwriteTargetFileWithTemporary();
        }
    }

    juce::File userFolder (const UserFileKind& kind)
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile ("Quorvelle")
                   .getChildFile (kind.folder);
    }

    juce::File userFilePath (const UserFileKind& kind, const juce::String& name)
    {
        return userFolder (kind).getChildFile (copyFileName (kind, legalStem (kind, name), 1));
    }

    juce::File findUserFile (const UserFileKind& kind, const juce::String& name)
    {
        for (const auto& [copy, file] : existingCopies (kind, legalStem (kind, name)))
            if (holdsName (file, name))
                return file;

        return {};
    }

    juce::File saveUserFile (const UserFileKind& kind, const juce::String& name, const juce::String& text)
    {
        const auto stem = legalStem (kind, name);
        const auto copies = existingCopies (kind, stem);
        juce::File target;

        for (const auto& [copy, file] : copies)
        {
            if (holdsName (file, name))
            {
                target = file;
                break;
            }
        }

        if (target == juce::File())
        {
            // Files that hold other names keep their numbers: with copies 1 and 3 present, the new
            // file becomes copy 2.
            int free = 1;

            while (copies.count (free) > 0)
                ++free;

            target = userFolder (kind).getChildFile (copyFileName (kind, stem, free));
        }

        if (target.getParentDirectory().createDirectory().failed() || ! writeWhole (target, text))
            return {};

        return target;
    }
}
