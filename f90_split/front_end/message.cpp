#include "f90_split/front_end/message.h"

#include <algorithm>
#include <cstdio>

#include "f90_split/platform/file_io.h"

namespace kerfit {
namespace {

bool stdout_failed = false;

// A failed write to standard error has nowhere to be reported; one to
// standard output is remembered, and nothing more is tried there.
void write_to_fd(out_stream stream, std::string_view line) {
  const bool out = stream == out_stream::out;
  if (out && stdout_failed) return;
  const int fd = out ? platform::standard_output : platform::standard_error;
  bool ok;
  // One write per line keeps a line whole when both streams share a terminal.
  char small[message_width + 1];
  if (line.size() < sizeof small) {
    std::copy(line.begin(), line.end(), small);
    small[line.size()] = '\n';
    ok = platform::write_all(fd, small, line.size() + 1);
  } else {
    ok = platform::write_all(fd, line.data(), line.size()) && platform::write_all(fd, "\n", 1);
  }
  if (out && !ok) stdout_failed = true;
}

line_sink current_sink = write_to_fd;

}  // namespace

void set_line_sink(line_sink sink) { current_sink = sink != nullptr ? sink : write_to_fd; }

void write_exact_line(out_stream stream, std::string_view line) { current_sink(stream, line); }

bool report_failed_standard_output() {
  if (!stdout_failed) return false;
  message_line(out_stream::err).text(" *** Error writing to standard output").end();
  return true;
}

void message_line::emit(std::string_view line) {
  if (into_ == nullptr) {
    current_sink(stream_, line);
    return;
  }
  // A line that does not fit is left out; the messages built this way name
  // one file, and a file name fits the buffer several times over.
  if (line.size() + 1 > into_->bytes.size() - into_->size) return;
  char* const at = into_->bytes.data() + into_->size;
  std::copy(line.begin(), line.end(), at);
  at[line.size()] = '\n';
  into_->size += line.size() + 1;
}

message_line::~message_line() {
  if (!ended_) end();
}

void message_line::start_new_line() {
  if (used_ > 0) emit(std::string_view(line_, used_));
  line_[0] = ' ';
  used_ = 1;
}

void message_line::append(std::string_view chunk) {
  std::copy(chunk.begin(), chunk.end(), line_ + used_);
  used_ += chunk.size();
}

message_line& message_line::text(std::string_view t) {
  if (used_ == 0) start_new_line();
  const bool blank_before = after_number_;
  after_number_ = false;
  const std::size_t need = t.size() + (blank_before ? 1 : 0);
  if (need <= room()) {
    if (blank_before) append(" ");
    append(t);
    return *this;
  }
  // Does not fit: a fresh line, where the leading blank stands in for the
  // blank after a number; a text longer than a line fills line after line.
  if (used_ > 1) start_new_line();
  while (t.size() > room()) {
    const std::size_t part = room();
    append(t.substr(0, part));
    t.remove_prefix(part);
    start_new_line();
  }
  append(t);
  return *this;
}

message_line& message_line::number(std::int64_t n) {
  if (used_ == 0) start_new_line();
  char digits[24];
  const int len = std::snprintf(digits, sizeof digits, "%12lld", static_cast<long long>(n));
  // The field keeps its width, as a fixed-width number field does.
  if (len > message_number_width) std::fill_n(digits, message_number_width, '*');
  if (static_cast<std::size_t>(message_number_width) > room()) start_new_line();
  append(std::string_view(digits, message_number_width));
  after_number_ = true;
  return *this;
}

void message_line::end() {
  if (ended_) return;
  ended_ = true;
  if (used_ == 0) start_new_line();
  emit(std::string_view(line_, used_));
  used_ = 0;
}

}  // namespace kerfit
