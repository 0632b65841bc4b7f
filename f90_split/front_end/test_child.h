// Runs the kerfit program itself (the path in KERFIT_BINARY, set by the test
// build) as a child process, for what only a whole process shows: closed
// standard descriptors, broken pipes, file-size limits, signals.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kerfit::testing {

inline constexpr int dev_null_fd = -3;  // connect the stream to /dev/null
inline constexpr int capture_fd = -2;   // collect the stream in a file, read back afterwards
inline constexpr int closed_fd = -1;    // start the child with the descriptor closed

struct child_options {
  std::vector<std::string> args;
  int in = dev_null_fd;               // a descriptor for standard input, dev_null_fd or closed_fd
  int out = capture_fd;               // a descriptor for standard output, or one of the three above
  int err = capture_fd;               // the same for standard error
  std::function<void()> before_exec;  // runs in the child (limits, dispositions)
};

class kerfit_child {
 public:
  explicit kerfit_child(child_options options) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no test sets the environment
    const char* binary = std::getenv("KERFIT_BINARY");
    if (binary == nullptr) {
      ADD_FAILURE() << "KERFIT_BINARY is not set";
      return;
    }
    const int dev_null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const auto source = [dev_null](int fd, int& captured) {
      if (fd == dev_null_fd) return dev_null;
      if (fd == capture_fd) return captured = capture_file();
      return fd;
    };
    int no_capture = -1;
    const int in = source(options.in, no_capture);
    const int out = source(options.out, out_file_);
    const int err = source(options.err, err_file_);
    std::vector<std::string> argv_text = {binary};
    argv_text.insert(argv_text.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    argv.reserve(argv_text.size() + 1);
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ == 0) {
      // Whatever the test process had, kerfit starts as a shell would start it.
      for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) ::signal(sig, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
      const int targets[] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
      const int sources[] = {in, out, err};
      for (int i = 0; i < 3; ++i)
        if (sources[i] >= 0) ::dup2(sources[i], targets[i]);
      for (int i = 0; i < 3; ++i)
        if (sources[i] == closed_fd) ::close(targets[i]);
      if (options.before_exec) options.before_exec();
      ::execv(binary, argv.data());
      ::_exit(127);
    }
    ::close(dev_null);
  }
  kerfit_child(const kerfit_child&) = delete;
  kerfit_child& operator=(const kerfit_child&) = delete;
  ~kerfit_child() {
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_file_ >= 0) ::close(out_file_);
    if (err_file_ >= 0) ::close(err_file_);
  }

  [[nodiscard]] pid_t pid() const { return pid_; }

  // Waits for the child to end (at most a minute) and returns its wait status.
  int wait() {
    int status = 0;
    if (pid_ <= 0) return -1;
    for (int i = 0; i < 6000; ++i) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        waited_ = true;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "kerfit did not end";
    return -1;
  }

  [[nodiscard]] std::string out() const { return contents(out_file_); }
  [[nodiscard]] std::string err() const { return contents(err_file_); }

 private:
  static int capture_file() {
    FILE* f = std::tmpfile();
    const int fd = ::dup(::fileno(f));
    (void)std::fclose(f);  // nothing written yet; the duplicate stays open
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
  }
  static std::string contents(int fd) {
    std::string text;
    if (fd < 0) return text;
    char block[4096];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd, block, sizeof block, at);
      if (n <= 0) return text;
      text.append(block, static_cast<std::size_t>(n));
      at += n;
    }
  }

  pid_t pid_ = -1;
  bool waited_ = false;
  int out_file_ = -1;
  int err_file_ = -1;
};

// "exit 0", "exit 1", "signal 15": a wait status as a test can compare it.
inline std::string status_text(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

}  // namespace kerfit::testing
