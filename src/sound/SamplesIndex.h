#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace samples
{
    /** Where one entry's data lies in the samples file. */
    struct Entry
    {
        std::uint64_t offset = 0;
        std::uint32_t size = 0;
    };

    /** An entry's bytes inside the mapped file; null data when there is no such entry. */
    struct Bytes
    {
        const void* data = nullptr;
        size_t size = 0;

        explicit operator bool() const noexcept { return data != nullptr; }
    };

    /** Entry names to entries; names compare byte for byte. */
    struct NameHash
    {
        using is_transparent = void;
        size_t operator() (std::string_view name) const noexcept { return std::hash<std::string_view>{} (name); }
    };

    using EntryTable = std::unordered_map<std::string, Entry, NameHash, std::equal_to<>>;

    /** Reads the entry table of a whole samples file held in memory. False, with the table cleared, when the
        header is wrong or any entry or data range reaches past the end. The first entry of a name wins.
    */
    bool parseEntries (const void* fileData, size_t fileSize, EntryTable& table);

    //==============================================================================
    /** The adopted samples file, mapped read-only, and its entries by name. Immutable once built, so any thread
        may read it without locks.
    */
    class Index
    {
    public:
        /** An index without a file: every lookup fails. */
        Index() = default;

        /** Tries "Quorvelle.samples" in each folder in order (each path once, ignoring letter case) and adopts
            the first valid file.
        */
        static Index openFirstValid (const juce::Array<juce::File>& folders);

        /** [any thread] True when a valid file was adopted. */
        bool isOpen() const noexcept { return mapping != nullptr; }

        /** [any thread] The bytes of the named entry, valid while this index lives; empty when there is none. */
        Bytes find (std::string_view name) const noexcept;

        /** The adopted file, or a null file. */
        juce::File getFile() const { return file; }

        /** Number of distinct entry names. */
        size_t size() const noexcept { return entries.size(); }

    private:
        std::unique_ptr<juce::MemoryMappedFile> mapping;
        EntryTable entries;
        juce::File file;
    };

    //==============================================================================
    /** The folders searched for the samples file, in order, for a program or plug-in module at moduleFile. */
    juce::Array<juce::File> searchFolders (const juce::File& moduleFile);

    /** [message thread, before the first call of index()] Puts a folder ahead of the folders around the running
        module. Programs that do not lie where the samples file is placed (the test and benchmark programs of the
        build) pass the folder of the build's copy. No effect on an index already built.
    */
    void searchFirstIn (const juce::File& folder);

    /** [any thread] The process-wide index, built on the first call from the folder given to searchFirstIn (if
        any) and the folders around the running module; never rebuilt.
    */
    const Index& index();

    /** The source text (UTF-8) of the warning shown when no samples file was found. */
    const char* missingMessageText() noexcept;

    /** [message thread] Builds the index if needed; when it has no file and no warning was given yet in this
        process, calls show once with the warning through localise. The editor passes a function that posts the
        message box, so this folder needs no interface code.
    */
    void showMissingMessage (const std::function<void (const juce::String& text)>& show);
}
