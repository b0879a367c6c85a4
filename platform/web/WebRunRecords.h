#pragma once
// Run records on the web: each finished run's record is kept in the data
// folder's runs/ (so in the browser's storage, through the page's write of
// the folder) as run-<n>.plvr, and the page is told its name
// (Module.plovarinRunRecorded(name, bytes)), which is where a host posts it.
// The newest MAX_KEPT_RUNS are kept; older ones are deleted as new ones come
// (and leave the browser's storage in its next save).
#include <cstddef>
#include <string>

inline constexpr std::size_t MAX_KEPT_RUNS = 32;

void keepRunRecordsIn(const std::string& dataFolder);
// Whether name is one of the kept records' (run-<n>.plvr, n from 1).
bool isRunRecordName(const std::string& name);
