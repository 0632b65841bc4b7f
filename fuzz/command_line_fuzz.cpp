// The command-line scan on an arbitrary command-line text: the word store
// splits it, the option scan reads every argument through iargc and getarg.
//
// Properties: the store holds the kept text lower-cased with its quotes left
// out, and exactly its words (a double-quoted stretch part of one); the
// option scan keeps
// within its tables, records only words of the line, and every line it
// prints fits in 80 characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// A word of the line as it stands in the text: [begin, end), quotes and all.
struct raw_word {
  std::size_t begin;
  std::size_t end;
};

// The words of `text`: separators split them outside double quotes only, and
// a quote never closed runs to the end.
std::vector<raw_word> raw_words(std::string_view text) {
  std::vector<raw_word> words;
  bool quoted = false;
  bool in_word = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool separator = !quoted && is_separator(text[i]);
    if (separator && in_word) {
      words.back().end = i;
      in_word = false;
    } else if (!separator && !in_word) {
      words.push_back({i, text.size()});
      in_word = true;
    }
    if (text[i] == '"') quoted = !quoted;
  }
  return words;
}

// The word store's view of the line: cut at a NUL and at 250 characters, less
// a word that runs across character 250 (characters 250 and 251 both in it),
// which is dropped whole rather than kept cut short.
std::string_view kept_text(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  if (text.size() <= static_cast<std::size_t>(command_line_field)) return text;
  std::size_t keep = command_line_field;
  for (const raw_word& w : raw_words(text))
    if (w.begin < keep && w.end > keep) keep = w.begin;
  return text.substr(0, keep);
}

// `text` lower-cased, its quotes left out: what the store holds.
std::string held_text(std::string_view text) {
  std::string held;
  for (const char c : text)
    if (c != '"') held += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  return held;
}

void check_words(std::string_view kept) {
  const std::int32_t count = foreign.word_count;
  check(count >= 0 && count <= max_words, "the word count lies between 0 and 50");
  const std::string held = held_text(kept);
  const std::string_view line(foreign.command_line.data(), held.size());
  check(line == held, "the store holds the text lower-cased, its quotes left out");
  const std::vector<raw_word> words = raw_words(kept);
  if (words.size() > static_cast<std::size_t>(max_words)) {
    check(count == 0, "more than 50 words leave none");
    return;
  }
  check(static_cast<std::size_t>(count) == words.size(), "every word of the line is stored");
  if (static_cast<std::size_t>(count) != words.size()) return;
  for (std::int32_t k = 0; k < count; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const std::int32_t start = foreign.word_start[i];
    const std::int32_t end = foreign.word_end[i];
    check(start >= 1 && end >= start - 1 && end <= static_cast<std::int32_t>(held.size()),
          "words lie inside the text");
    const std::string word = held_text(kept.substr(words[i].begin, words[i].end - words[i].begin));
    check(line.substr(static_cast<std::size_t>(start - 1),
                      static_cast<std::size_t>(end - start + 1)) == word,
          "each word is the line's word, its quotes left out", word);
  }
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
  check_options(held_text(kept));
  return 0;
}
