#pragma once

#include <juce_core/juce_core.h>

namespace theory
{
    /** How one kind of the user's own files is stored: the folder below "Quorvelle" in the user's
        application-data folder, the file name of an unnamed item and the extension.
    */
    struct UserFileKind
    {
        const char* folder;         // "Rhythms"
        const char* unnamed;        // "Rhythm"
        const char* extension;      // ".qvrhythm"
    };

    /** The folder of a kind: application data, "Quorvelle", then the kind's folder. Not created. */
    juce::File userFolder (const UserFileKind& kind);

    /** The preferred file of an item's name: trimmed, made a legal file name, the unnamed name when nothing is
        left, shortened so that name and extension fit the 255 bytes of UTF-8 that a file name may hold.
        Does not touch the disk.
    */
    juce::File userFilePath (const UserFileKind& kind, const juce::String& name);

    /** The existing file that holds the item called `name` (its stored "name" member is exactly `name`): the
        preferred file or one of its numbered copies ("Name (2)", "Name (3)", ...). A file that does not exist
        when there is none.
    */
    juce::File findUserFile (const UserFileKind& kind, const juce::String& name);

    /** Saves an item's text (JSON whose "name" member is `name`) as a whole file: replaces the file that holds
        that name, else writes the first free one of the preferred file and its numbered copies, so another
        item whose name makes the same file name is never overwritten. Creates the folder, writes a temporary
        file and renames it over the target. Returns the file written, or a file that does not exist on failure.
    */
    juce::File saveUserFile (const UserFileKind& kind, const juce::String& name, const juce::String& text);
}
