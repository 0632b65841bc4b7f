// The splitting state of one run: everything kerfit keeps from one line to
// the next while it splits, in one object. `run_kerfit` makes one `split_run`
// and hands it down by reference to every step of the split; a test makes a
// fresh one for each case.
//
// Each part is changed by one file only:
//
//   input                line_input.cpp    the open input, its reader, the
//                        (and its lane,    held lines, the lines in hand
//                        line_lane.h)
//   output               out_file.cpp      the unit's output file
//   driver, conditionals split_driver.cpp  where the driver stands, the unit
//   unit_name                              levels open, the conditionals open
//
// The line and held counts live in `input`, the output file's name and the
// unit's -e selection in `output`. The run-state records of the chief header
// (`cmd_options`, `platform_info`, `fake`) and the input-side record
// `buffer` (line_input.h: which input, and its attribute words) are global
// records of the whole process, as kerfit's design has them; so is what the
// standard streams and the interrupt handler need (message.h, signals.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "f90_split/f90_split.h"
#include "f90_split/splitting/file_layer.h"
#include "f90_split/splitting/file_naming.h"
#include "f90_split/splitting/held_store.h"
#include "f90_split/splitting/line_input.h"
#include "f90_split/splitting/line_reader.h"
#include "f90_split/splitting/piece_dependencies.h"
#include "f90_split/splitting/split_failure.h"

namespace kerfit {

// ---------------------------------------------------------------------------
// The input side (line_input.cpp)
// ---------------------------------------------------------------------------

// Where a line goes: the run in hand, the lane's lines, and the pieces after
// a long line's first go to one of these places. A run is never bound for
// `held_for_file`: its lines are simply held.
enum class line_destination : std::uint8_t {
  nowhere,        // dropped (an unselected unit's line); for the run: no run in hand
  held,           // into the held-line store
  held_for_file,  // into the store with a file's lines that -e has not selected, while
                  // it is held: the rest of a line whose first piece went there
  written,        // into the output file
};

// Lines bound for the same place that lie one after another in the read
// block go on as one run: one copy (or one write) per run, not per line. A
// run is passed on before the block moves, and before anything else touches
// the held store or the output file.
struct line_run {
  line_destination sink = line_destination::nowhere;
  const char* begin = nullptr;
  const char* end = nullptr;

  [[nodiscard]] std::string_view bytes() const {
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
  }
};

struct input_state {
  input_state(std::size_t read_block, std::size_t held_memory)
      : reader(read_block), held(held_memory) {}

  input_file file;
  bool opened_as_typed = false;  // the input's name in messages is the typed one
  // A regular file's size when it was opened; -1 for any other input. Its
  // held lines are read again from it rather than kept.
  std::int64_t size_at_open = -1;
  // Line counts are 64-bit: an input may well hold more than 2^31 lines.
  std::int64_t line_number = 0;  // lines read since the driver's last reset
  std::int64_t held_count = 0;   // lines held, waiting for a unit
  line_reader reader;
  held_store held;
  std::int64_t last_held_line = 0;   // `line_number` of the line held last
  std::int64_t last_line_given = 0;  // `line_number` of the last line given to the output file
  line_run in_hand;

