// Runs the built kerfit as a separate process under a fault: resource limits,
// another user, a small file system of its own, a time limit. Test code only.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kerfit::faults {

namespace fs = std::filesystem;

struct run_result {
  int status = -1;  // exit status, 128 + signal number, or -1 when it had to be killed
  std::string out;
  std::string err;
};

struct user_ids {
  uid_t uid;
  gid_t gid;
};

struct run_request {
  fs::path program{};                            // empty: kerfit_binary()
  std::vector<std::string> args{};               // after the program name
  fs::path cwd{};                                // kerfit's current directory
  fs::path stdin_from{};                         // empty: /dev/null
  std::vector<std::pair<int, rlim_t>> limits{};  // setrlimit resource and value
  std::optional<user_ids> user{};                // run as this user
  std::vector<std::string> env{};                // "NAME=value" added to the environment
  // Non-empty: a fresh tmpfs of this size ("64k") is mounted over `cwd` in a
  // mount namespace of kerfit's own, and what it holds when kerfit ends is
  // copied to `kept`.
  std::string tmpfs_size{};
  fs::path kept{};
};

// The kerfit under test: $KERFIT_BINARY, as CTest sets it.
[[nodiscard]] fs::path kerfit_binary();

// Runs kerfit as `request` says, with standard output and error captured in
// files under `capture_dir`. Gives up after 60 seconds.
[[nodiscard]] run_result run_kerfit(const run_request& request, const fs::path& capture_dir);

// A file's bytes, all of them; empty when it cannot be read.
[[nodiscard]] std::string read_file(const fs::path& p);

// Makes `p` hold exactly `bytes`.
void write_file(const fs::path& p, std::string_view bytes);

// True when this process may mount a tmpfs in a mount namespace of its own.
[[nodiscard]] bool can_mount_tmpfs();

// The unprivileged user "nobody", when this process can become it.
[[nodiscard]] std::optional<user_ids> unprivileged_user();

}  // namespace kerfit::faults
