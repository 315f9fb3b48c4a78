#!/usr/bin/env python3
"""Writes the merge tower's templates: the tower puppet (the game's ragdoll at a smaller size,
tagged and marked for merging, one material per value) and the tower itself (nine floors stacked
downwards, walls, spikes, the breaking floor, the damaged-floor overlay, the effects and a few
puppets placed ready).

    tools/make_merge_tower.py assets/Resources/Prefabs

Edit the numbers here and run it again; it writes the same bytes every run.
"""
import colorsys
import json
import math
import os
import sys

# The puppet is the ragdoll at this size before its value scale (1.3 for value 0 to 2.7 for 14).
PUPPET_SIZE = 0.7
# Each part's mass as the ragdoll's at that size: a puppet with the full-size ragdoll's mass
# would lie too heavily for a balloon to drag it across a floor.
PUPPET_MASS = PUPPET_SIZE ** 3
VALUES = 15
# The tower: floors FLOOR_STEP metres apart, the first at the top.
FLOORS = 9
FLOOR_STEP = 12.0
HALF_WIDTH = 4.25  # inner half width (m)
HALF_DEPTH = 0.7   # inner half depth (m): a slot the puppets cannot turn in
GROUND_THICK = 0.5
# Target value of each floor: a ramp a player can climb (2^3 = 8 on the first floor).
TARGETS = [3, 4, 5, 6, 7, 8, 9, 10, 11]
PREBAKED = 6
# Where the camera rig stands for a floor, from its ground. The rig holds the camera 16.67 m
# behind it on a 9:16 screen (more on narrower ones), 40 degrees high and looking 9 degrees down:
# so it stands back far enough for the tower's width to fill a portrait view, with the floor
# above the tool row and the spikes at the top. The camera stands 2.5 m above the rig (see the
# game scene's CamRig), so the rig's place is 2.5 m below the camera's.
CAM_POS = [0, 4.6, -6.33]


def r3(v):
    return [round(x, 4) for x in v]


def value_colour(v):
    """A hue walk from warm to cool and back, darker for high values so labels stay readable."""
    h = (0.02 + v * 0.071) % 1.0
    l = 0.58 - 0.012 * v
    s = 0.75
    r, g, b = colorsys.hls_to_rgb(h, l, s)
    return "#%02X%02X%02X" % (round(r * 255), round(g * 255), round(b * 255))


def scaled(obj, k):
    """The ragdoll part `obj` at k times its size."""
    obj = json.loads(json.dumps(obj))
    t = obj.get("transform", {})
    if "position" in t:
        t["position"] = r3([x * k for x in t["position"]])
    for c in obj.get("components", []):
        for key in ("size", "anchor", "center"):
            if key in c and isinstance(c[key], list):
                c[key] = r3([x * k for x in c[key]])
        for key in ("radius", "height"):
            if key in c:
                c[key] = round(c[key] * k, 4)
    return obj


def puppet(ragdoll):
    parts = []
    for part in ragdoll["children"]:
        p = scaled(part, PUPPET_SIZE)
        p["tag"] = "mergePuppet"
        # Balloons attach to it; unlike a level's bodies it never blocks a balloon's pull.
        p["layer"] = "TowerPuppet"
        for c in p["components"]:
            if c["type"] == "MeshRenderer" and p["id"] != "torso" and p["id"] != "pelvis":
                c["material"] = {"color": "#FFE2B8", "smoothness": 0.3}
        for c in p["components"]:
            if c["type"] == "Rigidbody":
                c["mass"] = round(c["mass"] * PUPPET_MASS, 4)
        for c in p["components"]:
            # Placed inside the tower, the puppet is not the hierarchy's root: name the receiver.
            if c["type"] == "CollisionRelay":
                c["target"] = {"ref": "root", "component": "MergeTowerPuppet"}
        p["components"].append({"type": "MergeCollisionDetector", "Puppet": {"ref": "root", "component": "MergeTowerPuppet"}})
        parts.append(p)
    parts.append({
        "name": "ValueText", "id": "valueText",
        "transform": {"position": [0, 1.0, -0.75]},
        "components": [{"type": "TextMesh", "text": "1", "characterSize": 0.42, "fontSize": 96,
                        "color": "#FFFFFF", "outlineColor": "#1A2440"}],
    })
    mats = [{"color": value_colour(v), "smoothness": 0.55} for v in range(VALUES)]
    return {
        "name": "MergeTowerPuppet", "id": "root",
        "components": [{
            "type": "MergeTowerPuppet",
            "rb": [{"ref": p["id"], "component": "Rigidbody"} for p in parts if p["id"] != "valueText"],
            "renderer": {"ref": "torso", "component": "MeshRenderer"},
            "valueMats": mats,
            "valueText": {"ref": "valueText", "component": "TextMesh"},
        }],
        "children": parts,
    }


