#!/usr/bin/env python3
"""Writes the catalogue levels that combine what the first levels taught (Levels/C*.json), the
bonus levels (NewBonuses/G*.json) and the bonus-testing levels (BonusLevels/T*.json), each with
its world box (boundsMin/boundsMax) set around its walls, hole and starts.

Run from the source tree: tools/make_catalogue_levels.py. Edit the layouts here, not the JSON.
Their solutions are written by hand in assets/solutions/.

Everything in play stays within x -2.7..2.7, what the home camera shows on the tallest phones
(1:2.5); the side walls' inner faces stand at x = ±2.8. The floor's top is at y = -3.
"""
import copy
import json
import math
import os

import make_element_levels as E
from make_element_levels import block, compact, crate, gem, place

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SAND, SAND_BAND = E.LEDGE, E.LEDGE_BAND
MINT, MINT_BAND = E.MINT, E.MINT_BAND
SLATE, SLATE_BAND = "#B8C4D6", "#8E9BB0"
DIRT, DIRT_BACK = "#C8935A", "#9C6B3F"
INNER = E.INNER  # inner face of the side walls


# The frame every catalogue level shares (the element levels' too).
walls = E.framed_walls
floor_with_hole = E.framed_floor_with_hole


def dirt_bridge(x, y):
    """Two dirt pieces side by side, a shelf the bomb blows away, on a dirt plate behind."""
    out = [{"name": "DirtWall", "layer": "DirtWall", "transform": {"position": [x, y, 0.7]},
            "components": [{"type": "BoxCollider", "size": [1.6, 1.0, 0.2]},
                           {"type": "MeshRenderer", "mesh": "box", "size": [1.6, 1.0, 0.2],
                            "material": {"color": DIRT_BACK, "smoothness": 0.05}}]}]
    for i, dx in enumerate((-0.25, 0.25)):
        out.append(dirt_piece(f"Dirt{i}", f"dirt{i}", x + dx, y))
    return out


def dirt_column(x, y0, count):
    """A column of dirt pieces standing on y0, on a dirt plate behind them."""
    h = count * 0.5
    out = [{"name": "DirtWall", "layer": "DirtWall",
            "transform": {"position": [x, round(y0 + h / 2, 3), 0.7]},
            "components": [{"type": "BoxCollider", "size": [1.4, h, 0.2]},
                           {"type": "MeshRenderer", "mesh": "box", "size": [1.4, h, 0.2],
                            "material": {"color": DIRT_BACK, "smoothness": 0.05}}]}]
    for i in range(count):
        out.append(dirt_piece(f"Dirt{i}", f"dirt{i}", x, y0 + 0.25 + 0.5 * i))
    return out


def dirt_row(x, y, count):
    """A row of dirt pieces centred on (x, y), a plug the bomb blows away, on a plate behind."""
    w = count * 0.5
    out = [{"name": "DirtWall", "layer": "DirtWall", "transform": {"position": [x, y, 0.7]},
            "components": [{"type": "BoxCollider", "size": [w + 0.2, 1.2, 0.2]},
                           {"type": "MeshRenderer", "mesh": "box", "size": [w + 0.2, 1.2, 0.2],
                            "material": {"color": DIRT_BACK, "smoothness": 0.05}}]}]
    for i in range(count):
        out.append(dirt_piece(f"Dirt{i}", f"dirt{i}", x - w / 2 + 0.25 + 0.5 * i, y))
    return out


def dirt_piece(name, ident, x, y):
    return {"name": name, "id": ident, "layer": "DirtParts",
            "transform": {"position": [round(x, 3), round(y, 3), 0]},
            "components": [{"type": "MeshRenderer", "mesh": "roundedBox", "size": [0.5, 0.5, 1.0],
                            "roundness": 0.06, "material": {"color": DIRT, "smoothness": 0.1}},
                           {"type": "BoxCollider", "size": [0.5, 0.5, 1.0]},
                           {"type": "Rigidbody", "mass": 1.0, "isKinematic": True}]}


held_in_plane = E.held_in_plane


