// The command-line scan: option abbreviations, values, warnings and limits.
#include "f90_split/front_end/options.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "f90_split/f90_split.h"
#include "f90_split/front_end/captured_output.h"
#include "f90_split/splitting/line_input.h"
#include "getargnt/getargnt.h"

namespace kerfit {
namespace {

std::string unit_name(int i) {
  const auto k = static_cast<std::size_t>(i);
  return {cmd_options.unit_names[k].data(), static_cast<std::size_t>(cmd_options.unit_name_len[k])};
}
std::vector<std::string> unit_names() {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(cmd_options.num_unit_names));
  for (int i = 0; i < cmd_options.num_unit_names; ++i) names.push_back(unit_name(i));
  return names;
}
std::vector<std::string> file_names(bool typed = false) {
  std::vector<std::string> names;
  for (int i = 0; i < cmd_options.num_in_files; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const auto& field = typed ? cmd_options.in_file_name_typed[k] : cmd_options.in_file_name[k];
    names.emplace_back(field.data(), static_cast<std::size_t>(cmd_options.in_file_name_len[k]));
  }
  return names;
}

// What a scan of one command line left behind, as one string:
// "silent free extend nologo help version rejected e-without-name e=main,x
// files=a.f,b.f".
std::string scan_result() {
  std::string r;
  const auto put = [&r](std::string_view s) { r += (r.empty() ? "" : " ") + std::string(s); };
  if (cmd_options.silent) put("silent");
  if (cmd_options.free_form) put("free");
  if (cmd_options.extend_source) put("extend");
  if (!cmd_options.show_logo) put("nologo");
  if (cmd_options.show_help) put("help");
  if (cmd_options.show_version) put("version");
  if (cmd_options.word_rejected) put("rejected");
  if (cmd_options.depend)
    put("depend=" + std::string(significant_text(cmd_options.depend_file_name,
                                                 cmd_options.depend_file_name_len)));
  if (cmd_options.e_without_name) put("e-without-name");
  std::string list;
  for (const std::string& n : unit_names()) list += (list.empty() ? "" : ",") + n;
  if (cmd_options.num_unit_names > 0) put("e=" + list);
  list.clear();
  for (const std::string& n : file_names()) list += (list.empty() ? "" : ",") + n;
  if (cmd_options.num_in_files > 0) put("files=" + list);
  return r;
}

class GetCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    cmd_options = {};
    buffer = {};
    init_run_state();
    clear_value_buffer();
    output_.clear();
  }

  static void scan(std::string_view command_line) {
    fill_for_vals(command_line);
    get_command();
  }

  testing::captured_output output_;
};

struct scan_case {
  std::string_view command_line;
  std::string_view result;                   // scan_result() afterwards
  std::vector<std::string_view> messages{};  // lines on standard error
};

