/*
 * Appends text to a per-user log file with a size cap, using POSIX calls on one descriptor from
 * open to close. Failures are reported through the return value.
 */
#include "AudioLog.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

juce::File audioLogFile()
{
    juce::File folder;

    // An unset, empty or relative value is passed over in favour of the home folder's default.
    if (const char* state = std::getenv ("XDG_STATE_HOME"); state != nullptr && *state == '/')
        folder = juce::File (juce::String::fromUTF8 (state));
    else
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/state");

    return folder.getChildFile ("Quorvelle").getChildFile ("Quorvelle audio.log");
}

bool appendAudioLogTo (const juce::File& file, const juce::String& text, juce::int64 capBytes)
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    // O_NOFOLLOW: a link planted at the log's place makes the open fail instead of writing through it.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                           S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;

    struct stat info {};
    // Checking the open descriptor, not the path, ties the answer to the very file that will be
    // written.
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return false;
    }

    // The size is tested before writing, so one append may pass the cap: with a cap of 1000, a
    // file of 999 still grows, and the next call empties it.
    if ((juce::int64) info.st_size >= capBytes && ::ftruncate (fd, 0) != 0)
    {
        ::close (fd);
        return false;
    }

    // Existing CRLF pairs are reduced to LF first, or they would end up as CR CR LF.
    const auto bytes = text.replace ("\r\n", "\n").replace ("\n", "\r\n").toStdString();
    const char* data = bytes.data();
    size_t left = bytes.size();
    bool written = true;

    while (left > 0)
    {
        // A write may take only part of the data, so the loop carries on from where it stopped.
        const auto n = ::write (fd, data, left);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            written = false;
            break;
        }
        data += n;
        left -= (size_t) n;
    }

    // Closing comes first in the expression, so the descriptor is released even after a failed
    // write.
    return (::close (fd) == 0) && written;
}

bool appendAudioLog (const juce::String& text)
{
    return appendAudioLogTo (audioLogFile(), text);
}
