// The command-line scan: see options.h.
//
// The value buffer of "e" outlives each option on purpose: when the name
// after a last "-e" was lost at the 250-character cut, fetching it fails (the
// word store prints its index lines) and the name recorded is the previous
// value again, or an empty one. An "-e" with no name typed after it records
// none.
#include "f90_split/front_end/options.h"

#include <algorithm>
#include <string>
#include <vector>

#include "f90_split/ascii_case.h"
#include "f90_split/f90_split.h"
#include "f90_split/front_end/message.h"
#include "f90_split/platform/file_io.h"
#include "f90_split/platform/file_names.h"
#include "f90_split/splitting/line_input.h"
#include "getargnt/getargnt.h"

namespace kerfit {
namespace {

using arg_buffer = std::array<char, arg_buffer_len>;

constexpr arg_buffer blank_buffer() {
  arg_buffer b{};
  b.fill(' ');
  return b;
}

arg_buffer argument_buffer = blank_buffer();
arg_buffer typed_buffer = blank_buffer();
arg_buffer value_buffer = blank_buffer();
bool absolute_path_hint_given = false;  // once a run

// The word in `text`, the blanks that pad it left out. A word may hold
// blanks, from a quoted stretch of the command line.
std::string_view first_word(std::span<const char> text) {
  std::string_view all(text.data(), text.size());
  while (!all.empty() && all.back() == ' ') all.remove_suffix(1);
  return all;
}

void add_in_file(std::string_view word, std::string_view typed) {
  if (cmd_options.num_in_files == max_in_files) {
    message_line(out_stream::err).text(" *** Too many input files, ignoring: ").text(word).end();
    ++cmd_options.num_lost_in_files;
    return;
  }
  const auto i = static_cast<std::size_t>(cmd_options.num_in_files);
  ++cmd_options.num_in_files;
  set_padded(cmd_options.in_file_name[i], word);
  set_padded(cmd_options.in_file_name_typed[i], typed);
  cmd_options.in_file_name_len[i] = static_cast<std::int32_t>(word.size());
}

// Where the shell leaves wildcards to the program, each file the word
// matches is an input; false when the word is to be taken as it stands (no
// wildcard, nothing matched, or a shell that expands them).
bool add_matching_in_files(std::string_view typed) {
  std::vector<std::string> names;
  if (!platform::expand_wildcards(typed, names) || names.empty()) return false;
  for (const std::string& name : names) {
    std::string lower = name;
    std::ranges::transform(lower, lower.begin(), ascii_lower);
    add_in_file(lower, name);
  }
  return true;
}

void add_unit_name() {
  if (cmd_options.num_unit_names == max_unit_names) {
    message_line(out_stream::err).text(" *** Too many -e options ***").end();
    return;
  }
  const std::string_view value = first_word(value_buffer);
  std::string_view name = value;
  if (name.size() > max_unit_name_len) {
    message_line(out_stream::err).text(" *** Truncating prog_unit name: ").text(value).end();
    name = name.substr(0, max_unit_name_len);
  }
  const auto i = static_cast<std::size_t>(cmd_options.num_unit_names);
  ++cmd_options.num_unit_names;
  set_padded(cmd_options.unit_names[i], name);
  cmd_options.unit_name_len[i] = static_cast<std::int32_t>(name.size());
  cmd_options.unit_name_found[i] = false;
}

void set_depend_file_name(std::string_view name) {
  set_padded(cmd_options.depend_file_name, name);
  cmd_options.depend_file_name_len =
      static_cast<std::int32_t>(std::min(name.size(), cmd_options.depend_file_name.size()));
}

bool is_option_word(std::string_view w) {
  return !w.empty() && (w[0] == platform_info.option_char || w[0] == platform_info.alt_option_char);
}

// Where the option's name begins in an option word: after "--", which users
// of other tools type before every long option, as after one "-".
std::size_t option_name_start(std::string_view w) { return w.starts_with("--") ? 2 : 1; }

// The length of a word's option part: up to, not including, the first value
// separator. A value is present when it is shorter than the word. "-e=NAME"
// is how many users give a value: before "=", only "e" takes it so.
std::size_t option_part_len(std::string_view w) {
  std::size_t name_len = w.size();
  if (platform_info.value_sep != '\0')
    name_len = std::min(name_len, w.find(platform_info.value_sep));
  if (platform_info.alt_value_sep != '\0')
    name_len = std::min(name_len, w.find(platform_info.alt_value_sep));
  const std::size_t equals = w.find('=');
  if (equals < name_len && is_option_word(w) && equals >= option_name_start(w) &&
      find_option(w.substr(option_name_start(w), equals - option_name_start(w))) == option_kind::e)
    name_len = equals;
  return name_len;
}

// What a word lost to the length limit would have been. Lost words were never
// lower-cased; only the option text needs to be, and no option name is
// longer than 16 characters.
enum class lost_word_kind : std::uint8_t { in_file, e_wanting_value, other_option };

lost_word_kind kind_of_lost_word(std::string_view w) {
  if (!is_option_word(w)) return lost_word_kind::in_file;
  const std::size_t name_len = option_part_len(w);
  const std::size_t start = option_name_start(w);
  char text[16];
  if (name_len < w.size() || name_len < start || name_len - start > sizeof text)
    return lost_word_kind::other_option;
  const std::string_view typed = w.substr(start, name_len - start);
  std::ranges::transform(typed, text, ascii_lower);
  return find_option(std::string_view(text, typed.size())) == option_kind::e
             ? lost_word_kind::e_wanting_value
             : lost_word_kind::other_option;
}

// Counts the input names among the words lost to the length limit.
// `value_wanted`: the last word kept was an "e" whose value is lost too.
void count_lost_in_files(std::string_view lost, bool value_wanted) {
  while (!lost.empty()) {
    const std::string_view w = next_raw_word(lost);
    if (w.empty()) return;
    if (value_wanted) {
      value_wanted = false;  // "e" takes the next word whatever it looks like
      continue;
    }
    cmd_options.word_rejected = true;
    switch (kind_of_lost_word(w)) {
      case lost_word_kind::in_file: ++cmd_options.num_lost_in_files; break;
      case lost_word_kind::e_wanting_value: value_wanted = true; break;
      case lost_word_kind::other_option: break;
    }
  }
}

// The word as typed: the start of `typed_arg` as long as `w`, or `w` itself.
std::string_view typed_word(std::string_view w, std::span<const char> typed_arg) {
  if (typed_arg.empty()) return w;
  return std::string_view(typed_arg.data(), typed_arg.size()).substr(0, w.size());
}

// A user who gives an input by its absolute path gets an "Unrecognized
// option" and may not see why: the first such word that names something
// that exists says so.
void hint_at_absolute_path(std::string_view typed) {
  if (absolute_path_hint_given || typed.empty() || typed[0] != '/') return;
  char path[arg_buffer_len + 1];
  const std::size_t n = std::min(typed.size(), std::size_t{arg_buffer_len});
  std::copy_n(typed.begin(), n, path);
  path[n] = '\0';
  if (!platform::path_exists(path)) return;
  absolute_path_hint_given = true;
  message_line(out_stream::err)
      .text(" *** Words beginning with / are options: use a relative path")
      .end();
}

// The long spellings users try first, whole words only.
bool is_long_option(std::string_view w) {
  if (w == "--help") {
    cmd_options.show_help = true;
    return true;
  }
  if (w == "--version") {
    cmd_options.show_version = true;
    return true;
  }
  return false;
}

// Whether the words after argument `index` are options only (or none): an
// "e" there has no name to take. A name lost to the length limit was given,
// so that "e" still takes what the word store has.
bool no_name_follows(std::int32_t index) {
  if (!foreign.lost_words.empty()) return false;
  arg_buffer next = blank_buffer();
  for (std::int32_t k = index + 1; k <= iargc(); ++k) {
    if (!getarg_typed(k, next) || !is_option_word(first_word(next))) return false;
  }
  return true;
}

}  // namespace

void clear_value_buffer() { value_buffer = blank_buffer(); }

void process_one_arg(std::span<const char> arg, std::int32_t& index,
                     std::span<const char> typed_arg) {
  const std::string_view w = first_word(arg);

  // The option part ends before the first separator; a value follows it.
  const std::size_t name_len = option_part_len(w);
  const bool has_value = name_len < w.size();

  const bool is_option = is_option_word(w);
  // An empty word ("" on the command line) names nothing, as an empty
  // argument adds no word.
  if (w.empty()) return;
  if (!is_option) {
    // A colon inside a file name ("c:\src\a.f") is kept: only option words
    // are cut at a separator.
    if (!add_matching_in_files(typed_word(w, typed_arg))) add_in_file(w, typed_word(w, typed_arg));
    return;
  }
  if (is_long_option(w)) return;

  const std::size_t name_start = option_name_start(w);
  const std::optional<option_kind> kind =
      name_len < name_start ? std::nullopt
                            : find_option(w.substr(name_start, name_len - name_start));
  if (!kind) {
    message_line(out_stream::err).text(" *** Unrecognized option: ").text(w).text(" ***").end();
    cmd_options.word_rejected = true;
    hint_at_absolute_path(typed_word(w, typed_arg));
    return;
  }
  if (has_value && *kind != option_kind::e && *kind != option_kind::depend) {
    cmd_options.word_rejected = true;
    message_line(out_stream::err)
        .text(" *** No value allowed for option ")
        .text(w.substr(0, name_len))
        .text(" ***")
        .end();
    return;
  }

  switch (*kind) {
    case option_kind::silent: cmd_options.silent = true; return;
    case option_kind::nocomments: return;
    case option_kind::extend_source: cmd_options.extend_source = true; return;
    case option_kind::nologo: cmd_options.show_logo = false; return;
    case option_kind::question:
    case option_kind::help: cmd_options.show_help = true; return;
    case option_kind::free: cmd_options.free_form = true; return;
    case option_kind::depend:
      cmd_options.depend = true;
      set_depend_file_name(has_value ? w.substr(name_len + 1) : default_depend_file_name);
      return;
    case option_kind::e:
      if (has_value) {
        set_padded(value_buffer, w.substr(name_len + 1));
      } else if (no_name_follows(index)) {
        // A forgotten name: what would be taken for it is an option, or
        // nothing (the word store says so, as it always has).
        cmd_options.e_without_name = true;
        if (index == iargc()) getarg(index + 1, value_buffer);
        return;
      } else {
        // The next word is the name even when it looks like an option.
        ++index;
        getarg(index, value_buffer);
      }
      add_unit_name();
      return;
  }
}

void get_command() {
  cmd_options.silent = false;
  cmd_options.free_form = false;
  cmd_options.extend_source = false;
  cmd_options.show_help = false;
  cmd_options.show_version = false;
  cmd_options.depend = false;
  cmd_options.word_rejected = false;
  cmd_options.e_without_name = false;
  absolute_path_hint_given = false;
  cmd_options.num_in_files = 0;
  cmd_options.num_lost_in_files = 0;
  cmd_options.num_unit_names = 0;

  const std::int32_t n = iargc();
  bool value_wanted = false;               // an "e" took its value from past the last word
  for (std::int32_t i = 1; i <= n; ++i) {  // process_one_arg may step over a value
    getarg(i, argument_buffer);
    if (!getarg_typed(i, typed_buffer)) typed_buffer = argument_buffer;
    process_one_arg(argument_buffer, i, typed_buffer);
    value_wanted = i > n;
  }
  count_lost_in_files(foreign.lost_words, value_wanted);

  if (cmd_options.num_in_files == 0) {
    buffer.in_unit = stdin_unit;
    cmd_options.in_file_name_len[0] = 0;
  } else {
    buffer.in_unit = file_unit;
  }
}

}  // namespace kerfit