def box(name, pos, size, colour=None, ident=None, tag=None, body=None, extra=None, rotation=None,
        layer=None):
    o = {"name": name, "transform": {"position": r3(pos)}}
    if layer:
        o["layer"] = layer
    if rotation:
        o["transform"]["rotation"] = r3(rotation)
    if ident:
        o["id"] = ident
    if tag:
        o["tag"] = tag
    comps = []
    if body:
        comps.append(dict({"type": "Rigidbody"}, **body))
    comps.append({"type": "BoxCollider", "size": r3(size)})
    if colour:
        comps.append({"type": "MeshRenderer", "mesh": "roundedBox", "roundness": 0.04,
                      "size": r3(size), "material": {"color": colour, "smoothness": 0.2}})
    if extra:
        comps.extend(extra)
    o["components"] = comps
    return o


def tiles(prefix, count, y, thick, colours, body):
    """Pieces across the floor's width, left to right, on the layer whose pieces pass through
    each other (a broken piece is never jammed between its neighbours)."""
    w = 2 * HALF_WIDTH / count
    out = []
    for i in range(count):
        x = -HALF_WIDTH + w * (i + 0.5)
        out.append(box("%s%d" % (prefix, i), [x, y, 0], [w * 0.98, thick, 2 * HALF_DEPTH * 0.98],
                       colours[i % len(colours)], ident="%s%d" % (prefix, i), body=body,
                       layer="TowerDebris"))
    return out


