/*
 * Runs each task in a forked child that hands its text back through its own pipe. One loop in the
 * parent fills the free places up to the job limit, waits in poll for any pipe, and appends what
 * arrives to that worker's result. End of file on a pipe is the sign that a worker is finished:
 * the parent then reaps the process and calls `done`, which frees a place for the next index. The
 * callbacks run one at a time in the parent, so they need no locking among themselves.
 */
#include "cli/device_workers.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <set>
#include <vector>

#include "protocol/instance_id.h"

namespace zkv::cli {

namespace {

struct TWorker {
  pid_t pid = -1;
  int fd = -1;  // read end of the worker's result pipe
  std::size_t index = 0;
  std::string instanceId;
  std::string result;
};

// An identifier no running worker has, and none used before in this run while
// fresh ones are left: a late answer to an ended worker then reaches nobody.
class TInstanceIds {
 public:
  explicit TInstanceIds(const std::vector<std::string>& taken) : used_(taken.begin(), taken.end()), taken_(used_) {}

  std::string Draw(const std::vector<TWorker>& running) {
    // The first 2000 draws also refuse identifiers that ended workers had. After that only the
    // taken ones and those of running workers are refused, so a long run can reuse old identifiers
    // instead of failing.
    for (int attempt = 0; attempt < 10000; ++attempt) {
      std::string id = protocol::DrawInstanceId();
      const bool busy = taken_.contains(id) || std::any_of(running.begin(), running.end(),
                                                           [&id](const TWorker& w) { return w.instanceId == id; });
      if (busy || (attempt < 2000 && used_.contains(id))) continue;
      used_.insert(id);
      return id;
    }
    return protocol::DrawInstanceId();  // unreachable with fewer than 64 workers
  }

 private:
  // Declared before taken_, which the constructor copies from it. used_ grows with each draw,
  // while taken_ stays as the caller gave it.
  std::set<std::string> used_;
  const std::set<std::string> taken_;
};

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

// In the child: its output goes where TWorkerOptions says, its result into `fd`; never returns.
[[noreturn]] void RunInChild(int fd, bool verbose, const TWorkerTask& task, std::size_t index,
                             const std::string& instanceId) {
  // dup gives a separate descriptor, so closing `sink` below leaves standard error itself open.
  const int sink = verbose ? ::dup(STDERR_FILENO) : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (sink >= 0) {
    ::dup2(sink, STDOUT_FILENO);
    if (!verbose) ::dup2(sink, STDERR_FILENO);
    ::close(sink);
  }
  const std::string result = task(index, instanceId);
  // _exit does not flush the C++ streams, so text still buffered here would be lost.
  std::cout.flush();
  std::cerr.flush();
  WriteAll(fd, result);
  ::close(fd);
  // The parent's static objects and exit handlers are the parent's.
  ::_exit(0);
}

std::string ExitText(int status) {
  if (WIFSIGNALED(status)) return "the worker was ended by signal " + std::to_string(WTERMSIG(status));
  return "the worker ended without a result (exit code " + std::to_string(WEXITSTATUS(status)) + ")";
}

}  // namespace

void RunDeviceWorkers(std::size_t count, const TWorkerOptions& options, const TWorkerTask& task,
                      const TWorkerDone& done) {
  TInstanceIds ids(options.takenInstanceIds);
  std::vector<TWorker> running;
  std::size_t next = 0;
  // At least one job: with zero the inner loop would start nothing and the outer one would spin
  // forever.
  const std::size_t jobs = static_cast<std::size_t>(std::max(1, options.jobs));
  while (next < count || !running.empty()) {
    while (next < count && running.size() < jobs) {
      TWorker worker;
      worker.index = next++;
      worker.instanceId = ids.Draw(running);
      int fds[2];
      if (::pipe2(fds, O_CLOEXEC) != 0) {
        done(worker.index, std::nullopt, std::string("cannot start a worker: ") + std::strerror(errno));
        continue;
      }
      std::cout.flush();
      std::cerr.flush();
      std::fflush(nullptr);
      worker.pid = ::fork();
      if (worker.pid == 0) {
        ::close(fds[0]);
        // fork copied the read ends of the other workers' pipes too; this child has no use for
        // them.
        for (const TWorker& other : running) ::close(other.fd);
        RunInChild(fds[1], options.verbose, task, worker.index, worker.instanceId);
      }
      ::close(fds[1]);
      if (worker.pid < 0) {
        ::close(fds[0]);
        done(worker.index, std::nullopt, std::string("cannot start a worker: ") + std::strerror(errno));
        continue;
      }
      worker.fd = fds[0];
      running.push_back(std::move(worker));
    }
    // Reached when the last starts failed and nothing runs; poll without descriptors and without a
    // timeout would never return.
    if (running.empty()) continue;

    std::vector<pollfd> polled;
    for (const TWorker& worker : running) polled.push_back({worker.fd, POLLIN, 0});
    if (::poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR) break;
    // Backwards, because erasing entry i shifts only the later ones, so polled[i] and running[i]
    // still belong together for the entries left to visit.
    for (std::size_t i = polled.size(); i-- > 0;) {
      if (polled[i].revents == 0) continue;
      TWorker& worker = running[i];
      char buffer[4096];
      const ssize_t got = ::read(worker.fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      // One read per pass takes at most 4096 bytes; a 10000-byte result needs at least three
      // passes, as poll returns at once while data remains.
      if (got > 0) {
        worker.result.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      // The pipe closed: the worker wrote all it will.
      ::close(worker.fd);
      int status = 0;
      while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
      }
      // Text from a worker that was killed or exited with another code is dropped, since it may be
      // cut short; an empty text with exit code 0 still counts as a result.
      const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      // Moved out first, because erase ends the life of what `worker` refers to.
      TWorker ended = std::move(worker);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
      if (finished) {
        done(ended.index, ended.result, {});
      } else {
        done(ended.index, std::nullopt, ExitText(status));
      }
    }
  }
}

}  // namespace zkv::cli
