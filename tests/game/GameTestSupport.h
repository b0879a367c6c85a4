#pragma once
// What the game's tests share: a fresh settings store on a real file in a
// temporary directory, a recording host, and a clean audio journal.
#include "TestFiles.h"
#include "engine/host/HostBridge.h"
#include "engine/host/InProcessHost.h"

#include <filesystem>
#include <string>
#include <vector>

namespace gametest {

using testsupport::TempDir;

// A host that accepts every method the game calls.
class RecordingHost : public engine::InProcessHost {
public:
    RecordingHost();
};

// The host calls made since the last clear, as "method(args)" texts.
std::vector<std::string> hostCalls();

// Points the settings store at dir/settings.xml, as a launch does.
void openStore(const std::string& dir);
// Writes the store out and forgets it, as the end of a run does.
void closeStore();

using testsupport::readText;
using testsupport::writeText;

} // namespace gametest