TEST_F(GetCommand, OptionsAndAbbreviations) {
  const scan_case cases[] = {
      {"kerfit", ""},
      {"kerfit -silent -s - /s", "silent"},  // a lone "-" is -silent
      {"kerfit -free -f -fr /FREE", "free"},
      {"kerfit -extend_source", "extend"},
      {"kerfit -ext", "extend"},
      {"kerfit -extend", "extend"},
      {"kerfit -n", ""},  // nocomments, not nologo
      {"kerfit -no -nocomments", ""},
      {"kerfit -nol", "nologo"},
      {"kerfit -nologo", "nologo"},
      {"kerfit -h", "help"},
      {"kerfit -he", "help"},
      {"kerfit -help", "help"},
      {"kerfit -?", "help"},
      {"kerfit /?", "help"},
      {"kerfit a.f -free b.f", "free files=a.f,b.f"},  // applies to files before it too
      {"kerfit -e:main", "e=main"},
      {"kerfit /e:main", "e=main"},
      {"kerfit -e main", "e=main"},
      {"kerfit -E:MAIN", "e=main"},
      {"kerfit -e:", "e="},
      // The next word is the value, whatever it is, unless only options follow.
      {"kerfit -e -free a.f", "e=-free files=a.f"},
      {"kerfit a.f -e -free", "free e-without-name files=a.f"},
      {"kerfit a.f -e -free /s", "silent free e-without-name files=a.f"},
      {"kerfit -e:a:b", "e=a:b"},  // only the first separator counts
      // "=" as users type it, for "e" alone.
      {"kerfit -e=main", "e=main"},
      {"kerfit /E=Main", "e=main"},
      {"kerfit -e=a=b -e:c=d", "e=a=b,c=d"},
      {"kerfit -e=", "e="},
      {"kerfit -free=yes", "rejected", {"err:  *** Unrecognized option: -free=yes ***"}},
      {"kerfit -ex=1", "rejected", {"err:  *** Unrecognized option: -ex=1 ***"}},
      {"kerfit c:\\src\\a.f", "files=c:\\src\\a.f"},
      {"kerfit \"\" \"My Lib.f\"", "files=my lib.f"},  // an empty word names nothing
      {"kerfit -x", "rejected", {"err:  *** Unrecognized option: -x ***"}},
      {"kerfit -silently -x:1",
       "rejected",
       {"err:  *** Unrecognized option: -silently ***", "err:  *** Unrecognized option: -x:1 ***"}},
      {"kerfit -ext:1", "rejected", {"err:  *** No value allowed for option -ext ***"}},
      {"kerfit -:x", "rejected", {"err:  *** No value allowed for option - ***"}},
      {"kerfit /no-such-kerfit-dir/a.f",
       "rejected",
       {"err:  *** Unrecognized option: /no-such-kerfit-dir/a.f ***"}},
      {"kerfit -free:yes -nol",
       "nologo rejected",
       {"err:  *** No value allowed for option -free ***"}},
      {"kerfit a.f -x", "rejected files=a.f", {"err:  *** Unrecognized option: -x ***"}},
      // -depend: after free in the order; a value names the file.
      {"kerfit -d", "depend=kerfit.mk"},
      {"kerfit /depend:deps.mk a.f", "depend=deps.mk files=a.f"},
      {"kerfit -DEP:Deps.MK", "depend=deps.mk"},
      {"kerfit -depend:a.mk -d", "depend=kerfit.mk"},                // the last one counts
      {"kerfit -depend deps.mk", "depend=kerfit.mk files=deps.mk"},  // no value word
      {"kerfit -depend:", "depend="},  // refused when the file would be made
      // The long spellings: whole words, any letter case, no abbreviation.
      {"kerfit --help", "help"},
      {"kerfit --HELP a.f", "help files=a.f"},
      {"kerfit --version", "version"},
      {"kerfit -nologo --Version -?", "nologo help version"},
      {"kerfit --versions", "rejected", {"err:  *** Unrecognized option: --versions ***"}},
      {"kerfit --vers", "rejected", {"err:  *** Unrecognized option: --vers ***"}},
      // "--" before any other option is read as "-", abbreviations included.
      {"kerfit --hel", "help"},
      {"kerfit --help:x", "rejected", {"err:  *** No value allowed for option --help ***"}},
      {"kerfit --free --silent --nologo --extend_source", "silent free extend nologo"},
      {"kerfit --FREE --s --nol --ext", "silent free extend nologo"},
      {"kerfit --e:main --e=sub --e lib --E Main", "e=main,sub,lib,main"},
      {"kerfit --", "silent"},  // as a lone "-"
      {"kerfit --x", "rejected", {"err:  *** Unrecognized option: --x ***"}},
      {"kerfit --free:1", "rejected", {"err:  *** No value allowed for option --free ***"}},
      {"kerfit ---free", "rejected", {"err:  *** Unrecognized option: ---free ***"}},
  };
  for (const scan_case& c : cases) {
    SCOPED_TRACE(c.command_line);
    SetUp();
    scan(c.command_line);
    EXPECT_EQ(scan_result(), c.result);
    std::vector<std::string> expected(c.messages.begin(), c.messages.end());
    EXPECT_EQ(output_.lines(), expected);
  }
}

