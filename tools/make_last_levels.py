#!/usr/bin/env python3
"""Writes the catalogue's last two regular levels (Levels/H1.json, H2.json): each puts together two
elements the catalogue has only shown apart. Each gets its world box around its walls, hole and
starts, the same frame as the rest of the catalogue (everything in play within x -2.7..2.7, the
side walls' inner faces at x = ±2.8, the floor's top at y = -3).

Run from the source tree: tools/make_last_levels.py. Edit the layouts here, not the JSON. Their
solutions are written by hand in assets/solutions/.
"""
from make_catalogue_levels import MINT, MINT_BAND, SAND, SAND_BAND, INNER, regular, walls
from make_element_levels import block, gem, place
from make_key_tool_levels import lid


def H1():
    """The wind and a lid: the hole waits on a high step, covered by a heavy lid with a grenade
    on its far end; tapped at once, the grenade blows the lid away before the puppet gets near,
    then right balloons pull the puppet into the wind column at the step's foot, which throws it
    up, and carry it on into the hole. Tapped while the puppet flies, the blast knocks it out of
    its path."""
    kids = [block("FloorL", -INNER, 0.0, -4.2, -3.0),
            block("StepL", 0.0, 1.1, -4.2, -0.5, MINT, MINT_BAND),
            block("StepR", 2.7, INNER, -4.2, -0.5, MINT, MINT_BAND),
            block("UnderHole", 1.1, 2.7, -4.2, -2.4, MINT, MINT_BAND),
            block("Ceiling", -INNER, INNER, 1.0, 1.4, SAND, SAND_BAND, tag="Untagged"),
            place("WindZone", "wind", -0.8, -1.8,
                  overrides=[{"transform": {"scale": [1, 0.6, 1]}}]),
            lid(1.9, -0.2, width=1.8),
            place("Grenade", "grenade", 2.3, 0.46),
            gem("gem0", -0.8, 0.2), gem("gem1", 1.9, 0.5)] + walls()
    regular("H1", "A lid covers the hole on the high step: tap the grenade to blow it away, then "
            "the wind throws the puppet up.", [(-2.2, -3.0)], (1.9, -0.5), kids,
            obstacles=["lid", "grenade"], gems=["gem0", "gem1"])


LEVELS = [H1]


def main():
    for make in LEVELS:
        make()


if __name__ == "__main__":
    main()