def weight_block(name, ident, x, y, size=0.7, mass=4.0):
    """A heavy iron block: it falls and presses buttons but takes no balloon and no blast."""
    return {"name": name, "id": ident, "transform": {"position": [x, y, 0]},
            "components": [{"type": "MeshRenderer", "mesh": "roundedBox", "roundness": 0.08,
                            "size": [size, size, size], "material": {"color": "#6B7785", "smoothness": 0.5}},
                           {"type": "BoxCollider", "size": [size, size, size]},
                           {"type": "Rigidbody", "mass": mass, "collisionDetectionMode": "Continuous"}]}


def write(folder, name, comment, starts, hole, children, obstacles=(), resettable=(), gems=(),
          second="balloon", sucking=False, env="Default", gravity=-9.81,
          bounds=((-4.8, -6.5, -3.0), (4.8, 9.0, 3.0))):
    data = {"type": "LevelData", "player0StartPos": {"ref": "start0"}}
    if len(starts) > 1:
        data["player1StartPos"] = {"ref": "start1"}
    data.update({"hole": {"ref": "hole"},
                 "obstacles": [{"ref": o} for o in obstacles],
                 "resettableObjects": [{"ref": r} for r in resettable],
                 "gems": [{"ref": g} for g in gems],
                 "currentEnvType": env, "secondToolType": second, "gravity": gravity,
                 "isSucking": sucking, "isTwoPlayer": len(starts) > 1,
                 "boundsMin": list(bounds[0]), "boundsMax": list(bounds[1])})
    kids = [{"name": f"Start{i}", "id": f"start{i}", "transform": {"position": list(s) + [0]}}
            for i, s in enumerate(starts)]
    kids.append(place("Hole", "hole", hole[0], hole[1]))
    root = {"name": name, "components": [data], "children": kids + children}
    text = "// " + comment + "\n" + compact(json.dumps(root, indent=1, ensure_ascii=False)) + "\n"
    path = os.path.join(ROOT, "assets", "Resources", folder, name + ".json")
    with open(path, "w") as f:
        f.write(text)


def gems_at(points, prefix="gem"):
    return [gem(f"{prefix}{i}", x, y) for i, (x, y) in enumerate(points)]


def regular(name, comment, starts, hole, kids, **kw):
    write("Levels", name, comment, starts, hole, kids, **kw)


# ---------------------------------------------------------------- regular levels

def C1():
    """Water and light gravity: a right pull towards the pit, then up over it; the coral beam
    bursts the up balloon over the hole and the puppet sinks into it."""
    kids = [block("FloorL", -INNER, -0.9, -4.2, -3.0),
            block("Pit", -0.9, 0.2, -4.8, -4.4, MINT, MINT_BAND)] + \
        floor_with_hole(1.0, left=0.2) + walls() + [
            block("Beam", -INNER, INNER, -0.9, -0.5, E.FLOOR, E.FLOOR_BAND, tag="wall"),
            gem("gem0", -0.1, -1.9)]
    regular("C1", "Under water the puppet floats: right, then up over the pit, and the beam "
            "bursts the balloon.", [(-1.8, -3.0)], (1.0, -3.0), kids,
            gems=["gem0"], env="Water", gravity=-5.0, sucking=True)


def sliding_lid(name, x0, x1, y0, y1, button, travel):
    """A lid from (x0, y0) to (x1, y1), as deep as the floor so that nothing slips round it
    into a hole below, that slides travel (m) to the right while the button is down and back
    when it is released. Untagged, so a part it shoves is not taken for one passing a wall."""
    obj = block(name, x0, x1, y0, y1, "#C9445A", "#A8354A", tag="Untagged")
    at = obj["transform"]["position"]
    obj["components"] += [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "DoorController", "doorMovementType": "PositionChange",
         "targetVector": [round(at[0] + travel, 3), at[1], at[2]],
         "buttonController": {"ref": button, "component": "ButtonController"}}]
    return obj


