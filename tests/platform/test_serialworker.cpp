// Jobs posted to a worker run in order on its thread; the first failure comes back to the poster.
#include "platform/serialworker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace mx;

TEST(SerialWorker, RunsInOrderAndHandsBackTheFirstFailure)
{
    SerialWorker worker;
    std::vector<int> ran; // touched by the worker only until drain()
    std::thread::id where;
    for (int i = 0; i < 100; ++i)
        worker.post([&ran, &where, i] {
            ran.push_back(i);
            where = std::this_thread::get_id();
        });
    worker.drain();
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(ran[size_t(i)], i);
    EXPECT_NE(where, std::this_thread::get_id());

    // A failure: the jobs after it are skipped until the poster has heard of it.
    ran.clear();
    worker.post([] { throw std::runtime_error("first"); });
    worker.post([] { throw std::logic_error("second"); });
    worker.post([&ran] { ran.push_back(1); });
    try {
        worker.drain();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_TRUE(ran.empty());
    EXPECT_NO_THROW(worker.rethrow()); // told once
    worker.post([&ran] { ran.push_back(2); });
    EXPECT_NO_THROW(worker.drain());
    EXPECT_EQ(ran, std::vector<int>{2});
}

// The poster hears of a failure while jobs it posted before are still waiting: they are skipped
// all the same, whenever the worker reaches them.
TEST(SerialWorker, JobsPostedBeforeThePosterHeardOfAFailureAreSkipped)
{
    SerialWorker worker;
    std::promise<void> heard;
    // A job that is skipped is still dropped, on the worker: this one's drop waits until the
    // poster has heard of the failure, so the job after it is reached only then.
    struct WaitOnDrop {
        explicit WaitOnDrop(std::shared_future<void> f) : until(std::move(f)) {}
        ~WaitOnDrop() { until.wait(); }
        std::shared_future<void> until;
    };
    auto gate = std::make_shared<WaitOnDrop>(heard.get_future().share());
    std::atomic<bool> ran{false};
    worker.post([] { throw std::runtime_error("failed"); });
    worker.post([gate] {});
    gate.reset();
    worker.post([&ran] { ran = true; });
    bool failed = false;
    while (!failed) {
        try {
            worker.rethrow();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } catch (const std::runtime_error&) {
            failed = true;
        }
    }
    heard.set_value();
    EXPECT_NO_THROW(worker.drain());
    EXPECT_FALSE(ran);
    // Posted after the poster heard: runs.
    worker.post([&ran] { ran = true; });
    worker.drain();
    EXPECT_TRUE(ran);
}

TEST(SerialWorker, AShortQueueMakesThePosterWaitAndKeepsTheOrder)
{
    SerialWorker worker(2);
    std::vector<int> ran;
    for (int i = 0; i < 200; ++i)
        worker.post([&ran, i] {
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            ran.push_back(i);
        });
    worker.drain();
    ASSERT_EQ(ran.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(ran[size_t(i)], i);
}

TEST(SerialWorker, DestroyedWithWorkLeftEndsAfterTheRunningJob)
{
    std::atomic<bool> started{false}, release{false};
    std::atomic<int> ran{0};
    auto worker = std::make_unique<SerialWorker>();
    worker->post([&] {
        started = true;
        while (!release)
            std::this_thread::yield();
    });
    for (int i = 0; i < 1000; ++i)
        worker->post([&ran] { ++ran; });
    while (!started)
        std::this_thread::yield();
    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    worker.reset(); // drops the waiting jobs, then waits for the running one
    releaser.join();
    EXPECT_EQ(ran.load(), 0);
}
