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
                                   bonus, floor_with_hole, gem_names, gems_at, held_in_plane,
                                   perch, regular, shaft, walls)
from make_element_levels import FLOOR as E_FLOOR, FLOOR_BAND as E_FLOOR_BAND
from make_element_levels import block, crate, door_of, gem, place

STEEL, STEEL_BAND = "#5C6B7A", "#46525E"


def clockwork(name, x0, x1, y0, y1, path, seconds, color=STEEL, band=STEEL_BAND, ease="InOutSine",
              depth=2.0):
    """Scenery that moves on its own clock, the same at every level start: a kinematic slab from
    (x0, y0) to (x1, y1) that runs out along path (offsets from where it stands, the first one
    away from the start: a path that begins with a zero offset left a slab standing still) over
    seconds and back again, loop after loop. Untagged, so a balloon it meets does not burst and
    a part it shoves is not taken for one passing through a wall."""
    obj = block(name, x0, x1, y0, y1, color, band, tag="Untagged")
    # A little thinner than the scenery, it hides inside a slab it slides into.
    for c in obj["components"]:
        c["size"][2] = depth
    for kid in obj.get("children", []):
        kid["transform"]["position"][2] = -depth / 2 - 0.005
    obj["components"] += [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "TweenAnimation", "animationType": "LocalMove", "path": [list(p) for p in path],
         "duration": seconds, "ease": ease, "loops": -1, "loopType": "Yoyo",
         "isRelative": True, "updateType": "Fixed", "autoPlay": True, "autoKill": False}]
    return obj


def spiked_clockwork(name, x0, x1, y0, y1, path, seconds, ease="InOutSine"):
    """A spiked bar on its own clock: clockwork whose collider is tagged "spike", so a balloon
    it meets pops, with a row of points along its underside."""
    obj = clockwork(name, x0, x1, y0, y1, path, seconds, color="#E8434F", band="#B8323C",
                    ease=ease, depth=1.9)
    obj["tag"] = "spike"
    count = max(1, int(round((x1 - x0) / 0.4)))
    step = (x1 - x0) / count
    for i in range(count):
        obj.setdefault("children", []).append(
            {"name": f"Point{i}",
             "transform": {"position": [round((x0 - x1) / 2 + step * (i + 0.5), 3),
                                        round((y0 - y1) / 2 - 0.18, 3), 0],
                           "rotation": [0, 0, 180]},
             "components": [{"type": "MeshRenderer", "mesh": "cone", "size": [0.32, 0.38, 0.32],
                             "material": {"color": "#9AA3AD", "smoothness": 0.95}}]})
    return obj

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


def D3():
    """A trapdoor on a clock: the floor between the puppet and the hole slides away under the
    puppet's own floor and back, every 3.2 s. Cross while it is shut: pulled too soon, the
    puppet reaches the edge while it is open, too late, it is on it as it opens, and either way
    it drops into the pit."""
    kids = [block("FloorL", -INNER, -1.2, -4.2, -3.0),
            block("Pit", -1.2, 0.4, -4.8, -4.4, MINT, MINT_BAND),
            block("FloorM", 0.4, 0.8, -4.2, -3.0)] + floor_with_hole(1.6, left=0.8) + walls() + [
        # Shut at the start; it opens over the first 1.6 s and is shut again at 3.2 s, and so on.
        # Tucked away, it lies a little lower than the floor, so it never drags the puppet.
        clockwork("Trapdoor", -1.2, 0.4, -3.3, -3.0, [(-1.6, -0.06, 0)], 1.6,
                  color="#FFE08A", band="#E0B84D", depth=1.9),
        gem("gem0", -0.4, -2.6), gem("gem1", 0.8, -2.6)]
    regular("D3", "The floor slides away and back on its own clock: cross while it is shut.",
            [(-2.3, -3.0)], (1.6, -3.0), kids, gems=["gem0", "gem1"], sucking=True)


