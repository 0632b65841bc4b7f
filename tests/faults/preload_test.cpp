// The built kerfit with faults placed at exact moments by the preloaded shim
// (preload_shim.cpp): an interrupt just after a file is created, and each
// allocation of a run failing in turn. Whatever happens, every file left
// behind is its unit whole, or the one file the message names as incomplete.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/faults/run_kerfit.h"

namespace kerfit::faults {
namespace {

// A fixed-form subroutine of `body` statements between its two lines.
std::string unit(std::string_view name, int body) {
  std::string s = "      SUBROUTINE " + std::string(name) + "\n";
  for (int i = 0; i < body; ++i) s += "      X = X + " + std::to_string(i) + "\n";
  return s + "      END\n";
}

// Units "<stem>0", "<stem>1", ... of `body` statements each: file name to content.
std::map<std::string, std::string> units(std::string_view stem, int count, int body) {
  std::map<std::string, std::string> all;
  for (int i = 0; i < count; ++i) {
    const std::string name = std::string(stem) + std::to_string(i);
    all[name + ".for"] = unit(name, body);
  }
  return all;
}

std::string joined(const std::map<std::string, std::string>& all) {
  std::string s;
  for (const auto& [name, text] : all) s += text;
  return s;
}

// Built beside this test, which the build tells where.
fs::path shim() { return KERFIT_PRELOAD_SHIM; }

// The file named by "  *** ...: NAME is incomplete" at the end of `err`, or "".
std::string named_incomplete(const std::string& err) {
  const std::string_view tail = " is incomplete\n";
  const std::size_t colon = err.rfind(": ");
  if (!err.ends_with(tail) || colon == std::string::npos) return {};
  return err.substr(colon + 2, err.size() - tail.size() - colon - 2);
}

// Every file in `dir` is one of `expected` whole, or the one `err` names as
// incomplete, which holds the start of its unit.
void expect_whole_or_named(const fs::path& dir, const std::map<std::string, std::string>& expected,
                           const std::string& err) {
  const std::string incomplete = named_incomplete(err);
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const auto unit_text = expected.find(name);
    ASSERT_NE(unit_text, expected.end()) << "a file of no unit: " << name;
    const std::string text = read_file(entry.path());
    if (name == incomplete) {
      EXPECT_TRUE(unit_text->second.starts_with(text)) << name;
    } else {
      EXPECT_EQ(text, unit_text->second) << name << " is incomplete and not named: " << err;
    }
  }
}

class Preloaded : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(shim())) << shim();
    std::string tmpl = (fs::temp_directory_path() / "kerfit-preload-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    base_ = tmpl;
    work_ = base_ / "work";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  // A fresh, empty working directory.
  void empty_work() const {
    fs::remove_all(work_);
    fs::create_directory(work_);
  }

  // kerfit with the shim loaded and set by `settings`.
  run_result run(run_request request, std::vector<std::string> settings) const {
    request.cwd = work_;
    request.env = std::move(settings);
    request.env.push_back("LD_PRELOAD=" + shim().string());
    return run_kerfit(request, base_);
  }

  fs::path base_;
  fs::path work_;
};

// ---------------------------------------------------------------------------
// An interrupt just after a file is created
// ---------------------------------------------------------------------------