def C2():
    """Bomb and button: high over the hole on the left an iron block sits on a dirt plug above a
    button on a shelf; bombed free, it drops onto the button, the lid over the hole slides away
    under the puppet's ledge on the right and the puppet is pulled off its ledge into the hole."""
    kids = floor_with_hole(-1.2) + walls() + [
        block("Ledge", -0.2, INNER, -1.9, -1.5, SAND, SAND_BAND, tag="Untagged"),
        block("Shelf", -INNER, -1.3, -0.8, -0.4, SAND, SAND_BAND, tag="Untagged"),
        place("Button", "button", -2.05, -0.4),
        # Over the hole while shut; open, along the floor under the puppet's ledge.
        sliding_lid("Lid", -2.2, -0.2, -2.98, -2.58, "button", 3.0),
        weight_block("Crate", "crate", -2.05, 1.6)] + \
        dirt_bridge(-2.05, 1.0) + [gem("gem0", -0.4, -2.1)]
    regular("C2", "Bomb the dirt under the iron block: it drops onto the button and the lid slides "
            "off the hole.", [(0.5, -1.5)], (-1.2, -3.0), kids, obstacles=["crate"],
            gems=["gem0"], second="bomb", sucking=True)


def C3():
    """Two puppets floating in space on their ledges, a pillar between them over the sucking
    hole: pull each against the pillar and weigh it down past its foot."""
    kids = floor_with_hole(0.0) + walls(color=SLATE, band=SLATE_BAND) + [
        block("LedgeL", -INNER, -1.4, 0.6, 1.0, SLATE, SLATE_BAND, tag="Untagged"),
        block("LedgeR", 1.4, INNER, 0.6, 1.0, SLATE, SLATE_BAND, tag="Untagged"),
        # Up to the ceiling: a balloon that lifts a puppet more than its weight holds it down
        # must not carry it over the top to the other side.
        block("Pillar", -0.25, 0.25, -1.4, 6.4, SLATE, SLATE_BAND, tag="Untagged"),
        gem("gem0", -0.9, -0.8), gem("gem1", 0.9, -0.8)]
    regular("C3", "Two puppets in space: pull each against the pillar and weigh it down into the "
            "hole.", [(-2.1, 1.0), (2.1, 1.0)], (0.0, -3.0), kids, gems=["gem0", "gem1"],
            env="Space", gravity=-1.5, second="weight", sucking=True)


def C4():
    """Spikes and wind: an updraft rises out of the spike pit; a right balloon carries the puppet
    across on it. A balloon lifted to the ceiling bursts on its spikes."""
    kids = [block("FloorL", -INNER, -1.2, -4.2, -3.0),
            block("PitFloor", -1.2, 1.0, -4.8, -4.4, E.FLOOR, E.FLOOR_BAND)] + \
        floor_with_hole(1.9, left=1.0) + walls() + [
            place("Spikes", "spikes0", -0.1, -4.4),
            block("Ceiling", -INNER, INNER, 0.6, 1.0, SAND, SAND_BAND, tag="Untagged"),
            place("Spikes", "spikes1", -0.1, 0.6, rotation=[0, 0, 180]),
            place("WindZone", "wind", -0.1, -3.4, overrides=[{"transform": {"scale": [1.0, 0.5, 1]}}]),
            gem("gem0", -0.1, -2.0)]
    regular("C4", "An updraft rises out of the spike pit: a right balloon carries the puppet "
            "across on it.", [(-2.3, -3.0)], (1.9, -3.0), kids, gems=["gem0"], sucking=True)

def C5():
    """Dig and the left balloon: the puppet drops off its ledge, but a dirt column walls off the
    hole; the bomb clears it, then a left balloon."""
    kids = floor_with_hole(-1.9) + walls() + [
        block("Ledge", 0.6, INNER, -4.2, -1.8, MINT, MINT_BAND),
        block("Ceiling", -INNER, 0.6, 0.0, 0.4, SAND, SAND_BAND, tag="Untagged")] + \
        dirt_column(-0.5, -3.0, 6) + [gem("gem0", 0.2, -2.4)]
    regular("C5", "Underground: bomb the dirt column, then a left balloon takes the puppet off its "
            "ledge into the hole.", [(1.8, -1.8)], (-1.9, -3.0), kids, gems=["gem0"],
            second="bomb", env="Dig")


def C6():
    """The weight and a door: a crate floats weightless high over the button on a pedestal by the
    left wall; the weight pulls it down onto it, the door rises and the puppet is pulled through."""
    floating = crate("Crate", "crate", -2.1, 1.4, mass=4.0)
    floating["components"][3]["useGravity"] = False
    kids = floor_with_hole(1.9) + walls() + [
        block("Pedestal", -INNER, -1.4, -3.0, -1.6, MINT, MINT_BAND),
        place("Button", "button", -2.1, -1.6),
        floating,
        place("DoorSlide", "door", 0.6, -1.7, overrides=E.door_of("button", None)),
        gem("gem0", 1.3, -2.2)]
    regular("C6", "A crate floats weightless over the button: hang the weight on it, and the "
            "door rises.", [(-0.6, -3.0)], (1.9, -3.0), kids, obstacles=["crate"],
            gems=["gem0"], second="weight")


