#!/usr/bin/env python3
"""Runs one golden case of kerfit and compares everything it produced.

usage: run_case.py KERFIT CASE_DIR SCRATCH_DIR [LAUNCHER...]

The case's in/ is copied into a fresh SCRATCH_DIR, its optional `setup` runs
there (bash), then KERFIT runs there with the arguments of `args` (one per
line, taken byte for byte) and standard input from `stdin` (or /dev/null).
Standard output, standard error and the exit status must equal the case's
`stdout`, `stderr` and `status`; the scratch directory must then hold exactly
what it held before the run, plus the files of out/, byte for byte.

With LAUNCHER words KERFIT is a Windows program: it is started as
LAUNCHER... KERFIT COMMAND_FILE, where COMMAND_FILE (beside SCRATCH_DIR) holds
the command-line text itself: "kerfit" and each argument after one blank (in
double quotes when it holds a blank or a tab, unless it is blanks and commas
alone), the text kerfit forms on POSIX, or the case's windows/cmdline. Any of `stdout`,
`stderr`, `status` and out/ in the case's windows/ directory then replaces
the common one; a windows/out/ that holds only an empty `.none` says that the
Windows run makes no file.

With KERFIT_UPDATE_GOLDEN=1 the expected files are rewritten from the run,
for review with git diff; on Windows only those that differ from the common
ones, into windows/. The scratch directory is left for inspection.
"""

import difflib
import os
import shutil
import subprocess
import sys

NO_FILES = ".none"  # alone in windows/out/: the Windows run makes no file
RUN_TIMEOUT = 60  # seconds; a hung run is a failure, not a stuck test suite


def read_bytes(path, default=b""):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return default


def read_args(case_dir):
    data = read_bytes(os.path.join(case_dir, "args"))
    if not data:
        return []
    if data.endswith(b"\n"):
        data = data[:-1]
    return data.split(b"\n")


def snapshot(root):
    """Every file under root: relative path -> bytes (or the link target)."""
    files = {}
    for dirpath, dirnames, filenames in os.walk(root):
        for name in filenames + [d for d in dirnames if os.path.islink(os.path.join(dirpath, d))]:
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            if os.path.islink(path):
                files[rel] = ("link", os.readlink(path))
            else:
                files[rel] = read_bytes(path)
    return files


def shown(data):
    """Lines of data in a form where blanks at the end, tabs, CRs and high
    bytes can be seen: escapes as in Python, "$" at each line's end."""
    if isinstance(data, tuple):
        return ["symbolic link to %r" % data[1]]
    lines = data.split(b"\n")
    last = lines.pop()
    shown_lines = [repr(line)[2:-1] + "$" for line in lines]
    if last:
        shown_lines.append(repr(last)[2:-1] + "   (no newline at the end)")
    return shown_lines


def diff(what, expected, actual):
    lines = difflib.unified_diff(shown(expected), shown(actual),
                                 "expected " + what, "actual " + what, lineterm="")
    return "\n".join(lines)


def command_text(case_dir):
    """The command line a Windows kerfit is started with, byte for byte."""
    own = read_bytes(os.path.join(case_dir, "windows", "cmdline"), None)
    if own is not None:
        return own[:-1] if own.endswith(b"\n") else own
    return b"".join([b"kerfit"] + [b" " + posix_word(arg) for arg in read_args(case_dir)])


def posix_word(arg):
    """An argument as kerfit writes it into the text it forms on POSIX: in
    double quotes when it holds a blank or a tab, unless it is blanks and
    commas alone."""
    if (b" " in arg or b"\t" in arg) and arg.strip(b" ,"):
        return b'"' + arg + b'"'
    return arg


def expected_dir(case_dir, windows, name):
    """Where the expectation `name` of the case is: windows/ when the run is a
    Windows one and windows/ has its own."""
    own = os.path.join(case_dir, "windows", name)
    return own if windows and os.path.exists(own) else os.path.join(case_dir, name)