TEST_F(Preloaded, AnInterruptJustAfterACreateNamesTheNewFile) {
  const auto all = units("s", 5, 3);
  write_file(base_ / "in.f", joined(all));
  struct row {
    int create;              // the create after which SIGINT comes
    bool s1_taken;           // a file of someone else's stands at s1.for
    std::string incomplete;  // the file named
  };
  const row rows[] = {
      {1, false, "s0.for"}, {2, false, "s1.for"},    {3, false, "s2.for"},
      {5, false, "s4.for"}, {2, true, "zzz000.for"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE("after create " + std::to_string(r.create) + (r.s1_taken ? ", s1 taken" : ""));
    empty_work();
    if (r.s1_taken) write_file(work_ / "s1.for", "theirs\n");
    const run_result result =
        run({.args = {"-nologo", "-silent", "../in.f"}},
            {"KERFIT_SHIM_INTERRUPT_AFTER_CREATE=" + std::to_string(r.create)});
    EXPECT_EQ(result.status, 128 + SIGINT);
    EXPECT_EQ(result.err, "  *** Interrupted: " + r.incomplete + " is incomplete\n");
    ASSERT_TRUE(fs::exists(work_ / r.incomplete));
    if (r.s1_taken) {
      EXPECT_EQ(read_file(work_ / "s1.for"), "theirs\n");
      fs::remove(work_ / "s1.for");
    }
    auto expected = all;
    if (r.s1_taken) expected["zzz000.for"] = all.at("s1.for");
    expect_whole_or_named(work_, expected, result.err);
    // Only the files made up to the interrupt.
    EXPECT_EQ(std::distance(fs::directory_iterator(work_), fs::directory_iterator()), r.create);
  }
}

// ---------------------------------------------------------------------------
// Memory that runs out
// ---------------------------------------------------------------------------

// An input larger than one read block, so that a named file is read ahead.
const auto big_units = units("b", 4, 6000);

void expect_out_of_memory_or_whole(const run_result& result, const fs::path& work) {
  ASSERT_TRUE(result.status == 0 || result.status == 1) << "status " << result.status;
  if (result.status == 0) {
    EXPECT_EQ(result.err, "");
    for (const auto& [name, text] : big_units) EXPECT_EQ(read_file(work / name), text) << name;
  } else {
    EXPECT_TRUE(result.err.starts_with("  *** Out of memory ") && result.err.ends_with("\n"))
        << result.err;
  }
  expect_whole_or_named(work, big_units, result.err);
}

TEST_F(Preloaded, EachAllocationFailingInTurnEndsTheRunWithAMessageOrNotAtAll) {
  write_file(base_ / "big.f", joined(big_units));
  struct row {
    std::string what;
    std::vector<std::string> args;
    fs::path stdin_from;
    bool read_ahead;  // the input is a named file larger than a block
  };
  const row rows[] = {
      {"a named file", {"-nologo", "../big.f"}, {}, true},
      {"standard input", {"-nologo"}, base_ / "big.f", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    empty_work();
    const run_result counted =
        run({.args = r.args, .stdin_from = r.stdin_from}, {"KERFIT_SHIM_LOG_ALLOCATIONS=1"});
    ASSERT_EQ(counted.status, 0) << counted.err;
    const auto allocations = std::count(counted.err.begin(), counted.err.end(), '\n');
    ASSERT_GT(allocations, 0);
    std::vector<std::string> messages;
    int whole_despite_failure = 0;
    for (int n = 1; n <= 12; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations) +
                   " fails");
      empty_work();
      const run_result result = run({.args = r.args, .stdin_from = r.stdin_from},
                                    {"KERFIT_SHIM_FAIL_ALLOCATION=" + std::to_string(n)});
      expect_out_of_memory_or_whole(result, work_);
      if (n == 1) {
        EXPECT_EQ(result.err, "  *** Out of memory before reading any input\n");
      }
      if (result.status == 0 && n <= allocations) ++whole_despite_failure;
      if (result.status == 1) messages.push_back(result.err);
    }
    // The output buffer is had at the first unit, before its file.
    const std::string at_first_unit =
        std::string("  *** Out of memory at line            1  of file ") +
        (r.stdin_from.empty() ? "../big.f" : "") + "\n";
    EXPECT_NE(std::find(messages.begin(), messages.end(), at_first_unit), messages.end());
    // Without the read-ahead's buffer or thread, the file is read as a pipe is.
    if (r.read_ahead) {
      EXPECT_GT(whole_despite_failure, 0);
    }
  }
}

TEST_F(Preloaded, AnAddressSpaceOfSixteenMegabytes) {
  // No shim here: the limit alone. The thread's stack cannot be had, and
  // perhaps not every buffer either.
  write_file(base_ / "big.f", joined(big_units));
  empty_work();
  const run_result result = run_kerfit(
      {.args = {"-nologo", "-silent", "../big.f"}, .cwd = work_, .limits = {{RLIMIT_AS, 16000000}}},
      base_);
  expect_out_of_memory_or_whole(result, work_);
}

// ---------------------------------------------------------------------------
// An input cut short while it is read
// ---------------------------------------------------------------------------

TEST_F(Preloaded, AnInputThatReadsShorterThanItsSizeIsReported) {
  struct row {
    std::string what;
    std::map<std::string, std::string> all;
    std::vector<std::string> extra_args;
  };
  // In one block, read as it comes; larger than a block, read ahead; and
  // with -e, where the unselected units' lines are held and read again.
  const row rows[] = {
      {"a small file", units("s", 10, 20), {}},
      {"a file read ahead", big_units, {}},
      {"a file read ahead, under -e", big_units, {"-e", "b3"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    empty_work();
    const std::string input = joined(r.all);
    write_file(base_ / "in.f", input);
    // Mid-line, past the first unit: the last line read is cut and given a
    // terminator.
    const std::size_t cut = input.size() * 7 / 8 + 3;
    std::vector<std::string> args = {"-nologo", "-silent"};
    args.insert(args.end(), r.extra_args.begin(), r.extra_args.end());
    args.push_back("../in.f");
    const run_result result =
        run({.args = args}, {"KERFIT_SHIM_INPUT_ENDS_AT=" + std::to_string(cut)});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "  *** ../in.f changed while it was read: the split may be incomplete\n");
    // What was split stays: every unit that ends before the cut is whole;
    // the one cut holds its start, and under -e nothing is made.
    std::size_t at = 0;
    for (const auto& [name, text] : r.all) {
      SCOPED_TRACE(name);
      const bool selected = r.extra_args.empty() || name == "b3.for";
      if (!selected || at >= cut) {
        EXPECT_FALSE(fs::exists(work_ / name));
      } else if (at + text.size() <= cut) {
        EXPECT_EQ(read_file(work_ / name), text);
      } else {
        const std::string start = text.substr(0, cut - at);
        EXPECT_EQ(read_file(work_ / name), start + "\n");
      }
      at += text.size();
    }
  }
}

}  // namespace
}  // namespace kerfit::faults