def C7():
    """Two puppets and a door: the first stands on the button that holds the door open for the
    second; bring the second in first."""
    # The first puppet's button is set into a raised step, so that once it lies on the sunk
    # cap a balloon still pulls it over the floor beside it.
    kids = [block("StepA", -INNER, -2.5, -4.2, -2.4, MINT, MINT_BAND),
            block("UnderButton", -2.5, -1.1, -4.2, -2.96, MINT, MINT_BAND),
            block("FloorB", -1.1, -0.4, -4.2, -3.0)] + \
        floor_with_hole(0.4, left=-0.4) + walls() + [
            place("Button", "button", -1.9, -2.96),
            place("DoorSlide", "door", 1.4, -1.7, overrides=E.door_of("button", None)),
            block("Roof", 1.65, INNER, -0.4, 0.0, SAND, SAND_BAND, tag="Untagged"),
            gem("gem0", 0.4, -1.0)]
    regular("C7", "The first puppet stands on the button that holds the door open: bring the "
            "second one in first.", [(-1.9, -2.4), (2.2, -3.0)], (0.4, -3.0), kids,
            gems=["gem0"], sucking=True)


def C8():
    """The grenade and two puppets: a lid covers the sucking hole between two high ledges; blow
    it away, then pull each puppet off its ledge."""
    lid = crate("Lid", "lid", 0.0, -2.7, size=0.6, mass=3.0, color="#9C6B3F")
    lid["components"][0]["size"] = [2.0, 0.6, 1.2]
    lid["components"][2]["size"] = [2.0, 0.6, 1.2]
    kids = floor_with_hole(0.0) + walls() + [
        block("LedgeL", -INNER, -1.6, 1.2, 1.6, SAND, SAND_BAND, tag="Untagged"),
        block("LedgeR", 1.6, INNER, 0.6, 1.0, SAND, SAND_BAND, tag="Untagged"),
        lid,
        place("Grenade", "grenade", -1.3, -2.64),
        gem("gem0", -1.0, 0.2), gem("gem1", 1.0, -0.2)]
    regular("C8", "A lid covers the hole between two puppets: blow it away with the grenade, then "
            "pull each one in.", [(-2.3, 1.6), (2.3, 1.0)], (0.0, -3.0), kids,
            obstacles=["lid", "grenade"], gems=["gem0", "gem1"], sucking=True)


def ramp(name, x0, y0, x1, y1, thick=0.3, color=SAND, band=SAND_BAND):
    """A slab of scenery whose top runs from (x0, y0) up or down to (x1, y1)."""
    length, angle = math.hypot(x1 - x0, y1 - y0), math.degrees(math.atan2(y1 - y0, x1 - x0))
    nx, ny = -math.sin(math.radians(angle)), math.cos(math.radians(angle))
    slab = block(name, 0, length, -thick, 0, color, band, tag="Untagged")
    slab["transform"] = {"position": [round((x0 + x1) / 2, 3), round((y0 + y1) / 2 - thick / 2 / ny, 3), 0],
                         "rotation": [0, 0, round(angle, 2)]}
    return slab, (nx, ny), angle


def on_ramp(obj, x0, y0, angle, along, height):
    """Sets obj on a ramp whose top starts at (x0, y0) and climbs at `angle`: `along` the top
    from there, its centre `height` over it, turned with it."""
    a = math.radians(angle)
    obj["transform"]["position"] = [round(x0 + along * math.cos(a) - height * math.sin(a), 3),
                                    round(y0 + along * math.sin(a) + height * math.cos(a), 3), 0]
    obj["transform"]["rotation"] = [0, 0, round(angle, 2)]
    return obj


