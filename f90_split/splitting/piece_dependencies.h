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
#include <string>
#include <string_view>
#include <vector>

#include "f90_split/f90_split.h"
#include "f90_split/splitting/file_layer.h"
#include "f90_split/splitting/line_reader.h"

namespace kerfit {

class piece_dependencies final : public output_watcher {
 public:
  // `free_form` and `classification` (the run's classifier and its
  // statement field, as the reading ahead has them) read the lines as the
  // split does.
  piece_dependencies(bool free_form, line_classification classification);
  piece_dependencies(const piece_dependencies&) = delete;
  piece_dependencies& operator=(const piece_dependencies&) = delete;
  ~piece_dependencies();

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
  line_classification classification_;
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

struct split_run;  // split_run.h

// The three steps of -depend in a run, each doing nothing without it: the
// record of pieces is made and watches the output file, before any input
// (`classification` as the split classifies, handed over so that this file,
// compiled apart, calls the classifier through the pointer the reading
// ahead uses too);
// each input opened is noted (`name` as input_name gives it: empty for
// standard input); and when the split has ended, the file is written,
// created new in the current directory, never overwriting or following
// anything. False, after its message, when it was not written:
//   "  *** NAME exists: no dependency file written"
//   "  *** NAME is not a plain file name: no dependency file written"
//   "  *** Unable to write dependency file: NAME"
// All of it is out of the per-line path, and compiled apart from it
// (CMakeLists.txt).
void watch_pieces(split_run& split, line_classification classification);
void note_input_of_pieces(split_run& split, std::string_view name);
[[nodiscard]] bool write_pieces_file(split_run& split);

}  // namespace kerfit
