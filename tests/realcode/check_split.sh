#!/usr/bin/env bash
# The real-code check: kerfit's pieces of real multi-unit Fortran must build
# the same program as the input they came from.
#
#   check_split.sh KERFIT SOURCE_DIR [LAUNCHER...]
#
# With LAUNCHER words, kerfit is started as LAUNCHER... KERFIT ARGS (a Windows
# kerfit.exe under wine).
#
# For every fixture in SOURCE_DIR/fixtures (*.f fixed form, *.f90 free form;
# *.F and *.F90 the same forms, run through the preprocessor; *.fypp free
# form written for the fypp template preprocessor):
#   1. kerfit splits it in an empty directory (-free for free form);
#   2. the files kerfit announced on standard output, in that order, must be
#      exactly the files it created and exactly those listed in the fixture's
#      .units file; so must the units it announced as joining a file kept
#      open by a conditional ("+ NAME (in FILE)" lines, which the .units file
#      lists as "+ NAME (in FILE)" too, after the file they join), and these
#      are printed under the fixture's result;
#   3. concatenated in that order they must reproduce the input byte for byte;
#   then, for each build of the fixture:
#   4. the whole input is compiled with gfortran and the global symbols its
#      object defines are listed with nm;
#   5. each piece, compiled alone in creation order with the .mod/.smod files
#      of the earlier pieces in a module directory, must compile;
#   6. the global symbols defined by the pieces' objects must be those of the
#      whole input, and no symbol may be defined by two pieces;
#   and, for a fixture that holds a module, for each build:
#   7. kerfit splits it again with -depend, and make -j2 builds the pieces
#      with a Makefile that only includes the dependency file and gives a
#      pattern rule: make must succeed, no compilation may miss a module file
#      ("Cannot open module file"), and the objects must define the whole
#      input's global symbols. A fypp fixture's pieces are put through fypp
#      first, under their own names, as in step 5.
#
# A fixture has one build with the flags below. A preprocessed fixture may
# list further builds in its .cppflags file, one line of preprocessor flags
# (-DNAME ...) per build, so that every branch of its conditionals is
# compiled whole and piece by piece.
#
# A fypp fixture is run through fypp before each compilation, the whole input
# and each piece alike, with the include directory SOURCE_DIR/fixtures/include
# and the build's definitions (its .fyppflags file lists further builds as
# .cppflags does). A piece goes through fypp with the directives in force at
# its start put in front: every control directive earlier in the input (each
# #:include, #:set, #:if ... #:endif, #:for ... #:endfor line, with its
# continuation lines) and every #:def block whole, but no #:call or #:block
# block, which makes text. fypp must accept each piece so, and its output is
# compiled and checked as any piece's.
#
# gfortran flags (the same for the whole input and for the pieces):
#   fixed form: -ffixed-form -fd-lines-as-comments (gfortran rejects a "D" in
#               column 1 unless told what debugging lines are; kerfit treats
#               them as comments, and so do we);
#   free form:  -ffree-form;
#   *.F, *.F90: -cpp as well.
#
# Exit status: 0 all checks passed, 1 a check failed, 77 gfortran is absent,
# or fypp is and a fixture needs it (CTest reports the test as skipped).  Every failure line names the fixture,
# the piece and the check.  The scratch directory is kept when a check fails.

set -u

