/*
 * Tests of piece_dependencies, driven as the output writing drives it: add_input, then
 * file_to_create, file_created and bytes_written for each piece in that order, then make_text,
 * whose whole text each test compares or checks line by line.
 */
#include "f90_split/splitting/piece_dependencies.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "f90_split/recognition/classify_fixed.h"
#include "f90_split/recognition/classify_free.h"

namespace kerfit {
namespace {

// The classifier and statement field each form reads with, as a run hands them to watch_pieces.
line_classification classification_of(bool free_form) {
  if (free_form) return {classify_line_free, free_field_end};
  return {classify_line_fixed, fixed_field_end};
}

using pieces = std::vector<std::pair<std::string_view, std::string_view>>;  // file, bytes

// The dependency text of `made`, each piece's bytes handed over in chunks
// of `chunk` bytes (0: whole).
std::string depend_text(const pieces& made, bool free_form, std::size_t chunk = 0,
                        std::string_view input = "lib.f90") {
  piece_dependencies deps(free_form, classification_of(free_form));
  deps.add_input(input);
  for (const auto& [file, bytes] : made) {
    // Each piece is announced and created before its bytes, because bytes_written ignores anything
    // written while no piece exists.
    deps.file_to_create(file);
    deps.file_created();
    std::string_view rest = bytes;
    while (!rest.empty()) {
      // Chunk 0 hands the whole text at once; otherwise, for example, chunk 3 over 10 bytes gives
      // writes of 3, 3, 3 and 1.
      const std::size_t n = chunk == 0 ? rest.size() : std::min(chunk, rest.size());
      deps.bytes_written(rest.substr(0, n));
      rest.remove_prefix(n);
    }
  }
  return deps.make_text();
}

// The cases the reader must handle: CRLF lines in shapes.f90, a byte order mark before main.f90's
// first line, an intrinsic module and mpi that no piece defines, and a submodule of a submodule.
const pieces library = {
    {"kinds.f90", "module kinds\n  integer, parameter :: wp = 8\nend module kinds\n"},
    {"shapes.f90",
     "! shapes\r\nmodule shapes\r\n  use kinds, only: wp\r\n  use, intrinsic :: iso_c_binding\r\n"
     "  use mpi\r\ncontains\r\nend module shapes\r\n"},
    {"shapes_impl.f90",
     "submodule (shapes) shapes_impl\n  use shapes\ncontains\nend submodule shapes_impl\n"},
    {"shapes_more.f90", "submodule (shapes:shapes_impl) shapes_more\nend submodule\n"},
    {"main.f90", "\xEF\xBB\xBFuse shapes\nprogram main\n  use kinds\n  use shapes\nend\n"},
};

// iso_c_binding and mpi drop out because no piece defines them, and main's first line is still
// read as a USE once the byte order mark is removed.
TEST(PieceDependencies, ModuleLibrary) {
  EXPECT_EQ(depend_text(library, true),
            "# kerfit -depend: pieces of lib.f90\n"
            "KERFIT_PIECES = kinds.f90 shapes.f90 shapes_impl.f90 shapes_more.f90 main.f90\n"
            "KERFIT_OBJECTS = kinds.o shapes.o shapes_impl.o shapes_more.o main.o\n"
            "KERFIT_SOURCE_DIRS = .\n"
            "kinds.o: kinds.f90\n"
            "shapes.o: shapes.f90 kinds.o\n"
            "shapes_impl.o: shapes_impl.f90 shapes.o\n"
            "shapes_more.o: shapes_more.f90 shapes.o shapes_impl.o\n"
            "main.o: main.f90 kinds.o shapes.o\n");
}

// Where the writes cut the lines does not matter: a line that ends in a
// later write is read whole.
TEST(PieceDependencies, ChunksCutAnywhere) {
  // The whole text at once is the reference each chunked run must match, including one-byte writes
  // that split a CRLF.
  const std::string whole = depend_text(library, true);
  for (const std::size_t chunk :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64}}) {
    SCOPED_TRACE(chunk);
    EXPECT_EQ(depend_text(library, true, chunk), whole);
  }
}

