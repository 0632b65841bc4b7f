/*
 * Starts kerfit as a child process with its standard streams redirected into files, waits for it
 * under a time limit, and reduces its wait status to one number. run_kerfit forks once, and the
 * child puts itself in a new process group. That child either execs kerfit through exec_kerfit, or
 * first enters exec_in_tmpfs, which forks again so it can copy the tmpfs contents out once kerfit
 * ends. The parent polls every 5 ms and kills the whole group after 60 seconds. can_mount_tmpfs
 * probes once whether the tmpfs path can work and caches the answer.
 */
#include "tests/faults/run_kerfit.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace kerfit::faults {
namespace {

constexpr auto time_limit = std::chrono::seconds(60);

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A normal exit keeps its code, and a death by signal becomes 128 plus the signal, so SIGKILL (9)
// gives 137; any other wait status gives -1.
int status_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

// In the child: never returns.
[[noreturn]] void exec_kerfit(const run_request& request, const fs::path& capture_dir) {
  const std::string in = request.stdin_from.empty() ? "/dev/null" : request.stdin_from.string();
  const int in_fd = ::open(in.c_str(), O_RDONLY);
  const int out_fd = ::open((capture_dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err_fd = ::open((capture_dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Exit codes tell failures apart: 125 is a setup failure in the child, 126 a failed execv, and
  // 124 a failure in the tmpfs wrapper.
  if (in_fd < 0 || out_fd < 0 || err_fd < 0) ::_exit(125);
  ::dup2(in_fd, 0);
  ::dup2(out_fd, 1);
  ::dup2(err_fd, 2);
  ::close_range(3, ~0U, 0);
  // The directory changes only after the files are opened, so relative capture_dir and stdin_from
  // paths resolve against the test's directory, not `cwd`.
  if (::chdir(request.cwd.c_str()) != 0) ::_exit(125);
  // The order matters: supplementary groups and gid must go before the uid is dropped, because
  // afterwards neither change would be permitted.
  if (request.user) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(request.user->gid) != 0 ||
        ::setuid(request.user->uid) != 0)
      ::_exit(125);
  }
  // Where a spill file goes is the test's to say, never the caller's
  // environment's.
  // NOLINTNEXTLINE(concurrency-mt-unsafe): in the child, whose only thread this is
  ::unsetenv("TMPDIR");
  // NOLINTNEXTLINE(concurrency-mt-unsafe): in the child, whose only thread this is
  for (const std::string& setting : request.env) ::putenv(const_cast<char*>(setting.c_str()));
  for (const auto& [resource, value] : request.limits) {
    // Soft and hard limits are equal, so kerfit cannot raise its own limit again.
    const rlimit limit{value, value};
    if (::setrlimit(resource, &limit) != 0) ::_exit(125);
  }
  const std::string program =
      (request.program.empty() ? kerfit_binary() : request.program).string();
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : request.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(126);
}

// In the child: a tmpfs over `cwd` that only this process and kerfit see;
// kerfit runs in it, then what it left is copied out. Never returns.
[[noreturn]] void exec_in_tmpfs(const run_request& request, const fs::path& capture_dir) {
  // Private propagation keeps the tmpfs mount inside this namespace, out of the test's view of
  // `cwd`.
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", request.cwd.c_str(), "tmpfs", 0, ("size=" + request.tmpfs_size).c_str()) !=
          0)
    ::_exit(124);
  // The second fork exists because this process must outlive kerfit to copy the tmpfs out; a
  // failed copy turns kerfit's status into 124.
  const pid_t pid = ::fork();
  if (pid == 0) exec_kerfit(request, capture_dir);
  int wait_status = 0;
  if (pid < 0 || ::waitpid(pid, &wait_status, 0) != pid) ::_exit(124);
  std::error_code ec;
  fs::copy(request.cwd, request.kept, fs::copy_options::recursive | fs::copy_options::copy_symlinks,
           ec);
  ::_exit(ec ? 124 : status_of(wait_status));
}

}  // namespace

fs::path kerfit_binary() {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): no test sets the environment
  const char* path = std::getenv("KERFIT_BINARY");
  return path != nullptr ? fs::path(path) : fs::path("kerfit");
}

run_result run_kerfit(const run_request& request, const fs::path& capture_dir) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);  // one group, so a hung run is killed whole
    if (!request.tmpfs_size.empty()) exec_in_tmpfs(request, capture_dir);
    exec_kerfit(request, capture_dir);
  }
  run_result r;
  if (pid < 0) return r;
  const auto deadline = std::chrono::steady_clock::now() + time_limit;
  int wait_status = 0;
  // WNOHANG polling lets the deadline be checked between waits; a killed run returns status -1
  // with empty out and err.
  while (::waitpid(pid, &wait_status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &wait_status, 0);
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.status = status_of(wait_status);
  r.out = read_all(capture_dir / "stdout");
  r.err = read_all(capture_dir / "stderr");
  return r;
}

bool can_mount_tmpfs() {
  // The static initializer runs the probe only on the first call in a process.
  static const bool can = [] {
    std::string tmpl = (fs::temp_directory_path() / "kerfit-mount-probe-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The probe child repeats exec_in_tmpfs's three steps with a 16k size and reports success
      // only through its exit status.
      const bool ok = ::unshare(CLONE_NEWNS) == 0 &&
                      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                      ::mount("tmpfs", tmpl.c_str(), "tmpfs", 0, "size=16k") == 0;
      ::_exit(ok ? 0 : 1);
    }
    int wait_status = 0;
    const bool ok =
        pid > 0 && ::waitpid(pid, &wait_status, 0) == pid && status_of(wait_status) == 0;
    ::rmdir(tmpl.c_str());
    return ok;
  }();
  return can;
}

std::optional<user_ids> unprivileged_user() {
  if (::geteuid() != 0) return std::nullopt;  // only root can become another user
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the tests look users up on one thread
  const passwd* pw = ::getpwnam("nobody");
  // A "nobody" mapped to uid 0 is rejected, since running as it would drop no privilege.
  if (pw == nullptr || pw->pw_uid == 0) return std::nullopt;
  return user_ids{pw->pw_uid, pw->pw_gid};
}

std::string read_file(const fs::path& p) {
  // An unreadable path leaves the stream failed, so the iterator range is empty and the result is
  // "".
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kerfit::faults