if [ $# -lt 2 ]; then
  echo "usage: $0 KERFIT SOURCE_DIR [LAUNCHER...]" >&2
  exit 2
fi
kerfit=$1
src_dir=$2
launcher=("${@:3}")

if ! command -v gfortran > /dev/null 2>&1; then
  echo "SKIPPED: gfortran is not on PATH; the real-code check needs it to compile kerfit's pieces."
  exit 77
fi
for tool in nm cmp; do
  if ! command -v "$tool" > /dev/null 2>&1; then
    echo "FAIL: gfortran is present but '$tool' is not; the real-code check needs it." >&2
    exit 1
  fi
done
if [ ! -x "$kerfit" ]; then
  echo "FAIL: kerfit binary '$kerfit' is missing or not executable." >&2
  exit 1
fi
case $kerfit in /*) ;; *) kerfit=$PWD/$kerfit ;; esac

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kerfit-realcode.XXXXXX") || exit 1
failures=0
fixture_failed=0
fixture=''
summary=''

fail() {
  echo "FAIL [$fixture] $*"
  fixture_failed=1
}

# Prints the first lines of a tool's output under a failure line.
show() {
  sed -n '1,25s/^/    | /p' "$1"
}

# The fypp directives in force after the text on standard input: every
# control directive line ("#:" after blanks) with its "&" continuation lines,
# every line of a #:def block, and nothing of a #:call or #:block block.
directives_in_force() {
  awk '
    function directive(line,   rest) {
      if (line !~ /^[ \t]*#:/) return ""
      rest = line
      sub(/^[ \t]*#:[ \t]*/, "", rest)
      return match(rest, /^[A-Za-z_][A-Za-z0-9_]*/) ? substr(rest, 1, RLENGTH) : ""
    }
    continued { if (keep) print; continued = /&[ \t]*$/; next }
    { word = directive($0) }
    in_def > 0 {
      print
      if (word == "def") in_def++
      if (word == "enddef") in_def--
      next
    }
    in_call > 0 {
      if (word == "call" || word == "block") in_call++
      if (word == "endcall" || word == "endblock") in_call--
      next
    }
    word == "def" { in_def = 1; print; next }
    word == "call" || word == "block" { in_call = 1; keep = 0; continued = /&[ \t]*$/; next }
    word != "" { print; keep = 1; continued = /&[ \t]*$/ }
  '
}

# Runs fypp on SOURCE into OUTPUT with the fixture's include directory and
# the build's definitions; its messages go to LOG.
run_fypp() {
  fypp -I "$src_dir/fixtures/include" "${template_flags[@]}" "$1" "$2" > "$3" 2>&1
}

# Lists the global symbols an object defines, one "TYPE NAME" per line.
defined_symbols() {
  nm --defined-only -g "$1" | awk 'NF >= 3 { print $(NF-1), $NF }'
}

# A COMMON block that a unit only references is a common symbol ("C") in that
# unit's object; compiled in one object with the BLOCK DATA that initialises
# it, the block is a data definition only.  So a "C" entry counts for nothing
# where the same name is also defined by something else; every other
# difference is a failure.
drop_shadowed_common() {
  awk '{ type[NR] = $1; name[NR] = $2; if ($1 != "C") strong[$2] = 1 }
       END { for (i = 1; i <= NR; i++)
               if (type[i] != "C" || !(name[i] in strong)) print type[i], name[i] }' "$1" |
    LC_ALL=C sort -u
}

