// Both forms are read by one small reader over the statement text. Free form
// reads the line as it stands, blanks between the parts; fixed form first
// gathers the statement text without its blanks, in lower case, up to a "!"
// comment, since blanks mean nothing there: «U SE  F OO» is «usefoo». The
// difference left is the one blanks make in free form: there USE is a word
// of its own, so «usefoo» and «useful = 1» name nothing.
#include "f90_split/recognition/use_statement.h"

#include <algorithm>
#include <cstddef>

#include "f90_split/recognition/char_classes.h"
#include "f90_split/recognition/fixed_statement_start.h"

namespace kerfit {
namespace {

// The longest fixed-form statement text kept: the widest statement field.
constexpr std::size_t squeezed_field = extended_field_end;

bool is_name_char(char c) { return is_alpha(c) || is_numeric(c) || c == '_'; }

// A reader over one statement's text. In free form it steps over blanks
// between the parts; fixed-form text has none left.
class statement_reader {
 public:
  explicit statement_reader(std::string_view text) : text_(text) {}

  void skip_blanks() {
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  }
  // The next character, NUL at the end of the text or at a "!" comment.
  [[nodiscard]] char peek() const {
    if (pos_ >= text_.size() || text_[pos_] == '!') return '\0';
    return text_[pos_];
  }
  // Takes `word` (lower case) in any letter case.
  bool take_word(std::string_view word) {
    if (text_.size() - pos_ < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
      if (to_lower(text_[pos_ + i]) != word[i]) return false;
    pos_ += word.size();
    return true;
  }
  bool take(std::string_view punctuation) {
    if (!text_.substr(pos_).starts_with(punctuation)) return false;
    pos_ += punctuation.size();
    return true;
  }
  // Takes a name (a letter, then letters, digits and "_") into `name`, lower
  // case. A name that fypp makes, or goes on with one («m_${k}$»), is none.
  bool take_name(module_name_t& name) {
    if (pos_ >= text_.size() || !is_alpha(text_[pos_])) return false;
    std::size_t end = pos_;
    while (end < text_.size() && is_name_char(text_[end])) ++end;
    if (end < text_.size() && text_[end] == '$') return false;
    const std::size_t len = end - pos_;
    if (len > name.text.size()) return false;
    std::transform(text_.begin() + static_cast<std::ptrdiff_t>(pos_),
                   text_.begin() + static_cast<std::ptrdiff_t>(end), name.text.begin(), to_lower);
    name.len = static_cast<std::int32_t>(len);
    pos_ = end;
    return true;
  }
  // Nothing of the statement is left: the line's end, a "!" comment or a
  // ";" before the next statement.
  [[nodiscard]] bool at_statement_end() const {
    const char c = peek();
    return c == '\0' || c == ';';
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The USE statement from its first letter; `free` when blanks are
// significant.
bool read_use(statement_reader r, bool free, module_name_t& module) {
  if (!r.take_word("use")) return false;
  if (free) {
    const char after = r.peek();
    if (!is_blank(after) && after != ',' && after != ':') return false;
  }
  r.skip_blanks();
  if (r.take(",")) {
    r.skip_blanks();
    // The module's nature: an intrinsic module is the compiler's own.
    module_name_t nature;
    if (!r.take_name(nature) || nature.view() != "non_intrinsic") return false;
    r.skip_blanks();
  }
  if (r.take("::")) r.skip_blanks();
  if (!r.take_name(module)) return false;
  r.skip_blanks();
  return r.at_statement_end() || r.peek() == ',';
}

// The SUBMODULE statement's parents, from its first letter.
bool read_submodule(statement_reader r, bool free, module_name_t& ancestor, module_name_t& parent) {
  if (!r.take_word("submodule")) return false;
  if (free && is_name_char(r.peek())) return false;
  r.skip_blanks();
  if (!r.take("(")) return false;
  r.skip_blanks();
  if (!r.take_name(ancestor)) return false;
  r.skip_blanks();
  parent.len = 0;
  if (r.take(":")) {
    r.skip_blanks();
    module_name_t name;
    if (!r.take_name(name)) return false;
    r.skip_blanks();
    // A submodule is known to its descendants as «ancestor:name».
    const std::string_view a = ancestor.view();
    if (a.size() + 1 + static_cast<std::size_t>(name.len) > parent.text.size()) return false;
    auto out = std::copy(a.begin(), a.end(), parent.text.begin());
    *out++ = ':';
    std::copy(name.view().begin(), name.view().end(), out);
    parent.len = static_cast<std::int32_t>(a.size() + 1) + name.len;
  }
  if (!r.take(")")) return false;
  r.skip_blanks();
  module_name_t name;
  return r.take_name(name);
}

// The text of a free-form line's first statement: after the indentation and
// a label; empty for a line that holds no statement or continues one.
std::string_view statement_text_free(std::string_view line) {
  std::size_t pos = 0;
  skip_indentation(line, pos);
  if (pos >= line.size() || line[pos] == '!') return {};
  if (is_numeric(line[pos])) {
    skip_label(line, pos);
    if (pos >= line.size() || !is_blank(line[pos])) return {};
    next_non_blank_non_comment(line, pos);
  }
  return line.substr(std::min(pos, line.size()));
}

// The statement text of a fixed-form initial line without its blanks, in
// lower case, up to a "!" comment, in `buffer`.
std::string_view squeezed_text_fixed(std::string_view line,
                                     std::array<char, squeezed_field>& buffer) {
  std::size_t pos = 0;
  bool before_text = false;
  if (!statement_start(line, pos, before_text)) return {};
  std::size_t n = 0;
  for (; pos < line.size() && line[pos] != '!' && n < buffer.size(); ++pos)
    if (!is_blank(line[pos])) buffer[n++] = to_lower(line[pos]);
  return {buffer.data(), n};
}

}  // namespace

bool is_use_statement_free(std::string_view line, module_name_t& module) {
  return read_use(statement_reader(statement_text_free(line)), true, module);
}

bool is_use_statement_fixed(std::string_view line, module_name_t& module) {
  std::array<char, squeezed_field> buffer;
  return read_use(statement_reader(squeezed_text_fixed(line, buffer)), false, module);
}

bool submodule_parents_free(std::string_view line, module_name_t& ancestor, module_name_t& parent) {
  return read_submodule(statement_reader(statement_text_free(line)), true, ancestor, parent);
}

bool submodule_parents_fixed(std::string_view line, module_name_t& ancestor,
                             module_name_t& parent) {
  std::array<char, squeezed_field> buffer;
  return read_submodule(statement_reader(squeezed_text_fixed(line, buffer)), false, ancestor,
                        parent);
}

}  // namespace kerfit
