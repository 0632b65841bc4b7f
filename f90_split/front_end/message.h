// Every line kerfit prints goes through here. Message lines (notices, warnings,
// errors) are laid out by `message_line`; exact lines (banner, help text, the
// argument store's own messages) are printed as built by `write_exact_line`.
//
// Each line is written out as soon as it is complete, straight to the file
// descriptor, so standard output and standard error interleave in the order
// kerfit issues them.
//
// Standard output carries a report; kerfit's work is the files. When a write
// to it fails (a closed pipe, a full device), nothing more is tried there and
// the run reports it at its very end.
#pragma once

#include <array>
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

// When a write to standard output has failed, writes " *** Error writing to
// standard output" on standard error and returns true. Called last of all,
// on every way the run ends.
bool report_failed_standard_output();

// Message lines built ahead of time, with their newlines, for a moment when
// nothing may be built (a signal handler). Long enough for a message naming
// a file of any length kerfit makes.
struct prepared_text {
  std::array<char, 8 * (message_width + 1)> bytes;
  std::size_t size = 0;
  [[nodiscard]] std::string_view view() const { return {bytes.data(), size}; }
};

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
  // Builds the lines into `into` (replacing what it held) instead of
  // writing them.
  explicit message_line(prepared_text& into) : stream_(out_stream::err), into_(&into) {
    into.size = 0;
  }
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
  void emit(std::string_view line);

  out_stream stream_;
  prepared_text* into_ = nullptr;
  char line_[message_width];
  std::size_t used_ = 0;  // 0: nothing of the message yet
  bool after_number_ = false;
  bool ended_ = false;
};

}  // namespace kerfit
