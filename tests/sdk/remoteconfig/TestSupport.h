#pragma once
// Helpers for the remote-config tests: a main-thread queue standing in for the engine's,
// a throw-away data directory, and a local HTTP server on an ephemeral port.

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>


#include "support/HttpTestServer.h"

#include "support/TempDir.h"
#include "support/TestQueue.h"

namespace dp::sdk::test {

using ::dp::test::TestQueue;

using TempDir = ::dp::test::TempDir;

using ::dp::test::FreeLoopbackPort;
using ::dp::test::TestServer;


}  // namespace dp::sdk::test