def C9():
    """Under ground, the bomb and a button: high on the right an iron block waits at the top of a ramp,
    held by a dirt plug; bombed free, it slides down onto the button on the shelf below, the door
    rises and the puppet goes left into the hole."""
    # Steep enough that iron slides on it; its foot clear of the volume over the button.
    top, foot = (INNER, 2.3), (1.2, 0.7)
    slope, _, angle = ramp("Ramp", foot[0], foot[1], top[0], top[1])
    along = math.hypot(top[0] - foot[0], top[1] - foot[1])
    kids = floor_with_hole(-1.9) + walls() + [
        slope,
        block("Shelf", -0.2, 1.3, -0.9, -0.5, SAND, SAND_BAND, tag="Untagged"),
        place("Button", "button", 0.55, -0.5),
        # Iron: the blast that frees it does not throw it.
        on_ramp(weight_block("Crate", "crate", 0, 0, size=0.6), foot[0], foot[1], angle, along - 0.4, 0.3),
        place("DoorSlide", "door", -0.75, -1.7, overrides=E.door_of("button", None)),
        dirt_piece("Dirt0", "dirt0", 0, 0), dirt_piece("Dirt1", "dirt1", 0, 0)]
    # The plug: two dirt pieces on the ramp below the crate, on a dirt plate behind them.
    for i, piece in enumerate(kids[-2:]):
        on_ramp(piece, foot[0], foot[1], angle, along - 1.0, 0.25 + 0.5 * i)
    plug = kids[-2]["transform"]["position"]
    kids.append({"name": "DirtWall", "layer": "DirtWall",
                 "transform": {"position": [plug[0], plug[1] + 0.3, 0.7]},
                 "components": [{"type": "BoxCollider", "size": [1.0, 1.4, 0.2]},
                                {"type": "MeshRenderer", "mesh": "box", "size": [1.0, 1.4, 0.2],
                                 "material": {"color": DIRT_BACK, "smoothness": 0.05}}]})
    kids.append(gem("gem0", 0.2, -2.3))
    regular("C9", "Underground: bomb the dirt that holds the iron block on its ramp; it slides onto "
            "the button, and the door rises.", [(1.6, -3.0)], (-1.9, -3.0), kids, obstacles=["crate"],
            gems=["gem0"], second="bomb", env="Dig")


def C10():
    """Wind and a button: the wind column lifts a crate dragged into it up to the button under
    the ceiling; the door rises and the puppet goes through."""
    kids = floor_with_hole(1.9) + walls() + [
        block("Ceiling", -INNER, 0.1, 1.6, 2.0, SAND, SAND_BAND, tag="Untagged"),
        place("Button", "button", -0.7, 1.6, rotation=[0, 0, 180]),
        block("Shelf", -INNER, -1.7, -0.9, -0.5, SAND, SAND_BAND, tag="Untagged"),
        held_in_plane(crate("Crate", "crate", -2.3, -0.2, mass=1.0)),
        # Stops the crate over the wind column, clear of the puppet's way beneath.
        block("Stop", -0.1, 0.1, -0.3, 1.6, SAND, SAND_BAND, tag="Untagged"),
        place("WindZone", "wind", -0.7, 0.5, overrides=[{"transform": {"scale": [0.6, 0.5, 1]}}]),
        place("DoorSlide", "door", 0.8, -1.7, overrides=E.door_of("button", None)),
        gem("gem0", 1.4, -2.2)]
    regular("C10", "Drag the crate into the wind: it lifts it up into the button under the "
            "ceiling, and the door rises.", [(-2.3, -3.0)], (1.9, -3.0), kids, obstacles=["crate"],
            gems=["gem0"])


def C11():
    """A heavy world: one up balloon cannot lift the puppet here, two can; over the wall, the
    beam bursts them above the hole."""
    kids = floor_with_hole(0.9) + walls() + [
        block("Wall", -0.6, -0.1, -3.0, -1.4, E.FLOOR, E.FLOOR_BAND),
        block("Beam", -INNER, INNER, 0.6, 1.0, E.FLOOR, E.FLOOR_BAND, tag="wall"),
        gem("gem0", -0.35, -0.6)]
    regular("C11", "A heavy world: it takes two up balloons to lift the puppet over the wall.",
            [(-1.8, -3.0)], (0.9, -3.0), kids, gems=["gem0"], env="Dig", gravity=-16.0,
            sucking=True)


