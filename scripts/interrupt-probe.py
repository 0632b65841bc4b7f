#!/usr/bin/python3
"""Interrupts kerfit at random moments and checks that its message agrees
with the files it leaves: every file that is not whole must be the one the
message names, and the one it names must not be whole.

    scripts/interrupt-probe.py KERFIT [RUNS] [SCALE]

KERFIT is the program to probe; RUNS (default 100) the number of runs that
the signal reaches before the split is done (the others are only counted);
SCALE (default 0.05: about 5 MB and 240 units) the size factor handed to
bench/generate, whose library-shaped fixed-form input is split. Each run
gets SIGINT, SIGTERM or SIGHUP after a random delay within the time an
uninterrupted split takes. Prints the counts, and exits 1 when a file was
left incomplete without being named or a whole file was named.
"""

import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATE = os.path.join(os.path.dirname(HERE), "bench", "generate")
NAMED = re.compile(r"\*\*\* Interrupted: (\S+) is incomplete")


def files_of(directory):
    result = {}
    for name in os.listdir(directory):
        with open(os.path.join(directory, name), "rb") as f:
            result[name] = f.read()
    return result


def run(kerfit, cwd, delay=None, sig=None):
    """kerfit on ../input.f in `cwd`; with `delay`, `sig` is sent after it.
    Returns (status, stderr, seconds)."""
    start = time.monotonic()
    child = subprocess.Popen([kerfit, "-nologo", "-silent", "../input.f"], cwd=cwd,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
    if delay is not None:
        time.sleep(delay)
        try:
            child.send_signal(sig)
        except ProcessLookupError:
            pass
    _, err = child.communicate()
    return child.returncode, err.decode(errors="replace"), time.monotonic() - start


def main():
    if len(sys.argv) not in (2, 3, 4):
        sys.exit(__doc__)
    kerfit = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    scale = sys.argv[3] if len(sys.argv) > 3 else "0.05"
    rng = random.Random(20261217)
    base = tempfile.mkdtemp(prefix="kerfit-interrupt-probe-")
    try:
        subprocess.run([sys.executable, GENERATE, base, scale], check=True,
                       stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(base, "real-fixed.f"), os.path.join(base, "input.f"))
        work = os.path.join(base, "work")
        os.mkdir(work)
        times = []
        for _ in range(3):
            status, err, seconds = run(kerfit, work)
            if status != 0:
                sys.exit(f"an uninterrupted run ended with status {status}: {err}")
            reference = files_of(work)
            shutil.rmtree(work)
            os.mkdir(work)
            times.append(seconds)
        full = sorted(times)[1]

        counts = dict(interrupted=0, finished=0, named=0, plain=0, empty_unnamed=0,
                      incomplete_unnamed=0, whole_named=0)
        # Runs the signal reached too late are not counted among the runs.
        while counts["interrupted"] < runs and counts["finished"] < 10 * runs:
            sig = rng.choice([signal.SIGINT, signal.SIGTERM, signal.SIGHUP])
            status, err, _ = run(kerfit, work, rng.uniform(0, full), sig)
            left = files_of(work)
            shutil.rmtree(work)
            os.mkdir(work)
            if status == 0:
                counts["finished"] += 1
                continue
            counts["interrupted"] += 1
            match = NAMED.search(err)
            named = match.group(1) if match else None
            counts["named" if named else "plain"] += 1
            for name, text in left.items():
                whole = reference.get(name) == text
                if name == named:
                    counts["whole_named"] += whole
                elif not whole:
                    counts["incomplete_unnamed"] += 1
                    counts["empty_unnamed"] += len(text) == 0
        print(f"{counts['interrupted']} interrupted runs of {kerfit} on a {os.path.getsize(os.path.join(base, 'input.f'))}"
              f"-byte input of {len(reference)} units, interrupted within {full:.3f} s:")
        for key, value in counts.items():
            print(f"  {key:20} {value}")
        sys.exit(1 if counts["incomplete_unnamed"] or counts["whole_named"] else 0)
    finally:
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    main()
