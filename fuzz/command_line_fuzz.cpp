// The command-line scan on an arbitrary command-line text: the word store
// splits it, the option scan reads every argument through iargc and getarg.
//
// Properties: the words lie inside the kept text, in order, hold no separator
// and are separated by one; the store is lower-cased; the option scan keeps
// within its tables, records only words of the line, and every line it
// prints fits in 80 characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "f90_split/f90_split.h"
#include "f90_split/front_end/message.h"
#include "f90_split/front_end/options.h"
#include "f90_split/splitting/line_input.h"
#include "fuzz/fuzz_check.h"
#include "getargnt/getargnt.h"

namespace kerfit::fuzz {
namespace {

void check_line_width(out_stream, std::string_view line) {
  if (line.size() > static_cast<std::size_t>(message_width))
    broken("a printed line fits in 80 characters", line);
}

bool is_separator(char c) { return c == ' ' || c == ','; }

// The word store's view of the line: cut at a NUL and at 250 characters, less
// a word that runs across character 250 (characters 250 and 251 both in it),
// which is dropped whole rather than kept cut short.
std::string_view kept_text(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  if (text.size() <= static_cast<std::size_t>(command_line_field)) return text;
  std::size_t keep = command_line_field;
  if (!is_separator(text[keep - 1]) && !is_separator(text[keep]))
    while (keep > 0 && !is_separator(text[keep - 1])) --keep;
  return text.substr(0, keep);
}

void check_words(std::string_view kept) {
  const std::int32_t count = foreign.word_count;
  check(count >= 0 && count <= max_words, "the word count lies between 0 and 50");
  const std::string_view line(foreign.command_line.data(), kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const char c = kept[i];
    const char want = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    check(line[i] == want, "the store holds the text lower-cased");
  }
  std::int32_t after = 0;  // the last character of the previous word
  for (std::int32_t k = 0; k < count; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const std::int32_t start = foreign.word_start[i];
    const std::int32_t end = foreign.word_end[i];
    check(start > after && start <= end && end <= static_cast<std::int32_t>(kept.size()),
          "words lie inside the text, in order");
    if (k > 0) check(start > after + 1, "a separator stands between two words");
    for (std::int32_t p = after + 1; p < start; ++p)
      check(is_separator(line[static_cast<std::size_t>(p - 1)]),
            "only separators stand between words");
    for (std::int32_t p = start; p <= end; ++p)
      check(!is_separator(line[static_cast<std::size_t>(p - 1)]), "a word holds no separator");
    after = end;
  }
  if (count > 0)
    for (std::size_t p = static_cast<std::size_t>(after); p < kept.size(); ++p)
      check(is_separator(line[p]), "nothing but separators follows the last word");
}

void check_options(std::string_view lowered) {
  check(cmd_options.num_in_files >= 0 && cmd_options.num_in_files <= max_in_files,
        "at most 100 input files are kept");
  check(cmd_options.num_unit_names >= 0 && cmd_options.num_unit_names <= max_unit_names,
        "at most 100 -e names are kept");
  for (std::int32_t k = 0; k < cmd_options.num_in_files; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const std::int32_t len = cmd_options.in_file_name_len[i];
    check(len > 0 && len <= command_line_field, "an input name is a word of the line");
    const std::string_view name(cmd_options.in_file_name[i].data(), static_cast<std::size_t>(len));
    check(lowered.find(name) != std::string_view::npos, "an input name is a word of the line",
          name);
  }
  for (std::int32_t k = 0; k < cmd_options.num_unit_names; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const std::int32_t len = cmd_options.unit_name_len[i];
    check(len >= 0 && len <= max_unit_name_len, "an -e name keeps at most 63 characters");
    const std::string_view name(cmd_options.unit_names[i].data(), static_cast<std::size_t>(len));
    check(lowered.find(name) != std::string_view::npos, "an -e name comes from the line", name);
  }
  check(buffer.in_unit == (cmd_options.num_in_files == 0 ? stdin_unit : file_unit),
        "standard input is read exactly when no file is named");
}

}  // namespace
}  // namespace kerfit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kerfit;
  using namespace kerfit::fuzz;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  cmd_options = {};
  buffer = {};
  init_run_state();
  clear_value_buffer();
  set_line_sink(check_line_width);

  fill_for_vals(text);
  const std::string_view kept = kept_text(text);
  check_words(kept);
  get_command();
  check_options(std::string_view(foreign.command_line.data(), kept.size()));
  return 0;
}
