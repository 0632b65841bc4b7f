// The dependency file of -depend: which pieces a run made, and which of them
// need the modules of others, as make reads it.
//
// It reads the pieces themselves, byte for byte as they go to their files
// (output_watcher, file_layer.h): so the lines of a piece are exactly those
// its file got, wherever they came from (held before its unit, joined under
// a conditional, held for a file that -e selected late), and a run without
// -depend reads nothing more than it did. Each line is read on its own, as
// the classifiers read it: a USE statement (use_statement.h) needs a module,
// a MODULE statement defines one, and a SUBMODULE statement defines
// «ancestor:name» and needs its ancestor module and its parent submodule.
// Both branches of a conditional count.
//
// What it keeps grows with the pieces and the names their statements give,
// never with the lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "f90_split/f90_split.h"
#include "f90_split/splitting/file_layer.h"

namespace kerfit {

class piece_dependencies final : public output_watcher {
 public:
  // `free_form` and `field_end` (statement_field_end) read the lines as the
  // run's classifier does.
  piece_dependencies(bool free_form, std::size_t field_end);

  // An input split in this run, by the name it was opened under; empty for
  // standard input.
  void add_input(std::string_view name);

  // A new piece, `name`: the bytes written once it is made are its own.
  void file_to_create(std::string_view name) override;
  void file_created() override;
  void bytes_written(std::string_view bytes) override;

  // The dependency file's text (make syntax, lines under 80 characters
  // where the names allow). Reads the piece's last line if it had no
  // terminator.
  [[nodiscard]] std::string make_text();

 private:
  struct piece {
    std::string file;
    std::vector<std::string> defines;  // modules, and submodules as «ancestor:name»
    std::vector<std::string> needs;
  };

  void keep_start_of_line(std::string_view bytes);
  void end_line(std::string_view line);
  void read_line(std::string_view field);
  static void add_name(std::vector<std::string>& names, std::string_view name);

  bool free_form_;
  std::size_t field_end_;
  std::vector<std::string> input_names_;  // base names, for the header
  std::vector<std::string> source_dirs_;
  std::vector<piece> pieces_;
  piece next_;  // the piece being made, until its file is
  // The start of a line whose end has not been written yet: its statement
  // field, and the byte after it (the CR of a CRLF that ends it).
  std::array<char, extended_field_end + 1> kept_{};
  std::size_t kept_len_ = 0;
  bool in_line_ = false;     // some bytes of the current line were written
  bool first_line_ = false;  // the next line is the piece's first
};

// What became of the dependency file.
enum class depend_result : std::uint8_t {
  written,
  exists,    // "  *** NAME exists: no dependency file written"
  unsafe,    // "  *** NAME is not a plain file name: no dependency file written"
  not_made,  // "  *** Unable to write dependency file: NAME"
};

// Creates `name` new in the current directory and writes `text` into it;
// never overwrites or follows anything that exists.
[[nodiscard]] depend_result write_dependency_file(std::string_view name, std::string_view text);

// Writes the message of a `result` other than `written` on standard error.
void report_dependency_file(std::string_view name, depend_result result);

}  // namespace kerfit
