#!/usr/bin/env python3
"""Writes the catalogue levels built around the level elements (assets/Resources/Levels/E*.json):
one idea each, a door, a drawbridge, a wind column, a grenade, spikes, a lift and a drifting
block, and two that combine them. Their solutions are assets/solutions/E*.json.

Run from the source tree: tools/make_element_levels.py. Edit the layouts here, not the JSON.
The floor's top is at y = -3; the home view spans y -4.8..6.8, and on the tallest phones (1:2.5)
about x -2.8..2.8 at the floor: the levels keep to the catalogue's frame (INNER below).
"""
import json
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
FLOOR = "#F2A7A0"
FLOOR_BAND = "#D77C74"
LEDGE = "#F5E6D3"
LEDGE_BAND = "#D9C4A8"
MINT = "#7FE0C0"
MINT_BAND = "#5DBF9F"
CRATE = "#FF9F43"


def block(name, x0, x1, y0, y1, color=FLOOR, band=FLOOR_BAND, tag="wall"):
    """A solid slab of scenery from (x0, y0) to (x1, y1), 2 deep, with a darker band on top of
    its front face."""
    w, h = round(x1 - x0, 3), round(y1 - y0, 3)
    obj = {"name": name, "tag": tag,
           "transform": {"position": [round((x0 + x1) / 2, 3), round((y0 + y1) / 2, 3), 0]},
           "components": [{"type": "BoxCollider", "size": [w, h, 2.0]},
                          {"type": "MeshRenderer", "mesh": "box", "size": [w, h, 2.0],
                           "material": {"color": color, "smoothness": 0.2}}]}
    if h >= 0.3:
        obj["children"] = [{"name": "Band", "transform": {"position": [0, round(h / 2 - 0.07, 3), -1.005]},
                            "components": [{"type": "MeshRenderer", "mesh": "box", "size": [w, 0.14, 0.01],
                                            "material": {"color": band, "smoothness": 0.2},
                                            "castShadows": False}]}]
    return obj


def crate(name, ident, x, y, size=0.6, mass=1.0, color=CRATE):
    """A light prop that takes balloons (stickable, rounded, outlined when a tool is picked)."""
    return {"name": name, "id": ident, "layer": "Stickable", "tag": "Clickable",
            "transform": {"position": [x, y, 0]},
            "components": [{"type": "MeshRenderer", "mesh": "roundedBox", "roundness": 0.18,
                            "size": [size, size, size], "material": {"color": color, "smoothness": 0.3}},
                           {"type": "Outline", "color": "#FFE14D"},
                           {"type": "BoxCollider", "size": [size, size, size]},
                           {"type": "Rigidbody", "mass": mass, "collisionDetectionMode": "Continuous"}]}


def held_in_plane(prop):
    """Keeps a prop in the play plane, upright to the camera: dropped onto a button or squeezed
    between the wind and a wall it would otherwise bounce or slip out towards the camera."""
    for c in prop["components"]:
        if c["type"] == "Rigidbody":
            c["constraints"] = 8 | 16 | 32  # position z, rotation x and y
    return prop


def place(template, ident, x, y, rotation=None, overrides=None, name=None):
    obj = {"template": "Prefabs/" + template, "id": ident, "transform": {"position": [x, y, 0]}}
    if name:
        obj["name"] = name
    if rotation is not None:
        obj["transform"]["rotation"] = rotation
    if overrides:
        obj["overrides"] = overrides
    return obj


def door_of(button, obj, ident="panel"):
    return [{"object": ident, "component": "DoorController",
             "buttonController": {"ref": button, "component": "ButtonController"}}]


# How far the level's box reaches past its scenery, the hole's pit and the start point: a body
# beyond it has left the level (the level checker fails the level).
BOX_MARGIN = 0.6
BOX_DEPTH = 2.5


