#!/usr/bin/env python3
"""Writes a replay (the --replay format) from a list of drags, for levels whose replay is tuned by
hand rather than recorded in a window.

    tools/replay_from_drags.py OUT.json FRAME:DX,DY [FRAME:DX,DY ...] [FRAME@X,Y ...]

Each drag presses at the middle of a 1920x1080 screen at FRAME, moves by (DX, DY) pixels (y up)
over ten frames and lets go. On that screen a drag of 80 px is the shortest launch and 160 px
the strongest; shorter than the aim indicator's minimum, it brakes.

FRAME@X,Y taps the screen point (X, Y) (pixels from the bottom-left corner, y up): pressed at
FRAME, let go two frames later. A tap on a button presses it, such as the close button of the
checkpoint unlock panel; a tap anywhere else brakes the slime.
"""
import json
import sys

PRESS = (960.0, 540.0)
STEPS = 10
TAP = 2


def events(drags, taps=()):
    out = []
    last = 0
    for frame, x, y in taps:
        for other, _, _ in drags:
            if other - TAP <= frame <= other + STEPS + 1:
                raise SystemExit(f"tap at frame {frame} falls in the drag at frame {other}")
    for frame, dx, dy in drags:
        if frame <= last + STEPS + 1 and out:
            raise SystemExit(f"drag at frame {frame} starts before the one before it has ended")
        out.append({"frame": frame, "type": "down", "x": PRESS[0], "y": PRESS[1]})
        for i in range(1, STEPS + 1):
            out.append({"frame": frame + i, "type": "move",
                        "x": round(PRESS[0] + dx * i / STEPS, 3), "y": round(PRESS[1] + dy * i / STEPS, 3)})
        out.append({"frame": frame + STEPS + 1, "type": "up",
                    "x": round(PRESS[0] + dx, 3), "y": round(PRESS[1] + dy, 3)})
        last = frame + STEPS + 1
    for frame, x, y in taps:
        out.append({"frame": frame, "type": "down", "x": x, "y": y})
        out.append({"frame": frame + TAP, "type": "up", "x": x, "y": y})
    out.sort(key=lambda e: e["frame"])
    return out


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    drags, taps = [], []
    for entry in argv[2:]:
        try:
            if "@" in entry:
                frame, point = entry.split("@")
                x, y = point.split(",")
                taps.append((int(frame), float(x), float(y)))
                continue
            frame, vec = entry.split(":")
            dx, dy = vec.split(",")
            drags.append((int(frame), float(dx), float(dy)))
        except ValueError:
            raise SystemExit(f"'{entry}': a drag is FRAME:DX,DY, such as 40:150,60; a tap FRAME@X,Y, such as 450@1625,970")
    drags.sort()
    taps.sort()
    lines = ",\n".join("  " + json.dumps(e) for e in events(drags, taps))
    with open(argv[1], "w") as f:
        f.write('{"events": [\n' + lines + "\n]}\n")


if __name__ == "__main__":
    main(sys.argv)