def C12():
    """Two puppets under water: the first is lifted over the wall, the second is pulled off its
    ledge; the sucking hole waits between them."""
    kids = floor_with_hole(0.5) + walls() + [
        block("Wall", -1.2, -0.7, -3.0, -1.9, MINT, MINT_BAND),
        block("Ledge", 1.5, INNER, -0.6, -0.2, SAND, SAND_BAND, tag="Untagged"),
        block("Beam", -INNER, 0.6, 0.2, 0.6, E.FLOOR, E.FLOOR_BAND, tag="wall"),
        gem("gem0", -0.9, -0.8), gem("gem1", 1.2, -1.2)]
    regular("C12", "Two puppets under water: lift the first over the wall, pull the second off "
            "its ledge.", [(-2.1, -3.0), (2.2, -0.2)], (0.5, -3.0), kids, gems=["gem0", "gem1"],
            env="Water", gravity=-4.0, sucking=True)


def C13():
    """The weight and a drawbridge: high over the hole, a crate floats weightless above the button
    on a ledge; the weight pulls it down onto it, and the bridge swings down over the pit."""
    floating = crate("Crate", "crate", 1.9, 0.6, mass=4.0)
    floating["components"][3]["useGravity"] = False
    # Hinged under the floor's edge, so the bridge lies flush with the floor once down; cut to
    # end at the hole's rim, leaving its mouth open.
    bridge = place("DoorTurn", "bridge", -0.55, -3.2, overrides=E.door_of("button", None, "hinge") + [
        {"transform": {"scale": [1, 0.62, 1]}}])
    kids = [block("FloorL", -INNER, -0.7, -4.2, -3.0),
            block("Pit", -0.7, 1.1, -4.8, -4.4, MINT, MINT_BAND)] + \
        floor_with_hole(1.9, left=1.1) + walls() + [
            block("Ledge", 0.9, INNER, -1.2, -0.8, SAND, SAND_BAND, tag="Untagged"),
            place("Button", "button", 1.9, -0.8),
            floating, bridge,
            gem("gem0", 0.3, -2.3)]
    regular("C13", "A crate floats over the button high above the hole: hang the weight on it, and "
            "the drawbridge swings down.", [(-2.0, -3.0)], (1.9, -3.0), kids, obstacles=["crate"],
            gems=["gem0"], second="weight", sucking=True)


def C14():
    """A drifting bridge, then the wind: across the pit on the drifting block, and the wind
    column at the far side throws the puppet up onto the hole's step."""
    kids = [block("FloorL", -INNER, -1.6, -4.2, -3.0),
            block("Pit", -1.6, -0.2, -4.8, -4.4, MINT, MINT_BAND),
            block("FloorM", -0.2, 1.0, -4.2, -3.0),
            # Flush with the floor, it drifts along the pit only, its ends tucked under the floors.
            place("DriftBlock", "drift", -0.9, -3.25, overrides=[
                {"component": "RandomMotion", "positionScale": [0.5, 0.0, 0.0]}]),
            place("WindZone", "wind", 0.4, -1.6, overrides=[{"transform": {"scale": [0.6, 0.7, 1]}}]),
            block("Ceiling", -INNER, INNER, 1.4, 1.8, SAND, SAND_BAND, tag="Untagged"),
            gem("gem0", -0.9, -2.3), gem("gem1", 0.4, -0.4)] + walls() + \
        floor_with_hole(1.9, top=-1.2, left=1.0, depth=3.0, color=MINT, band=MINT_BAND)
    regular("C14", "Across the pit on the drifting block; the wind at the far side throws the "
            "puppet up onto the hole's step.", [(-2.3, -3.0)], (1.9, -1.2), kids,
            gems=["gem0", "gem1"], sucking=True)


def C15():
    """The weight against the lift: the lifted platform holds the puppet up under its rail; hang
    the weight on the puppet to sink it to the floor, then pull it into the hole."""
    platform = place("LiftPlatform", "lift", -1.6, 0.25, overrides=[
        {"component": "ObstacleManager", "multiplier": 95}])
    # A rail behind the platform's back edge holds it at the top.
    rail = block("Rail", -2.8, -0.4, 0.4, 0.65, "#5C6B7A", "#5C6B7A", tag="Untagged")
    rail["transform"]["position"][2] = 0.8
    rail["components"][0]["size"][2] = 0.6
    rail["components"][1]["size"][2] = 0.6
    rail.pop("children", None)
    kids = floor_with_hole(1.4) + walls() + [
        rail, platform,
        block("Ceiling", -INNER, INNER, 2.2, 2.6, SAND, SAND_BAND, tag="Untagged"),
        gem("gem0", -1.6, -1.4), gem("gem1", 0.2, -2.4)]
    regular("C15", "The lift holds the puppet up: hang the weight on it to sink the platform, "
            "then pull it into the hole.", [(-1.9, 0.4)], (1.4, -3.0), kids,
            gems=["gem0", "gem1"], second="weight", sucking=True)