def D4():
    """A ferry on a clock: a raft shuttles across the pit between the puppet's cliff and the
    hole's. Pull the puppet aboard as it docks, ride, and pull it off into the hole at the far
    side. Without an up balloon (the second tool is the weight) a puppet in the pit stays there."""
    kids = [block("Cliff", -INNER, -1.3, -4.2, -1.0, MINT, MINT_BAND),
            block("Pit", -1.3, 1.05, -4.2, -3.0),
            block("Base", 1.05, INNER, -4.2, -2.9, MINT, MINT_BAND)] + walls() + [
        # Starts docked at the hole's side; it reaches the cliff 2 s in, and every 4 s after.
        clockwork("Ferry", -0.1, 1.05, -1.3, -1.0, [(-1.05, 0, 0)], 2.0,
                  color="#FFE08A", band="#E0B84D"),
        gem("gem0", -0.4, -0.3), gem("gem1", 0.6, -0.3)]
    regular("D4", "A ferry shuttles across the pit: pull the puppet aboard as it docks, and off "
            "at the far side.", [(-2.3, -1.0)], (1.85, -1.0), kids, gems=["gem0", "gem1"],
            sucking=True, second="weight")


def D5():
    """Wind across the path: a gust blows to the right along the ceiling, over the wall. An up
    balloon lifts the puppet into it; the gust carries it over the wall and past the hole, to
    the spikes by the far wall, which burst the balloon; the puppet drops beyond the hole, and
    a left balloon takes it back in. Without the left pull it stays there."""
    kids = floor_with_hole(0.2) + walls() + [
        block("Wall", -1.5, -0.9, -3.0, -0.9, MINT, MINT_BAND),
        block("Ceiling", -INNER, INNER, 1.2, 1.6, SAND, SAND_BAND, tag="Untagged"),
        place("Spikes", "spikes", 2.6, 1.2, rotation=[0, 0, 180]),
        # It stops short of the far wall, so the puppet is not held against it once let go.
        place("WindZone", "wind", -0.5, 0.6, rotation=[0, 0, -90],
              overrides=[{"transform": {"scale": [0.5, 1.1, 1]}}]),
        gem("gem0", -2.2, -1.2), gem("gem1", -1.2, 0.3), gem("gem2", 1.7, -2.4)]
    regular("D5", "A gust blows along the ceiling: lift the puppet into it, over the wall, then "
            "pull it back into the hole.", [(-2.2, -3.0)], (0.2, -3.0), kids,
            gems=["gem0", "gem1", "gem2"], sucking=True)


def D6():
    """A lift to ride under spikes: a lift car runs up and down on its own clock beside the
    puppet; spikes under the ceiling burst any up balloon, so the car is the only way up. Pull
    the puppet aboard while the car is down, and off onto the hole's ledge when it is up."""
    kids = [block("FloorL", -INNER, -0.35, -4.2, -3.0),
            block("Shaft", -0.35, 0.75, -4.2, -3.35),
            # Under the hole's pit; the hole's rim is the lift's landing.
            block("Ledge", 0.75, INNER, -4.2, -2.5, MINT, MINT_BAND)] + walls() + [
        # Down, the car's top lies flush with the floor; up, with the hole's ledge.
        clockwork("Car", -0.3, 0.7, -3.3, -3.0, [(0, 2.4, 0)], 1.6,
                  color="#FFE08A", band="#E0B84D"),
        block("Ceiling", -INNER, INNER, 0.8, 1.2, SAND, SAND_BAND, tag="Untagged"),
        place("Spikes", "spikes0", -1.6, 0.8, rotation=[0, 0, 180]),
        place("Spikes", "spikes1", 0.35, 0.8, rotation=[0, 0, 180]),
        gem("gem0", 0.2, -1.6), gem("gem1", 1.3, -0.1)]
    regular("D6", "A lift runs up and down under the spikes: ride it up to the hole's ledge.",
            [(-2.0, -3.0)], (1.85, -0.6), kids, gems=["gem0", "gem1"], sucking=True)


