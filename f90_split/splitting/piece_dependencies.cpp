#include "f90_split/splitting/piece_dependencies.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "f90_split/front_end/message.h"
#include "f90_split/front_end/signals.h"
#include "f90_split/platform/file_names.h"
#include "f90_split/recognition/template_name.h"
#include "f90_split/recognition/use_statement.h"
#include "f90_split/splitting/file_naming.h"
#include "f90_split/splitting/split_run.h"

namespace kerfit {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The longest line of the file where the names let it be: under 80
// characters, the " \" of a continued line included.
constexpr std::size_t make_line_width = message_width - 1;

// A name as make reads it literally: "$" begins a reference and "#" a
// comment.
std::string make_word(std::string_view name) {
  std::string word;
  word.reserve(name.size());
  for (const char c : name) {
    if (c == '$') word += '$';
    if (c == '#') word += '\\';
    word += c;
  }
  return word;
}

// `first` followed by each of `words`, one blank between them, in lines of
// at most make_line_width characters where the words allow: a line that
// goes on ends in " \" and the next begins with two blanks.
void append_list(std::string& out, std::string_view first, const std::vector<std::string>& words) {
  std::size_t line = first.size();
  out += first;
  for (const std::string& w : words) {
    if (line > 2 && line + 1 + w.size() + 2 > make_line_width) {
      out += " \\\n ";
      line = 1;
    }
    out += ' ';
    out += w;
    line += 1 + w.size();
  }
  out += '\n';
}

// The comment at the top: the inputs by their base names, in lines of their
// own where they do not fit one.
void append_header(std::string& out, const std::vector<std::string>& inputs) {
  std::string line = "# kerfit -depend: pieces of";
  for (const std::string& name : inputs) {
    if (line.size() > 28 && line.size() + 1 + name.size() > make_line_width) {
      out += line + '\n';
      line = "#  ";
    }
    line += ' ';
    // A control byte in a name would end the comment line.
    for (const char c : name) line += static_cast<unsigned char>(c) < 32 ? '?' : c;
  }
  out += line + '\n';
}

// The object of a piece: its name with ".o" for its extension.
std::string object_of(std::string_view piece) {
  const std::size_t dot = piece.rfind('.');
  return std::string(piece.substr(0, dot)) + ".o";
}

}  // namespace

piece_dependencies::piece_dependencies(bool free_form, line_classification classification)
    : free_form_(free_form), classification_(classification) {
  classification_.field_end = std::min(classification_.field_end, kept_.size() - 1);
}

piece_dependencies::~piece_dependencies() = default;

void piece_dependencies::add_input(std::string_view name) {
  if (name.empty()) {
    input_names_.emplace_back("standard input");
    return;
  }
  std::size_t base = name.size();
  while (base > 0 && !platform::is_directory_separator(name[base - 1])) --base;
  input_names_.emplace_back(name.substr(base));
  // The directory as typed, without the separators that end it.
  std::size_t dir_end = base;
  while (dir_end > 1 && platform::is_directory_separator(name[dir_end - 1])) --dir_end;
  const std::string dir = base == 0 ? std::string(".") : std::string(name.substr(0, dir_end));
  if (std::ranges::find(source_dirs_, dir) == source_dirs_.end()) source_dirs_.push_back(dir);
}

void piece_dependencies::file_to_create(std::string_view name) {
  if (pieces_.size() == pieces_.capacity()) pieces_.reserve(2 * pieces_.size() + 16);
  next_.file.assign(name);
  next_.defines.clear();
  next_.needs.clear();
}

void piece_dependencies::file_created() {
  // The last piece's last line, if it lacked a terminator.
  if (in_line_) end_line({});
  // Nothing is allocated here: the room was made before the file.
  pieces_.push_back(std::move(next_));
  first_line_ = true;
}

void piece_dependencies::bytes_written(std::string_view bytes) {
  if (pieces_.empty()) return;
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    if (lf == std::string_view::npos) {
      keep_start_of_line(bytes);
      return;
    }
    end_line(bytes.substr(0, lf));
    bytes.remove_prefix(lf + 1);
  }
}

void piece_dependencies::keep_start_of_line(std::string_view bytes) {
  in_line_ = true;
  const std::size_t n = std::min(bytes.size(), kept_.size() - kept_len_);
  std::copy_n(bytes.begin(), n, kept_.begin() + static_cast<std::ptrdiff_t>(kept_len_));
  kept_len_ += n;
}

void piece_dependencies::end_line(std::string_view line) {
  if (in_line_) {
    keep_start_of_line(line);
    line = std::string_view(kept_.data(), kept_len_);
    kept_len_ = 0;
    in_line_ = false;
  }
  // A CR just before the LF belongs to the terminator.
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (first_line_) {
    if (line.starts_with(byte_order_mark)) line.remove_prefix(byte_order_mark.size());
    first_line_ = false;
  }
  read_line(line.substr(0, std::min(line.size(), classification_.field_end)));
}

