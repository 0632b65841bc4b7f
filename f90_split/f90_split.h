// kerfit's chief header: the kinds that recognition, splitting and the front
// end pass between them, the named limits, and the run-state records that live
// for the whole run.
//
// Text fields follow kerfit's record layout: fixed-width, blank-padded
// character arrays with their significant length kept beside them. Tables are
// 1-based in kerfit's messages and in the option scan; in code they are
// ordinary 0-based arrays.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kerfit {

// ---------------------------------------------------------------------------
// Limits
// ---------------------------------------------------------------------------

inline constexpr int max_unit_names = 100;       // -e names kept
inline constexpr int unit_name_field = 132;      // width of one -e entry
inline constexpr int max_unit_name_len = 63;     // significant characters of an -e name: the
                                                 // longest Fortran name
inline constexpr int max_in_files = 100;         // input file names kept
inline constexpr int in_file_name_field = 300;   // width of one input file name
inline constexpr int out_file_name_field = 300;  // width of the output file name
inline constexpr int name_field = 256;           // unit names, tokens, lexemes
inline constexpr int fixed_field_end = 72;       // statement field of fixed form
inline constexpr int extended_field_end = 132;   // fixed form with -extend_source
inline constexpr int free_field_end = 132;       // free form, with or without it
inline constexpr int message_width = 80;         // longest message line
inline constexpr int message_number_width = 12;  // an integer in a message line
inline constexpr int max_open_levels = 64;       // unit levels whose kind the driver keeps
inline constexpr std::string_view default_depend_file_name = "kerfit.mk";  // -depend alone

// Exit status of the process.
inline constexpr int exit_ok = 0;
inline constexpr int exit_fatal = 1;

// ---------------------------------------------------------------------------
// Kinds
// ---------------------------------------------------------------------------

// The type of one token, as the tokenizers return it.
enum class token_type : std::int32_t {
  prefix_keyword = 1,        // may stand before FUNCTION/SUBROUTINE: REAL, RECURSIVE, PURE...
  prog_unit_keyword = 2,     // MODULE, SUBROUTINE, FUNCTION, PROGRAM, BLOCKDATA / BLOCK DATA
  end_keyword = 3,           // the word END
  endprogunit_keyword = 4,   // a one-word unit end: ENDSUBROUTINE, ENDMODULE... (free form)
  other_token = 5,           // names, numbers, operators, punctuation
  endinterface_keyword = 6,  // the word ENDINTERFACE (free form)
  interface_keyword = 7,     // the word INTERFACE
  no_token = 8,              // nothing left on the line, or a "!" comment follows
};

// The type of one source line, as the classifiers return it. The codes are
// printed in the splitting driver's internal-error lines; 1 and 3 are unused.
enum class line_type : std::int32_t {
  prog_unit_start = 2,     // PROGRAM, SUBROUTINE, FUNCTION, MODULE, SUBMODULE, BLOCK DATA
  prog_unit_end = 4,       // END, END <unit>, or a one-word END form
  interface_start = 5,     // INTERFACE or ABSTRACT INTERFACE
  interface_end = 6,       // END INTERFACE or ENDINTERFACE
  other_line = 7,          // blank, comment, other "#" line, any other statement
  contains_statement = 8,  // CONTAINS alone on its statement
  conditional_start = 9,   // #if, #ifdef or #ifndef
  conditional_end = 10,    // #endif
};

// The unit keyword of a unit statement, or the one an END names.
enum class unit_kind : std::uint8_t {
  none,  // no keyword: a bare END; as a level's kind, one that is not known
  program,
  module,
  submodule,
  subroutine,
  function,  // typed and prefixed functions too
  block_data,
};

// What names a unit that has no name of its own (or whose name is taken).
enum class anonymous_type : std::int32_t {
  prog_unit_start = 2,  // a unit statement: "blkdta" for BLOCK DATA, else "zzz"
  anonymous_main = 3,   // statements before any unit statement: "main"
};

// The unit words a classification read as tokens anywhere on the line, also
// in a test that then failed: PROGRAM, and BLOCK DATA or BLOCKDATA. For a unit
// statement they decide what names the unit when it has no name of its own
// (file_naming.h); on lines of any other type they mean nothing.
struct flags_record {
  bool block_data_seen = false;
  bool program_seen = false;
};

