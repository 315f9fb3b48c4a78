#!/usr/bin/env python3
"""Writes the catalogue levels built around the level elements (assets/Resources/Levels/E*.json):
one idea each, a door, a drawbridge, a wind column, a grenade, spikes, a lift and a drifting
block, and two that combine them. Their solutions are assets/solutions/E*.json.

Run from the source tree: tools/make_element_levels.py. Edit the layouts here, not the JSON.
The floor's top is at y = -3; the home view spans about x -3.2..3.2 and y -4.8..6.8.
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
          second="balloon", sucking=False, env="Default"):
    lo, hi = box(start, hole, children)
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


LEVELS = {}


def E1(name="E1", door=None, comment=None):
    """Door: a crate dragged along the shelf drops into the button set in it; the door rises and
    the puppet walks through."""
    door = door or place("DoorSlide", "door", 1.1, -1.7, overrides=door_of("button", None))
    kids = floor_with_hole(2.3) + walls() + [
        block("ShelfL", -3.5, -1.7, -0.9, -0.5, LEDGE, LEDGE_BAND, tag="Untagged"),
        block("ShelfR", -0.5, 0.3, -0.9, -0.5, LEDGE, LEDGE_BAND, tag="Untagged"),
        block("Stop", 0.0, 0.3, -0.5, 0.1, LEDGE, LEDGE_BAND, tag="Untagged"),
        # Set into the shelf: the cap's face lies flush with the shelf's top.
        place("Button", "button", -1.1, -1.06),
        crate("Crate", "crate", -2.7, -0.2, mass=4.0),
        door,
        gem("gem0", -0.2, -2.3),
    ]
    level(name, comment or "Drag the crate into the button set in the shelf; the door rises and "
          "the puppet walks through.", (-1.2, -3.0, 0), (2.3, -3.0), kids, obstacles=["crate"],
          gems=["gem0"])


def E2(name="E2", bridge=None, comment=None):
    """Drawbridge: a crate dragged along the shelf drops into the button set in it; the bridge
    swings down over the pit and the puppet crosses into the hole."""
    # Hinged under the floor's edge, so the bridge lies flush with the floor once down.
    bridge = bridge or place("DoorTurn", "bridge", -0.55, -3.2,
                             overrides=door_of("button", None, "hinge"))
    kids = [block("FloorL", -3.6, -0.7, -3.6, -3.0),
            block("Pit", -0.7, 2.0, -4.8, -4.4)] + floor_with_hole(2.7, left=1.9) + walls() + [
        block("ShelfL", -3.5, -1.7, -0.9, -0.5, LEDGE, LEDGE_BAND, tag="Untagged"),
        block("ShelfR", -0.5, 0.3, -0.9, -0.5, LEDGE, LEDGE_BAND, tag="Untagged"),
        block("Stop", 0.0, 0.3, -0.5, 0.1, LEDGE, LEDGE_BAND, tag="Untagged"),
        # Set into the shelf: the cap's face lies flush with the shelf's top.
        place("Button", "button", -1.1, -1.06),
        crate("Crate", "crate", -2.7, -0.2, mass=4.0),
        bridge,
        gem("gem0", 0.7, -2.3)]
    level(name, comment or "Drag the crate into the button set in the shelf; the drawbridge "
          "swings down over the pit.", (-1.6, -3.0, 0), (2.7, -3.0), kids, obstacles=["crate"], gems=["gem0"],
          sucking=True)


def E3():
    """Wind: a column of wind at the foot of a high step throws the puppet up onto it; a right
    balloon carries it on into the hole."""
    kids = [block("FloorL", -3.6, 0.0, -3.6, -3.0),
            block("StepL", 0.0, 1.4, -3.6, -0.5, MINT, MINT_BAND),
            block("StepR", 2.8, 3.6, -3.6, -0.5, MINT, MINT_BAND),
            block("Ceiling", -3.5, 3.5, 1.0, 1.4, LEDGE, LEDGE_BAND, tag="Untagged"),
            place("WindZone", "wind", -0.8, -1.8, overrides=[{"transform": {"scale": [1, 0.6, 1]}}]),
            gem("gem0", -0.8, 0.2)] + walls()
    level("E3", "The wind column at the foot of the step throws the puppet up; then right into "
          "the hole.", (-2.4, -3.0, 0), (2.1, -0.5), kids, gems=["gem0"])


def E4():
    """Grenade: a heavy lid covers the hole; the grenade beside it blows it away."""
    lid = crate("Lid", "lid", 2.4, -2.7, size=0.6, mass=3.0, color="#9C6B3F")
    lid["components"][0]["size"] = [2.0, 0.6, 1.2]
    lid["components"][2]["size"] = [2.0, 0.6, 1.2]
    kids = floor_with_hole(2.4) + walls() + [
        lid,
        place("Grenade", "grenade", 0.9, -2.64),
        gem("gem0", -0.6, -2.3)]
    level("E4", "A lid covers the hole: tap the grenade beside it to blow it away.",
          (-2.6, -3.0, 0), (2.4, -3.0), kids, obstacles=["lid", "grenade"], gems=["gem0"])


def E5():
    """Spikes: the hole sits on a high ledge under a row of spikes; an up balloon right under
    them pops, so the puppet goes right first, up along the ledge's face past the spikes' end."""
    kids = [block("FloorL", -3.6, 0.8, -3.6, -3.0),
            block("LedgeR", 0.8, 1.6, -3.6, -1.8, MINT, MINT_BAND),
            block("LedgeR2", 3.2, 3.6, -3.6, -1.8, MINT, MINT_BAND),
            block("Ceiling", -3.6, 0.2, 1.4, 1.8, LEDGE, LEDGE_BAND, tag="Untagged"),
            place("Spikes", "spikes", -2.9, 1.4, rotation=[0, 0, 180]),
            place("Spikes", "spikes2", -1.0, 1.4, rotation=[0, 0, 180]),
            gem("gem0", 1.6, -1.0)] + walls()
    level("E5", "Spikes over the puppet pop a balloon lifted straight up: go right first, then up "
          "beside the ledge.", (-1.0, -3.0, 0), (2.4, -1.8), kids, gems=["gem0"], sucking=True)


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
    kids = [block("FloorL", -3.6, 3.6, -3.6, -3.0),
            rail,
            block("LedgeR", -0.45, 0.7, -3.0, -0.25, MINT, MINT_BAND),
            block("LedgeR2", 2.3, 3.6, -3.0, -0.25, MINT, MINT_BAND),
            platform,
            gem("gem0", -1.6, -0.2)] + walls()
    level("E6", "Ride the lifted platform up to the ledge, then cross into the hole.",
          (-2.1, -2.3, 0), (1.5, -0.25), kids, gems=["gem0"], sucking=True)


def E7():
    """Drift: a drifting block bridges the pit between the puppet and the hole."""
    kids = [block("FloorL", -3.6, -1.0, -3.6, -3.0),
            block("Pit", -1.0, 0.4, -4.8, -4.4)] + \
        floor_with_hole(2.2, left=0.4) + walls() + [
            # Flush with the floor, it drifts along the pit only, its ends tucked under the floors.
            place("DriftBlock", "drift", -0.6, -3.25, overrides=[
                {"component": "RandomMotion", "positionScale": [0.6, 0.0, 0.0]}]),
            place("Cloud", "cloud", -1.5, 4.5),
            place("Cloud", "cloud2", 1.6, 3.2),
            gem("gem0", 0.0, -2.6)]
    level("E7", "A drifting block bridges the pit: cross on it into the hole.",
          (-2.5, -3.0, 0), (2.2, -3.0), kids, gems=["gem0"], sucking=True)


def E8():
    """A bridge grows across the pit while the crate holds the button down."""
    E2("E8", place("DoorGrow", "bridge", -0.85, -3.15, overrides=door_of("button", None, "grower")),
       "Drag the crate into the button set in the shelf; a bridge grows across the pit.")


def E10():
    """The gate lifts and tucks away along its designed path while the button is down."""
    E1("E10", place("DoorAnimated", "door", 1.1, -1.7, overrides=door_of("button", None, "gate")),
       "Drag the crate into the button set in the shelf; the gate lifts and tucks away.")


def E9():
    """Grenade and spikes: a grenade under a crate tower; spikes hang over the way, so only a
    right balloon is safe once the tower is gone."""
    kids = floor_with_hole(2.5) + walls() + [
        block("Ceiling", -3.6, 3.6, 0.4, 0.8, LEDGE, LEDGE_BAND, tag="Untagged"),
        place("Spikes", "spikes", -1.5, 0.4, rotation=[0, 0, 180]),
        place("Spikes", "spikes2", 0.5, 0.4, rotation=[0, 0, 180]),
        crate("CrateA", "crateA", 1.5, -2.7),
        crate("CrateB", "crateB", 1.5, -2.1),
        crate("CrateC", "crateC", 1.5, -1.5),
        place("Grenade", "grenade", 0.9, -2.64),
        gem("gem0", -1.0, -2.3)]
    level("E9", "Blow the crate tower away with the grenade, then pull the puppet right under the "
          "spikes.", (-2.6, -3.0, 0), (2.5, -3.0), kids,
          obstacles=["crateA", "crateB", "crateC", "grenade"], gems=["gem0"])


def main():
    for make in (E1, E2, E3, E4, E5, E6, E7, E8, E9, E10):
        make()


if __name__ == "__main__":
    main()
