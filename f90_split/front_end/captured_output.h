// Catches every line kerfit prints, on standard output and standard error,
// for as long as the object lives, so that a test can compare them. Test
// code only.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "f90_split/front_end/message.h"

namespace kerfit::testing {

class captured_output {
 public:
  // Installs itself as the line sink; the one it replaced (another capture,
  // or the file descriptors) comes back when it ends.
  captured_output() : outer_(std::exchange(active_, this)) { set_line_sink(record); }
  captured_output(const captured_output&) = delete;
  captured_output& operator=(const captured_output&) = delete;
  ~captured_output() {
    active_ = outer_;
    set_line_sink(outer_ != nullptr ? record : nullptr);
  }

  // Every line in the order printed, each marked "out:" or "err:".
  [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
  // One stream's lines, each ended by a newline.
  [[nodiscard]] const std::string& out() const { return out_; }
  [[nodiscard]] const std::string& err() const { return err_; }

  void clear() {
    lines_.clear();
    out_.clear();
    err_.clear();
  }

 private:
  static void record(out_stream stream, std::string_view line) {
    const bool to_err = stream == out_stream::err;
    active_->lines_.push_back((to_err ? "err:" : "out:") + std::string(line));
    std::string& text = to_err ? active_->err_ : active_->out_;
    text.append(line);
    text += '\n';
  }

  inline static captured_output* active_ = nullptr;
  captured_output* outer_;
  std::vector<std::string> lines_;
  std::string out_;
  std::string err_;
};

}  // namespace kerfit::testing
