#!/usr/bin/env python3
"""The opponents' goals over the shipped career, measured with `kickbout autoplay --report`.

Plays matches 1-16 with every player style and seeds 1-3, prints the table of results per match
and style (wins of the three seeds, mean blows taken, longest gap) and checks the goals:
  passive loses every bout; forward and guard win none; jab wins at most half of matches 9-16;
  bot wins every bout, its mean blows taken over 13-16 is at least twice that over 1-4 and at
  least 4, its longest gap stays under 20 s and no fighter stays in one state (other than a
  knockdown) for more than 10 s.
Exits non-zero when a goal is missed. Run from the checkout: python3 bench/opponent_report.py
[--kickbout build/kickbout]
"""
import argparse
import re
import subprocess
import sys
from collections import defaultdict

STYLES = ["passive", "forward", "guard", "jab", "bot"]
SEEDS = [1, 2, 3]
LINE = re.compile(r"match (\d+) kind (\d) style (\w+) result (won|lost|none) seconds ([0-9.]+) landed (\d+) "
                  r"taken (\d+) longest-gap ([0-9.]+)")
SUMMARY = re.compile(r"style (\w+) seed (\d+) .* longest-state ([0-9.]+) \(match (\d+) (.*)\)")


def run(kickbout, style, seed):
    out = subprocess.run([kickbout, "autoplay", "--report", "--style", style, "--seed", str(seed), "--matches", "1-16"],
                         check=True, capture_output=True, text=True).stdout
    bouts = [LINE.match(l).groups() for l in out.splitlines() if LINE.match(l)]
    summary = next((SUMMARY.match(l).groups() for l in out.splitlines() if SUMMARY.match(l)), None)
    return bouts, summary


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kickbout", default="build/kickbout")
    args = ap.parse_args()
    rows = defaultdict(list)  # (match, style) -> [(result, seconds, landed, taken, gap)]
    kinds = {}
    longest_state = {}
    for style in STYLES:
        for seed in SEEDS:
            bouts, summary = run(args.kickbout, style, seed)
            for m, k, _, result, sec, landed, taken, gap in bouts:
                kinds[int(m)] = int(k)
                rows[(int(m), style)].append((result, float(sec), int(landed), int(taken), float(gap)))
            if summary:
                longest_state[(style, seed)] = (float(summary[2]), summary[3], summary[4])

    print("| match | kind | " + " | ".join(STYLES) + " |")
    print("|---|---|" + "---|" * len(STYLES))
    for m in range(1, 17):
        cells = []
        for style in STYLES:
            r = rows[(m, style)]
            won = sum(x[0] == "won" for x in r)
            none = sum(x[0] == "none" for x in r)
            taken = sum(x[3] for x in r) / max(1, len(r))
            secs = sum(x[1] for x in r) / max(1, len(r))
            cells.append("%d/%d won%s, %.0f s, taken %.1f" % (won, len(r), " (%d none)" % none if none else "", secs, taken))
        print("| %d | %d | %s |" % (m, kinds.get(m, 0), " | ".join(cells)))

    def bouts(style, lo=1, hi=16):
        return [x for m in range(lo, hi + 1) for x in rows[(m, style)]]

    bot_gap = max(x[4] for x in bouts("bot"))
    bot_state = max(v[0] for (s, _), v in longest_state.items() if s == "bot")
    early = sum(x[3] for x in bouts("bot", 1, 4)) / len(bouts("bot", 1, 4))
    late = sum(x[3] for x in bouts("bot", 13, 16)) / len(bouts("bot", 13, 16))
    jab_late = sum(x[0] == "won" for x in bouts("jab", 9, 16))
    goals = [
        ("passive loses every bout", all(x[0] == "lost" for x in bouts("passive"))),
        ("forward wins none", not any(x[0] == "won" for x in bouts("forward"))),
        ("guard wins none", not any(x[0] == "won" for x in bouts("guard"))),
        ("jab wins at most half of 9-16 (%d of %d)" % (jab_late, len(bouts("jab", 9, 16))),
         jab_late * 2 <= len(bouts("jab", 9, 16))),
        ("bot wins every bout", all(x[0] == "won" for x in bouts("bot"))),
        ("bot's mean taken 13-16 (%.2f) >= 2 x 1-4 (%.2f) and >= 4" % (late, early), late >= 2 * early and late >= 4),
        ("bot's longest gap (%.1f s) < 20 s" % bot_gap, bot_gap < 20),
        ("bot: longest in one state (%.1f s) <= 10 s" % bot_state, bot_state <= 10),
    ]
    print()
    for name, ok in goals:
        print("%s  %s" % ("ok  " if ok else "MISS", name))
    return 0 if all(ok for _, ok in goals) else 1


if __name__ == "__main__":
    sys.exit(main())