def update_expectations(case_dir, windows, run, made):
    results = {"stdout": run.stdout, "stderr": run.stderr, "status": b"%d\n" % run.returncode}
    if not windows:
        for name, data in results.items():
            with open(os.path.join(case_dir, name), "wb") as f:
                f.write(data)
        write_tree(os.path.join(case_dir, "out"), made)
        return
    # Windows: only what differs from the common expectation goes to windows/.
    own_dir = os.path.join(case_dir, "windows")
    common_status = read_bytes(os.path.join(case_dir, "status"), b"0\n")
    for name, data in results.items():
        common = read_bytes(os.path.join(case_dir, name))
        same = data == common or (name == "status" and int(data) == int(common_status.strip() or b"0"))
        path = os.path.join(own_dir, name)
        if same:
            if os.path.exists(path):
                os.remove(path)
        else:
            os.makedirs(own_dir, exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    common_out = os.path.join(case_dir, "out")
    common_files = snapshot(common_out) if os.path.isdir(common_out) else {}
    if made == common_files:
        shutil.rmtree(os.path.join(own_dir, "out"), ignore_errors=True)
    else:
        write_tree(os.path.join(own_dir, "out"), made or {NO_FILES: b""})
    if os.path.isdir(own_dir) and not os.listdir(own_dir):
        os.rmdir(own_dir)


def write_tree(out_dir, files):
    shutil.rmtree(out_dir, ignore_errors=True)
    for rel, data in files.items():
        path = os.path.join(out_dir, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if isinstance(data, tuple):
            os.symlink(data[1], path)
        else:
            with open(path, "wb") as f:
                f.write(data)


def run_in_fresh_scratch(kerfit, case_dir, scratch, launcher):
    """Sets up SCRATCH_DIR afresh and runs KERFIT there: (run, before, after),
    the completed process and the snapshots of the directory around it."""
    shutil.rmtree(scratch, ignore_errors=True)
    in_dir = os.path.join(case_dir, "in")
    if os.path.isdir(in_dir):
        shutil.copytree(in_dir, scratch, symlinks=True)
    else:
        os.makedirs(scratch)
    setup = os.path.join(case_dir, "setup")
    if os.path.exists(setup):
        subprocess.run(["bash", setup], cwd=scratch, check=True)
    before = snapshot(scratch)

    stdin_path = os.path.join(case_dir, "stdin")
    if launcher:
        command_file = scratch + ".cmdline"
        with open(command_file, "wb") as f:
            f.write(command_text(case_dir))
        command = launcher + [kerfit, command_file]
    else:
        command = [kerfit] + read_args(case_dir)
    with open(stdin_path if os.path.exists(stdin_path) else os.devnull, "rb") as stdin:
        run = subprocess.run(command, cwd=scratch, stdin=stdin,
                             capture_output=True, timeout=RUN_TIMEOUT)
    return run, before, snapshot(scratch)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    kerfit, case_dir, scratch = (os.path.abspath(a) for a in sys.argv[1:4])
    launcher = sys.argv[4:]
    windows = bool(launcher)
    update = os.environ.get("KERFIT_UPDATE_GOLDEN") == "1"

    run, before, after = run_in_fresh_scratch(kerfit, case_dir, scratch, launcher)
    # The emulator now and then fails to start a program at all, which then
    # prints nothing and fails. Such a run is tried once more; kerfit itself
    # failing that way would fail the second time too.
    if windows and not update and run.returncode != 0 and not run.stdout and not run.stderr \
            and read_bytes(expected_dir(case_dir, windows, "stdout")):
        print("golden case %s: the Windows run printed nothing and failed (status %d); "
              "running it once more" % (os.path.basename(case_dir), run.returncode))
        run, before, after = run_in_fresh_scratch(kerfit, case_dir, scratch, launcher)

    # What the run made: new files and files it changed.
    made = {rel: data for rel, data in after.items() if before.get(rel) != data}
    removed = sorted(rel for rel in before if rel not in after)

    if update:
        update_expectations(case_dir, windows, run, made)
        print("updated %s: review it with git diff" % case_dir)
        if removed:
            print("the run removed files, which out/ cannot record: %s" % ", ".join(removed))
            return 1
        return 0

    failures = []
    for name, actual in (("stdout", run.stdout), ("stderr", run.stderr)):
        expected = read_bytes(expected_dir(case_dir, windows, name))
        if expected != actual:
            failures.append(diff(name, expected, actual))
    expected_status = int(read_bytes(expected_dir(case_dir, windows, "status"), b"0").strip() or b"0")
    if run.returncode != expected_status:
        failures.append("exit status: expected %d, actual %d" % (expected_status, run.returncode))

    out_dir = expected_dir(case_dir, windows, "out")
    expected_out = snapshot(out_dir) if os.path.isdir(out_dir) else {}
    expected_out.pop(NO_FILES, None)
    for rel in sorted(set(expected_out) | set(made)):
        if rel not in made:
            failures.append("missing output file: %s" % rel)
        elif rel not in expected_out:
            what = "changed file" if rel in before else "unexpected file"
            failures.append("%s: %s\n%s" % (what, rel, "\n".join(shown(made[rel]))))
        elif expected_out[rel] != made[rel]:
            failures.append(diff(rel, expected_out[rel], made[rel]))
    for rel in removed:
        failures.append("the run removed %s" % rel)

    if failures:
        print("golden case %s failed (scratch directory %s):" % (os.path.basename(case_dir), scratch))
        print("\n\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