# ---------------------------------------------------------------- bonus levels
# Played by the gold bonus character, whom the camera follows, keeping it in the upper third of
# the view: so each is a fall from a perch at the top down a tall shaft of gems into a wide sucking
# hole. Short and generous.

BONUS_BOUNDS = ((-4.8, -10.0, -3.0), (4.8, 9.0, 3.0))
BOTTOM = -3.0  # the shafts' floor
SHAFT = 1.7  # the shafts' inner faces stand at x = ±SHAFT
PERCH = 1.6  # the top of the perch the bonus character starts on


def bonus(name, comment, start, hole, kids, folder="NewBonuses", **kw):
    write(folder, name, comment, [start], hole, kids, sucking=kw.pop("sucking", True),
          bounds=BONUS_BOUNDS, **kw)


def shaft(hx, color=SAND, band=SAND_BAND, floor=E.FLOOR, floor_band=E.FLOOR_BAND):
    """A narrow shaft with thick walls, so that the following camera sees only the level."""
    return floor_with_hole(hx, top=BOTTOM, left=-SHAFT, right=SHAFT, color=floor, band=floor_band) + \
        [block("WallL", -SHAFT - 3.0, -SHAFT, BOTTOM - 3.0, 6.0, color, band),
         block("WallR", SHAFT, SHAFT + 3.0, BOTTOM - 3.0, 6.0, color, band)]


def perch(x0, x1, top=3.0, color=SAND, band=SAND_BAND):
    return block("Perch", x0, x1, top - 0.4, top, color, band, tag="Untagged")


def gem_names(n):
    return [f"gem{i}" for i in range(n)]


def B1():
    """Off the perch and down a column of gems into the hole."""
    points = [(0.9, 1.4), (1.0, 0.6), (1.0, -0.1), (0.9, -0.9), (0.8, -1.7), (0.7, -2.5)]
    kids = shaft(0.9) + [perch(-SHAFT, -0.2, top=PERCH)] + gems_at(points)
    bonus("B1", "Bonus: off the perch and down a column of gems into the hole.", (-0.7, PERCH),
          (0.9, BOTTOM), kids, gems=gem_names(len(points)))


def B2():
    """Under water: a slow sink down a zigzag of gems."""
    points = [(-0.6, 1.3), (-1.1, 0.6), (-0.5, -0.1), (-1.1, -0.8), (-0.5, -1.5), (-0.9, -2.2),
              (-0.6, -2.9)]
    kids = shaft(-0.9, floor=MINT, floor_band=MINT_BAND) + [perch(-0.3, SHAFT, top=PERCH)] + \
        gems_at(points)
    bonus("B2", "Bonus under water: sink slowly down the zigzag of gems.", (0.1, PERCH),
          (-0.9, BOTTOM), kids, gems=gem_names(len(points)), env="Water", gravity=-6.0)


def B3():
    """In space: drifting down through a ring of gems, the weight to hurry it."""
    ring = [(0.5 + 0.9 * dx, -0.2 + 0.9 * dy) for dx, dy in
            ((0, 1), (0.71, 0.71), (1, 0), (0.71, -0.71), (0, -1), (-0.71, -0.71), (-1, 0),
             (-0.71, 0.71))]
    points = [(0.8, 1.1)] + ring + [(0.9, -2.0), (0.9, -3.0)]
    kids = shaft(0.9, SLATE, SLATE_BAND, SLATE, SLATE_BAND) + \
        [perch(-SHAFT, 0.2, top=PERCH, color=SLATE, band=SLATE_BAND)] + gems_at(points)
    bonus("B3", "Bonus in space: drift down through the ring of gems.", (-0.5, PERCH),
          (0.9, BOTTOM), kids, gems=gem_names(len(points)), env="Space", gravity=-3.0,
          second="weight")


