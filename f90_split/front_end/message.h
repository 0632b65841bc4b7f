// Every line kerfit prints goes through here. Message lines (notices, warnings,
// errors) are laid out by `message_line`; exact lines (banner, help text, the
// argument store's own messages) are printed as built by `write_exact_line`.
//
// Each line is written out as soon as it is complete, straight to the file
// descriptor, so standard output and standard error interleave in the order
// kerfit issues them.
#pragma once

#include <cstdint>
#include <string_view>

#include "f90_split/f90_split.h"

namespace kerfit {

enum class out_stream : std::uint8_t { out, err };

// Where complete lines go. The default writes to file descriptors 1 and 2;
// tests install their own to capture lines. `line` excludes the newline.
using line_sink = void (*)(out_stream stream, std::string_view line);
void set_line_sink(line_sink sink);  // nullptr restores the default

// Writes `line` and a newline to `stream` exactly as given.
void write_exact_line(out_stream stream, std::string_view line);

// Builds one message line: a leading blank, then the items in order. A text
// follows the previous text directly; an integer takes 12 columns, right-
// justified (12 asterisks when it needs more); a text after an integer gets
// one blank before it. A line holds at most 80 characters: an item that does
// not fit in the rest of the line starts a new line (with its own leading
// blank), and a text longer than a line runs on over as many lines as it
// needs.
//
//   message_line(out_stream::err).text(" *** Error reading line ").number(n)
//       .text(" from file ").text(name).end();
class message_line {
 public:
  explicit message_line(out_stream stream) : stream_(stream) {}
  message_line(const message_line&) = delete;
  message_line& operator=(const message_line&) = delete;
  ~message_line();  // ends the line if end() was not called

  message_line& text(std::string_view t);
  message_line& number(std::int64_t n);
  void end();

 private:
  [[nodiscard]] std::size_t room() const { return message_width - used_; }
  void start_new_line();
  void append(std::string_view chunk);

  out_stream stream_;
  char line_[message_width];
  std::size_t used_ = 0;  // 0: nothing of the message yet
  bool after_number_ = false;
  bool ended_ = false;
};

}  // namespace kerfit
