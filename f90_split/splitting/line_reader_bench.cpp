// Line reader throughput: lines found in large blocks of a file in the page
// cache. Items are lines and bytes, so the report reads in lines and bytes
// per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "f90_split/splitting/line_reader.h"

namespace kerfit {
namespace {

// About 8 MB of source lines of mixed lengths, LF and CRLF, removed at exit.
struct bench_input {
  std::string path;
  ~bench_input() { std::remove(path.c_str()); }
};

[[noreturn]] void cannot_make(const std::string& name) {
  std::fprintf(stderr, "line reader bench: cannot write %s\n", name.c_str());
  std::exit(2);
}

const std::string& input_path() {
  static const bench_input input{[] {
    std::string name = "/tmp/kerfit-line-reader-bench-XXXXXX";
    const int fd = ::mkstemp(name.data());
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (f == nullptr) cannot_make(name);
    const char* lines[] = {"C     comment line of a header block\n", "      X = X + 1.0\r\n",
                           "      CALL SOLVE(A, B, N, INFO)                                   \n",
                           "\n", "      END\n"};
    for (int i = 0; i < 150000; ++i)
      for (const char* line : lines) std::fputs(line, f);
    // A short file would be measured as if whole.
    if (std::ferror(f) != 0 || std::fclose(f) != 0) cannot_make(name);
    return name;
  }()};
  return input.path;
}

void bm_line_reader(benchmark::State& state) {
  line_reader reader;
  std::int64_t lines = 0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    input_file in;
    if (in.open_existing(input_path().c_str()) != open_result::opened) {
      state.SkipWithError("cannot open the bench input");
      return;
    }
    reader.reset(&in);
    source_line line{};
    while (reader.next_moving_on(line) == read_result::line) {
      ++lines;
      bytes += static_cast<std::int64_t>(line.text.size()) + 1;
      benchmark::DoNotOptimize(line.text.data());
    }
    (void)in.close();
  }
  state.SetItemsProcessed(lines);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(bm_line_reader)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kerfit
