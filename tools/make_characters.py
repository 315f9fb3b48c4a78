#!/usr/bin/env python3
"""Writes the character template (assets/Resources/Prefabs/Player.json) and the game scene's
character models (the "Characters" object at the end of assets/scenes/game.json): a first and a
second character per skin and the bonus character, each a jointed ragdoll, and the hidden floors
of their rest positions.

Run from the source tree: tools/make_characters.py. Edit the skin table here, not the JSON.
"""
import json
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# Limbs, head and hands keep the puppet's yellow; the body takes the skin's colour. Every colour
# is a saturated one that no floor or wall uses, so the eye finds the character at once.
LIMB = "#FFC933"
SECOND_LIMB = "#FFFFFF"  # the second character of a two-character level: the same skin, white limbs

# (body colour, accessory) per skin, by shop item number. Skin 0 is the plain blue puppet.
SKINS = [
    ("#2F6FEB", None),
    ("#E8322E", None),
    ("#1FA64A", None),
    ("#8A3FE0", None),
    ("#FF7A00", None),
    ("#2F6FEB", "cap"),
    ("#E8322E", "crown"),
    ("#1FA64A", "tophat"),
    ("#8A3FE0", "horns"),
    ("#FF7A00", "bow"),
    ("#00A8C6", "antenna"),
    ("#E0287A", "cap"),
    ("#3A3FD0", "crown"),
    ("#D43A00", "tophat"),
    ("#00A88A", "horns"),
    ("#B01FC0", "bow"),
    ("#0058B0", "antenna"),
    ("#C8102E", "halo"),
    ("#008040", "halo"),
    ("#5B2A86", "tophat"),
]
BONUS = ("#FFB000", "crown")  # the gold bonus character

REST0 = [-20, -60, 0]
REST1 = [20, -60, 0]
REST_BONUS = [0, -60, 20]

# name, id, position, rotation, body, collider, mesh, joint, colour role ("body" or "limb")
PARTS = [
    ("Pelvis", "pelvis", [0, 0.7, 0], None, 1.0,
     {"type": "BoxCollider", "size": [0.3, 0.15, 0.18]},
     {"mesh": "roundedBox", "size": [0.3, 0.15, 0.18], "roundness": 0.05}, None, "body"),
    ("Torso", "torso", [0, 0.945, 0], None, 1.2,
     {"type": "BoxCollider", "size": [0.32, 0.3, 0.18]},
     {"mesh": "roundedBox", "size": [0.32, 0.3, 0.18], "roundness": 0.06},
     {"type": "CharacterJoint", "connectedBody": {"ref": "pelvis"}, "anchor": [0, -0.15, 0],
      "axis": [0, 1, 0], "swingAxis": [1, 0, 0], "lowTwistLimit": -20, "highTwistLimit": 20,
      "swing1Limit": 25, "swing2Limit": 20}, "body"),
    ("Head", "head", [0, 1.215, 0], None, 0.5,
     {"type": "SphereCollider", "radius": 0.11},
     {"mesh": "sphere", "size": [0.22, 0.22, 0.22]},
     {"type": "CharacterJoint", "connectedBody": {"ref": "torso"}, "anchor": [0, -0.11, 0],
      "axis": [0, 1, 0], "swingAxis": [1, 0, 0], "lowTwistLimit": -30, "highTwistLimit": 30,
      "swing1Limit": 30, "swing2Limit": 30}, "limb"),
    ("UpperArmL", "upperArmL", [-0.31, 1.0, 0], [0, 0, 90], 0.25,
     {"type": "CapsuleCollider", "radius": 0.05, "height": 0.26, "direction": 1},
     {"mesh": "capsule", "size": [0.1, 0.13, 0.1]},
     {"type": "CharacterJoint", "connectedBody": {"ref": "torso"}, "anchor": [0, -0.13, 0],
      "axis": [0, 1, 0], "swingAxis": [0, 0, 1], "lowTwistLimit": -30, "highTwistLimit": 30,
      "swing1Limit": 70, "swing2Limit": 50}, "body"),
    ("LowerArmL", "lowerArmL", [-0.57, 1.0, 0], [0, 0, 90], 0.2,
     {"type": "CapsuleCollider", "radius": 0.045, "height": 0.24, "direction": 1},
     {"mesh": "capsule", "size": [0.09, 0.12, 0.09]},
     {"type": "HingeJoint", "connectedBody": {"ref": "upperArmL"}, "anchor": [0, -0.12, 0],
      "axis": [0, 0, 1], "useLimits": True, "limitMin": -120, "limitMax": 0}, "limb"),
    ("UpperArmR", "upperArmR", [0.31, 1.0, 0], [0, 0, -90], 0.25,
     {"type": "CapsuleCollider", "radius": 0.05, "height": 0.26, "direction": 1},
     {"mesh": "capsule", "size": [0.1, 0.13, 0.1]},
     {"type": "CharacterJoint", "connectedBody": {"ref": "torso"}, "anchor": [0, -0.13, 0],
      "axis": [0, 1, 0], "swingAxis": [0, 0, 1], "lowTwistLimit": -30, "highTwistLimit": 30,
      "swing1Limit": 70, "swing2Limit": 50}, "body"),
    ("LowerArmR", "lowerArmR", [0.57, 1.0, 0], [0, 0, -90], 0.2,
     {"type": "CapsuleCollider", "radius": 0.045, "height": 0.24, "direction": 1},
     {"mesh": "capsule", "size": [0.09, 0.12, 0.09]},
     {"type": "HingeJoint", "connectedBody": {"ref": "upperArmR"}, "anchor": [0, -0.12, 0],
      "axis": [0, 0, 1], "useLimits": True, "limitMin": 0, "limitMax": 120}, "limb"),
    ("UpperLegL", "upperLegL", [-0.09, 0.47, 0], None, 0.45,
     {"type": "CapsuleCollider", "radius": 0.065, "height": 0.3, "direction": 1},
     {"mesh": "capsule", "size": [0.13, 0.15, 0.13]},
     {"type": "CharacterJoint", "connectedBody": {"ref": "pelvis"}, "anchor": [0, 0.15, 0],
      "axis": [0, 1, 0], "swingAxis": [1, 0, 0], "lowTwistLimit": -15, "highTwistLimit": 15,
      "swing1Limit": 60, "swing2Limit": 25}, "body"),
    ("LowerLegL", "lowerLegL", [-0.09, 0.16, 0], None, 0.35,
     {"type": "CapsuleCollider", "radius": 0.055, "height": 0.3, "direction": 1},
     {"mesh": "capsule", "size": [0.11, 0.15, 0.11]},
     {"type": "HingeJoint", "connectedBody": {"ref": "upperLegL"}, "anchor": [0, 0.15, 0],
      "axis": [1, 0, 0], "useLimits": True, "limitMin": -120, "limitMax": 0}, "limb"),
    ("UpperLegR", "upperLegR", [0.09, 0.47, 0], None, 0.45,
     {"type": "CapsuleCollider", "radius": 0.065, "height": 0.3, "direction": 1},
     {"mesh": "capsule", "size": [0.13, 0.15, 0.13]},
     {"type": "CharacterJoint", "connectedBody": {"ref": "pelvis"}, "anchor": [0, 0.15, 0],
      "axis": [0, 1, 0], "swingAxis": [1, 0, 0], "lowTwistLimit": -15, "highTwistLimit": 15,
      "swing1Limit": 60, "swing2Limit": 25}, "body"),
    ("LowerLegR", "lowerLegR", [0.09, 0.16, 0], None, 0.35,
     {"type": "CapsuleCollider", "radius": 0.055, "height": 0.3, "direction": 1},
     {"mesh": "capsule", "size": [0.11, 0.15, 0.11]},
     {"type": "HingeJoint", "connectedBody": {"ref": "upperLegR"}, "anchor": [0, 0.15, 0],
      "axis": [1, 0, 0], "useLimits": True, "limitMin": -120, "limitMax": 0}, "limb"),
]

