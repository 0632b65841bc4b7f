#!/usr/bin/env python3
"""Splits the same inputs with several read blocks and held-line memories and
checks that every run writes and prints what the run at kerfit's own sizes
does: the same files (names and bytes), the same standard output and error,
the same exit status. A case whose input is one named file is also split
from standard input (a pipe), which is neither read ahead nor read again,
and must make the same files with the same exit status; its standard output
differs only in the named file's notice.

usage: same_output.py KERFIT_SIZED TESTS_DIR SCRATCH_DIR

KERFIT_SIZED is kerfit with its sizes taken from KERFIT_READ_BLOCK and
KERFIT_HELD_MEMORY. The inputs: targeted ones made here (lines longer than
the block, units over many blocks, comment headers longer than the memory,
conditionals kept whole, -e, both forms, CRLF, no final newline, standard
input, a write that fails), the golden cases (TESTS_DIR/golden/cases, with
their arguments, standard input and setup) and the real-code fixtures
(TESTS_DIR/realcode/fixtures). Each case runs in SCRATCH_DIR/<case>, made
afresh for every run.
"""

import os
import random
import re
import resource
import shutil
import subprocess
import sys

# The golden runner's readers of a case and of a directory tree, shared.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden"))
from run_case import read_args, read_bytes, snapshot  # pylint: disable=wrong-import-position

READ_BLOCKS = [256, 1000, 4096, 65536, None]  # None: kerfit's own
HELD_MEMORIES = [1, 100, None]
RUN_TIMEOUT = 120  # seconds


class Case:
    def __init__(self, name, args, files=None, stdin=None, setup=None, file_limit=None,
                 unsettled=None):
        self.name = name
        self.args = args  # list of bytes
        self.files = files or {}  # name -> bytes, put in the directory first
        self.stdin = stdin  # bytes fed through a pipe, a file of the case, or None: /dev/null
        self.setup = setup  # a bash script run in the directory first
        self.file_limit = file_limit  # RLIMIT_FSIZE of the run, in bytes
        # A message whose line number is known to depend on the read block:
        # the words before the number. Only the number is left out of the
        # comparison; everything else must still be the same.
        self.unsettled = unsettled


# ---------------------------------------------------------------- targeted inputs

def fixed(*lines, end=b"\n"):
    return b"".join(line.encode() + end for line in lines)


def long_lines_fixed():
    # Longer than every block tried, one longer than kerfit's own block too;
    # lines ending just before, at and after each block edge, CRLF among them.
    header = b"C" + b"h" * 70000 + b"\n"
    unit_a = (fixed("      SUBROUTINE A") + b"      X = 1" + b" " * 300000 + b"! note\n" +
              b"      END" + b" " * 66000 + b"\n")
    edges = b"".join(b"C" + b"e" * (n - 3) + b"\r\n" for n in (255, 256, 257, 999, 1000, 1001,
                                                                4095, 4096, 4097, 65535, 65536))
    unit_p = fixed("      PROGRAM P", end=b"\r\n") + edges + fixed("      END PROGRAM", end=b"\r\n")
    trailing = b"C" + b"t" * 5000 + b"\r\n"
    return header + unit_a + unit_p + trailing


def long_lines_free():
    body = b"".join(b"  x(%d) = %d" % (i, i) + b" " * (i * 97 % 1500) + b"\n" for i in range(400))
    return (b"! " + b"c" * 80000 + b"\n" + b"module m\ncontains\nsubroutine s\n" + body +
            b"end subroutine s\nend module m" + b" " * 70000 + b"\n" + b"program q\nend\n")


def many_blocks_free():
    out = [b"! a module over many blocks\n", b"module big\n", b"  implicit none\n"]
    for i in range(600):
        out.append(b"  real(dp), parameter :: c%d = %d.0_dp  ! constant %d\n" % (i, i, i))
    out.append(b"contains\n")
    for i in range(150):
        out.append(b"  pure function f%d(x) result(r)\n    real, intent(in) :: x\n" % i)
        out.append(b"    real :: r\n    r = x * %d\n  end function f%d\n" % (i, i))
    out.append(b"end module big\n")
    for i in range(200):
        out.append(b"! before s%d\nsubroutine s%d(a)\n  a = a + 1\nend subroutine\n" % (i, i))
    return b"".join(out)


def held_headers_fixed():
    # Comment headers longer than the small memories before each unit, and
    # one longer than kerfit's own memory, so that it spills at every size.
    units = []
    for i in range(6):
        header = b"".join(b"C     header line %d of unit u%d\n" % (k, i) for k in range(120))
        units.append(header + fixed("      SUBROUTINE U%d" % i, "      CALL V%d" % i, "      END"))
    big = b"".join(b"*     a long documentation header, line %08d\n" % k for k in range(26000))
    units.append(big + fixed("      FUNCTION LAST(X)", "      LAST = X", "      END"))
    return b"".join(units) + fixed("C     trailing comment", "", "C     another")


