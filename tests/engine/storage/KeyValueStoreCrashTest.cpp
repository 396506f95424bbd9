/*
 * Forks a child that writes to a store without pause, kills it with SIGKILL and checks the file it
 * leaves. The child sends each round's number through a pipe only after that round's writes have
 * returned, so the numbers the parent reads name the writes that must have lasted. The parent
 * collects at least 400 of them, kills and reaps the child, then opens the same directory itself
 * and checks each listed key against what its number implies.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "support/TempDir.h"

namespace dp {
namespace {

// Writes keep coming until the parent kills the writer; every write the child reported as
// returned must be in the file afterwards, and the file must open without damage.
TEST(KeyValueStoreCrash, CompletedWritesSurviveSigkillMidStream) {
    test::TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With its own copy of the read end closed, the child's next write fails once the parent
        // is gone, so the endless loop cannot outlive the test.
        close(fds[0]);
        Log::SetStderrEnabled(false);
        auto store = KeyValueStore::Open(dir.Path()).value_or(nullptr);
        if (!store) _exit(2);
        for (std::int32_t i = 0;; ++i) {
            std::string key = "key_" + std::to_string(i);
            bool ok = false;
            switch (i % 3) {
                case 0: ok = store->SetInt(key, i); break;
                case 1: ok = store->SetFloat(key, static_cast<float>(i) + 0.25f); break;
                default: ok = store->SetString(key, "value " + std::to_string(i)); break;
            }
            ok = ok && store->SetInt("Total Coins", i);
            // Round 49 deletes key_48 and round 99 deletes key_98, so deletions are part of the
            // stream too.
            if (i % 50 == 49) ok = ok && store->DeleteKey("key_" + std::to_string(i - 1));
            if (!ok) _exit(3);
            if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
        }
    }

    // The parent must drop its copy of the write end, or the second read loop would wait forever
    // instead of seeing end of file after the kill.
    close(fds[1]);
    std::vector<std::int32_t> acked;
    std::int32_t value = 0;
    while (acked.size() < 400 && read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
        acked.push_back(value);
    }
    // A child that already left through _exit is still unreaped here, so kill succeeds and the
    // status check below reports its exit code.
    ASSERT_EQ(kill(child, SIGKILL), 0);
    // Acknowledgements already in the pipe were written after their writes returned.
    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) acked.push_back(value);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited early with status " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    ASSERT_GE(acked.size(), 400u);

    LogCapture log;
    auto storeOpened = KeyValueStore::Open(dir.Path());
    ASSERT_TRUE(storeOpened) << storeOpened.error();
    auto store = std::move(*storeOpened);
    EXPECT_TRUE(log.Texts(LogChannel::Error).empty()) << "the file must open cleanly after the kill";

    std::int32_t last = acked.back();
    EXPECT_GE(store->GetInt("Total Coins", -1), last);
    EXPECT_LE(store->GetInt("Total Coins", -1), last + 1);  // at most the one write not yet reported
    for (std::int32_t i : acked) {
        std::string key = "key_" + std::to_string(i);
        bool deletedLater = (i % 50 == 48) && i + 1 <= last;
        if (deletedLater) {
            EXPECT_FALSE(store->HasKey(key)) << key;
            continue;
        }
        switch (i % 3) {
            case 0: EXPECT_EQ(store->GetInt(key, -1), i) << key; break;
            case 1: EXPECT_EQ(store->GetFloat(key, -1.0f), static_cast<float>(i) + 0.25f) << key; break;
            default: EXPECT_EQ(store->GetString(key), "value " + std::to_string(i)) << key; break;
        }
    }
    EXPECT_TRUE(store->SetInt("after recovery", 1));
    EXPECT_TRUE(store->Save());
}

}  // namespace
}  // namespace dp