def box(start, hole, children):
    """The level's world box: around every slab of scenery, the hole's pit (1.9 deep, 2.2 wide
    at its bottom) and the start point, BOX_MARGIN more on each side; BOX_DEPTH either side of
    the play plane."""
    xs, ys = [start[0], hole[0] - 1.1, hole[0] + 1.1], [start[1], hole[1] - 1.9, hole[1]]
    for kid in children:
        position = kid.get("transform", {}).get("position")
        for c in kid.get("components", []):
            if c.get("type") == "BoxCollider" and position is not None and "template" not in kid:
                w, h = c["size"][0], c["size"][1]
                xs += [position[0] - w / 2, position[0] + w / 2]
                ys += [position[1] - h / 2, position[1] + h / 2]
    return ([round(min(xs) - BOX_MARGIN, 2), round(min(ys) - BOX_MARGIN, 2), -BOX_DEPTH],
            [round(max(xs) + BOX_MARGIN, 2), round(max(ys) + BOX_MARGIN, 2), BOX_DEPTH])


def level(name, comment, start, hole, children, obstacles=(), resettable=(), gems=(),
          second="balloon", sucking=False, env="Default", below=0.0):
    """Writes the level; `below` reaches its box that much further down (m), for props a blast
    throws down and out of the play plane, towards the camera."""
    lo, hi = box(start, hole, children)
    lo[1] = round(lo[1] - below, 2)
    data = {"type": "LevelData", "player0StartPos": {"ref": "start0"}, "hole": {"ref": "hole"},
            "obstacles": [{"ref": o} for o in obstacles],
            "resettableObjects": [{"ref": r} for r in resettable],
            "gems": [{"ref": g} for g in gems],
            "currentEnvType": env, "secondToolType": second, "gravity": -9.81,
            "isSucking": sucking, "isTwoPlayer": False, "boundsMin": lo, "boundsMax": hi}
    kids = [{"name": "Start0", "id": "start0", "transform": {"position": list(start)}},
            place("Hole", "hole", hole[0], hole[1])] + children
    root = {"name": name, "components": [data], "children": kids}
    text = "// " + comment + "\n" + compact(json.dumps(root, indent=1, ensure_ascii=False)) + "\n"
    with open(os.path.join(ROOT, "assets", "Resources", "Levels", name + ".json"), "w") as f:
        f.write(text)


def compact(text):
    """Puts arrays of numbers and short objects on one line, as the hand-written levels do."""
    text = re.sub(r"\[\s*(-?[\d.e+-]+(?:,\s*-?[\d.e+-]+)*)\s*\]",
                  lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text)
    text = re.sub(r"\{\s*(\"ref\": \"[^\"]*\"(?:,\s*\"component\": \"[^\"]*\")?)\s*\}",
                  lambda m: "{" + re.sub(r",\s*", ", ", m.group(1)) + "}", text)
    return text


def gem(ident, x, y):
    return place("Gem", ident, x, y, name=ident.capitalize())


def floor_with_hole(hx, top=-3.0, left=-3.6, right=3.6):
    """Floor slabs on both sides of the hole's 1.6 wide mouth at hx."""
    out = []
    if hx - 0.8 > left + 0.05:
        out.append(block("FloorL", left, hx - 0.8, top - 0.6, top))
    if hx + 0.8 < right - 0.05:
        out.append(block("FloorR", hx + 0.8, right, top - 0.6, top))
    return out


def walls(top=6.8):
    return [block("WallL", -4.5, -3.5, -3.6, top, LEDGE, LEDGE_BAND),
            block("WallR", 3.5, 4.5, -3.6, top, LEDGE, LEDGE_BAND)]


# The catalogue's frame: everything in play stays within x -2.7..2.7, what the home camera shows
# on the tallest phones (1:2.5); the side walls' inner faces stand at x = +-INNER.
INNER = 2.8


def framed_walls(top=6.4, bottom=-4.2, color=LEDGE, band=LEDGE_BAND):
    return [block("WallL", -INNER - 1.0, -INNER, bottom, top, color, band),
            block("WallR", INNER, INNER + 1.0, bottom, top, color, band)]