TEST_F(GetCommand, ValueBufferKeepsItsContentsBetweenEOptions) {
  const scan_case cases[] = {
      // -e as the last word: the index lines, and no name is recorded.
      {"kerfit -e:alpha -e",
       "e-without-name e=alpha",
       {"err: error in use of subroutine getarg", "err: program requested argument    3",
        "err: arguments on command line were in range 1 to    2"}},
      // The value's index is past the last argument: the scan ends there,
      // and nothing before it is taken twice.
      {"kerfit -e beta a.f -e",
       "e-without-name e=beta files=a.f",
       {"err: error in use of subroutine getarg", "err: program requested argument    5",
        "err: arguments on command line were in range 1 to    4"}},
      {"kerfit -e",
       "e-without-name",
       {"err: error in use of subroutine getarg", "err: program requested argument    2",
        "err: arguments on command line were in range 1 to    1"}},
      // A longer value is wholly replaced by a shorter one.
      {"kerfit -e:longname -e:ab", "e=longname,ab"},
  };
  for (const scan_case& c : cases) {
    SCOPED_TRACE(c.command_line);
    SetUp();
    scan(c.command_line);
    EXPECT_EQ(scan_result(), c.result);
    std::vector<std::string> expected(c.messages.begin(), c.messages.end());
    EXPECT_EQ(output_.lines(), expected);
  }
}

TEST_F(GetCommand, NamesLongerThanSixtyThreeAreTruncated) {
  const std::string longest(63, 'n');
  const std::string seventy(70, 's');
  scan("kerfit -e:" + longest + " -e " + longest + "x -e:" + seventy);
  EXPECT_EQ(unit_names(), (std::vector<std::string>{longest, longest, seventy.substr(0, 63)}));
  EXPECT_EQ(output_.lines(), (std::vector<std::string>{
                                 // Past 80 columns the name moves to a line of its own.
                                 "err:  *** Truncating prog_unit name: ",
                                 "err: " + longest + "x",
                                 "err:  *** Truncating prog_unit name: ",
                                 "err: " + seventy,
                             }));
}

TEST_F(GetCommand, HundredFirstEOptionIsDropped) {
  // 49 arguments at most: the 101st name needs a fresh scan without the
  // store's reset, so the earlier 100 come from process_one_arg directly.
  for (int i = 1; i <= max_unit_names; ++i) {
    const std::string word = "-e:u" + std::to_string(i);
    std::int32_t index = 1;
    std::string arg = word + std::string(arg_buffer_len - word.size(), ' ');
    process_one_arg(arg, index);
    EXPECT_EQ(index, 1);
  }
  ASSERT_EQ(cmd_options.num_unit_names, max_unit_names);
  EXPECT_TRUE(output_.lines().empty());
  std::string arg = "-e:last" + std::string(arg_buffer_len - 7, ' ');
  std::int32_t index = 1;
  process_one_arg(arg, index);
  EXPECT_EQ(cmd_options.num_unit_names, max_unit_names);
  EXPECT_EQ(unit_name(0), "u1");
  EXPECT_EQ(unit_name(max_unit_names - 1), "u100");
  EXPECT_EQ(output_.lines(), std::vector<std::string>{"err:  *** Too many -e options ***"});
}

TEST_F(GetCommand, HundredFirstInputFileIsIgnored) {
  for (int i = 1; i <= max_in_files + 1; ++i) {
    const std::string word = "f" + std::to_string(i) + ".f";
    std::string arg = word + std::string(arg_buffer_len - word.size(), ' ');
    std::int32_t index = 1;
    process_one_arg(arg, index);
  }
  EXPECT_EQ(cmd_options.num_in_files, max_in_files);
  EXPECT_EQ(file_names().back(), "f100.f");
  EXPECT_EQ(cmd_options.num_lost_in_files, 1);  // the run will end with status 1
  EXPECT_EQ(output_.lines(),
            std::vector<std::string>{"err:  *** Too many input files, ignoring: f101.f"});
}