def group_fixed():
    body = b"".join(b"      X(%d) = %d\n" % (i, i) for i in range(300))
    return (fixed("C     the group", "#ifdef G", "      SUBROUTINE A") + body +
            b"      END" + b" " * 700 + b"\n" +
            fixed("      SUBROUTINE B", "      END", "#  ifdef H", "      BLOCK DATA", "      END",
                  "#  endif", "      SUBROUTINE C") + body + fixed("      END", "#endif") +
            fixed("      SUBROUTINE S(X)", "#if defined(STUB)", "      X = 0", "      END", "#endif",
                  "#if !defined(STUB)", "      X = 1", "#endif", "      END") +
            fixed("      SUBROUTINE D", "      END"))


def fypp_free():
    return (b"#:set KINDS = ['sp', 'dp']\n#:for k in KINDS\n" +
            b"".join(b"subroutine ${k}$axpy%d(n)\n  integer :: n\nend subroutine\n" % i
                     for i in range(40)) +
            b"#:endfor\n#:if defined('X')\nmodule under_if\nend module\n#:endif\n"
            b"module after\nend module after\n")


def crlf_no_final_newline():
    return (fixed("C     crlf", "      SUBROUTINE A", "      END", "      SUBROUTINE B",
                  "      Y = 2" + " " * 600, "      END", end=b"\r\n") + b"      SUBROUTINE C\r\n"
            b"      END")


def glued(seed, lines):
    # Statement fragments glued at random, as the split tests do, with now
    # and then a line longer than the small blocks.
    pieces = ["      SUBROUTINE A", "      END", "end", "module m", "end module m", "interface",
              "end interface", "C comment", "\t", "program", "block data", "function f(x)",
              "real*8 function g", "endinterface", "submodule (m) s", "abstract interface",
              "module procedure x", "! note", "#if X", "#endif", "\r", "(", ")", "*", "&", " ",
              "1", "      ", "END SUBROUTINE", "pure function h()", "contains", "endblock",
              "x = 1", "#:for k in K", "#:endfor", "subroutine ${k}$t"]
    pick = random.Random(seed)
    out = []
    for _ in range(lines):
        line = "".join(pick.choice(pieces) for _ in range(pick.randrange(1, 4)))
        if pick.random() < 0.03:
            line += " " * pick.randrange(200, 3000)
        out.append(line + "x\n")
    return "".join(out).encode()


def big_unit(lines):
    return (fixed("      SUBROUTINE A") + b"      X = X + 1\n" * lines + fixed("      END") +
            fixed("C     b follows", "      SUBROUTINE B", "      END"))


def targeted_cases():
    cases = [
        Case("long-lines-fixed", [b"-nologo", b"in.f"], {"in.f": long_lines_fixed()}),
        Case("long-lines-free", [b"-nologo", b"-free", b"in.f90"], {"in.f90": long_lines_free()}),
        Case("many-blocks-free", [b"-nologo", b"-free", b"in.f90"],
             {"in.f90": many_blocks_free()}),
        Case("held-headers-fixed", [b"-nologo", b"in.f"], {"in.f": held_headers_fixed()}),
        Case("group-kept-whole", [b"-nologo", b"in.f"], {"in.f": group_fixed()}),
        # -e names a joined unit: the group's file is made late, its lines
        # held from its start; and a name that is nowhere.
        Case("group-e-joined-unit", [b"-nologo", b"-e", b"c", b"-e", b"nowhere", b"in.f"],
             {"in.f": group_fixed()}),
        Case("e-selection", [b"-nologo", b"-free", b"-e", b"s7", b"-e", b"big", b"-e", b"s199",
                             b"-e", b"absent", b"in.f90"], {"in.f90": many_blocks_free()}),
        Case("e-long-lines", [b"-nologo", b"-e", b"p", b"in.f"], {"in.f": long_lines_fixed()}),
        Case("fypp-blocks", [b"-nologo", b"-free", b"in.f90"], {"in.f90": fypp_free()}),
        Case("extend-source", [b"-nologo", b"-extend_source", b"in.f"],
             {"in.f": fixed("      SUBROUTINE " + "W" * 60 + " " * 40 + "IDE", "      END" +
                            " " * 100 + "SUBROUTINE", "      FUNCTION G()", "      END")}),
        Case("crlf-no-final-newline", [b"-nologo", b"in.f"], {"in.f": crlf_no_final_newline()}),
        Case("comments-only-no-final-newline", [b"-nologo", b"in.f"],
             {"in.f": b"C     only\n" * 40 + b"C     last"}),
        Case("standard-input-pipe", [b"-nologo", b"-free"], stdin=many_blocks_free()),
        Case("standard-input-file", [b"-nologo"], {"in.f": held_headers_fixed()}, stdin="in.f"),
        # Two inputs in one run, a name that is taken, then an input that is
        # missing: the generated name, the count line and the error.
        Case("inputs-in-turn", [b"-nologo", b"one.f", b"two.f", b"three.f"],
             {"one.f": held_headers_fixed(), "two.f": group_fixed(), "u3.for": b"taken\n"}),
        # The write that fails goes out when the output buffer fills or a
        # long run is written straight from the read block, so the line that
        # was given last at that moment, which the message quotes, depends on
        # the block: only the number may differ.
        Case("write-fails", [b"-nologo", b"in.f"], {"in.f": big_unit(6000)}, file_limit=40000,
             unsettled=b" *** Error writing line "),
    ]
    for seed in range(6):
        text = glued(seed, 400)
        cases.append(Case("glued-fixed-%d" % seed, [b"-nologo", b"in.f"], {"in.f": text}))
        cases.append(Case("glued-free-%d" % seed, [b"-nologo", b"-free", b"in.f90"],
                          {"in.f90": text}))
    return cases


