#include "InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::~InstanceLock()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

bool InstanceLock::acquire (const juce::File& file)
{
    if (descriptor >= 0)
        return true;

    if (! file.getParentDirectory().createDirectory())
        return false;

    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;

    // flock locks belong to the open file: a second open in this process or any other is refused.
    if (::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close (fd);
        return false;
    }

    descriptor = fd;
    return true;
}