TEST_F(GetCommand, InputSelectorAndTypedNames) {
  scan("kerfit -free");
  EXPECT_EQ(buffer.in_unit, stdin_unit);
  EXPECT_EQ(cmd_options.num_in_files, 0);
  EXPECT_EQ(cmd_options.in_file_name_len[0], 0);

  scan("kerfit Lib.F90 -NoLogo SRC\\Main.f");
  EXPECT_EQ(buffer.in_unit, file_unit);
  EXPECT_EQ(file_names(), (std::vector<std::string>{"lib.f90", "src\\main.f"}));
  EXPECT_EQ(file_names(true), (std::vector<std::string>{"Lib.F90", "SRC\\Main.f"}));
  EXPECT_EQ(cmd_options.in_file_name[0][7], ' ');  // blank-padded to the field
  EXPECT_EQ(cmd_options.in_file_name_typed[1][in_file_name_field - 1], ' ');
}

TEST_F(GetCommand, ClearsEarlierSettingsButNotTheLogo) {
  scan("kerfit -nologo -silent -free -ext -help -e:x a.f");
  scan("kerfit");
  EXPECT_EQ(scan_result(), "nologo");  // show_logo is the driver's to set
}

// A command line whose first 250 characters end with `kept_end` (as the last
// word, ending at character 250), followed by " " and `lost`.
std::string cut_command_line(std::string_view kept_end, std::string_view lost) {
  std::string line = "kerfit -nologo ";
  line += std::string(250 - line.size() - kept_end.size() - 1, 'k');  // an input name
  line += " ";
  line += kept_end;
  return line + " " + std::string(lost);
}

TEST_F(GetCommand, OnlyInputNamesAmongTheLostWordsCount) {
  const std::vector<std::string_view> index_lines = {
      "err: error in use of subroutine getarg", "err: program requested argument    4",
      "err: arguments on command line were in range 1 to    3"};
  struct row {
    std::string_view kept_end;
    std::string_view lost;
    std::int32_t lost_in_files;
    std::vector<std::string_view> messages_after_cut{};
  };
  const row rows[] = {
      {"a.f", "b.f C.F", 2},
      {"a.f", "-free -e:x -nol", 0},
      {"a.f", "-e x.f y.f", 1},  // x.f is the value of -e
      {"a.f", "-E X.F", 0},
      {"a.f", "/e x.f", 0},
      {"a.f", "-e:x.f y.f", 1},
      {"a.f", "-ex z.f", 1},  // -ex is -extend_source, which takes no value
      {"a.f", ",, ,", 0},
      // The value of the last -e kept is lost: the usual index lines, and the
      // lost word after it is an input.
      {"-e", "v.f w.f", 1, index_lines},
  };
  for (const row& r : rows) {
    const std::string line = cut_command_line(r.kept_end, r.lost);
    SCOPED_TRACE(line);
    SetUp();
    scan(line);
    EXPECT_EQ(cmd_options.num_lost_in_files, r.lost_in_files);
    EXPECT_EQ(cmd_options.word_rejected, r.lost != ",, ,");  // any word lost is rejected
    EXPECT_FALSE(cmd_options.free_form);
    std::vector<std::string> expected;
    if (r.lost != ",, ,") {
      expected = {
          "err:  *** Command line longer than 250 characters; words after character 250 were ig",
          "err: nored"};
    }
    expected.insert(expected.end(), r.messages_after_cut.begin(), r.messages_after_cut.end());
    EXPECT_EQ(output_.lines(), expected);
  }

  // An input name across character 250 (247 to 258) is not used cut short.
  SetUp();
  scan("kerfit -nologo " + std::string(230, 'k') + " straddling.f");
  EXPECT_EQ(file_names(), std::vector<std::string>{std::string(230, 'k')});
  EXPECT_EQ(cmd_options.num_lost_in_files, 1);
}

