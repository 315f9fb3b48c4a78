#!/usr/bin/env python3
"""Replays level solutions with their action times shaken: each action alone, then all of them
together, 0.025 and 0.05 s early and late. A solution that wins only at its exact timings breaks
as soon as the physics changes a little; this finds it before the level checker turns red.

Run from the source tree after building the release game:
  tools/shake_solutions.py                       # every solution under assets/solutions
  tools/shake_solutions.py assets/solutions/Levels/C12.json --shifts 0.05 0.1

Prints one line per solution: whether every shaken replay won, the range of win times (seconds
of play), the smallest margin between a win and the end of its run (2 s after the last action)
and the replays that did not win or that the level checker would fail (a body out of the
level's box or through a wall; a2+0.05: the third action 0.05 s late). Exits 1 when one did
not win. A solution named <NAME>.select.json is played with the select scheme (--variant V13=3),
<NAME>.drag-aim.json with --placement drag-aim.
"""
import argparse
import copy
import glob
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SOLUTIONS = os.path.join(ROOT, "assets", "solutions")


def run_end(actions):
    """Seconds of play the replay lasts, as the game and the level checker count it: 2 s after
    the last action's start, or after a drag's end. An aim's hold does not lengthen the run."""
    last = 0.0
    for a in actions:
        t = a["at"]
        if "drag" in a:
            t += a["drag"].get("seconds", 0.0)
        last = max(last, t)
    return last + 2.0


def win_time(game, level, actions, extra, seed):
    """Seconds of play to the win, or None: also when a body escaped the level's box or passed
    through a wall, which the level checker fails."""
    with tempfile.TemporaryDirectory() as scratch:
        script, trace = os.path.join(scratch, "script.json"), os.path.join(scratch, "trace")
        report = os.path.join(scratch, "report.json")
        with open(script, "w") as f:
            json.dump(actions, f)
        subprocess.run([game, "--headless", "--seed", str(seed), "--data-dir",
                        os.path.join(scratch, "data"), "--level", level, "--script", script,
                        "--trace", trace, "--check-report", report] + extra,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        with open(report) as f:
            watched = json.load(f)
        if watched.get("escapes") or watched.get("wallPasses"):
            return None
        start = None
        with open(trace) as f:
            for line in f:
                r = json.loads(line)
                if r.get("kind") != "phase":
                    continue
                if r["phase"] == "Game" and start is None:
                    start = r["t"]
                elif r["phase"] == "End" and start is not None:
                    return r["t"] - start
    return None


def shaken(actions, shifts):
    yield "as written", actions
    for shift in shifts:
        for sign in (-1, 1):
            s = sign * shift
            for i in range(len(actions)):
                v = copy.deepcopy(actions)
                v[i]["at"] = round(v[i]["at"] + s, 4)
                if v[i]["at"] >= 0:
                    yield f"a{i}{s:+g}", v
            v = copy.deepcopy(actions)
            for a in v:
                a["at"] = round(max(0.0, a["at"] + s), 4)
            yield f"all{s:+g}", v


def level_of(path):
    """The level path and the extra flags a solution file is played with."""
    rel = os.path.relpath(path, SOLUTIONS)[:-len(".json")]
    name, _, scheme = rel.partition(".")
    extra = {"select": ["--variant", "V13=3"], "drag-aim": ["--placement", "drag-aim"]}
    return name, extra.get(scheme, [])


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("solutions", nargs="*")
    p.add_argument("--game", default=os.path.join(ROOT, "build", "release", "app", "upfloat"))
    p.add_argument("--shifts", type=float, nargs="+", default=[0.025, 0.05])
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--jobs", type=int, default=3)
    args = p.parse_args()
    paths = args.solutions or sorted(glob.glob(os.path.join(SOLUTIONS, "*", "*.json")))
    failing = []
    with ThreadPoolExecutor(args.jobs) as pool:
        for path in paths:
            level, extra = level_of(os.path.abspath(path))
            with open(path) as f:
                actions = json.load(f)
            cases = list(shaken(actions, args.shifts))
            wins = list(pool.map(lambda c: win_time(args.game, level, c[1], extra, args.seed),
                                 cases))
            lost = [name for (name, _), w in zip(cases, wins) if w is None]
            won = [(w, run_end(v)) for (_, v), w in zip(cases, wins) if w is not None]
            label = os.path.relpath(path, SOLUTIONS)
            if won:
                times = f"win {min(w for w, _ in won):5.2f}-{max(w for w, _ in won):5.2f} s"
                margin = f"margin {min(e - w for w, e in won):4.2f} s"
            else:
                times, margin = "never won", ""
            print(f"{label:28} {'ok  ' if not lost else 'LOST'} {times}  {margin}  "
                  f"{' '.join(lost)}", flush=True)
            if lost:
                failing.append(label)
    if failing:
        print("lost when shaken: " + " ".join(failing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