def D7():
    """A door on a button the puppet must leave: the puppet lies on a button up on a ledge,
    which holds the lid beside the hole open; pulled off, the puppet drops from the ledge, but
    the lid slides shut over the hole before it lands. Pull the crate off its shelf to the left
    first: it drops down the wall onto the button and keeps the lid open."""
    kids = floor_with_hole(1.6) + walls() + [
        block("Ledge", -INNER, -1.2, -1.9, -1.5, MINT, MINT_BAND, tag="Untagged"),
        place("Button", "button", -2.0, -1.5),
        # Turned on its side, it lies over the hole while shut and slides off to the left, under
        # the ledge, while the button is down.
        place("DoorSlide", "lid", 1.6, -2.75, rotation=[0, 0, 90],
              overrides=door_of("button", None)),
        block("Shelf", -1.9, -0.8, 0.0, 0.4, SAND, SAND_BAND, tag="Untagged"),
        # Squeezed between the wall, the puppet and its balloon, it would slip out of the plane.
        held_in_plane(crate("Crate", "crate", -1.35, 0.7, mass=3.0)),
        gem("gem0", 0.8, -2.0), gem("gem1", -0.6, -1.0)]
    regular("D7", "The puppet holds the hole open: drop the crate onto its button before it "
            "leaves.", [(-1.75, -0.94)], (1.6, -3.0), kids, obstacles=["crate"],
            gems=["gem0", "gem1"], sucking=True)


def D8():
    """A crate on the ferry, a button on the far dock: a raft shuttles along the top of the
    level carrying a crate; the button that slides the lid off the hole is set into the dock it
    reaches. Pull the crate while the raft comes in to dock, and it slides off into the button;
    pulled while the raft is heading back out, it falls off over the gap, out of reach. Then
    pull the puppet into the hole."""
    kids = floor_with_hole(1.95) + walls() + [
        # Set into the dock: the cap's face lies flush with its top.
        block("DockA", 0.0, 0.25, -0.2, 0.2, SAND, SAND_BAND, tag="Untagged"),
        place("Button", "button", 0.85, 0.14),
        block("DockB", 1.45, INNER, -0.2, 0.2, SAND, SAND_BAND, tag="Untagged"),
        block("Stop", 1.45, 1.75, 0.2, 1.2, SAND, SAND_BAND, tag="Untagged"),
        # Starts out by the left wall; it reaches the dock 1.8 s in, and every 3.6 s after.
        clockwork("Ferry", -2.75, -1.7, -0.1, 0.2, [(1.7, 0, 0)], 1.8,
                  color="#FFE08A", band="#E0B84D"),
        crate("Crate", "crate", -2.2, 0.5, mass=2.0),
        # Turned on its side, it lies over the hole while shut and slides off to the right,
        # into the wall, while the button is down.
        place("DoorSlide", "lid", 1.95, -2.75, rotation=[0, 0, -90],
              overrides=door_of("button", None)),
        gem("gem0", -0.8, -2.6), gem("gem1", 0.9, -2.6)]
    regular("D8", "A crate rides the ferry: pull it off at the dock into the button, and the lid "
            "slides off the hole.", [(-2.0, -3.0)], (1.95, -3.0), kids, obstacles=["crate"],
            gems=["gem0", "gem1"], sucking=True)


def D9():
    """A gust throws the crate over the puppet: a broad gust blows to the left across the middle
    of the level, under a ceiling that bursts balloons; the button that slides the lid off the
    hole lies in the far corner of the floor. An up balloon lifts the crate into the gust; the
    ceiling bursts the balloon, and the gust throws the falling crate over the puppet to the far
    wall, down onto the button. Then pull the puppet into the hole against the near wall.
    Pulled along the floor instead, the crate only shoves the puppet about."""
    kids = floor_with_hole(1.95) + walls() + [
        block("Ceiling", -INNER, INNER, 2.4, 2.8, SAND, SAND_BAND),
        place("Button", "button", -2.0, -3.0),
        # High enough that its volume keeps clear of the button's: any volume in it holds the
        # button down.
        place("WindZone", "wind", 0.0, 1.15, rotation=[0, 0, 90],
              overrides=[{"transform": {"scale": [1.1, 1.35, 1]}}]),
        held_in_plane(crate("Crate", "crate", 0.55, -2.7, mass=2.0)),
        # Turned on its side, it lies over the hole while shut and slides off to the right,
        # into the wall, while the button is down.
        place("DoorSlide", "lid", 1.95, -2.75, rotation=[0, 0, -90],
              overrides=door_of("button", None)),
        gem("gem0", -0.15, -2.75), gem("gem1", 1.0, -2.75)]
    regular("D9", "A gust throws the crate over the puppet onto the button in the far corner.",
            [(-1.05, -3.0)], (1.95, -3.0), kids, obstacles=["crate"], gems=["gem0", "gem1"],
            sucking=True)