def tower():
    floors = []
    for k in range(FLOORS):
        y = -FLOOR_STEP * k
        fid = "floor%d" % k
        ground_colour = "#8C6BD9" if k % 2 == 0 else "#6B8CD9"
        floors.append({
            "name": "Floor%d" % k, "id": fid, "transform": {"position": [0, y, 0]},
            "components": [{"type": "MergeTowerFloor",
                            "TEXT": {"ref": fid + "text", "component": "TextMesh"},
                            "ground": {"ref": fid + "ground"}, "camPos": {"ref": fid + "cam"},
                            "spawnPos": {"ref": fid + "spawn"}, "targetValue": TARGETS[k]}],
            "children": [
                box("Ground", [0, -GROUND_THICK / 2, 0], [2 * HALF_WIDTH, GROUND_THICK, 2 * HALF_DEPTH + 0.6],
                    ground_colour, ident=fid + "ground"),
                {"name": "CamPos", "id": fid + "cam", "transform": {"position": CAM_POS}},
                {"name": "SpawnPos", "id": fid + "spawn", "transform": {"position": [0, 6.5, 0]}},
                {"name": "Label", "id": fid + "text", "transform": {"position": [0, 8.6, HALF_DEPTH - 0.05]},
                 "components": [{"type": "TextMesh", "text": str(2 ** TARGETS[k]), "characterSize": 1.4,
                                 "fontSize": 128, "color": "#FFFFFFCC", "outlineColor": "#2A1F55"}]},
            ],
        })
    height = FLOOR_STEP * FLOORS + 14
    mid = -FLOOR_STEP * (FLOORS - 1) / 2 + 4
    walls = [
        box("WallLeft", [-HALF_WIDTH - 0.25, mid, 0], [0.5, height, 2 * HALF_DEPTH + 0.6], "#6B5BB5", tag="wall"),
        box("WallRight", [HALF_WIDTH + 0.25, mid, 0], [0.5, height, 2 * HALF_DEPTH + 0.6], "#6B5BB5", tag="wall"),
        box("WallBack", [0, mid, HALF_DEPTH + 0.2], [2 * HALF_WIDTH + 1, height, 0.4], "#4A3F86"),
        # The glass in front: keeps the puppets in the slot without hiding them.
        box("WallFront", [0, mid, -HALF_DEPTH - 0.2], [2 * HALF_WIDTH + 1, height, 0.4]),
        box("Roof", [0, 12.5, 0], [2 * HALF_WIDTH + 1, 0.5, 2 * HALF_DEPTH + 0.6], "#6B5BB5"),
    ]
    spikes = {"name": "Spikes", "id": "spikes", "transform": {"position": [0, 10, 0]},
              "children": [
                  {"name": "Plate", "tag": "spike", "transform": {"position": [0, 0.35, 0]},
                   "components": [{"type": "BoxCollider", "size": [2 * HALF_WIDTH, 0.3, 2 * HALF_DEPTH]},
                                  {"type": "MeshRenderer", "mesh": "box", "size": [2 * HALF_WIDTH, 0.3, 2 * HALF_DEPTH],
                                   "material": {"color": "#5A5F6E", "smoothness": 0.6}}]}] + [
                  {"name": "Spike%d" % i, "tag": "spike",
                   "transform": {"position": r3([-HALF_WIDTH + 0.35 + i * (2 * HALF_WIDTH - 0.7) / 11, 0, 0]),
                                 "rotation": [180, 0, 0]},
                   "components": [{"type": "BoxCollider", "size": [0.3, 0.5, 0.3], "center": [0, 0.1, 0]},
                                  {"type": "MeshRenderer", "mesh": "cone", "size": [0.4, 0.6, 0.4],
                                   "material": {"color": "#C9CED9", "smoothness": 0.8}}]}
                  for i in range(12)]}
    # The breaking floor: the ground in eight pieces, parked out of sight until a floor breaks.
    exploding = {"name": "ExplodingFloor", "id": "explodingFloor", "transform": {"position": [0, 40, 0]},
                 "children": tiles("explodingPart", 8, 0, GROUND_THICK, ["#8C6BD9", "#7A5CC4"],
                                   {"mass": 2.0, "isKinematic": True})}
    # The overlay on the current floor: six plates that fall out, four that tilt.
    overlay_tiles = tiles("damagedPart", 10, GROUND_THICK / 2 + 0.06, 0.12,
                          ["#B9A6F0", "#A894E6", "#C6B5F5"], {"mass": 0.5, "isKinematic": True})
    breaking = [1, 8, 3, 6, 0, 9]
    tilting = [4, 5, 2, 7]
    overlay = {"name": "DamagedFloor", "id": "damagedFloor", "transform": {"position": [0, -GROUND_THICK / 2, 0]},
               "components": [{"type": "MergeRoomDamagedFloor",
                               "floorParts": [{"ref": "damagedPart%d" % i, "component": "Rigidbody"} for i in range(10)],
                               "partsToBreak": [{"ref": "damagedPart%d" % i, "component": "Rigidbody"} for i in breaking],
                               "partsToRotate": [{"ref": "damagedPart%d" % i} for i in tilting],
                               "targetBrokenRotations": [[0, 0, 14], [0, 0, -12], [0, 0, 10], [0, 0, -16]]}],
               "children": overlay_tiles}
    effects = []
    for k in range(FLOORS):
        hue = (k * 0.11) % 1.0
        c1 = "#%02X%02X%02X" % tuple(round(x * 255) for x in colorsys.hls_to_rgb(hue, 0.7, 0.8))
        effects.append({"name": "FloorEffect%d" % k, "id": "effect%d" % k, "active": k == 0,
                        "transform": {"position": [0, -FLOOR_STEP * k + 4.0, HALF_DEPTH - 0.1]},
                        "components": [{"type": "ParticleSystem", "duration": 2.0, "looping": True,
                                        "rateOverTime": 6, "startLifetime": [2.0, 3.0],
                                        "startSpeed": [0.2, 0.5], "startSize": [0.08, 0.16],
                                        "startColors": [c1, "#FFFFFF"], "gravityModifier": -0.02,
                                        "shape": "sphere", "radius": 3.5, "sizeOverLifetime": [0, 1, 0],
                                        "colorOverLifetime": ["#FFFFFF00", "#FFFFFFFF", "#FFFFFF00"],
                                        "additive": True}]})
    merge_fx = {"name": "MergeParticle", "id": "mergeParticle", "transform": {"position": [0, 40, -0.3]},
                "components": [{"type": "ParticleSystem", "duration": 0.6, "looping": False, "playOnAwake": False,
                                "bursts": [{"time": 0, "count": 30}], "startLifetime": [0.5, 0.9],
                                "startSpeed": [2.0, 4.0], "startSize": [0.12, 0.25],
                                "startColors": ["#FFFFFF", "#FFE45C", "#FF8AD8"], "gravityModifier": 0.3,
                                "drag": 2.0, "shape": "sphere", "radius": 0.3, "sizeOverLifetime": [1, 0.7, 0],
                                "colorOverLifetime": ["#FFFFFFFF", "#FFFFFFFF", "#FFFFFF00"], "additive": True}]}
    prebaked = [{"template": "Prefabs/MergeTowerPuppet", "id": "prebaked%d" % i,
                 "name": "Puppet%d" % i, "transform": {"position": [-3 + 1.2 * i, 30, 0]}}
                for i in range(PREBAKED)]
    return {
        "name": "MergeTower",
        "components": [{
            "type": "MergeTowerManager",
            "puppetTemplate": {"asset": "Prefabs/MergeTowerPuppet"},
            "preBakePuppets": [{"ref": "prebaked%d" % i, "component": "MergeTowerPuppet"} for i in range(PREBAKED)],
            "mergeParticle": {"ref": "mergeParticle", "component": "ParticleSystem"},
            "explodingFloor": {"ref": "explodingFloor"},
            "explodingFloorParts": [{"ref": "explodingPart%d" % i, "component": "Rigidbody"} for i in range(8)],
            "Floors": [{"ref": "floor%d" % k, "component": "MergeTowerFloor"} for k in range(FLOORS)],
            "spikes": {"ref": "spikes"},
            "particles": [{"ref": "effect%d" % k} for k in range(FLOORS)],
            "mergeRoomDamagedFloor": {"ref": "damagedFloor", "component": "MergeRoomDamagedFloor"},
        }],
        "children": floors + walls + [spikes, exploding, overlay, merge_fx] + effects + prebaked,
    }


def write(path, header, obj):
    with open(path, "w", encoding="utf-8") as f:
        f.write("// " + header + "\n// Written by tools/make_merge_tower.py; edit that and run it again.\n")
        f.write(json.dumps(obj, indent=1, ensure_ascii=False))
        f.write("\n")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "assets/Resources/Prefabs"
    with open(os.path.join(out, "Ragdoll.json"), encoding="utf-8") as f:
        text = "".join(l for l in f if not l.lstrip().startswith("//"))
    ragdoll = json.loads(text)
    write(os.path.join(out, "MergeTowerPuppet.json"),
          "A tower puppet: the ragdoll at a smaller size, every part marked for merging.", puppet(ragdoll))
    write(os.path.join(out, "MergeTower.json"),
          "The merge tower: nine floors stacked downwards, spikes, the breaking floor, the cracking overlay.",
          tower())


if __name__ == "__main__":
    main()