def framed_floor_with_hole(hx, top=-3.0, left=-INNER, right=INNER, depth=1.2, color=FLOOR,
                           band=FLOOR_BAND):
    """Floor slabs on both sides of the hole's 1.6 wide mouth at hx, and under the pit."""
    out = []
    if hx - 0.8 > left + 0.05:
        out.append(block("FloorL", left, hx - 0.8, top - depth, top, color, band))
    if hx + 0.8 < right - 0.05:
        out.append(block("FloorR", hx + 0.8, right, top - depth, top, color, band))
    return out


LEVELS = {}


def E1():
    """Door: a crate dragged along the shelf drops into the button set in it; the door rises and
    the puppet walks through."""
    kids = framed_floor_with_hole(1.9) + framed_walls() + [
        block("ShelfL", -INNER, -1.7, -0.9, -0.5, LEDGE, LEDGE_BAND, tag="Untagged"),
        block("ShelfR", -0.5, 0.3, -0.9, -0.5, LEDGE, LEDGE_BAND, tag="Untagged"),
        block("Stop", 0.0, 0.3, -0.5, 0.1, LEDGE, LEDGE_BAND, tag="Untagged"),
        # Set into the shelf: the cap's face lies flush with the shelf's top.
        place("Button", "button", -1.1, -1.06),
        crate("Crate", "crate", -2.45, -0.2, mass=4.0),
        place("DoorSlide", "door", 0.75, -1.7, overrides=door_of("button", None)),
        gem("gem0", -0.2, -2.3),
    ]
    level("E1", "Drag the crate into the button set in the shelf; the door rises and the puppet "
          "walks through.", (-1.2, -3.0, 0), (1.9, -3.0), kids, obstacles=["crate"], gems=["gem0"])


def E2():
    """Drawbridge: high over the puppet, a crate waits on a perch in a narrow bay; pulled off, it
    drops down the bay onto the button sunk in its floor, the bridge swings down over the pit and
    the puppet crosses into the hole."""
    kids = [block("FloorL", -INNER, -0.7, -4.2, -3.0),
            block("Pit", -0.7, 1.1, -4.8, -4.4, MINT, MINT_BAND)] + \
        framed_floor_with_hole(1.9, left=1.1) + framed_walls() + [
        block("Bay", -INNER, -1.4, -1.5, -1.1, LEDGE, LEDGE_BAND, tag="Untagged"),
        block("Perch", -INNER, -2.5, 0.6, 1.0, LEDGE, LEDGE_BAND, tag="Untagged"),
        # The bay's side stops the crate pulled off the perch over the button.
        block("Divider", -1.6, -1.4, -1.1, 2.0, LEDGE, LEDGE_BAND, tag="Untagged"),
        place("Button", "button", -2.2, -1.1),
        held_in_plane(crate("Crate", "crate", -2.55, 1.3, mass=4.0)),
        # Hinged under the floor's edge, so the bridge lies flush with the floor once down;
        # shortened to end at the hole's rim, leaving its mouth open.
        place("DoorTurn", "bridge", -0.55, -3.2, overrides=door_of("button", None, "hinge") + [
            {"transform": {"scale": [1, 0.62, 1]}}]),
        gem("gem0", 0.2, -2.3)]
    level("E2", "Pull the crate off its perch down onto the button; the drawbridge swings down "
          "over the pit.", (-1.7, -3.0, 0), (1.9, -3.0), kids, obstacles=["crate"],
          gems=["gem0"], sucking=True)


def E3():
    """Wind: a column of wind at the foot of a high step throws the puppet up onto it; a right
    balloon carries it on into the hole."""
    kids = [block("FloorL", -INNER, 0.0, -4.2, -3.0),
            block("StepL", 0.0, 1.1, -4.2, -0.5, MINT, MINT_BAND),
            block("StepR", 2.7, INNER, -4.2, -0.5, MINT, MINT_BAND),
            block("UnderHole", 1.1, 2.7, -4.2, -2.4, MINT, MINT_BAND),
            block("Ceiling", -INNER, INNER, 1.0, 1.4, LEDGE, LEDGE_BAND, tag="Untagged"),
            place("WindZone", "wind", -0.8, -1.8, overrides=[{"transform": {"scale": [1, 0.6, 1]}}]),
            gem("gem0", -0.8, 0.2)] + framed_walls()
    level("E3", "The wind column at the foot of the step throws the puppet up; then right into "
          "the hole.", (-2.2, -3.0, 0), (1.9, -0.5), kids, gems=["gem0"])


