/*
 * Checks the ring buffer that passes entries from one thread to another: how much it holds, the
 * order in which entries come out, and that a refused push is reported and not lost silently. The
 * first tests use one thread; the last runs a producer against a consumer.
 */
#include <engine/engine.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST (Ring, FullRingKeepsOneEntryFreeAndDropsTheRest)
{
    Ring<int, 64> ring;
    int accepted = 0;
    for (int i = 0; i < 70; ++i)
        accepted += ring.push (i) ? 1 : 0;

    EXPECT_EQ (accepted, 63);
    EXPECT_EQ (ring.getNumReady(), 63);
    EXPECT_EQ (ring.getFreeSpace(), 0);

    std::vector<int> drained;
    EXPECT_EQ (ring.drain ([&] (int value) { drained.push_back (value); }), 63);
    ASSERT_EQ (drained.size(), 63u);
    EXPECT_EQ (drained.front(), 0);
    EXPECT_EQ (drained.back(), 62);
    EXPECT_EQ (ring.getNumReady(), 0);
}

TEST (Ring, DrainKeepsOrderAcrossTheWrap)
{
    Ring<int, 16> ring;
    int next = 0;
    int expected = 0;

    // Eleven entries a round in a ring of 16 make the second round run past the end, as 11 + 11 is
    // 22.
    for (int round = 0; round < 10; ++round)
    {
        for (int i = 0; i < 11; ++i)
            ASSERT_TRUE (ring.push (next++));

        ring.drain ([&] (int value) { EXPECT_EQ (value, expected++); });
    }

    EXPECT_EQ (expected, next);
}

TEST (Ring, PopTakesOneEntryAtATime)
{
    Ring<int, 4> ring;
    int value = -1;
    EXPECT_FALSE (ring.pop (value));
    ring.push (7);
    ring.push (8);
    ASSERT_TRUE (ring.pop (value));
    EXPECT_EQ (value, 7);
    ASSERT_TRUE (ring.pop (value));
    EXPECT_EQ (value, 8);
    EXPECT_FALSE (ring.pop (value));
}

TEST (Ring, OneProducerOneConsumerLoseNothingThatWasAccepted)
{
    Ring<int, 64> ring;
    constexpr int total = 100000;
    std::vector<int> received;
    received.reserve (total);

    std::thread producer ([&ring]
    {
        // A full ring refuses the push, so the same value is tried again until the consumer has
        // made room.
        for (int i = 0; i < total; ++i)
            while (! ring.push (i))
                std::this_thread::yield();
    });

    while ((int) received.size() < total)
        ring.drain ([&] (int value) { received.push_back (value); });

    // Joined before the checks, because a failed ASSERT returns at once and destroying a running
    // thread object ends the program.
    producer.join();
    for (int i = 0; i < total; ++i)
        ASSERT_EQ (received[(size_t) i], i);
}
