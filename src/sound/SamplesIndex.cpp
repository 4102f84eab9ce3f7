/*
 * Locates the samples file, maps it into memory and hands out views of its entries without copying
 * them. index() builds the process-wide instance once, from searchFolders() with the folder of
 * searchFirstIn() in front; openFirstValid() keeps the first file that parseEntries() accepts.
 * Later find() calls rely on the ranges checked during that parse. When no file was accepted, the
 * index stays closed and showMissingMessage() can tell the user.
 */
#include "SamplesIndex.h"

#include <localisation/localisation.h>

#include <atomic>
#include <cstring>

namespace samples
{
    namespace
    {
        constexpr std::uint32_t fileMagic = 0x50535651; // "QVSP" read as a little-endian word
        constexpr std::uint32_t fileVersion = 1;
        constexpr size_t headerSize = 12;
        // An entry without its name: 2 bytes of name length, 8 of offset and 4 of size. The name
        // stands between length and offset.
        constexpr size_t entryFixedSize = 2 + 8 + 4;

        const juce::String fileName ("Quorvelle.samples");

        std::uint64_t readLittleEndian (const unsigned char* bytes, int count) noexcept
        {
            std::uint64_t value = 0;
            // Starts at the highest byte, so the result does not depend on the machine's byte
            // order: bytes 01 02 give 0x0201 = 513.
            for (int i = count; --i >= 0;)
                value = (value << 8) | bytes[i];
            return value;
        }
    }

    bool parseEntries (const void* fileData, size_t fileSize, EntryTable& table)
    {
        table.clear();
        // All or nothing: one bad entry empties the table, so that no caller sees a partly read
        // one.
        const auto reject = [&table]
        {
            table.clear();
            return false;
        };

        if (fileData == nullptr || fileSize < headerSize)
            return false;

        const auto* bytes = static_cast<const unsigned char*> (fileData);

        if (readLittleEndian (bytes, 4) != fileMagic || readLittleEndian (bytes + 4, 4) != fileVersion)
            return false;

        // The count comes from the file: it bounds the loop only, never an allocation. Every check subtracts
        // from the file size, so no sum can overflow.
        const auto count = readLittleEndian (bytes + 8, 4);
        size_t position = headerSize;

        for (std::uint64_t i = 0; i < count; ++i)
        {
            // position never passes fileSize: it starts at the header size checked above and grows
            // only by bytes found to be there. The subtraction therefore cannot wrap.
            if (fileSize - position < 2)
                return reject();

            const auto nameLength = static_cast<size_t> (readLittleEndian (bytes + position, 2));

            // 12 is the offset and the size together; a name of 5 bytes needs 17 more bytes after
            // its length.
            if (fileSize - position - 2 < nameLength + 12)
                return reject();

            const auto* name = reinterpret_cast<const char*> (bytes + position + 2);
            const auto* numbers = bytes + position + 2 + nameLength;
            const Entry entry { readLittleEndian (numbers, 8), static_cast<std::uint32_t> (readLittleEndian (numbers + 8, 4)) };

            // Adding offset and size could wrap for a huge offset. The first test makes the
            // subtraction in the second valid.
            if (entry.offset > fileSize || entry.size > fileSize - entry.offset)
                return reject();

            // Of two entries with the same name the first stays.
            table.try_emplace (std::string (name, nameLength), entry);
            position += entryFixedSize + nameLength;
        }

        return true;
    }

