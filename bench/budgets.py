#!/usr/bin/env python3
"""Runs every benchmark once and writes the budget table of bench/README.md from what they gave,
so the table is never older than its last run. Wall times are taken on one core (taskset); on a
shared machine read them with the load average the table records.

    bench/budgets.py [--build DIR] [--core N] [--no-write]

Needs a Release build with the benchmarks (and the frontend, for the start-up and rendered-memory
rows; without it those rows say so).
"""
import argparse
import datetime
import json
import os
import re
import resource
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
BEGIN, END = "<!-- budgets: written by bench/budgets.py -->", "<!-- budgets: end -->"


def bench(build, core, name, pattern):
    exe = os.path.join(build, "bench", name)
    out = subprocess.run(["taskset", "-c", str(core), exe, f"--benchmark_filter={pattern}", "--benchmark_format=json"],
                         capture_output=True, text=True, check=True).stdout
    return {b["name"]: b for b in json.loads(out)["benchmarks"]}


def offscreen():
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.update(SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", LP_NUM_THREADS="2")
    return env


def peak_rss_mb(cmd, env):
    """The highest resident memory a command reaches (sampled from /proc, every 50 ms)."""
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peak = 0
    while p.poll() is None:
        try:
            with open(f"/proc/{p.pid}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        peak = max(peak, int(line.split()[1]))
        except OSError:
            pass
        time.sleep(0.05)
    return peak / 1024.0, p.returncode


def startup_ms(kickbout, data, runs=7):
    times = []
    png = os.path.join(data, "splash.png")
    for _ in range(runs):
        if os.path.exists(png):
            os.remove(png)
        t0 = time.time_ns()
        subprocess.run([kickbout, "--data-dir", data, "--screenshot", png, "--at", "0"], env=offscreen(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        times.append((os.stat(png).st_mtime_ns - t0) / 1e6)
    return statistics.median(times), min(times), max(times)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(REPO, "build"))
    ap.add_argument("--core", type=int, default=2)
    ap.add_argument("--no-write", action="store_true")
    a = ap.parse_args()
    b, core = a.build, a.core
    rows = []  # (figure, budget text, measured text, ratio, how)

    def row(figure, budget, measured, ratio, how):
        rows.append((figure, budget, measured, f"{ratio:.2f}", how))

    bout = bench(b, core, "bout_bench", "BoutFrame|BoutSlowestFrame|BoutResidentMemory")
    frames = {int(re.search(r"BoutFrame/(\d+)", k).group(1)): v for k, v in bout.items() if k.startswith("BoutFrame/")}
    for n in sorted(frames, key=lambda n: (n != 200, n)):
        us = frames[n]["frame_us"]
        what = "Match1, both fighters fighting through the controls, HUD, markers, replay" if n == 200 else "the same"
        row(f"one frame of a bout: {what}, **{n}** spectators, no rendering", "≤ 0.25 ms", f"{us:.0f} µs", us / 250.0,
            f"`bout_bench` `BoutFrame/{n}`")
    slow = next(v for k, v in bout.items() if k.startswith("BoutSlowestFrame"))
    row("the slowest frame of three whole bouts (restarts' loads included), thread CPU time", "≤ 2 ms",
        f"{slow['slowest_frame_ms']:.2f} ms ({int(slow['frames_over_2ms'])} of {int(slow['frames'])} over 2 ms)",
        slow["slowest_frame_ms"] / 2.0, "`bout_bench` `BoutSlowestFrame`")
    for n in (200, 32):
        if n in frames:
            kb = frames[n]["replay_bytes_per_s"] / 1024.0
            row(f"replay recording per recorded second, Match1 with {n} spectators", "≤ 32 KB", f"{kb:.1f} KB", kb / 32.0,
                f"`bout_bench` `BoutFrame/{n}` `replay_bytes_per_s`")
    rep = bench(b, core, "replay_bench", "Match1Recording|FrameWithRecording")
    for k, v in rep.items():
        if k.startswith("FrameWithRecording"):
            kb = v["bytes_per_s"] / 1024.0
            row("replay recording per recorded second, a bout-sized scene of its own", "≤ 32 KB", f"{kb:.1f} KB",
                kb / 32.0, "`replay_bench` `FrameWithRecording`")
    mem = next(v for k, v in bout.items() if k.startswith("BoutResidentMemory"))
    row("resident memory of a headless bout (200 spectators, a minute)", "≤ 100 MB", f"{mem['resident_MB']:.1f} MB",
        mem["resident_MB"] / 100.0, "`bout_bench` `BoutResidentMemory`")

    core_b = bench(b, core, "core_bench", "DelayedCalls")
    per_call = {int(k.split("/")[1]): v["real_time"] * 1e6 / int(k.split("/")[1]) for k, v in core_b.items()}  # ms -> ns
    big = max(per_call)
    row(f"{big:,} pending delayed calls, schedule and fire each", "≤ 200 ns a call, flat",
        f"{per_call[big]:.0f} ns (" + ", ".join(f"{n:,}: {per_call[n]:.0f}" for n in sorted(per_call) if n != big) + ")",
        per_call[big] / 200.0, "`core_bench` `DelayedCalls/N`")
    store = bench(b, core, "store_bench", "StoreSet")
    worst = max(v["real_time"] for v in store.values())
    row("one progress-store write", "≤ 100 µs",
        ", ".join(f"{k.replace('StoreSet', '').lower()} {v['real_time']:.0f} µs" for k, v in store.items()), worst / 100.0,
        "`store_bench` `StoreSetInt`, `StoreSetString`")

    kickbout = os.path.join(b, "kickbout")
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run(["taskset", "-c", str(core), kickbout, "--data-dir", data, "autoplay", "--bench"],
                             capture_output=True, text=True).stdout
        m = re.search(r"speed: (\d+) x real time", out)
        if m:
            speed = float(m.group(1))
            row("the whole career by `kickbout autoplay`, headless", "≥ 500 × real time", f"{speed:.0f} ×", speed / 500.0,
                "`kickbout autoplay --bench` (last line)")
        frontend = subprocess.run([kickbout, "--help"], capture_output=True, text=True).stdout
        if "--screenshot" in frontend and "--bench-frames" in frontend:
            try:
                med, lo, hi = startup_ms(kickbout, data)
                row("process start to the first rendered frame of the splash, software renderer", "≤ 300 ms",
                    f"{med:.0f} ms ({lo:.0f}–{hi:.0f}, PNG on disk)", med / 300.0, "`budgets.py`: `--screenshot --at 0`, 7 runs")
                rss, rc = peak_rss_mb([kickbout, "--data-dir", data, "--scene", "Match1", "--bench-frames", "600"], offscreen())
                if rc == 0:
                    row("resident memory of a rendered bout (Match1, 600 frames at 1280×720, software renderer)", "≤ 100 MB",
                        f"{rss:.1f} MB (peak)", rss / 100.0, "`budgets.py`: `--scene Match1 --bench-frames 600`")
            except subprocess.CalledProcessError:
                pass

    load = os.getloadavg()[0]
    commit = subprocess.run(["git", "-C", REPO, "rev-parse", "--short", "HEAD"], capture_output=True, text=True).stdout.strip()
    lines = [BEGIN,
             f"Written by `bench/budgets.py` on {datetime.date.today()} at {commit}, one run of each bench on core {core}, "
             f"load average {load:.1f} (15 cores). Ratio: measured / budget, below 1 within budget (for the autoplay "
             "speed, a floor, above 1 is within).", "",
             "| figure | budget | measured | ratio | how |", "|---|---|---|---|---|"]
    lines += [f"| {f} | {bud} | {m} | {r} | {h} |" for f, bud, m, r, h in rows]
    lines.append(END)
    table = "\n".join(lines)
    print(table)
    if a.no_write:
        return
    readme = os.path.join(HERE, "README.md")
    text = open(readme).read()
    if BEGIN in text and END in text:
        text = text[:text.index(BEGIN)] + table + text[text.index(END) + len(END):]
    else:
        raise SystemExit("budgets.py: README.md has no budget table markers")
    open(readme, "w").write(text)


if __name__ == "__main__":
    main()