# Accessories sit on the head (local to it); a skin shows at most one. No colliders: the
# silhouette the physics sees is the same for every skin.
ACCESSORIES = {
    "cap": [("#FFFFFF", "roundedBox", [0, 0.09, 0], [0, 0, 0], [0.24, 0.07, 0.24]),
            ("#FFFFFF", "roundedBox", [0, 0.07, -0.12], [0, 0, 0], [0.2, 0.03, 0.12])],
    "crown": [("#FFD21F", "cylinder", [0, 0.13, 0], [0, 0, 0], [0.2, 0.08, 0.2]),
              ("#FF2E63", "gem", [0, 0.14, -0.1], [0, 0, 0], [0.06, 0.06, 0.06])],
    "tophat": [("#1E1E28", "cylinder", [0, 0.19, 0], [0, 0, 0], [0.17, 0.2, 0.17]),
               ("#1E1E28", "cylinder", [0, 0.1, 0], [0, 0, 0], [0.3, 0.02, 0.3])],
    "horns": [("#FFFFFF", "cone", [-0.07, 0.12, 0], [0, 0, 20], [0.06, 0.12, 0.06]),
              ("#FFFFFF", "cone", [0.07, 0.12, 0], [0, 0, -20], [0.06, 0.12, 0.06])],
    "bow": [("#FF2E9A", "sphere", [-0.06, 0.11, 0], [0, 0, 0], [0.1, 0.07, 0.05]),
            ("#FF2E9A", "sphere", [0.06, 0.11, 0], [0, 0, 0], [0.1, 0.07, 0.05])],
    "antenna": [("#1E1E28", "cylinder", [0, 0.16, 0], [0, 0, 0], [0.02, 0.14, 0.02]),
                ("#FF2E2E", "sphere", [0, 0.24, 0], [0, 0, 0], [0.06, 0.06, 0.06])],
    "halo": [("#FFE45C", "torus", [0, 0.2, 0], [0, 0, 0], [0.22, 0.04, 0.22])],
}