    //==============================================================================
    Index Index::openFirstValid (const juce::Array<juce::File>& folders)
    {
        juce::StringArray tried;

        for (const auto& folder : folders)
        {
            if (folder.getFullPathName().isEmpty())
                continue;

            const auto candidate = folder.getChildFile (fileName);
            const auto path = candidate.getFullPathName();

            // Compared without regard to case. Several folders can lead to the same path, and a
            // file already turned down need not be mapped again.
            if (tried.contains (path, true))
                continue;

            tried.add (path);

            if (! candidate.existsAsFile())
                continue;

            auto mapped = std::make_unique<juce::MemoryMappedFile> (candidate, juce::MemoryMappedFile::readOnly);

            if (mapped->getData() == nullptr)
                continue;

            EntryTable table;

            if (! parseEntries (mapped->getData(), mapped->getSize(), table))
                continue;

            Index result;
            // The index owns the mapping from here on, so the bytes find() returns are valid only
            // as long as the index lives.
            result.mapping = std::move (mapped);
            result.entries = std::move (table);
            result.file = candidate;
            return result;
        }

        return {};
    }

    Bytes Index::find (std::string_view name) const noexcept
    {
        if (mapping == nullptr)
            return {};

        const auto found = entries.find (name);

        if (found == entries.end())
            return {};

        // Offsets count from the start of the file, header included.
        const auto* base = static_cast<const char*> (mapping->getData());
        return { base + found->second.offset, found->second.size };
    }

    //==============================================================================
    juce::Array<juce::File> searchFolders (const juce::File& moduleFile)
    {
        const auto moduleFolder = moduleFile.getParentDirectory();
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        const juce::String vendorFolder ("Dovrin Kestrane/Quorvelle");
        const juce::String bundleResources ("Quorvelle.vst3/Contents/Resources");

        auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
        // An unset or relative XDG_DATA_HOME falls back to ~/.local/share.
        const auto userData = juce::File::isAbsolutePath (dataHome) ? juce::File (dataHome)
                                                                     : home.getChildFile (".local/share");

        // The order is the priority. For a module in Quorvelle.vst3/Contents/x86_64-linux the
        // first folder is Contents/Resources of the same bundle, so a bundled file wins over an
        // installed one.
        return {
            moduleFolder.getParentDirectory().getChildFile ("Resources"),
            moduleFolder,
            juce::File ("/usr/local/share").getChildFile (vendorFolder),
            juce::File ("/usr/share").getChildFile (vendorFolder),
            userData.getChildFile (vendorFolder),
            moduleFolder.getChildFile (bundleResources),
            juce::File ("/usr/lib/vst3").getChildFile (bundleResources),
            juce::File ("/usr/local/lib/vst3").getChildFile (bundleResources),
            home.getChildFile (".vst3").getChildFile (bundleResources),
        };
    }

    namespace
    {
        juce::File& firstFolder()
        {
            // Constructed on first use, so it is ready even when called while other globals are
            // being initialised.
            static juce::File folder;
            return folder;
        }
    }

    void searchFirstIn (const juce::File& folder)
    {
        // Has an effect only before the first index() call, which reads the folder once. There is
        // no lock, so the two must not run at the same time.
        firstFolder() = folder;
    }

    const Index& index()
    {
        // A failed search is kept as well: a file added later is found only after the process
        // restarts.
        static const Index instance = []
        {
            auto folders = searchFolders (juce::File::getSpecialLocation (juce::File::currentExecutableFile));

            if (firstFolder() != juce::File())
                folders.insert (0, firstFolder());

            return Index::openFirstValid (folders);
        }();
        return instance;
    }

    const char* missingMessageText() noexcept
    {
        return "Не найден файл с семплами инструментов (Quorvelle.samples) — рояль, гитары, струнные и живые ударные "
            "молчат, синтезаторы играют.\n\nПереустановите Quorvelle установщиком. Если ставили из архива — файл "
            "лежит внутри Quorvelle.vst3 (Contents/Resources); приложение на Windows и Linux ищет его и рядом с "
            "собой.";
    }

    void showMissingMessage (const std::function<void (const juce::String&)>& show)
    {
        static std::atomic<bool> warned { false };

        // With an open index the flag is left alone. Otherwise exchange() lets exactly one caller
        // through, even if several arrive together, and the message counts as shown even when
        // `show` is empty.
        if (index().isOpen() || warned.exchange (true))
            return;

        if (show)
            show (localise (missingMessageText()));
    }
}
