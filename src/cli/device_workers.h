// Runs one task per device in worker processes, at most `jobs` at once.
//
// A process rather than a thread per device: the engine keeps process-wide
// state (the script host, the registry of loaded files that scripts read by
// name), so two configurations loaded side by side in one process would run
// each other's scripts and race on it. Each worker also gets its own socket
// and an instance identifier no other worker of the run has, so a device's
// answers (the identifier opens each of them, and the package carries it)
// reach only the worker that asked, although every socket bound to the port
// receives a copy of every broadcast.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace zkv::cli {

struct TWorkerOptions {
  int jobs = 4;
  // The workers' own output: with verbose, their standard output and error
  // go to standard error; without, nowhere (each task reports in its result).
  bool verbose = false;
  // Identifiers the workers must not take (the discovering session's).
  std::vector<std::string> takenInstanceIds;
};

// Runs in the worker: `index` of the device, the instance identifier its
// session must use; returns the text handed back to the parent.
using TWorkerTask = std::function<std::string(std::size_t index, const std::string& instanceId)>;
// Runs in the parent as each worker ends, in the order they end: the task's
// text, or nothing when the worker ended without one (`failure` says how).
using TWorkerDone =
    std::function<void(std::size_t index, const std::optional<std::string>& result, const std::string& failure)>;

// Flushes the standard streams first: a worker must not write out the parent's buffers again.
void RunDeviceWorkers(std::size_t count, const TWorkerOptions& options, const TWorkerTask& task,
                      const TWorkerDone& done);

}  // namespace zkv::cli