def E4():
    """Grenade: a heavy lid covers the hole; the grenade beside it blows it away."""
    lid = crate("Lid", "lid", 1.9, -2.7, size=0.6, mass=3.0, color="#9C6B3F")
    lid["components"][0]["size"] = [1.8, 0.6, 1.2]
    lid["components"][2]["size"] = [1.8, 0.6, 1.2]
    kids = framed_floor_with_hole(1.9) + framed_walls() + [
        lid,
        # On the lid, far enough from the puppet that the blast leaves it be.
        place("Grenade", "grenade", 2.2, -2.04),
        gem("gem0", -0.9, -2.3)]
    level("E4", "A lid covers the hole: tap the grenade beside it to blow it away.",
          (-2.3, -3.0, 0), (1.9, -3.0), kids, obstacles=["lid", "grenade"], gems=["gem0"])


def E5():
    """Spikes: the hole sits on a high ledge under a row of spikes; an up balloon right under
    them pops, so the puppet goes right first, up along the ledge's face past the spikes' end."""
    kids = [block("FloorL", -INNER, 0.3, -4.2, -3.0),
            block("LedgeR", 0.3, 1.1, -4.2, -1.8, MINT, MINT_BAND),
            block("LedgeR2", 2.7, INNER, -4.2, -1.8, MINT, MINT_BAND),
            block("Ceiling", -INNER, -0.3, 1.4, 1.8, LEDGE, LEDGE_BAND, tag="Untagged"),
            place("Spikes", "spikes", -2.3, 1.4, rotation=[0, 0, 180]),
            place("Spikes", "spikes2", -1.3, 1.4, rotation=[0, 0, 180]),
            gem("gem0", 1.1, -1.0)] + framed_walls()
    level("E5", "Spikes over the puppet pop a balloon lifted straight up: go right first, then up "
          "beside the ledge.", (-1.5, -3.0, 0), (1.9, -1.8), kids, gems=["gem0"], sucking=True)


def E6():
    """Lift: the puppet rides a lifted platform up to the ledge of the hole, then crosses."""
    platform = place("LiftPlatform", "lift", -1.6, -2.8, overrides=[
        {"component": "ObstacleManager", "multiplier": 95}])
    # A rail behind the platform's back edge stops it flush with the ledge's top.
    rail = block("Rail", -2.8, -0.5, -0.25, 0.0, "#5C6B7A", "#5C6B7A", tag="Untagged")
    rail["transform"]["position"][2] = 0.8
    rail["components"][0]["size"][2] = 0.6
    rail["components"][1]["size"][2] = 0.6
    rail.pop("children", None)
    kids = [block("FloorL", -INNER, INNER, -4.2, -3.0),
            rail,
            block("LedgeR", -0.45, 0.7, -3.0, -0.25, MINT, MINT_BAND),
            block("LedgeR2", 2.3, INNER, -3.0, -0.25, MINT, MINT_BAND),
            platform,
            gem("gem0", -1.6, -0.2)] + framed_walls()
    level("E6", "Ride the lifted platform up to the ledge, then cross into the hole.",
          (-2.1, -2.3, 0), (1.5, -0.25), kids, gems=["gem0"], sucking=True)


def E7():
    """Drift: a drifting block bridges the pit between the puppet and the hole."""
    kids = [block("FloorL", -INNER, -1.3, -4.2, -3.0),
            block("Pit", -1.3, 0.1, -4.8, -4.4)] + \
        framed_floor_with_hole(1.9, left=0.1) + framed_walls() + [
            # Flush with the floor, it drifts along the pit only, its ends tucked under the floors.
            place("DriftBlock", "drift", -0.9, -3.25, overrides=[
                {"component": "RandomMotion", "positionScale": [0.6, 0.0, 0.0]}]),
            place("Cloud", "cloud", -1.5, 4.5),
            place("Cloud", "cloud2", 1.6, 3.2),
            gem("gem0", -0.3, -2.6)]
    level("E7", "A drifting block bridges the pit: cross on it into the hole.",
          (-2.2, -3.0, 0), (1.9, -3.0), kids, gems=["gem0"], sucking=True)


