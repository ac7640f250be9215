#!/usr/bin/env python3
"""Distinct valid runs for the load bench, made from one recorded run.

Usage: runs.py BASE.replay COUNT OUT

Each run is the base run with its launch put back by 0..20 ticks (every later
event with it) and each shift let go up to 8 ticks earlier or later (the
press after it with it), so each is another race the server must race in
full, not the same one re-sent. OUT holds them one after another, each after
a line with its length in bytes. The CRC-32 line is made anew, as the game's
writer makes it.
"""
import itertools
import sys
import zlib


def parse(text):
    lines = text.split("\n")
    at = next(i for i, l in enumerate(lines) if l.startswith("events "))
    n = int(lines[at].split()[1])
    head, events = lines[: at + 1], [l.split(" ") for l in lines[at + 1 : at + 1 + n]]
    rest = [l for l in lines[at + 1 + n :] if l and not l.startswith("crc ")]
    return head, events, rest


def sealed(head, events, rest):
    body = "\n".join(head + [" ".join(e) for e in events] + rest) + "\n"
    return body + "crc %08x\n" % zlib.crc32(body.encode())


def main():
    base, count, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    head, events, rest = parse(open(base).read())
    launch = next(i for i, e in enumerate(events) if e[1:4:2] == ["release", "clutch"])
    shifts = [i for i, e in enumerate(events) if e[1:4:2] == ["release", "shift"]]
    if not shifts:
        sys.exit("runs.py: the base run has no shifts")
    deltas = range(-8, 9)
    made = 0
    with open(out, "wb") as f:
        for late in range(0, 21):
            for moves in itertools.product(deltas, repeat=len(shifts)):
                ev = [list(e) for e in events]
                for i in range(launch, len(ev)):
                    ev[i][0] = str(int(ev[i][0]) + late)
                ok = True
                for s, d in zip(shifts, moves):
                    ev[s][0] = str(int(ev[s][0]) + d)
                    if s + 1 < len(ev) and ev[s + 1][1:4:2] == ["press", "shift"]:
                        ev[s + 1][0] = str(int(ev[s + 1][0]) + d)
                    # still let go after its press and before the next event
                    if int(ev[s][0]) <= int(ev[s - 1][0]):
                        ok = False
                ticks = [int(e[0]) for e in ev]
                if not ok or ticks != sorted(ticks):
                    continue
                last = next(i for i, l in enumerate(rest) if l.startswith("ticks "))
                tail = list(rest)
                tail[last] = "ticks %d" % (int(rest[last].split()[1]) + late + 8)
                rec = sealed(head, ev, tail).encode()
                f.write(b"%d\n" % len(rec) + rec)
                made += 1
                if made == count:
                    return
    sys.exit("runs.py: only %d distinct runs from this base" % made)


if __name__ == "__main__":
    main()
