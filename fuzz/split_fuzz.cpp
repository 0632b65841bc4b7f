// The whole splitter on an arbitrary input, in a scratch directory that
// already holds a file, a directory, a FIFO, a live link and a dangling link
// under names that units of the seed inputs take. The first bytes choose the
// options and the sizes of the read block and of the held lines' memory; the
// rest is the input.
//
// Properties: no input or output failure ever stops the split here; every
// file it makes is a plain file directly in the current directory and
// nothing that existed before is changed, followed or opened; without -e the
// files in the order they were made give back the input byte for byte (a
// last line without a terminator gets one); with -e each file is a run of
// whole input lines, the files in input order; at other sizes than kerfit's
// own, the run at kerfit's own sizes makes the same files, with the same
// bytes, and prints the same. And on every line, the classifier as the
// driver calls it agrees with its statement tests run without the screen in
// front.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "f90_split/f90_split.h"
#include "f90_split/front_end/captured_output.h"
#include "f90_split/recognition/classify_fixed.h"
#include "f90_split/recognition/classify_free.h"
#include "f90_split/splitting/file_layer.h"
#include "f90_split/splitting/held_store.h"
#include "f90_split/splitting/line_input.h"
#include "f90_split/splitting/line_reader.h"
#include "f90_split/splitting/split_driver.h"
#include "f90_split/splitting/split_failure.h"
#include "f90_split/splitting/split_run.h"
#include "fuzz/fuzz_check.h"

