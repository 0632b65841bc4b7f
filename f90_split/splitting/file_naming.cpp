#include "f90_split/splitting/file_naming.h"

#include <algorithm>

#include "f90_split/platform/file_names.h"

namespace kerfit {
namespace {

constexpr int generated_names = 1000;

}  // namespace

std::optional<generated_base> base_for(anonymous_type type, const flags_record& seen) {
  switch (type) {
    case anonymous_type::prog_unit_start:
      if (seen.block_data_seen) return generated_base{"blkdta", "anonymous BLOCK DATA"};
      if (seen.program_seen) return generated_base{"zzz", "anonymous PROGRAM"};
      return generated_base{"zzz", "anonymous prog_unit"};
    case anonymous_type::anonymous_main: return generated_base{"main", "anonymous MAIN"};
  }
  return std::nullopt;
}

bool is_plain_file_name(std::string_view name) {
  // A control character (a CR from a file with CR-only line ends, stray
  // bytes) would make a name nobody can type or list safely.
  return std::ranges::none_of(name,
                              [](char c) {
                                const auto byte = static_cast<unsigned char>(c);
                                return c == '/' || c == '\\' || byte < 32 || byte == 127;
                              }) &&
         platform::can_hold_file_name(name);
}

void set_out_file_name(out_file_name_t& file_name, std::string_view name) {
  const std::string_view ext = output_extension();
  auto& field = file_name.text;
  field.fill(' ');
  // Unit names come from one statement field, so name and extension always fit.
  const std::size_t n = std::min(name.size(), field.size() - ext.size() - 1);
  std::copy_n(name.begin(), n, field.begin());
  std::copy(ext.begin(), ext.end(), field.begin() + static_cast<std::ptrdiff_t>(n));
  file_name.len = static_cast<std::int32_t>(n + ext.size());
}

create_result create_out_file(const out_file_name_t& file_name, output_file& out) {
  char path[out_file_name_field + 1];
  const std::string_view file = file_name.view();
  std::copy(file.begin(), file.end(), path);
  path[file.size()] = '\0';
  // Creating the file new is the existence test: a name is taken exactly
  // when that fails because something of that name exists.
  return out.create_new(path);
}

split_failure make_file_name(const generated_base& base, out_file_name_t& file_name,
                             output_file& out) {
  const std::string_view word = base.word;
  char candidate[16];
  std::copy(word.begin(), word.end(), candidate);
  for (int k = 0; k < generated_names; ++k) {
    candidate[word.size()] = static_cast<char>('0' + k / 100);
    candidate[word.size() + 1] = static_cast<char>('0' + k / 10 % 10);
    candidate[word.size() + 2] = static_cast<char>('0' + k % 10);
    set_out_file_name(file_name, std::string_view(candidate, word.size() + 3));
    switch (create_out_file(file_name, out)) {
      case create_result::created: return split_failure::none;
      case create_result::taken: break;
      case create_result::failed: return split_failure::output_not_created;
    }
  }
  return split_failure::no_unique_name;
}

}  // namespace kerfit
