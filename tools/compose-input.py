#!/usr/bin/env python3
"""Composes an input script (the SUNNY_INPUT grammar, absolute ticks from start-up) from sections
whose events are timed from the section's own start, so that a level played longer or shorter
moves only the sections after it.

    tools/compose-input.py tests/end_to_end/campaign.steps > tests/end_to_end/campaign.input

The source is line based:
    @ +N title      a section that starts N ticks after the previous section's start
                    (the first one N ticks after start-up); the title becomes a comment
    +T EVENT        an event T ticks into the current section (any event of the input grammar)
    +T drag X1 Y1 X2 Y2
                    press at (X1, Y1), carry the guest halfway and on to (X2, Y2) and release it there:
                    the press at T, the release at T + 15, as a hand does
    # text          a comment, copied through
Blank lines are copied through.
"""
import re
import sys

SECTION = re.compile(r"^@\s*\+(\d+)\s*(.*)$")
EVENT = re.compile(r"^\+(\d+)\s+(\S+)\s*(.*)$")


def drag(tick, args, where):
    try:
        x1, y1, x2, y2 = (int(v) for v in args.split())
    except ValueError:
        sys.exit(f"{where}: drag takes four whole numbers")
    return [(tick, f"down {x1} {y1}"), (tick + 5, f"move {(x1 + x2) // 2} {(y1 + y2) // 2}"),
            (tick + 10, f"move {x2} {y2}"), (tick + 15, f"up {x2} {y2}")]


def compose(lines, name):
    out = []
    base = None
    last = 0
    for number, raw in enumerate(lines, 1):
        line = raw.rstrip("\n")
        where = f"{name}:{number}"
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            out.append(stripped)
            continue
        section = SECTION.match(stripped)
        if section:
            base = (base or 0) + int(section.group(1))
            title = section.group(2).strip()
            out.append(f"# [{base}] {title}" if title else f"# [{base}]")
            continue
        event = EVENT.match(stripped)
        if not event or base is None:
            sys.exit(f"{where}: expected '@ +N title', '+T EVENT' after a section, or a comment")
        tick = base + int(event.group(1))
        verb, args = event.group(2), event.group(3)
        timed = drag(tick, args, where) if verb == "drag" else [(tick, f"{verb} {args}".rstrip())]
        for at, text in timed:
            if at < last:
                sys.exit(f"{where}: tick {at} comes before the previous event's {last}")
            last = at
            out.append(f"{at} {text}")
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: compose-input.py SOURCE > SCRIPT.input")
    with open(sys.argv[1], encoding="utf-8") as source:
        lines = source.readlines()
    header = f"# Composed by tools/compose-input.py from {sys.argv[1]}: edit that file, not this one."
    print("\n".join([header] + compose(lines, sys.argv[1])))


if __name__ == "__main__":
    main()