namespace kerfit::fuzz {
namespace {

namespace fs = std::filesystem;

// What stood in the directory before the run, and must stand there after it.
enum class planted_kind : std::uint8_t { file, directory, fifo, live_link, dangling_link };

struct planted {
  std::string_view name;
  planted_kind kind;
};

constexpr planted planted_names[] = {
    {"a.for", planted_kind::file},          {"a.f90", planted_kind::live_link},
    {"b.for", planted_kind::directory},     {"b.f90", planted_kind::fifo},
    {"c.for", planted_kind::live_link},     {"c.f90", planted_kind::dangling_link},
    {"m.for", planted_kind::dangling_link}, {"m.f90", planted_kind::file},
    {"t.for", planted_kind::fifo},          {"t.f90", planted_kind::directory},
    {"zzz000.for", planted_kind::file},     {"main000.f90", planted_kind::file},
};

// -e names the fourth byte can choose from.
constexpr std::string_view e_names[] = {"a", "b", "c", "m", "main", "s", "x", "zzz000"};

constexpr std::string_view link_target = "../target";
constexpr std::string_view target_text = "the target of a link\n";
constexpr std::string_view missing_target = "../nowhere";
constexpr std::string_view planted_text = "planted before the run\n";

std::string read_whole(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_whole(const fs::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The run's working directory: <base>/out, with the input at <base>/in.f and
// the link target at <base>/target.
struct scratch {
  fs::path base;
  fs::path out;

  scratch() {
    std::string tmpl = (fs::temp_directory_path() / "kerfit-fuzz-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) broken("a scratch directory can be made");
    base = tmpl;
    out = base / "out";
    fs::create_directory(out);
    write_whole(base / "target", target_text);
    for (const planted& p : planted_names) {
      const fs::path at = out / p.name;
      switch (p.kind) {
        case planted_kind::file: write_whole(at, planted_text); break;
        case planted_kind::directory: fs::create_directory(at); break;
        case planted_kind::fifo: ::mkfifo(at.c_str(), 0600); break;
        case planted_kind::live_link: fs::create_symlink(link_target, at); break;
        case planted_kind::dangling_link: fs::create_symlink(missing_target, at); break;
      }
    }
    fs::current_path(out);
  }
  ~scratch() {
    std::error_code ignored;
    fs::remove_all(base, ignored);
  }
};

scratch& dir() {
  static scratch s;
  return s;
}

// What kerfit prints, caught for every run of the target.
testing::captured_output& output() {
  static testing::captured_output o;
  return o;
}
std::vector<std::string> created;  // in the order kerfit made them
std::set<std::string> existing;    // names taken at this point of the run

// Creation is create-new, so a name not taken yet is one kerfit now makes.
void record_creation(const char* name) {
  if (existing.insert(name).second) created.emplace_back(name);
}

// A failure that would end the run: none can happen here. The split prints
// the message of its own failures; opening and closing return theirs.
[[noreturn]] void stopped(const split_run& split, split_failure failure) {
  report_failure(split, failure, 1);
  broken("kerfit ends the run only at a real failure", output().err());
}

struct run_options {
  std::size_t block;
  std::size_t held_memory;
  std::vector<std::string_view> e;
};

// Takes the option bytes off the front of `data`.
run_options take_options(std::string_view& data) {
  const auto byte = [&data](std::size_t i) {
    return i < data.size() ? static_cast<unsigned char>(data[i]) : 0U;
  };
  const unsigned opts = byte(0);
  run_options r{};
  cmd_options.free_form = (opts & 1U) != 0;
  cmd_options.extend_source = (opts & 2U) != 0;
  cmd_options.silent = (opts & 4U) != 0;
  r.block = byte(1) == 255 ? line_reader::default_block : 256 + 3 * std::size_t{byte(1)};
  r.held_memory = byte(2) == 255 ? std::size_t{1} << 20 : 1 + std::size_t{byte(2)};
  std::size_t used = 3;
  if ((opts & 8U) != 0) {
    for (std::size_t k = 0; k < std::size(e_names); ++k)
      if ((byte(3) >> k & 1U) != 0) r.e.push_back(e_names[k]);
    used = 4;
  }
  data.remove_prefix(std::min(used, data.size()));
  return r;
}

void start_run(const run_options& r) {
  for (const std::string_view name : r.e) {
    const auto i = static_cast<std::size_t>(cmd_options.num_unit_names++);
    set_padded(cmd_options.unit_names[i], name);
    cmd_options.unit_name_len[i] = static_cast<std::int32_t>(name.size());
  }
  constexpr std::string_view input_name = "../in.f";
  cmd_options.num_in_files = 1;
  set_padded(cmd_options.in_file_name[0], input_name);
  set_padded(cmd_options.in_file_name_typed[0], input_name);
  cmd_options.in_file_name_len[0] = static_cast<std::int32_t>(input_name.size());
  buffer.in_unit = file_unit;
}

// An input whose lines are all blank (blanks and tabs only) in every byte
// may write nothing at all.
bool is_blank_input(std::string_view input) {
  while (!input.empty()) {
    const std::size_t lf = input.find('\n');
    std::string_view line = input.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    for (const char c : line)
      if (c != ' ' && c != '\t') return false;
    input.remove_prefix(lf == std::string_view::npos ? input.size() : lf + 1);
  }
  return true;
}

void check_planted_untouched() {
  const fs::path& base = dir().base;
  for (const planted& p : planted_names) {
    const fs::path at = dir().out / p.name;
    const fs::file_status st = fs::symlink_status(at);
    switch (p.kind) {
      case planted_kind::file:
        check(fs::is_regular_file(st) && read_whole(at) == planted_text,
              "a planted file is unchanged", p.name);
        break;
      case planted_kind::directory:
        check(fs::is_directory(st) && fs::is_empty(at), "a planted directory stays empty", p.name);
        break;
      case planted_kind::fifo: check(fs::is_fifo(st), "a planted FIFO stays a FIFO", p.name); break;
      case planted_kind::live_link:
        check(fs::is_symlink(st) && fs::read_symlink(at) == link_target,
              "a planted link stays as it was", p.name);
        break;
      case planted_kind::dangling_link:
        check(fs::is_symlink(st) && fs::read_symlink(at) == missing_target,
              "a planted dangling link stays as it was", p.name);
        break;
    }
  }
  check(read_whole(base / "target") == target_text, "a link's target is unchanged");
  check(!fs::exists(base / "nowhere"), "a dangling link is never followed");
  std::size_t outside = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(base)) ++outside;
  check(outside == 3, "nothing is made outside the current directory");
}

// Lists the made files and checks that they are all there, plain and new.
std::vector<std::string> contents_of_created() {
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir().out)) ++entries;
  if (entries != std::size(planted_names) + created.size())
    broken("the directory holds exactly the planted files and the files made", output().out());
  std::vector<std::string> contents;
  for (const std::string& name : created) {
    check(name.find('/') == std::string::npos, "a file is made directly in the current directory",
          name);
    check(fs::is_regular_file(fs::symlink_status(name)), "every file made is a plain file", name);
    contents.push_back(read_whole(name));
  }
  return contents;
}

void check_round_trip(std::string_view input, const std::vector<std::string>& contents) {
  const std::string expected = as_written_back(input);
  std::string joined;
  for (const std::string& c : contents) joined += c;
  if (joined == expected) return;
  if (joined.empty() && is_blank_input(input)) return;
  broken("the files in creation order give back the input", "got \"" + joined + "\"");
}

void check_runs_of_lines(std::string_view input, const std::vector<std::string>& contents) {
  const std::string expected = as_written_back(input);
  std::size_t from = 0;
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const std::string& c = contents[i];
    check(!c.empty() && c.back() == '\n', "a selected unit's file ends with a whole line",
          created[i]);
    std::size_t at = expected.find(c, from);
    while (at != std::string::npos && at > 0 && expected[at - 1] != '\n')
      at = expected.find(c, at + 1);
    check(at != std::string::npos, "a selected unit's file is a run of input lines, in input order",
          created[i]);
    from = at + c.size();
  }
}

// What the driver reads of one classification of `field`.
std::string classified_as(std::string_view field, bool screened) {
  unit_name_field_t name;
  const line_type type = cmd_options.free_form
                             ? (screened ? classify_line_free(field, name)
                                         : classify_line_free_unscreened(field, name))
                             : (screened ? classify_line_fixed(field, name)
                                         : classify_line_fixed_unscreened(field, name));
  std::string got = std::to_string(static_cast<int>(type)) + " statement " +
                    std::to_string(static_cast<int>(name.holds_statement));
  if (type == line_type::prog_unit_start || type == line_type::prog_unit_end)
    got += " kind " + std::to_string(static_cast<int>(name.kind));
  if (type == line_type::prog_unit_start)
    got += " name \"" + std::string(name.view()) + "\" block data " +
           std::to_string(static_cast<int>(name.flags.block_data_seen)) + " program " +
           std::to_string(static_cast<int>(name.flags.program_seen));
  return got;
}

// Every line's statement field, as the driver cuts it (a byte order mark
// before the first left out), classified with and without the screen.
void check_screens_agree(std::string_view input) {
  const std::size_t field_end = statement_field_end();
  bool first = true;
  while (!input.empty()) {
    const std::size_t lf = input.find('\n');
    std::string_view text = input.substr(0, lf);
    if (lf != std::string_view::npos && !text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (first && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    first = false;
    const std::string_view field = text.substr(0, std::min(text.size(), field_end));
    const std::string screened = classified_as(field, true);
    const std::string full = classified_as(field, false);
    if (screened != full)
      broken("the screened classifier agrees with its unscreened statement tests",
             "line \"" + std::string(field) + "\": screened " + screened + ", unscreened " + full);
    input.remove_prefix(lf == std::string_view::npos ? input.size() : lf + 1);
  }
}

void clean_up_created() {
  for (const std::string& name : created) ::unlink(name.c_str());
}

// What a run left: the files it made, in order, with their bytes, and what
// it printed.
struct run_outcome {
  std::vector<std::string> names;
  std::vector<std::string> contents;
  std::string out;
  std::string err;
};

// Splits the input of `whole` (options first) again, at kerfit's own read
// block and held-line memory when it chose others: files, bytes and words
// must be those of `first`.
void check_same_at_default_sizes(std::string_view whole, const run_outcome& first) {
  cmd_options = {};
  buffer = {};
  init_run_state();
  run_options options = take_options(whole);
  if (options.block == line_reader::default_block &&
      options.held_memory == held_store::default_memory_limit)
    return;
  options.block = line_reader::default_block;
  options.held_memory = held_store::default_memory_limit;
  start_run(options);
  output().clear();
  created.clear();
  existing.clear();
  for (const planted& p : planted_names) existing.emplace(p.name);

  split_run split(options.block, options.held_memory);
  if (const split_failure failure = open_in_file(split, 1); failed(failure))
    stopped(split, failure);
  if (!process_in_file(split, 1)) stopped(split, split_failure::none);
  if (const split_failure failure = close_in_file(split); failed(failure)) stopped(split, failure);

  const std::vector<std::string> contents = contents_of_created();
  clean_up_created();
  check(created == first.names, "the same files are made at every size", output().out());
  check(contents == first.contents, "the files hold the same bytes at every size");
  check(output().out() == first.out, "the same notices at every size", output().out());
  check(output().err() == first.err, "the same messages at every size", output().err());
}

}  // namespace
}  // namespace kerfit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kerfit;
  using namespace kerfit::fuzz;
  dir();  // made once, before the first run
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  cmd_options = {};
  buffer = {};
  init_run_state();
  const run_options options = take_options(bytes);
  start_run(options);
  output().clear();
  created.clear();
  existing.clear();
  for (const planted& p : planted_names) existing.emplace(p.name);
  set_before_create_hook(record_creation);
  write_whole(dir().base / "in.f", bytes);
  check_screens_agree(bytes);

  split_run split(options.block, options.held_memory);
  if (const split_failure failure = open_in_file(split, 1); failed(failure))
    stopped(split, failure);
  if (!process_in_file(split, 1)) stopped(split, split_failure::none);
  if (const split_failure failure = close_in_file(split); failed(failure)) stopped(split, failure);

  check(output().err().find("INTERNAL ERROR") == std::string::npos, "no line gets an unknown type",
        output().err());
  check_planted_untouched();
  const std::vector<std::string> contents = contents_of_created();
  if (options.e.empty())
    check_round_trip(bytes, contents);
  else
    check_runs_of_lines(bytes, contents);
  const run_outcome first{created, contents, output().out(), output().err()};
  clean_up_created();
  check_same_at_default_sizes(std::string_view(reinterpret_cast<const char*>(data), size), first);
  return 0;
}