void piece_dependencies::read_line(std::string_view field) {
  piece& p = pieces_.back();
  module_name_t used;
  if (free_form_ ? is_use_statement_free(field, used) : is_use_statement_fixed(field, used)) {
    add_name(p.needs, used.view());
    return;
  }
  unit_name_field_t unit;
  const line_type type = classification_.classify(field, unit);
  if (type != line_type::prog_unit_start || unit.len == 0 || is_template_name(unit.view())) return;
  if (unit.kind == unit_kind::module) {
    add_name(p.defines, unit.view());
    return;
  }
  if (unit.kind != unit_kind::submodule) return;
  module_name_t ancestor;
  module_name_t parent;
  const bool read = free_form_ ? submodule_parents_free(field, ancestor, parent)
                               : submodule_parents_fixed(field, ancestor, parent);
  if (!read) return;
  add_name(p.needs, ancestor.view());
  if (parent.len > 0) add_name(p.needs, parent.view());
  add_name(p.defines, std::string(ancestor.view()) + ':' + std::string(unit.view()));
}

void piece_dependencies::add_name(std::vector<std::string>& names, std::string_view name) {
  if (std::ranges::find(names, name) == names.end()) names.emplace_back(name);
}

std::string piece_dependencies::make_text() {
  if (in_line_) end_line({});
  // Which pieces define each module or submodule: two, when alternatives
  // under a conditional do.
  std::unordered_map<std::string_view, std::vector<std::size_t>> defined_by;
  for (std::size_t i = 0; i < pieces_.size(); ++i)
    for (const std::string& name : pieces_[i].defines) {
      std::vector<std::size_t>& by = defined_by[name];
      if (by.empty() || by.back() != i) by.push_back(i);
    }

  std::string out;
  append_header(out, input_names_);
  std::vector<std::string> pieces;
  std::vector<std::string> objects;
  for (const piece& p : pieces_) {
    pieces.push_back(make_word(p.file));
    objects.push_back(make_word(object_of(p.file)));
  }
  append_list(out, "KERFIT_PIECES =", pieces);
  append_list(out, "KERFIT_OBJECTS =", objects);
  std::vector<std::string> dirs;
  for (const std::string& dir : source_dirs_) dirs.push_back(make_word(dir));
  append_list(out, "KERFIT_SOURCE_DIRS =", dirs);

  std::vector<std::size_t> needed;
  std::vector<std::string> prerequisites;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    needed.clear();
    for (const std::string& name : pieces_[i].needs) {
      const auto found = defined_by.find(name);
      if (found == defined_by.end()) continue;  // intrinsic, or made elsewhere
      for (const std::size_t by : found->second)
        if (by != i) needed.push_back(by);
    }
    std::sort(needed.begin(), needed.end());
    needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
    prerequisites.clear();
    prerequisites.push_back(pieces[i]);
    for (const std::size_t by : needed) prerequisites.push_back(objects[by]);
    append_list(out, objects[i] + ':', prerequisites);
  }
  return out;
}

namespace {

// What became of the dependency file.
enum class depend_result : std::uint8_t {
  written,
  exists,    // "  *** NAME exists: no dependency file written"
  unsafe,    // "  *** NAME is not a plain file name: no dependency file written"
  not_made,  // "  *** Unable to write dependency file: NAME"
};

// Creates `name` new and writes `text` into it.
depend_result write_dependency_file(std::string_view name, std::string_view text) {
  if (name.empty() || !is_plain_file_name(name)) return depend_result::unsafe;
  std::string path(name);
  output_file file;
  // Made and written whole before an interrupt ends the run.
  const interrupts_held held;
  switch (file.create_new(path.c_str())) {
    case create_result::created: break;
    case create_result::taken: return depend_result::exists;
    case create_result::failed: return depend_result::not_made;
  }
  const bool written = file.write_through(text);
  const bool closed = file.close() == close_result::closed;
  return written && closed ? depend_result::written : depend_result::not_made;
}

// The message of a `result` other than `written`, on standard error.
void report_dependency_file(std::string_view name, depend_result result) {
  if (result == depend_result::written) return;
  message_line line(out_stream::err);
  switch (result) {
    case depend_result::written: break;
    case depend_result::exists:
      line.text(" *** ").text(name).text(" exists: no dependency file written");
      break;
    case depend_result::unsafe:
      line.text(" *** ").text(name).text(" is not a plain file name: no dependency file written");
      break;
    case depend_result::not_made:
      line.text(" *** Unable to write dependency file: ").text(name);
      break;
  }
  line.end();
}

}  // namespace

void watch_pieces(split_run& split, line_classification classification) {
  if (!cmd_options.depend) return;
  split.pieces = std::make_unique<piece_dependencies>(cmd_options.free_form, classification);
  split.output.file.watch(split.pieces.get());
}

void note_input_of_pieces(split_run& split, std::string_view name) {
  if (split.pieces) split.pieces->add_input(name);
}

bool write_pieces_file(split_run& split) {
  if (!split.pieces) return true;
  const std::string_view name =
      significant_text(cmd_options.depend_file_name, cmd_options.depend_file_name_len);
  const depend_result result = write_dependency_file(name, split.pieces->make_text());
  report_dependency_file(name, result);
  return result == depend_result::written;
}

}  // namespace kerfit