// MODULE M defines m as well, so two pieces define m and user needs both; other's USE of itself
// adds nothing, and user_mod, which no piece defines, is dropped.
TEST(PieceDependencies, AlternativesAndSelf) {
  // Two pieces define m (alternatives under #if / #else): a user of m needs
  // both; a piece that uses its own module needs nothing for it.
  const pieces made = {
      {"m.f90", "#ifdef A\nmodule m\nend module m\n#else\nmodule M\nend module\n#endif\n"},
      {"zzz000.f90", "module m\nend module m\n"},
      {"user.f90", "subroutine user\n#ifdef A\n  use m\n#else\n  use other\n#endif\nend\n"},
      {"other.f90", "module other\n  use user_mod\ncontains\n  use other\nend module other\n"},
  };
  EXPECT_EQ(depend_text(made, true),
            "# kerfit -depend: pieces of lib.f90\n"
            "KERFIT_PIECES = m.f90 zzz000.f90 user.f90 other.f90\n"
            "KERFIT_OBJECTS = m.o zzz000.o user.o other.o\n"
            "KERFIT_SOURCE_DIRS = .\n"
            "m.o: m.f90\n"
            "zzz000.o: zzz000.f90\n"
            "user.o: user.f90 m.o zzz000.o other.o\n"
            "other.o: other.f90\n");
}

// In fixed form blanks do not separate words, so USECONSTS needs consts while USEX = 1 is an
// assignment and the comment line is not read; the input src/lib.f gives lib.f in the header and
// src as its directory.
TEST(PieceDependencies, FixedForm) {
  const pieces made = {
      {"consts.for", "C     Constants\n      MODULE CONSTS\n      END MODULE\n"},
      {"solve.for",
       "      SUBROUTINE SOLVE\n      USECONSTS\n      USEX = 1\n"
       "C     USE SOLVE\n      END\n"},
  };
  EXPECT_EQ(depend_text(made, false, 0, "src/lib.f"),
            "# kerfit -depend: pieces of lib.f\n"
            "KERFIT_PIECES = consts.for solve.for\n"
            "KERFIT_OBJECTS = consts.o solve.o\n"
            "KERFIT_SOURCE_DIRS = src\n"
            "consts.o: consts.for\n"
            "solve.o: solve.for consts.o\n");
}

// Twelve 17-character object names force continuations: after three objects "p.o: p.f90 …" is 64
// long, and 64 + 1 + 17 + 2 exceeds 79, so the fourth begins a new line.
TEST(PieceDependencies, LongListsAreContinued) {
  constexpr int count = 12;
  pieces made;
  std::vector<std::string> names;
  names.reserve(count);
  std::string user = "program p\n";
  for (int i = 0; i < count; ++i) names.push_back("module_number_" + std::to_string(i));
  std::vector<std::string> texts;
  texts.reserve(count);
  for (const std::string& n : names) {
    texts.push_back("module " + n + "\nend module\n");
    user += "use " + n + "\n";
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    names[i] += ".f90";
    made.emplace_back(names[i], texts[i]);
  }
  user += "end\n";
  made.emplace_back("p.f90", user);
  const std::string text = depend_text(made, true);
  std::size_t continued = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line(text.data() + start, end - start);
    SCOPED_TRACE(line);
    // Every line, continued or not, must stay under 80 characters.
    EXPECT_LT(line.size(), 80U);
    if (line.ends_with(" \\")) ++continued;
    start = end + 1;
  }
  EXPECT_GT(continued, 4U);
  EXPECT_NE(text.find("p.o: p.f90 module_number_0.o module_number_1.o module_number_2.o \\\n"
                      "  module_number_3.o"),
            std::string::npos);
}

// $ is doubled in every make word, # stays as written in the header comment line, standard input
// adds no directory, and a$b is noted once for its two inputs.
TEST(PieceDependencies, NamesMakeReadsLiterally) {
  piece_dependencies deps(true, classification_of(true));
  deps.add_input("a$b/in#1.f90");
  deps.add_input("");  // standard input: a name in the header, no directory
  deps.add_input("a$b/two.f90");
  deps.file_to_create("x$y.f90");
  deps.file_created();
  deps.bytes_written("module x$y\nend module\n");
  EXPECT_EQ(deps.make_text(),
            "# kerfit -depend: pieces of in#1.f90 standard input two.f90\n"
            "KERFIT_PIECES = x$$y.f90\n"
            "KERFIT_OBJECTS = x$$y.o\n"
            "KERFIT_SOURCE_DIRS = a$$b\n"
            "x$$y.o: x$$y.f90\n");
}

// With no pieces each list ends right after its "=" and no rule lines follow.
TEST(PieceDependencies, NothingMade) {
  piece_dependencies deps(true, classification_of(true));
  deps.add_input("");
  EXPECT_EQ(deps.make_text(),
            "# kerfit -depend: pieces of standard input\n"
            "KERFIT_PIECES =\n"
            "KERFIT_OBJECTS =\n"
            "KERFIT_SOURCE_DIRS =\n");
}

}  // namespace
}  // namespace kerfit