  // Counts the lines joining a run bound for `sink`, the last of them
  // `line_number`: `lines` held lines, or lines given to the output file.
  // Every line joins a run, one by one or in a lane.
  void count_joining(line_destination sink, std::int64_t lines) {
    if (sink == line_destination::written) last_line_given = line_number;
    if (sink == line_destination::held && lines > 0) {
      held_count += lines;
      last_held_line = line_number;
    }
  }
};

// ---------------------------------------------------------------------------
// The output side (out_file.cpp)
// ---------------------------------------------------------------------------

// Room for the names a file's units are known by (output_state::announced).
constexpr std::size_t announced_names_room = 4096;

// Where a procedure contained in a unit (or an interface body inside one)
// stands: the unit and the file that unit went to or would have gone to.
struct contained_procedure {
  bool seen = false;
  unit_name_field_t unit;
  out_file_name_t file;
};

struct output_state {
  output_file file;           // open only while a selected unit is, or parked
  bool parked = false;        // `file` is open but its unit has ended
  out_file_name_t file_name;  // of the current (or last) output file
  // Lines of the current unit are written out (set by out_file.cpp only).
  bool unit_selected = false;
  // The name of the unit whose file was made last (empty: a unit without a
  // name of its own), for the message when making the file fails. A copy:
  // the classifier's field is overwritten by every line.
  unit_name_field_t unit_name;
  // A file whose first unit -e did not select: a conditional kept open may
  // still bring a joined unit that -e names, so its lines are held from the
  // file's start, and the file is made late under its first unit's name.
  bool pending = false;
  // Units with a name of their own whose file existed, so that they were
  // written under a generated name, counted for the whole run: files there
  // before the run (or made meanwhile by another process), and files made by
  // an earlier unit of this run.
  std::int64_t names_generated = 0;
  std::int64_t names_generated_by_run = 0;
  // The files this run made, by name: what tells those two apart. One entry
  // per file made, none per line.
  std::unordered_set<std::string> made_names;
  // The input (1-based; -1 for standard input) found to be the file that
  // took a unit's name, the first time that happens; 0 for none.
  std::int32_t input_in_the_way = 0;
  unit_name_field_t first_name;   // empty: a unit without a name of its own
  generated_base first_base;      // the generated name's base word and label, for one without
  unit_name_field_t first_label;  // how its notice names the first unit, once the file is made
  // The names of the file's units that need no "+" line when another unit
  // of that name joins it: its first unit's and those announced, each
  // followed by a LF. Names that do not fit are not kept, and a unit of that
  // name that joins again is announced again.
  std::array<char, announced_names_room> announced{};
  std::size_t announced_len = 0;
  // The units that joined such a file while it waited, by the label their +
  // line shows, in input order: announced when a later joined unit makes the
  // file. One entry per joined unit, none per line.
  std::vector<std::string> joined_while_pending;
  // The unit open at the outer level, started or joined (for one without a
  // name, its label), which holds the procedures contained in it.
  unit_name_field_t outer_name;
  // Per -e entry: a procedure of that name met inside a unit, for the
  // not-found report, which tells a user that -e selects whole units.
  std::array<contained_procedure, max_unit_names> contained{};
};

// ---------------------------------------------------------------------------
// The splitting driver (split_driver.cpp)
// ---------------------------------------------------------------------------

enum class split_state : std::uint8_t {
  outside_unit,  // no unit open: lines are held for the next one
  inside_unit,   // a unit is open: lines are written to its file
  kept_open,     // a unit ended inside a conditional: lines are written to its file
};

// One unit level open in the current file: the unit itself, or one contained
// in it or declared in an interface block.
struct open_level {
  unit_kind kind = unit_kind::none;  // of its first unit statement
  bool after_contains = false;       // its CONTAINS has been seen
};

// The driver's working values, reset after each unit's file is done.
struct driver_state {
  split_state state = split_state::outside_unit;
  // Interface blocks open: outside a unit and in kept_open, those of a main
  // program, whose interface bodies are no units of their own; inside a unit,
  // those of the unit, in which a unit statement is an interface body.
  std::int64_t interface_depth = 0;
  std::int64_t nesting_depth = 0;  // levels open inside the unit
  // levels[0] is the unit. Deeper levels than these are only counted: any
  // END ends one, and any unit statement in one opens another.
  std::array<open_level, max_open_levels> levels{};
  bool held_statement = false;  // some held line is a statement
  bool held_text = false;       // some held line is not blank in every byte
};

// Preprocessor conditionals, kept across units for the whole input.
struct conditional_state {
  std::int64_t depth = 0;              // conditionals open; more #endif than #if count as none
  std::int64_t lowest_since_unit = 0;  // the lowest depth since the open unit's statement
  bool end_in_branch = false;          // the last unit's END was one branch's END
  bool branch_file_selected = false;   // the -e selection of that unit's file
};

// ---------------------------------------------------------------------------
// The whole
// ---------------------------------------------------------------------------

struct split_run {
  // The sizes are those of the read block and of the held lines' memory
  // part; tests make them small so that short inputs cross block edges and
  // spill.
  explicit split_run(std::size_t read_block = line_reader::default_block,
                     std::size_t held_memory = held_store::default_memory_limit)
      : input(read_block, held_memory) {}

  // With -depend, the pieces made and the modules they define and need, for
  // every input of the run. It watches the output file (piece_dependencies.h),
  // so it is made first and undone last.
  std::unique_ptr<piece_dependencies> pieces;
  input_state input;
  output_state output;
  driver_state driver;
  conditional_state conditionals;
  unit_name_field_t unit_name;  // what the classifier gave for the current line
};

}  // namespace kerfit
