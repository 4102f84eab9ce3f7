#include <standalone/standalone.h>

#include <gtest/gtest.h>

#include <unistd.h>

// The lock is the user's own: held while its owner lives, free again once it has gone, and never taken through
// a symbolic link planted where the file should be.
TEST (InstanceLock, OneHolderAtATimeAndFreeOnceItHasGone)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("lock-test");
    const auto file = folder.getChildFile ("sub").getChildFile ("Quorvelle.lock");

    auto first = std::make_unique<InstanceLock>();
    ASSERT_TRUE (first->acquire (file));   // makes the folder
    EXPECT_TRUE (first->acquire (file));   // the holder asking again keeps it

    InstanceLock second;
    EXPECT_FALSE (second.acquire (file));

    first = nullptr;
    EXPECT_TRUE (second.acquire (file));

    const auto target = folder.getChildFile ("elsewhere");
    const auto planted = folder.getChildFile ("planted.lock");
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), planted.getFullPathName().toRawUTF8()), 0);
    InstanceLock third;
    EXPECT_FALSE (third.acquire (planted));
    EXPECT_FALSE (target.exists());

    folder.deleteRecursively();
}