// A unit name as a classifier hands it back: lower case, with its length.
// Only the first `len` characters are written; the rest keeps what it held.
// `kind` is the unit keyword the name came with, or the one an END names.
//
// The unit words seen travel in the same record as the name: the output side
// reads them where it reads the name, when a unit starts, and the driver
// already keeps this record for the line in hand; so a classifier hands back
// everything the driver needs besides the line type in the one record it
// fills, and keeps nothing of its own between lines.
struct unit_name_field_t {
  std::array<char, name_field> text{};
  std::int32_t len = 0;
  unit_kind kind = unit_kind::none;
  flags_record flags;  // cleared by each classification, then set as it reads
  // Set by each classification, for every line: the line is a statement, as
  // opposed to a blank, comment or preprocessor line; its first significant
  // byte (blanks and tabs are not) is there and is neither "!" nor "#", and in
  // fixed form column 1 holds no comment mark. A label alone or a continuation
  // line is a statement. The driver notes it of the lines it holds.
  bool holds_statement = false;
  // With `prog_unit_start`: the unit statement's line goes on, after the
  // first ";", with an END that closes that unit, «subroutine noop; end
  // subroutine noop», so the unit starts and ends on the line. Set by the
  // statement tests, which every unit statement reaches; the lines decided
  // before them (comments, and the statements the screens turn away) leave
  // it alone, as they leave the name's text, and save a store on each.
  bool ends_on_line = false;
  // What each classification does first, so that a line hands back only
  // what it sets itself.
  void clear_for_line() {
    len = 0;
    kind = unit_kind::none;
    flags = {};
    holds_statement = false;
  }
  [[nodiscard]] std::string_view view() const {
    return {text.data(), static_cast<std::size_t>(len)};
  }
};

// ---------------------------------------------------------------------------
// Run-state records
// ---------------------------------------------------------------------------

// The parsed command line.
struct cmd_options_record {
  std::array<std::array<char, unit_name_field>, max_unit_names> unit_names;
  std::int32_t num_unit_names;
  std::array<std::int32_t, max_unit_names> unit_name_len;
  std::array<bool, max_unit_names> unit_name_found;
  bool silent;
  bool free_form;
  bool extend_source;
  std::int32_t num_in_files;
  std::array<std::array<char, in_file_name_field>, max_in_files> in_file_name;
  std::array<std::int32_t, max_in_files> in_file_name_len;
  // The same names as typed (not lower-cased): on a case-sensitive file
  // system a file is opened as typed when it exists, and only then under its
  // lower-cased name.
  std::array<std::array<char, in_file_name_field>, max_in_files> in_file_name_typed;
  // Input names on the command line that will not be split: cut off at
  // character 250, or beyond the 100th. Any makes the run end with status 1.
  std::int32_t num_lost_in_files;
  // A word became neither an input name nor an option: an unrecognised
  // option, a value given to an option that takes none, a word lost at the
  // 250-character cut. With no input left, standard input is then not read:
  // the inputs meant were likely among those words.
  bool word_rejected;
  // An -e with no name after it: the last word, or followed by options only.
  // Nothing is split then.
  bool e_without_name;
  bool show_logo;
  bool show_help;
  bool show_version;  // --version: the banner's text lines, and nothing read
  // -depend: a dependency file for make is written when the split ends,
  // under this name (lower case, as every word; kerfit.mk without a value).
  bool depend;
  std::array<char, name_field> depend_file_name;
  std::int32_t depend_file_name_len;
};

// Constants that differ between platforms; set once at start, then only read.
struct platform_info_record {
  std::array<char, 8> fixed_ext;
  std::int32_t fixed_ext_len;
  std::array<char, 8> free_ext;
  std::int32_t free_ext_len;
  char option_char;
  char alt_option_char;
  char value_sep;      // NUL switches a separator off
  char alt_value_sep;  // NUL switches a separator off
};

// The identification string, kept in the executable for ident searches.
struct fake_record {
  std::array<char, 45> ident;
};

extern cmd_options_record cmd_options;
extern platform_info_record platform_info;
extern fake_record fake;

// Stores the identification string in `fake`, fills `platform_info` and sets
// `show_logo`: the first three steps of every run.
void init_run_state();

// Stores `value` in a blank-padded text field, cut to the field's width.
template <std::size_t N>
void set_padded(std::array<char, N>& field, std::string_view value) {
  field.fill(' ');
  std::copy_n(value.begin(), std::min(value.size(), N), field.begin());
}

// The significant text of a blank-padded field: its first `len` characters,
// with `len` held to the field's width (a negative one is none).
template <std::size_t N>
[[nodiscard]] std::string_view significant_text(const std::array<char, N>& field,
                                                std::int32_t len) {
  return {field.data(), std::min(static_cast<std::size_t>(std::max(len, 0)), N)};
}

// The extension of output files for the chosen source form, without padding.
[[nodiscard]] std::string_view output_extension();

}  // namespace kerfit