def E8():
    """A growing bridge: up on a high ledge, the crate is pushed off its end onto the button on
    the floor below; a bridge grows from the ledge's edge across the gap to the hole."""
    grow = door_of("button", None, "grower")
    # Grown, it reaches the hole's rim and no further: it must not lie inside the pit.
    grow[0]["targetVector"] = [0.62, 1, 1]
    kids = [block("Ledge", -INNER, -0.8, -4.2, -1.0, MINT, MINT_BAND),
            block("Floor", -0.8, 0.8, -4.2, -3.0),
            block("Step", 0.8, INNER, -4.2, -3.05, MINT, MINT_BAND)] + framed_walls() + [
            # At the gap's far side, where the crate's pull holds it.
            place("Button", "button", 0.25, -3.0),
            # At the ledges edge: a push tips it straight down.
            held_in_plane(crate("Crate", "crate", -0.95, -0.7, mass=4.0)),
            # Its post flush with the ledge's top, so the crate slides over it; the bridge's top
            # lies level with the hole's mouth, a step down from the ledge.
            place("DoorGrow", "bridge", -0.95, -1.3, overrides=grow),
            gem("gem0", 0.3, -0.6)]
    level("E8", "Push the crate off the ledge onto the button below; a bridge grows across the "
          "gap.", (-2.2, -1.0, 0), (1.9, -1.15), kids, obstacles=["crate"], gems=["gem0"],
          sucking=True)


def E10():
    """An animated gate: the hole lies to the left behind the gate; the crate is pulled the other
    way, along the floor onto the button sunk in it by the right wall, and the gate lifts and
    tucks away along its path."""
    kids = framed_floor_with_hole(-1.9, right=1.4) + framed_walls() + [
        block("Pocket", 1.4, INNER, -4.2, -3.56),
        # Sunk in its pocket: its cap's face lies flush with the floor.
        place("Button", "button", 2.15, -3.56),
        crate("Crate", "crate", 1.0, -2.7, mass=4.0),
        place("DoorAnimated", "door", -0.75, -1.7, overrides=door_of("button", None, "gate")),
        gem("gem0", -0.1, -2.3)]
    level("E10", "Pull the crate the other way onto the button; the gate lifts and tucks away.",
          (0.0, -3.0, 0), (-1.9, -3.0), kids, obstacles=["crate"], gems=["gem0"])


def E9():
    """Grenade and spikes: a crate tower stands in the hole, the grenade on top; spikes hang over
    the way, so only a right balloon is safe once the tower is blown out."""
    kids = framed_floor_with_hole(1.9) + framed_walls() + [
        block("Ceiling", -INNER, INNER, 0.4, 0.8, LEDGE, LEDGE_BAND, tag="Untagged"),
        place("Spikes", "spikes", -1.5, 0.4, rotation=[0, 0, 180]),
        place("Spikes", "spikes2", 0.5, 0.4, rotation=[0, 0, 180]),
        crate("CrateA", "crateA", 1.9, -4.3),
        crate("CrateB", "crateB", 1.9, -3.7),
        crate("CrateC", "crateC", 1.9, -3.1),
        # Out of the puppet's reach of its blast.
        place("Grenade", "grenade", 1.9, -2.44),
        gem("gem0", -1.0, -2.3)]
    level("E9", "Blow the crate tower out of the hole with the grenade, then pull the puppet "
          "right under the spikes.", (-2.4, -3.0, 0), (1.9, -3.0), kids,
          obstacles=["crateA", "crateB", "crateC", "grenade"], gems=["gem0"], sucking=True,
          below=2.0)


def main():
    for make in (E1, E2, E3, E4, E5, E6, E7, E8, E9, E10):
        make()


if __name__ == "__main__":
    main()