def material(color):
    return {"color": color, "smoothness": 0.55}


def part(name, pid, pos, rot, mass, collider, mesh, joint, role):
    tr = {"position": pos}
    if rot:
        tr["rotation"] = rot
    comps = [
        {"type": "Rigidbody", "mass": mass, "drag": 1.0, "angularDrag": 1.0},
        collider,
        {"type": "MeshRenderer", **mesh, "material": material(LIMB if role == "limb" else "#2F6FEB")},
    ]
    if joint:
        comps.append(joint)
    comps.append({"type": "CollisionRelay", "target": {"ref": "player", "component": "PlayerManager"}})
    obj = {"name": name, "id": pid, "tag": "Player", "layer": "Stickable", "transform": tr, "components": comps}
    if pid == "head":
        obj["children"] = [accessory_object(kind) for kind in ACCESSORIES]
    return obj


def accessory_object(kind):
    pieces = []
    for i, (color, mesh, pos, rot, size) in enumerate(ACCESSORIES[kind]):
        pieces.append({"name": f"{kind}{i}", "transform": {"position": pos, "rotation": rot},
                       "components": [{"type": "MeshRenderer", "mesh": mesh, "size": size,
                                       "material": material(color)}]})
    return {"name": kind.capitalize(), "id": kind, "active": False, "children": pieces}


def template():
    order = ["torso"] + [p[1] for p in PARTS if p[1] != "torso"]
    return {
        "name": "Player",
        "id": "player",
        "components": [
            {"type": "PlayerManager", "rb": [{"ref": pid} for pid in order],
             "outline": {"ref": "player", "component": "Outline"}},
            {"type": "Outline", "color": "#FFFFFF", "width": 10},
        ],
        "children": [part(*p) for p in PARTS],
    }


def model(name, mid, rest, body, limb, accessory, active):
    overrides = []
    for p in PARTS:
        color = body if p[8] == "body" else limb
        overrides.append({"object": p[1], "component": "MeshRenderer", "material": material(color)})
    if accessory:
        overrides.append({"object": accessory, "active": True})
    obj = {"template": "Prefabs/Player", "name": name, "id": mid, "transform": {"position": rest},
           "overrides": overrides}
    if not active:
        obj["active"] = False
    return obj


def floor(name, rest):
    # Out of every view of the camera; nothing draws it.
    return {"name": name, "transform": {"position": [rest[0], rest[1] - 0.25, rest[2]]},
            "components": [{"type": "BoxCollider", "size": [6, 0.5, 6]}]}


def characters():
    children = []
    # The game manager wears one skin's pair; the others wait inactive, so they cost nothing.
    for k, (body, acc) in enumerate(SKINS):
        children.append(model(f"Player0_{k}", f"player0_{k}", REST0, body, LIMB, acc, False))
    for k, (body, acc) in enumerate(SKINS):
        children.append(model(f"Player1_{k}", f"player1_{k}", REST1, body, SECOND_LIMB, acc, False))
    children.append(model("BonusChar", "bonusChar", REST_BONUS, BONUS[0], LIMB, BONUS[1], True))
    children += [floor("RestFloor0", REST0), floor("RestFloor1", REST1), floor("RestFloorBonus", REST_BONUS)]
    return {"name": "Characters", "children": children}


def dumps(value):
    """JSON with one space of indent, short number lists kept on one line."""
    text = json.dumps(value, indent=1, ensure_ascii=False)
    return re.sub(r"\[\s*(-?[0-9.]+(?:,\s*-?[0-9.]+)*)\s*\]",
                  lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text)


def set_rest(text, field, rest):
    pattern = r'("' + field + r'": )\[[^\]]*\]'
    assert re.search(pattern, text), field
    return re.sub(pattern, lambda m: m.group(1) + json.dumps(rest), text, count=1)


def indent(text, spaces):
    pad = " " * spaces
    return "\n".join(pad + line if line else line for line in text.split("\n"))


def main():
    with open(os.path.join(ROOT, "assets/Resources/Prefabs/Player.json"), "w") as f:
        f.write("// A character: a jointed ragdoll of eleven bodies, every collider tagged \"Player\",\n"
                "// every part reporting to the character; the torso is the first body. Written by\n"
                "// tools/make_characters.py.\n")
        f.write(dumps(template()) + "\n")
    scene = os.path.join(ROOT, "assets/scenes/game.json")
    text = open(scene).read()
    marker = '  {\n   "name": "Characters",'
    start = text.index(marker)
    block = dumps(characters())
    text = text[:start] + indent(block, 2) + "\n ]\n}\n"
    text = set_rest(text, "player0StartPos", REST0)
    text = set_rest(text, "player1StartPos", REST1)
    text = set_rest(text, "bonusCharStartPos", REST_BONUS)
    open(scene, "w").write(text)


if __name__ == "__main__":
    main()