# ---------------------------------------------------------------- cases on disk

def golden_cases(tests_dir):
    root = os.path.join(tests_dir, "golden", "cases")
    cases = []
    for name in sorted(os.listdir(root)):
        case_dir = os.path.join(root, name)
        files = {}
        in_dir = os.path.join(case_dir, "in")
        for dirpath, _, filenames in os.walk(in_dir):
            for f in filenames:
                path = os.path.join(dirpath, f)
                files[os.path.relpath(path, in_dir)] = read_bytes(path)
        stdin = os.path.join(case_dir, "stdin")
        setup = os.path.join(case_dir, "setup")
        cases.append(Case("golden." + name, read_args(case_dir), files,
                          stdin=read_bytes(stdin) if os.path.exists(stdin) else None,
                          setup=setup if os.path.exists(setup) else None))
    return cases


def realcode_cases(tests_dir):
    root = os.path.join(tests_dir, "realcode", "fixtures")
    cases = []
    for name in sorted(os.listdir(root)):
        base, ext = os.path.splitext(name)
        if ext not in (".f", ".F", ".f90", ".F90", ".fypp"):
            continue
        with open(os.path.join(root, name), "rb") as f:
            text = f.read()
        free = [b"-free"] if ext in (".f90", ".F90", ".fypp") else []
        cases.append(Case("realcode." + base, [b"-nologo"] + free + [b"in" + ext.encode()],
                          {"in" + ext: text}))
    return cases


# ---------------------------------------------------------------- runs