def B4():
    """Under ground: a dirt plug halfway down the shaft; bomb it, then drop through the gems."""
    points = [(0.9, 1.3), (0.9, 0.5), (0.8, -1.5), (0.8, -2.3), (0.2, -1.9), (1.3, -1.9)]
    kids = shaft(0.9) + [perch(-SHAFT, 0.3, top=PERCH),
                         block("ShelfL", -SHAFT, 0.05, -1.2, -0.8, SAND, SAND_BAND, tag="Untagged")] + \
        dirt_row(0.875, -1.0, 3) + gems_at(points)
    bonus("B4", "Bonus under ground: bomb the dirt plug, then drop through the gems.", (-0.1, PERCH),
          (0.9, BOTTOM), kids, gems=gem_names(len(points)), env="Dig", second="bomb")


def B5():
    """A gust across the shaft blows the falling puppet over to the hole, along a row of gems."""
    points = [(-0.9, 1.1), (-0.9, 0.3), (-0.4, -0.4), (0.4, -0.6), (1.0, -1.2), (1.0, -2.0),
              (1.0, -2.8)]
    kids = shaft(0.9) + [perch(-0.2, SHAFT, top=PERCH),
                         block("Divider", -SHAFT, 0.0, BOTTOM - 1.2, -1.4, MINT, MINT_BAND),
                         place("WindZone", "wind", 0.0, -0.2, rotation=[0, 0, -90],
                               overrides=[{"transform": {"scale": [0.6, 0.85, 1]}}])] + gems_at(points)
    bonus("B5", "Bonus: a gust across the shaft blows the puppet over to the hole.", (0.6, PERCH),
          (0.9, BOTTOM), kids, gems=gem_names(len(points)))


# Bonus-testing levels (the game scene's isTestingBonusLevels switch): a level opens without a
# reset there, so they keep the world's gravity; at counters 0 and 1 the screen offers one and
# two tools, so T1 needs only the right balloon and T2 the up and right ones.

def T1():
    """Off the perch to the right, down a column of gems."""
    points = [(1.0, 1.1), (1.0, 0.0), (0.9, -1.1), (0.8, -2.2)]
    kids = shaft(0.9, floor=MINT, floor_band=MINT_BAND) + [perch(-SHAFT, 0.3, top=PERCH)] + \
        gems_at(points)
    bonus("T1", "Bonus testing: right off the perch, down the gems.", (-0.4, PERCH),
          (0.9, BOTTOM), kids, folder="BonusLevels", gems=gem_names(len(points)), env="Water")


def T2():
    """Off a high perch to the right, down an S of gems."""
    points = [(0.4, 2.6), (1.0, 2.0), (0.6, 1.2), (0.1, 0.4), (0.6, -0.4), (1.0, -1.2), (0.9, -2.2)]
    kids = shaft(0.9) + [perch(-SHAFT, -0.2, top=PERCH + 0.8)] + gems_at(points)
    bonus("T2", "Bonus testing: off the high perch, down the S of gems.", (-0.7, PERCH + 0.8),
          (0.9, BOTTOM), kids, folder="BonusLevels", gems=gem_names(len(points)))


def T3():
    """Left off the perch onto a dirt plug: the bomb clears it first."""
    points = [(-0.9, 1.1), (-0.9, 0.3), (-0.8, -1.5), (-0.7, -2.5)]
    kids = shaft(-0.9) + [perch(-0.3, SHAFT, top=PERCH),
                          block("ShelfR", -0.05, SHAFT, -1.2, -0.8, SAND, SAND_BAND, tag="Untagged")] + \
        dirt_row(-0.875, -1.0, 3) + gems_at(points)
    bonus("T3", "Bonus testing: bomb the dirt plug, then left off the perch.", (0.1, PERCH),
          (-0.9, BOTTOM), kids, folder="BonusLevels", gems=gem_names(len(points)), env="Dig",
          second="bomb")


LEVELS = [C1, C2, C3, C4, C5, C6, C7, C8, C9, C10, C11, C12, C13, C14, C15, B1, B2, B3, B4, B5, T1, T2, T3]


def main():
    for make in LEVELS:
        make()


if __name__ == "__main__":
    main()