// A word beginning with "/" stays an option word even when it names a file;
// the first such word of the run that names something that exists, as
// typed, says why it was not read.
TEST_F(GetCommand, AnAbsolutePathThatExistsGetsTheHintOnce) {
#ifdef _WIN32
  // A path without its drive names a file on the current drive, which the
  // temporary directory need not be on.
  const std::filesystem::path base = std::filesystem::current_path();
#else
  const std::filesystem::path base = std::filesystem::temp_directory_path();
#endif
  const std::filesystem::path dir =
      base / ("Kerfit-Hint-" +
              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(dir / "Sub");
  std::ofstream(dir / "Lib.F") << "      END\n";
  // On Windows the path loses its drive, "C:": it names the same thing from
  // the current drive's root, and begins with "/" or "\\".
  const auto rooted = [](const std::filesystem::path& p) {
    std::string t = p.generic_string();
    if (t.size() > 1 && t[1] == ':') t.erase(0, 2);
    return t;
  };
  const std::string file = rooted(dir / "Lib.F");
  const std::string sub = rooted(dir / "Sub");
  if (file.find_first_of(" ,") != std::string::npos)
    GTEST_SKIP() << "the temporary directory's path holds a word separator: " << file;
  ASSERT_LT(file.size() + sub.size(), 200U);
  if (file.size() > 78)
    GTEST_SKIP() << "the path is longer than a message line holds whole: " << file;
  const auto lower = [](std::string t) {
    for (char& c : t)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return t;
  };
  using lines = std::vector<std::string>;
  const lines hint = {"err:  *** Words beginning with / are options: use a relative path"};
  // The warning's three items, laid out as message lines are: an item that
  // does not fit in the rest of an 80-column line begins the next one, after
  // a blank. The path may be long where the tests run.
  const auto unrecognized = [&lower](const std::string& w) {
    lines out;
    std::string line = " ";
    for (const std::string& item :
         {std::string(" *** Unrecognized option: "), lower(w), std::string(" ***")}) {
      if (line.size() + item.size() > 80) {
        out.push_back("err:" + line);
        line = " ";
      }
      line += item;
    }
    out.push_back("err:" + line);
    return out;
  };
  const auto joined = [](std::initializer_list<lines> parts) {
    lines all;
    for (const lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  struct row {
    std::string command_line;
    lines messages;
  };
  const std::string missing = rooted(dir / "none.f");
  const row rows[] = {
      {"kerfit " + file + " " + sub, joined({unrecognized(file), hint, unrecognized(sub)})},
      {"kerfit " + missing + " " + sub, joined({unrecognized(missing), unrecognized(sub), hint})},
      {"kerfit " + missing, unrecognized(missing)},
      // "/" alone is -silent, "/f" is -free: options, no hint.
      {"kerfit / /f " + sub, joined({unrecognized(sub), hint})},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.command_line);
    SetUp();
    scan(r.command_line);
    EXPECT_EQ(output_.lines(), r.messages);
    EXPECT_TRUE(cmd_options.word_rejected);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(GetCommand, NoArgumentsAfterOverflow) {
  std::string line = "kerfit -free";  // then 49 more words: 51 in all
  for (int i = 2; i <= 50; ++i) line += " f";
  scan(line);
  EXPECT_EQ(scan_result(), "");
  EXPECT_EQ(buffer.in_unit, stdin_unit);
  EXPECT_EQ(output_.lines(),
            (std::vector<std::string>{"err: internal error in getarg",
                                      "err: more than 50 tokens on command line"}));
}

}  // namespace
}  // namespace kerfit