def run(kerfit, case, scratch, block, held):
    """One run of the case: (status, stdout, stderr, files made or changed,
    files removed)."""
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    for rel, data in case.files.items():
        path = os.path.join(scratch, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if case.setup:
        subprocess.run(["bash", case.setup], cwd=scratch, check=True)
    before = snapshot(scratch)
    env = dict(os.environ)
    env.pop("KERFIT_READ_BLOCK", None)
    env.pop("KERFIT_HELD_MEMORY", None)
    if block is not None:
        env["KERFIT_READ_BLOCK"] = str(block)
    if held is not None:
        env["KERFIT_HELD_MEMORY"] = str(held)

    def limit_files():
        if case.file_limit is not None:
            hard = resource.getrlimit(resource.RLIMIT_FSIZE)[1]
            resource.setrlimit(resource.RLIMIT_FSIZE, (case.file_limit, hard))

    if isinstance(case.stdin, bytes):
        done = subprocess.run([kerfit] + case.args, cwd=scratch, env=env, input=case.stdin,
                              capture_output=True, timeout=RUN_TIMEOUT, preexec_fn=limit_files,
                              check=False)
    else:
        path = os.devnull if case.stdin is None else os.path.join(scratch, case.stdin)
        with open(path, "rb") as stdin:
            done = subprocess.run([kerfit] + case.args, cwd=scratch, env=env, stdin=stdin,
                                  capture_output=True, timeout=RUN_TIMEOUT,
                                  preexec_fn=limit_files, check=False)
    after = snapshot(scratch)
    made = {rel: d for rel, d in after.items() if before.get(rel) != d}
    removed = sorted(rel for rel in before if rel not in after)
    return done.returncode, done.stdout, done.stderr, made, removed


def first_difference(a, b):
    if isinstance(a, tuple) or isinstance(b, tuple):
        return "%r against %r" % (a, b)
    n = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    return "%d and %d bytes, first difference at byte %d: %r against %r" % (
        len(a), len(b), n, a[max(0, n - 20):n + 20], b[max(0, n - 20):n + 20])


def without_number_after(text, words):
    """`text` with the number after each `words` taken out."""
    return re.sub(re.escape(words) + rb" *[0-9]+", words + b"#", text)


def differences(case, reference, other):
    status, out, err, made, removed = reference
    o_status, o_out, o_err, o_made, o_removed = other
    if case.unsettled:
        err, o_err = (without_number_after(e, case.unsettled) for e in (err, o_err))
    found = []
    if status != o_status:
        found.append("exit status %d, not %d" % (o_status, status))
    for what, a, b in (("standard output", out, o_out), ("standard error", err, o_err)):
        if a != b:
            found.append("%s: %s" % (what, first_difference(a, b)))
    for rel in sorted(set(made) | set(o_made)):
        if rel not in o_made:
            found.append("%s not made" % rel)
        elif rel not in made:
            found.append("%s made, which the reference run did not" % rel)
        elif made[rel] != o_made[rel]:
            found.append("%s differs: %s" % (rel, first_difference(made[rel], o_made[rel])))
    if removed != o_removed:
        found.append("removed %s, not %s" % (o_removed, removed))
    return found


def as_standard_input(case):
    """The case with its one named input fed through a pipe instead, or
    None when it has no such input (several, none, or a setup or a file-size
    limit that a pipe would not meet the same way)."""
    if case.stdin is not None or case.setup or case.file_limit is not None:
        return None
    named = [a for a in case.args if a.decode(errors="replace") in case.files]
    if len(named) != 1:
        return None
    name = named[0]
    args = [a for a in case.args if a != name]
    return Case(case.name + ".stdin", args, case.files, stdin=case.files[name.decode()]), name


def without_input_names(data):
    """A dependency file without the lines that name the input and its
    directory, which standard input has not; other files as they are."""
    header = b"# kerfit -depend: pieces of "
    if not data.startswith(header):
        return data
    lines = data.split(b"\n")[1:]
    return b"\n".join(l for l in lines if not l.startswith(b"KERFIT_SOURCE_DIRS"))


def stdin_differences(reference, from_stdin, name):
    """What splitting from standard input changed, but for the notice of the
    named input and the messages that name it."""
    status, out, _, made, removed = reference
    s_status, s_out, s_err, s_made, s_removed = from_stdin
    notice = b"  Opening input file: " + name + b"\n"
    found = []
    if b"standard input was not read" in s_err:
        return found  # a word of the command line was thrown away: it may have been the input
    if b"Opening input file: " in s_out:
        return found  # other inputs are named: standard input is not read
    if status != s_status:
        found.append("exit status %d from standard input, not %d" % (s_status, status))
    if out.replace(notice, b"", 1) != s_out:
        found.append("standard output: %s" % first_difference(out.replace(notice, b"", 1), s_out))
    for rel in sorted(set(made) | set(s_made)):
        if rel not in s_made:
            found.append("%s not made from standard input" % rel)
        elif rel not in made:
            found.append("%s made from standard input only" % rel)
        elif without_input_names(made[rel]) != without_input_names(s_made[rel]):
            found.append("%s differs: %s" % (rel, first_difference(made[rel], s_made[rel])))
    if removed != s_removed:
        found.append("removed %s, not %s" % (s_removed, removed))
    return found


def size_name(size):
    return "default" if size is None else str(size)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    kerfit, tests_dir, scratch_root = (os.path.abspath(a) for a in sys.argv[1:4])
    cases = targeted_cases() + golden_cases(tests_dir) + realcode_cases(tests_dir)
    failed = 0
    runs = 0
    for case in cases:
        scratch = os.path.join(scratch_root, case.name)
        reference = run(kerfit, case, scratch, None, None)
        runs += 1
        for block in READ_BLOCKS:
            for held in HELD_MEMORIES:
                if block is None and held is None:
                    continue
                found = differences(case, reference, run(kerfit, case, scratch, block, held))
                runs += 1
                if found:
                    failed += 1
                    print("%s, read block %s, held memory %s: not as at kerfit's own sizes:" %
                          (case.name, size_name(block), size_name(held)))
                    print("".join("    %s\n" % f for f in found), end="")
        piped = as_standard_input(case)
        if piped is not None:
            stdin_case, name = piped
            found = stdin_differences(reference, run(kerfit, stdin_case, scratch, None, None),
                                      name)
            runs += 1
            if found:
                failed += 1
                print("%s, from standard input: not as from the named file:" % case.name)
                print("".join("    %s\n" % f for f in found), end="")
        shutil.rmtree(scratch, ignore_errors=True)
    print("%d cases, %d runs; %d runs differed from their case's run at kerfit's own sizes "
          "or from the named file" %
          (len(cases), runs, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