def D10():
    """Spikes on a clock under a ceiling button: the button that slides the lid off the hole
    hangs under the ceiling above the crate's corner, and between them a spiked bar slides out
    of the wall and back in, every 3.2 s. Lift the crate with an up balloon while the bar is in
    the wall, and the balloon holds it up against the button; met by the bar, the balloon
    bursts and the crate drops back. Then pull the puppet into the hole."""
    kids = floor_with_hole(1.95) + walls() + [
        block("Ceiling", -INNER, -1.2, 1.4, 1.8, SAND, SAND_BAND, tag="Untagged"),
        place("Button", "button", -2.1, 1.4, rotation=[0, 0, 180]),
        # Out across the corner at the start; in the wall 1.6 s later, out again at 3.2 s.
        spiked_clockwork("SpikeBar", -2.8, -1.4, -0.7, -0.5, [(-1.5, 0, 0)], 1.6),
        held_in_plane(crate("Crate", "crate", -2.2, -2.7, mass=1.0)),
        # Turned on its side, it lies over the hole while shut and slides off to the right,
        # into the wall, while the button is down.
        place("DoorSlide", "lid", 1.95, -2.75, rotation=[0, 0, -90],
              overrides=door_of("button", None)),
        gem("gem0", -0.15, -2.75), gem("gem1", 1.0, -2.75)]
    regular("D10", "A spiked bar slides in and out on its own clock: lift the crate past it "
            "into the button under the ceiling.", [(-1.05, -3.0)], (1.95, -3.0), kids,
            obstacles=["crate"], gems=["gem0", "gem1"], sucking=True)


# ---------------------------------------------------------------- bonus levels

def B6():
    """A heavy world (gravity -12): a quick drop to the left off the perch down a column of gems."""
    points = [(-0.1, 1.2), (-0.3, 0.4), (-0.4, -0.4), (-0.4, -1.2), (-0.4, -2.0), (-0.4, -2.8)]
    kids = shaft(-0.7, floor=MINT, floor_band=MINT_BAND) + [perch(0.4, SHAFT, top=PERCH)] + \
        gems_at(points)
    bonus("B6", "Bonus in a heavy world: a quick drop to the left down the gems.", (0.8, PERCH),
          (-0.7, BOTTOM), kids, gems=gem_names(len(points)), gravity=-12.0, env="Dig")


def B7():
    """A shelf on a clock: halfway down the shaft a shelf slides out of the wall and back in,
    over and over. Off the perch to the right, the bonus character lands on it or drops past
    it, and either way goes on down the gems into the hole."""
    points = [(0.5, 1.2), (0.9, 0.5), (0.9, -0.2), (0.9, -1.2), (0.7, -1.9), (1.1, -1.9),
              (0.9, -2.6)]
    kids = shaft(0.9) + [perch(-SHAFT, -0.2, top=PERCH),
                         # Out, it reaches across the shaft; in, it hides in the wall.
                         clockwork("Shelf", -0.2, SHAFT, -0.8, -0.5, [(-1.9, 0, 0)], 1.0,
                                   color="#FFE08A", band="#E0B84D", depth=1.9)] + \
        gems_at(points)
    bonus("B7", "Bonus: off the perch, past the shelf that slides in and out, down the gems.",
          (-0.7, PERCH), (0.9, BOTTOM), kids, gems=gem_names(len(points)))


LEVELS = [D1, D2, B6, D3, D4, D5, D6, D7, D8, D9, B7, D10]


def main():
    for make in LEVELS:
        make()


if __name__ == "__main__":
    main()
