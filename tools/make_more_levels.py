#!/usr/bin/env python3
"""Writes the catalogue's second half: regular levels that put two or three of the first half's
ideas into one level (Levels/D*.json) and more bonus levels (NewBonuses/B6...), each with its
world box (boundsMin/boundsMax) around its walls, hole and starts.

Run from the source tree: tools/make_more_levels.py. Edit the layouts here, not the JSON. Their
solutions are written by hand in assets/solutions/.

The same frame as the first half's catalogue: everything in play stays within x -2.7..2.7, the
side walls' inner faces stand at x = ±2.8 and the floor's top is at y = -3.
"""
from make_catalogue_levels import (INNER, SAND, SAND_BAND, MINT, MINT_BAND, BOTTOM, PERCH, SHAFT,
                                   bonus, floor_with_hole, gem_names, gems_at, perch, regular,
                                   shaft, walls)
from make_element_levels import block, gem, place


# ---------------------------------------------------------------- regular levels

def D1():
    """A drifting bridge under spikes: a low spiked ceiling hangs over the pit, so only right
    pulls, low and along the floor, take the puppet across on the drifting block."""
    kids = [block("FloorL", -INNER, -1.0, -4.2, -3.0),
            block("Pit", -1.0, 0.4, -4.8, -4.4, MINT, MINT_BAND)] + \
        floor_with_hole(1.9, left=0.4) + walls() + [
            # Flush with the floor, it drifts along the pit only, its ends tucked under the floors.
            place("DriftBlock", "drift", -0.3, -3.25, overrides=[
                {"component": "RandomMotion", "positionScale": [0.6, 0.0, 0.0]}]),
            block("Ceiling", -INNER, INNER, -1.0, -0.6, SAND, SAND_BAND, tag="Untagged"),
            place("Spikes", "spikes0", -1.6, -1.0, rotation=[0, 0, 180]),
            place("Spikes", "spikes1", 0.4, -1.0, rotation=[0, 0, 180]),
            gem("gem0", -0.3, -2.5)]
    regular("D1", "Spikes hang low over the drifting bridge: keep the puppet down and pull it "
            "across.", [(-2.2, -3.0)], (1.9, -3.0), kids, gems=["gem0"], sucking=True)


def D2():
    """Two puppets and the drift: the first crosses the pit on the drifting block, the second is
    pulled off its ledge over the same sucking hole."""
    kids = [block("FloorL", -INNER, -1.2, -4.2, -3.0),
            block("Pit", -1.2, 0.2, -4.8, -4.4, MINT, MINT_BAND)] + \
        floor_with_hole(1.0, left=0.2) + walls() + [
            place("DriftBlock", "drift", -0.5, -3.25, overrides=[
                {"component": "RandomMotion", "positionScale": [0.6, 0.0, 0.0]}]),
            block("Ledge", 1.9, INNER, -1.6, -1.2, SAND, SAND_BAND, tag="Untagged"),
            gem("gem0", -0.5, -2.5), gem("gem1", 1.6, -0.6)]
    regular("D2", "Two puppets: one across the drifting bridge, one off its ledge, both into "
            "the hole.", [(-2.4, -3.0), (2.35, -1.2)], (1.0, -3.0), kids, gems=["gem0", "gem1"],
            sucking=True)


# ---------------------------------------------------------------- bonus levels

def B6():
    """A heavy world (gravity -12): a quick drop to the left off the perch down a column of gems."""
    points = [(-0.1, 1.2), (-0.3, 0.4), (-0.4, -0.4), (-0.4, -1.2), (-0.4, -2.0), (-0.4, -2.8)]
    kids = shaft(-0.7, floor=MINT, floor_band=MINT_BAND) + [perch(0.4, SHAFT, top=PERCH)] + \
        gems_at(points)
    bonus("B6", "Bonus in a heavy world: a quick drop to the left down the gems.", (0.8, PERCH),
          (-0.7, BOTTOM), kids, gems=gem_names(len(points)), gravity=-12.0, env="Dig")


LEVELS = [D1, D2, B6]


def main():
    for make in LEVELS:
        make()


if __name__ == "__main__":
    main()