check_fixture() {
  local input=$1 form_opt=() fc_flags=() ext
  local base
  base=$(basename "$input")
  fixture=$base
  fixture_failed=0
  case $base in
    *.f)   ext=for; fc_flags=(-ffixed-form -fd-lines-as-comments) ;;
    *.F)   ext=for; fc_flags=(-ffixed-form -fd-lines-as-comments -cpp) ;;
    *.f90) ext=f90; fc_flags=(-ffree-form); form_opt=(-free) ;;
    *.F90) ext=f90; fc_flags=(-ffree-form -cpp); form_opt=(-free) ;;
    *.fypp) ext=f90; fc_flags=(-ffree-form); form_opt=(-free) ;;
    *)     fail "unknown fixture kind (expected .f, .F, .f90, .F90 or .fypp)"; return ;;
  esac
  local templated=0
  [[ $base == *.fypp ]] && templated=1
  local units_file=${input%.*}.units
  if [ ! -f "$units_file" ]; then
    fail "no list of expected pieces: $units_file is missing"
    return
  fi

  local dir=$scratch/${base%.*}
  mkdir -p "$dir/input" "$dir/split"
  # The input is named by a lower-case relative path, so neither the case
  # kerfit gives command-line words nor the scratch directory's name matters.
  local in_name
  in_name=$(printf '%s' "$base" | tr 'A-Z' 'a-z')
  cp "$input" "$dir/input/$in_name"

  # 1. The split.
  local rc=0
  (cd "$dir/split" && "${launcher[@]}" "$kerfit" -nologo "${form_opt[@]}" "../input/$in_name") \
    > "$dir/kerfit.out" 2> "$dir/kerfit.err" || rc=$?
  if [ "$rc" -ne 0 ]; then
    fail "kerfit exited with status $rc (expected 0); its standard error:"
    show "$dir/kerfit.err"
  fi
  if [ -s "$dir/kerfit.err" ]; then
    fail "kerfit wrote to standard error (expected nothing for this input):"
    show "$dir/kerfit.err"
  fi

  # 2. The pieces: announced, created and expected.
  local -a pieces=() joined=()
  local line file n
  while IFS= read -r line; do
    if [ "$line" = "  Opening input file: ../input/$in_name" ]; then
      continue
    fi
    if [[ $line =~ ^\ \ \+\ ([^ ]+)\ \(in\ ([^ ]+)\)$ ]]; then
      joined+=("+ ${BASH_REMATCH[1]} (in ${BASH_REMATCH[2]})")
      if [ "${pieces[-1]-}" != "${BASH_REMATCH[2]}" ]; then
        fail "'$line' does not follow the notice of ${BASH_REMATCH[2]}"
      fi
    elif [[ $line =~ ^\ \ ([^ ]+)(\ \(prog_unit\ .*\))?$ ]]; then
      pieces+=("${BASH_REMATCH[1]}")
    else
      fail "unexpected line on kerfit's standard output: '$line'"
    fi
  done < "$dir/kerfit.out"

  local -A announced=()
  local k
  for k in "${!pieces[@]}"; do
    file=${pieces[$k]}
    if [ -n "${announced[$file]+x}" ]; then
      fail "piece $((k + 1)) ($file): announced twice"
    fi
    announced[$file]=1
    case $file in
      */*) fail "piece $((k + 1)) ($file): announced outside the current directory" ;;
      *."$ext") ;;
      *) fail "piece $((k + 1)) ($file): extension is not .$ext" ;;
    esac
    if [ ! -f "$dir/split/$file" ]; then
      fail "piece $((k + 1)) ($file): announced but not created"
    fi
  done
  for file in $(cd "$dir/split" && LC_ALL=C ls -A); do
    if [ -z "${announced[$file]+x}" ]; then
      fail "file $file: created by kerfit but never announced"
    fi
  done

  local -a expected=() expected_joined=()
  while IFS= read -r line; do
    case $line in
      '' | '#'*) continue ;;
      '+ '*) expected_joined+=("$line") ;;
      *) expected+=("$line") ;;
    esac
  done < "$units_file"
  n=${#joined[@]}
  [ "${#expected_joined[@]}" -gt "$n" ] && n=${#expected_joined[@]}
  for ((k = 0; k < n; k++)); do
    if [ "${joined[$k]-}" != "${expected_joined[$k]-}" ]; then
      fail "joined unit $((k + 1)): expected '${expected_joined[$k]-nothing}'," \
        "kerfit announced '${joined[$k]-nothing}'"
    fi
  done
  n=${#pieces[@]}
  [ "${#expected[@]}" -gt "$n" ] && n=${#expected[@]}
  for ((k = 0; k < n; k++)); do
    if [ "${pieces[$k]-}" != "${expected[$k]-}" ]; then
      fail "piece $((k + 1)): expected ${expected[$k]-nothing}, kerfit created ${pieces[$k]-nothing}"
    fi
  done

  # 3. The round trip.
  if [ "${#pieces[@]}" -gt 0 ]; then
    (cd "$dir/split" && cat -- "${pieces[@]}") > "$dir/joined" 2> /dev/null
  else
    : > "$dir/joined"
  fi
  if ! cmp -s "$dir/input/$in_name" "$dir/joined"; then
    local at size off=0 where='past the end of the last piece'
    at=$(cd "$dir" && cmp "input/$in_name" joined 2>&1 | awk '/differ/ { print $5 + 0; exit }')
    if [ -n "$at" ]; then
      for k in "${!pieces[@]}"; do
        size=$(wc -c < "$dir/split/${pieces[$k]}" 2> /dev/null || echo 0)
        if [ "$at" -le $((off + size)) ]; then
          where="in piece $((k + 1)) (${pieces[$k]}), at its byte $((at - off))"
          break
        fi
        off=$((off + size))
      done
      fail "round trip: the pieces joined in creation order differ from the input at byte $at," \
        "input line $(head -c "$((at - 1))" "$dir/input/$in_name" | wc -l | awk '{ print $1 + 1 }'), $where"
    else
      fail "round trip: $(cd "$dir" && cmp "input/$in_name" joined 2>&1 | head -1)" \
        "($(wc -c < "$dir/input/$in_name") input bytes, $(wc -c < "$dir/joined") in the pieces)"
    fi
  fi

  local -a builds=('')
  local flags_file=${input%.*}.cppflags
  [ "$templated" -eq 1 ] && flags_file=${input%.*}.fyppflags
  if [ -f "$flags_file" ]; then
    while IFS= read -r line; do
      case $line in '' | '#'*) continue ;; esac
      builds+=("$line")
    done < "$flags_file"
  fi
  local b symbol_counts='' made_with_make=0
  for b in "${!builds[@]}"; do
    local -a cpp_flags=() template_flags=()
    # shellcheck disable=SC2206  # a build's flags are words
    if [ "$templated" -eq 1 ]; then template_flags=(${builds[$b]}); else cpp_flags=(${builds[$b]}); fi
    check_build "$dir/build$b" "${builds[$b]:-no preprocessor flags}" || return
    symbol_counts+="${symbol_counts:+, }$(wc -l < "$dir/build$b/whole/symbols")"
    if has_module "$dir/input/$in_name"; then
      check_make "$dir/make$b" "${builds[$b]:-no preprocessor flags}" "$dir/build$b/whole/symbols"
      made_with_make=1
    fi
  done
  summary="${#pieces[@]} pieces join back into the input, compile alone and define the"
  if [ "${#builds[@]}" -gt 1 ]; then
    summary+=" whole input's global symbols in each of ${#builds[@]} builds ($symbol_counts)"
  else
    summary+=" whole input's $symbol_counts global symbols"
  fi
  if [ "$made_with_make" -eq 1 ]; then
    summary+="; make -j2 builds them from the -depend file"
  fi
  for line in "${joined[@]}"; do
    summary+=$'\n'"     $line"
  done
}

# True when the source holds a MODULE or SUBMODULE statement.
has_module() {
  grep -Eiq '^[[:space:]]*module[[:space:]]+[a-z][a-z0-9_]*[[:space:]]*(!.*)?$' "$1"
}

# Step 7 for one build, in MAKE_DIR, with the caller's pieces, templated,
# ext, form_opt, fc_flags, cpp_flags and template_flags; WHOLE_SYMBOLS are
# the whole input's.
check_make() {
  local dir=$1 build=$2 whole_symbols=$3 k file offset=0 rc=0
  mkdir -p "$dir"
  (cd "$dir" && "${launcher[@]}" "$kerfit" -nologo -silent -depend "${form_opt[@]}" \
    "../input/$in_name") > "$dir/kerfit.log" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ] || [ ! -f "$dir/kerfit.mk" ]; then
    fail "($build) make: kerfit -depend exited with status $rc, kerfit.mk $( [ -f "$dir/kerfit.mk" ] && echo written || echo missing):"
    show "$dir/kerfit.log"
    return
  fi
  if [ "$templated" -eq 1 ]; then
    for k in "${!pieces[@]}"; do
      file=${pieces[$k]}
      head -c "$offset" "$dir/../input/$in_name" | directives_in_force > "$dir/$file.in"
      cat "$dir/$file" >> "$dir/$file.in"
      offset=$((offset + $(wc -c < "$dir/$file")))
      if ! run_fypp "$dir/$file.in" "$dir/$file.out" "$dir/$file.fypp.log"; then
        fail "($build) make: fypp rejects piece $((k + 1)) ($file)"
        return
      fi
      mv "$dir/$file.out" "$dir/$file"
    done
  fi
  {
    printf 'all:\ninclude kerfit.mk\nall: $(KERFIT_OBJECTS)\n'
    printf '%%.o: %%.%s\n\tgfortran -c $(FCFLAGS) $<\n' "$ext"
  } > "$dir/Makefile"
  rc=0
  (cd "$dir" && make -j2 FCFLAGS="${fc_flags[*]} ${cpp_flags[*]}") > "$dir/make.log" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ]; then
    fail "($build) make: make -j2 exited with status $rc:"
    show "$dir/make.log"
  fi
  if grep -q 'Cannot open module file' "$dir/make.log"; then
    fail "($build) make: a piece was compiled before the module it uses:"
    grep 'Cannot open module file' "$dir/make.log" | show /dev/stdin
  fi
  [ "$rc" -eq 0 ] || return
  : > "$dir/symbols.raw"
  for file in "${pieces[@]}"; do
    defined_symbols "$dir/${file%.*}.o" >> "$dir/symbols.raw"
  done
  drop_shadowed_common "$dir/symbols.raw" > "$dir/symbols"
  if ! cmp -s "$whole_symbols" "$dir/symbols"; then
    fail "($build) make: the objects make built define other symbols than the whole input:"
    diff "$whole_symbols" "$dir/symbols" | show /dev/stdin
  fi
}

# Steps 4 to 6 for one build of the fixture being checked, in the directory
# BUILD_DIR, with the caller's pieces, templated, fc_flags, cpp_flags and
# template_flags. Returns 1 when the whole input does not compile, so that
# nothing else can be judged.
check_build() {
  local dir=$1 build=$2 line file k obj source offset=0
  mkdir -p "$dir/whole/mod" "$dir/pieces/mod" "$dir/pieces/obj" "$dir/pieces/fypp"

  # 4. The whole input.
  source=../../input/$in_name
  if [ "$templated" -eq 1 ]; then
    source=whole.f90
    if ! run_fypp "$dir/../input/$in_name" "$dir/whole/$source" "$dir/whole/fypp.log"; then
      fail "($build) fypp rejects the whole input (the fixture is at fault):"
      show "$dir/whole/fypp.log"
      return 1
    fi
  fi
  if ! (cd "$dir/whole" && gfortran -c "${fc_flags[@]}" "${cpp_flags[@]}" -J mod \
        "$source" -o whole.o) > "$dir/whole/gfortran.log" 2>&1; then
    fail "($build) the whole input does not compile (the fixture is at fault):"
    show "$dir/whole/gfortran.log"
    return 1
  fi
  defined_symbols "$dir/whole/whole.o" > "$dir/whole/symbols.raw"
  drop_shadowed_common "$dir/whole/symbols.raw" > "$dir/whole/symbols"

  # 5. Each piece alone, in creation order.
  : > "$dir/pieces/symbols.raw"
  for k in "${!pieces[@]}"; do
    file=${pieces[$k]}
    [ -f "$dir/../split/$file" ] || continue
    obj=obj/$(printf '%03d' "$((k + 1))")-${file%.*}.o
    source=../../split/$file
    if [ "$templated" -eq 1 ]; then
      # The piece after the directives in force where it starts in the input.
      source=fypp/$(printf '%03d' "$((k + 1))")-$file
      head -c "$offset" "$dir/../input/$in_name" | directives_in_force > "$dir/pieces/$source.in"
      cat "$dir/../split/$file" >> "$dir/pieces/$source.in"
      offset=$((offset + $(wc -c < "$dir/../split/$file")))
      if ! run_fypp "$dir/pieces/$source.in" "$dir/pieces/$source" "$dir/pieces/$file.fypp.log"; then
        fail "($build) piece $((k + 1)) ($file): fypp rejects it alone:"
        show "$dir/pieces/$file.fypp.log"
        continue
      fi
    fi
    if ! (cd "$dir/pieces" && gfortran -c "${fc_flags[@]}" "${cpp_flags[@]}" -J mod -I mod \
          "$source" -o "$obj") > "$dir/pieces/$file.log" 2>&1; then
      fail "($build) piece $((k + 1)) ($file): does not compile alone:"
      show "$dir/pieces/$file.log"
      continue
    fi
    defined_symbols "$dir/pieces/$obj" | awk -v piece="$((k + 1)) ($file)" '{ print $0, piece }' \
      >> "$dir/pieces/symbols.raw"
  done

  # 6. The symbols.
  awk '$1 ~ /^[A-Z]$/ && $1 != "C" && $1 != "V" && $1 != "W" && $1 != "U" {
         if ($2 in by) print $2; by[$2] = 1 }' "$dir/pieces/symbols.raw" | LC_ALL=C sort -u |
    while IFS= read -r line; do
      echo "FAIL [$fixture] ($build) symbols: $line is defined by more than one piece:" \
        "$(awk -v s="$line" '$2 == s { $1 = ""; $2 = ""; sub(/^  /, ""); print }' "$dir/pieces/symbols.raw" |
          paste -sd ';' -)"
    done > "$dir/pieces/duplicates"
  if [ -s "$dir/pieces/duplicates" ]; then
    cat "$dir/pieces/duplicates"
    fixture_failed=1
  fi
  awk '{ print $1, $2 }' "$dir/pieces/symbols.raw" > "$dir/pieces/symbols.pairs"
  drop_shadowed_common "$dir/pieces/symbols.pairs" > "$dir/pieces/symbols"
  local missing extra
  missing=$(LC_ALL=C comm -23 "$dir/whole/symbols" "$dir/pieces/symbols")
  extra=$(LC_ALL=C comm -13 "$dir/whole/symbols" "$dir/pieces/symbols")
  while IFS= read -r line; do
    [ -n "$line" ] && fail "($build) symbols: '$line' is defined by the whole input but by no piece"
  done <<< "$missing"
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    fail "($build) symbols: '$line' is defined by piece" \
      "$(awk -v t="${line%% *}" -v s="${line#* }" '$1 == t && $2 == s { $1 = ""; $2 = ""; sub(/^  /, ""); print }' \
        "$dir/pieces/symbols.raw" | paste -sd ';' -) but not by the whole input"
  done <<< "$extra"
}

shopt -s nullglob
fixtures=("$src_dir"/fixtures/*.f "$src_dir"/fixtures/*.F "$src_dir"/fixtures/*.f90 "$src_dir"/fixtures/*.F90
  "$src_dir"/fixtures/*.fypp)
if [ "${#fixtures[@]}" -eq 0 ]; then
  echo "FAIL: no fixtures in $src_dir/fixtures" >&2
  exit 1
fi
templated_fixtures=("$src_dir"/fixtures/*.fypp)
if [ "${#templated_fixtures[@]}" -gt 0 ] && ! command -v fypp > /dev/null 2>&1; then
  echo "SKIPPED: fypp is not on PATH; the real-code check needs it to preprocess its fypp fixtures."
  rm -rf "$scratch"
  exit 77
fi
for input in "${fixtures[@]}"; do
  summary=''
  check_fixture "$input"
  if [ "$fixture_failed" -eq 0 ]; then
    echo "ok   [$fixture] $summary"
  else
    failures=$((failures + 1))
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures of ${#fixtures[@]} fixtures failed; the scratch files are kept in $scratch"
  exit 1
fi
rm -rf "$scratch"
echo "all ${#fixtures[@]} fixtures passed"
