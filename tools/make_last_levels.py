#!/usr/bin/env python3
"""Writes the catalogue's last two regular levels (Levels/H1.json, H2.json): each puts together two
elements the catalogue has only shown apart. Each gets its world box around its walls, hole and
starts, the same frame as the rest of the catalogue (everything in play within x -2.7..2.7, the
side walls' inner faces at x = ±2.8, the floor's top at y = -3).

Run from the source tree: tools/make_last_levels.py. Edit the layouts here, not the JSON. Their
solutions are written by hand in assets/solutions/.
"""
from make_catalogue_levels import (MINT, MINT_BAND, SAND, SAND_BAND, INNER, floor_with_hole, ramp,
                                   regular, sliding_lid, walls)
from make_element_levels import block, crate, gem, place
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


def H2():
    """The grenade and a button: high on a shelf a crate rests on the button, and while it does
    the lid, slid out of the right wall, covers the hole at the foot of a steep slope. A right
    balloon takes the puppet off its step and down the slope onto the lid; tapped, the grenade
    beside the crate blows it off the button, the lid slides back into the wall and the puppet
    drops in. The grenade sits far enough up that its blast does not reach the puppet on the lid,
    and tapped first it works as well (the puppet then goes straight in). The crate is heavy, so
    that one or two left balloons on it do not drag it off the button. Another way, slower: three
    left balloons on the crate, one after the other, drag it off."""
    # Flush with the floor and at rest inside the right wall: the button held down slides it over
    # the hole's mouth, released it slides it back.
    lid = sliding_lid("Lid", 2.85, 4.55, -3.4, -3.0, "button", -1.75)
    # A little shallower than the wall it hides in, so its face does not show through the wall's.
    for c in lid["components"]:
        if "size" in c:
            c["size"][2] = 1.9
    for kid in lid.get("children", []):
        kid["transform"]["position"][2] = -0.955
    # Fills the foot of the slope, with no band of its own across the slope's face.
    under_slope = block("UnderSlope", 0.1, 1.1, -4.2, -3.0, MINT, MINT_BAND)
    under_slope.pop("children")
    kids = floor_with_hole(1.9, left=1.1) + walls() + [
        # The hole waits at the foot of the step, down a steep slope and in a well as wide as
        # its mouth: the puppet pulled off the step tumbles onto the lid however it falls.
        block("Step", -INNER, 0.1, -4.2, -1.8, MINT, MINT_BAND),
        ramp("Slope", 0.1, -1.8, 1.1, -3.0, thick=0.9, color=MINT, band=MINT_BAND)[0],
        under_slope,
        block("Shelf", 0.7, INNER, 0.2, 0.6, SAND, SAND_BAND, tag="Untagged"),
        place("Button", "button", 1.45, 0.6),
        # A blast throws it whatever its mass; a single balloon would pull a light one off.
        crate("Crate", "crate", 1.45, 1.52, size=0.7, mass=25.0),
        # In the corner, clear of the button's ring and out of the blast's reach of the puppet
        # at the lid.
        place("Grenade", "grenade", 2.42, 0.96),
        lid,
        gem("gem0", 0.4, -1.3), gem("gem1", 0.8, -2.3)]
    regular("H2", "The crate on the button keeps the lid over the hole: pull the puppet down onto "
            "it, then blow the crate off with the grenade.", [(-0.8, -1.8)], (1.9, -3.0), kids,
            obstacles=["crate", "grenade"], gems=["gem0", "gem1"], second="weight",
            sucking=True)


LEVELS = [H1, H2]


def main():
    for make in LEVELS:
        make()


if __name__ == "__main__":
    main()
