// The command-line scan: the argument words from the word store (getargnt/)
// become options and input file names in `cmd_options`. It runs once, before
// anything is printed or read, and every problem it finds is a warning on
// standard error: the run always goes on.
//
// Options begin with `option_char` or `alt_option_char` (or "--", read as
// "-") and may be cut to any prefix of their name; the first name in table
// order that the typed text begins wins. A value is attached with `value_sep`
// ("-e:main", and for "e" also "-e=main"), and only "e" and "depend" take
// one; without it, "e" takes the next word whatever it looks like, unless
// only options follow: then it has no name (`e_without_name`); "depend" then
// names its file kerfit.mk.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kerfit {

inline constexpr int arg_buffer_len = 256;  // the argument and value buffers

// What an option does to `cmd_options`.
enum class option_kind : std::uint8_t {
  silent,         // no notices about opened files
  e,              // adds a program-unit name to select
  nocomments,     // accepted, changes nothing; not in the help text
  extend_source,  // fixed-form statement field ends at column 132
  nologo,         // no banner
  question,       // "?": the help text
  help,           // the help text
  free,           // free-form source
  depend,         // a dependency file for make, kerfit.mk or the name given
};

struct option_row {
  std::string_view name;
  option_kind kind;
};

// Table order matters: an abbreviation selects the first name it fits.
inline constexpr std::array<option_row, 9> option_names = {{
    {"silent", option_kind::silent},
    {"e", option_kind::e},
    {"nocomments", option_kind::nocomments},
    {"extend_source", option_kind::extend_source},
    {"nologo", option_kind::nologo},
    {"?", option_kind::question},
    {"help", option_kind::help},
    {"free", option_kind::free},
    {"depend", option_kind::depend},
}};

// The option whose name begins with `text` (the word after its prefix
// character, up to any value), first in table order; nullopt when none does.
//
// Compared byte by byte rather than with starts_with: a library comparison
// called in this loop is kept out of line by the link-time optimiser, which
// then calls it out of line in the classifiers' keyword tests too, on every
// line they read.
constexpr std::optional<option_kind> find_option(std::string_view text) {
  for (const option_row& row : option_names) {
    if (text.size() > row.name.size()) continue;
    bool fits = true;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (row.name[i] != text[i]) fits = false;
    if (fits) return row.kind;
  }
  return std::nullopt;
}
static_assert(find_option("") == option_kind::silent);  // a lone "-" is -silent
static_assert(find_option("n") == option_kind::nocomments);
static_assert(find_option("no") == option_kind::nocomments);
static_assert(find_option("nol") == option_kind::nologo);
static_assert(find_option("ext") == option_kind::extend_source);
static_assert(find_option("h") == option_kind::help);
static_assert(find_option("f") == option_kind::free);
static_assert(find_option("d") == option_kind::depend);
static_assert(!find_option("x").has_value());
static_assert(!find_option("silently").has_value());

// Clears `silent`, `free_form`, `extend_source`, `show_help`, `show_version`,
// `word_rejected`, `num_in_files`, `num_lost_in_files` and `num_unit_names`
// (never `show_logo`), hands every argument to `process_one_arg`, then sets
// `in_unit` of `buffer`: standard input when no file is named (with
// `in_file_name_len` entry 1 = 0), else the named files. Words lost to the
// command line's length limit set `word_rejected` and are read only to count
// the input names among them in `num_lost_in_files`; a lost option or `-e`
// value changes nothing else.
void get_command();

// Takes the word in `arg` (the blanks that pad it left out) as an option or
// an input file name and records it in `cmd_options`. "--help" and
// "--version" are whole words of their own. A word that is neither sets
// `word_rejected`; the first such word of the run that begins with "/" and
// names something that exists (as typed) gets a hint to use a relative path. `index` is the 1-based
// number of the argument; it is advanced by one when "e" takes the next word
// as its value. `typed_arg` holds the same argument as typed, not lower-cased
// (empty: as in `arg`); it fills `in_file_name_typed`.
void process_one_arg(std::span<const char> arg, std::int32_t& index,
                     std::span<const char> typed_arg = {});

// Empties the "e" value buffer, which otherwise keeps its contents from one
// "e" option to the next for the whole run. For tests that scan afresh.
void clear_value_buffer();

}  // namespace kerfit
