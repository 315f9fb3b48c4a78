#!/usr/bin/env python3
"""Writes the shop and the floating piggy bank:

- assets/Resources/Prefabs/ShopUi.json: the shop screen (tabs, the slot cards and their buttons,
  the gem video, the return button), placed in Prefabs/GameUi.json as "Shop";
- assets/Resources/Prefabs/ShopDisplay.json: what the shop shows in 3D, on layer UI (the holder
  of the character models, one per skin, and of the nine balloon skins, with their particles,
  and the camera that the screen's model view draws);
- assets/Resources/Prefabs/PiggyBank.json: the floating piggy bank on the screens' canvas;
- assets/Textures/Piggy.png and Lock.png;
- the links between the screen and the display, as overrides of the screens' instance in
  assets/scenes/game.json (a template's references stay inside it).

The character models come from the skin table of tools/make_characters.py and the balloon skins
from Prefabs/Balloon.json, so the shop shows each as it looks in a level. Run from the source
tree: tools/make_shop.py. Edit the prices and the layout here, not the JSON.
"""
import copy
import json
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_characters as chars  # noqa: E402
import make_ui_sprites as sprites  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# (buy type, price) per skin. Skins 1-11 are offered one at a time by the level-end skin bar
# (declined there, they are taken here for a video); 12-17 are on offer from the start for gems
# a player earns in a few levels; 18 and 19 are the dearest.
PRICES = [("WithGold", 0)] + [("WithRw", 0)] * 11 + [
    ("WithGold", 300), ("WithGold", 400), ("WithGold", 500), ("WithGold", 600),
    ("WithGold", 800), ("WithGold", 1000), ("WithGold", 1500), ("WithGold", 2000)]
assert len(PRICES) == len(chars.SKINS) == 20

BALLOON_SKINS = 9

# The page area on the screen (canvas units of the 1080x1920 reference) and the display's scale:
# the shop camera's 2 x orthographicSize spans the area's height.
AREA_W, AREA_H = 1000, 1180
AREA_TOP = 360                    # from the top of the screen
UNITS_PER_M = 200.0
ORTHO = AREA_H / (2 * UNITS_PER_M)
PAGE_SPACING = 8.0                # m between the pages on the holder (out of the view's clip)
PAGE_POSITIONS = [0.0, -PAGE_SPACING]

SKIN_COLS, SKIN_ROWS = 4, 5
SKIN_PITCH = (AREA_W / SKIN_COLS, AREA_H / SKIN_ROWS)
SKIN_CARD = (236, 224)
MODEL_SCALE = 0.5
TOOL_COLS, TOOL_ROWS = 3, 3
TOOL_PITCH = (AREA_W / TOOL_COLS, AREA_H / TOOL_ROWS)
TOOL_CARD = (316, 380)
BALLOON_SCALE = 1.55

ORANGE = "#FFB020"
INK = "#3A2A00"
GREY = "#8A94B0"
GREEN = "#3CC46A"


def skin_cell(k):
    c, r = k % SKIN_COLS, k // SKIN_COLS
    return ((c - (SKIN_COLS - 1) / 2) * SKIN_PITCH[0], ((SKIN_ROWS - 1) / 2 - r) * SKIN_PITCH[1])


def tool_cell(k):
    c, r = k % TOOL_COLS, k // TOOL_COLS
    return ((c - (TOOL_COLS - 1) / 2) * TOOL_PITCH[0] + PAGE_SPACING * UNITS_PER_M,
            ((TOOL_ROWS - 1) / 2 - r) * TOOL_PITCH[1])


def p3(pos):
    """A canvas position: x, y and z 0."""
    return [pos[0], pos[1], 0] if len(pos) == 2 else list(pos)


def r3(v):
    return [round(x, 4) for x in v]


# ---------------------------------------------------------------------------------------------
# The 3D display


def ui_layer(obj):
    """Every object of a subtree on layer UI, drawn only by the shop camera, without shadows."""
    obj["layer"] = "UI"
    for c in obj.get("components", []):
        if c["type"] == "MeshRenderer":
            c["castShadows"] = False
            c["receiveShadows"] = False
    for child in obj.get("children", []):
        ui_layer(child)
    return obj


def display_model(k):
    """Skin k's character as it stands in a level: the same meshes and colours, no bodies."""
    body, accessory = chars.SKINS[k]
    parts = []
    for name, pid, pos, rot, _mass, _collider, mesh, _joint, role in chars.PARTS:
        colour = body if role == "body" else chars.LIMB
        tr = {"position": pos}
        if rot:
            tr["rotation"] = rot
        part = {"name": name, "transform": tr,
                "components": [{"type": "MeshRenderer", **mesh, "material": chars.material(colour)}]}
        if pid == "head" and accessory:
            acc = chars.accessory_object(accessory)
            acc["active"] = True
            del acc["id"]
            part["children"] = [acc]
        parts.append(part)
    x, y = skin_cell(k)
    feet = y - SKIN_CARD[1] / 2 + 74
    return ui_layer({
        "name": f"Model{k}", "id": f"model{k}",
        "transform": {"position": r3([x / UNITS_PER_M, feet / UNITS_PER_M, 0]),
                      "rotation": [0, 20, 0], "scale": [MODEL_SCALE] * 3},
        "components": [{"type": "Outline", "color": "#7C86A6", "width": 7, "enabled": False}],
        "children": parts,
    })


def sparkle(name, pid, position, radius):
    """The particles of the slot in use: gold sparkles rising round the model."""
    return ui_layer({
        "name": name, "id": pid, "transform": {"position": r3(position)},
        "components": [{"type": "ParticleSystem", "playOnAwake": False, "looping": True,
                        "duration": 1, "rateOverTime": 14, "startLifetime": [0.7, 1.1],
                        "startSpeed": [0.15, 0.45], "startSize": [0.07, 0.14],
                        "startColors": ["#FFD21F", "#FFB020", "#FF8A00"],
                        "gravityModifier": -0.04, "shape": "sphere", "radius": radius,
                        "sizeOverLifetime": [1, 0.8, 0]}],
    })


def balloon_skins():
    text = open(os.path.join(ROOT, "assets/Resources/Prefabs/Balloon.json")).read()
    balloon = json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))
    found = {}

    def walk(o):
        if o.get("id", "").startswith("skin"):
            found[o["id"]] = o
        for c in o.get("children", []):
            walk(c)

    walk(balloon)
    return [found[f"skin{i}"] for i in range(BALLOON_SKINS)]


def strip_ids(obj):
    obj.pop("id", None)
    for c in obj.get("children", []):
        strip_ids(c)
    return obj


def display_balloon(k, skin):
    x, y = tool_cell(k)
    look = strip_ids(copy.deepcopy(skin))
    look["active"] = True
    look["name"] = "Look"
    string = {"name": "String", "transform": {"position": [0, -0.46, 0]},
              "components": [{"type": "MeshRenderer", "mesh": "cylinder", "size": [0.012, 0.12, 0.012],
                              "material": {"color": "#F2F2F2"}}]}
    knot = {"name": "Knot", "transform": {"position": [0, -0.37, 0]},
            "components": [{"type": "MeshRenderer", "mesh": "cone", "size": [0.09, 0.07, 0.09],
                            "material": skin["components"][0]["material"]}]}
    return ui_layer({
        "name": f"Balloon{k}", "id": f"balloon{k}",
        "transform": {"position": r3([(x - PAGE_SPACING * UNITS_PER_M) / UNITS_PER_M,
                                      (y + 50) / UNITS_PER_M, 0]),
                      "rotation": [0, 15, 0], "scale": [BALLOON_SCALE] * 3},
        "children": [look, knot, string],
    })


def display():
    skins_page = {"name": "SkinsPage", "transform": {"rotation": [0, -90, 0]}, "children": []}
    for k in range(len(chars.SKINS)):
        x, y = skin_cell(k)
        skins_page["children"].append(display_model(k))
        skins_page["children"].append(
            sparkle(f"Sparkle{k}", f"sparkle{k}", [x / UNITS_PER_M, (y - 20) / UNITS_PER_M, -0.3], 0.3))
    tools_page = {"name": "BalloonsPage",
                  "transform": {"position": [0, 0, PAGE_SPACING], "rotation": [0, -90, 0]},
                  "children": []}
    for k, skin in enumerate(balloon_skins()):
        x, y = tool_cell(k)
        tools_page["children"].append(display_balloon(k, skin))
        tools_page["children"].append(
            sparkle(f"ToolSparkle{k}", f"toolSparkle{k}",
                    [(x - PAGE_SPACING * UNITS_PER_M) / UNITS_PER_M, (y + 50) / UNITS_PER_M, -0.5], 0.55))
    return {
        "name": "ShopDisplay",
        "id": "shopDisplay",
        "children": [
            {"name": "ShopCamera", "id": "shopCamera",
             # Square in front of the pages, so the view is the page area itself.
             "transform": {"position": [10, 0, 0], "rotation": [0, -90, 0]},
             "components": [{"type": "Camera", "enabled": False, "orthographic": True,
                             "orthographicSize": round(ORTHO, 4), "cullingMask": ["UI"],
                             "nearClipPlane": 0.1, "farClipPlane": 20}]},
            {"name": "CharHolder", "id": "charHolder", "children": [skins_page, tools_page]},
        ],
    }


# ---------------------------------------------------------------------------------------------
# The screen


def rect(anchor, size, pivot=None):
    rt = {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor, "sizeDelta": size}
    if pivot:
        rt["pivot"] = pivot
    return rt


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def label(name, text, size, colour, box, pos=(0, 0), pid=None, bold=True, shadow=None):
    t = {"type": "Text", "text": text, "fontSize": size, "color": colour, "alignment": "middleCenter",
         "raycastTarget": False}
    if bold:
        t["fontStyle"] = "bold"
    if shadow:
        t["shadowColor"] = shadow
        t["shadowOffset"] = [0, -4]
    o = {"name": name, "transform": {"position": p3(pos)},
         "components": [rect([0.5, 0.5], box), t]}
    if pid:
        o["id"] = pid
    return o


def icon(name, sprite, size, pos, colour="#FFFFFF", rotation=None):
    tr = {"position": p3(pos)}
    if rotation is not None:
        tr["rotation"] = [0, 0, rotation]
    return {"name": name, "transform": tr,
            "components": [rect([0.5, 0.5], [size, size]),
                           {"type": "Image", "color": colour, "sprite": {"asset": f"Textures/{sprite}.png"},
                            "raycastTarget": False}]}


def button(name, pid, pos, size, colour, target, method, children, arg=None, shadow="#0B1A3A40"):
    call = {"target": target, "method": method}
    if arg is not None:
        call["arg"] = arg
    o = {"name": name, "id": pid, "transform": {"position": p3(pos)},
         "components": [rect([0.5, 0.5], size),
                        {"type": "Image", "color": colour, "shape": "roundedRectangle",
                         "cornerRadius": size[1] / 2, "shadowColor": shadow, "shadowOffset": [0, -6],
                         "shadowSoftness": 3},
                        {"type": "Button", "pressedScale": 0.92, "onClick": [call]}],
         "children": children}
    return o


def offset(o, dy):
    o["transform"]["position"][1] += dy
    return o


def hidden(o):
    o["active"] = False
    return o


def skin_slot(k):
    buy_type, price = PRICES[k]
    me = {"ref": f"slot{k}", "component": "ShopSlot"}
    w = SKIN_CARD[0] - 26
    y = -SKIN_CARD[1] / 2 + 40
    x, cy = skin_cell(k)
    return {
        "name": f"Slot{k}", "id": f"slot{k}", "transform": {"position": [x, cy, 0]},
        "components": [
            rect([0.5, 0.5], list(SKIN_CARD)),
            {"type": "ShopSlot", "price": price, "buyType": buy_type,
             "priceText": {"ref": f"price{k}", "component": "Text"},
             "buyButton": {"ref": f"buy{k}"}, "buyWithRwButton": {"ref": f"video{k}"},
             "useButton": {"ref": f"use{k}"}, "inUseText": {"ref": f"inUse{k}"},
             "lockedText": {"ref": f"locked{k}"}}],
        "children": [
            hidden(button("BuyButton", f"buy{k}", (0, y), [w, 64], ORANGE, me, "OnClickBuy", [
                icon("Gem", "Gem", 54, (-58, 2)),
                label("Price", str(price), 40, INK, [120, 60], (22, 0), pid=f"price{k}")])),
            hidden(button("VideoButton", f"video{k}", (0, y), [w, 64], GREEN, me, "OnClickBuyWithRw", [
                icon("Video", "Video", 46, (-62, 0)),
                label("Label", "免费", 40, "#FFFFFF", [120, 60], (20, 0))])),
            hidden(button("UseButton", f"use{k}", (0, y), [w, 64], "#FFF1D6", me, "OnClickUse", [
                label("Label", "使用", 40, "#E08600", [w, 60])])),
            hidden(label("InUse", "使用中", 40, "#2FA84F", [w, 64], (0, y), pid=f"inUse{k}")),
            hidden({"name": "Locked", "id": f"locked{k}", "transform": {"position": [0, y, 0]},
                    "components": [rect([0.5, 0.5], [w, 64])],
                    "children": [offset(veil(SKIN_CARD), -y),
                                 icon("Lock", "Lock", 44, (-64, 2), GREY),
                                 label("Label", "未解锁", 38, GREY, [150, 60], (22, 0))]}),
        ],
    }


def tool_slot(k):
    me = {"ref": f"tool{k}", "component": "ShopSlotTools"}
    w = TOOL_CARD[0] - 40
    y = -TOOL_CARD[1] / 2 + 52
    x, cy = tool_cell(k)
    return {
        "name": f"Tool{k}", "id": f"tool{k}", "transform": {"position": [x, cy, 0]},
        "components": [
            rect([0.5, 0.5], list(TOOL_CARD)),
            {"type": "ShopSlotTools", "useButton": {"ref": f"toolUse{k}"},
             "inUseText": {"ref": f"toolInUse{k}"}, "lockedText": {"ref": f"toolLocked{k}"},
             "buyWithRv": {"ref": f"toolVideo{k}"}}],
        "children": [
            hidden(button("UseButton", f"toolUse{k}", (0, y), [w, 76], "#FFF1D6", me, "OnClickUse", [
                label("Label", "使用", 44, "#E08600", [w, 64])])),
            hidden(button("VideoButton", f"toolVideo{k}", (0, y), [w, 76], GREEN, me, "OnClickBuyWithRw", [
                icon("Video", "Video", 50, (-80, 0)),
                label("Label", "看视频", 42, "#FFFFFF", [160, 64], (24, 0))])),
            hidden(label("InUse", "使用中", 44, "#2FA84F", [w, 76], (0, y), pid=f"toolInUse{k}")),
            hidden({"name": "Locked", "id": f"toolLocked{k}", "transform": {"position": [0, y, 0]},
                    "components": [rect([0.5, 0.5], [w, 76])],
                    "children": [offset(veil(TOOL_CARD), -y),
                                 icon("Lock", "Lock", 44, (-100, 2), GREY),
                                 label("Label", "合成塔解锁", 38, GREY, [200, 64], (24, 0))]}),
        ],
    }


def card(name, pos, size, floor):
    o = {"name": name, "transform": {"position": p3(pos)},
         "components": [rect([0.5, 0.5], list(size)),
                        {"type": "Image", "color": "#FFFFFF", "shape": "roundedRectangle",
                         "cornerRadius": 24, "shadowColor": "#0B1A3A33", "shadowOffset": [0, -8],
                         "shadowSoftness": 3, "raycastTarget": False}]}
    if floor is not None:
        # The shadow the model stands on.
        o["children"] = [{"name": "Floor", "transform": {"position": [0, floor, 0]},
                          "components": [rect([0.5, 0.5], [120, 22]),
                                         {"type": "Image", "color": "#DCE6F5", "shape": "circle",
                                          "raycastTarget": False}]}]
    return o


def veil(size):
    """Dims a locked card's model: drawn over the models, under the lock label."""
    return {"name": "Veil", "transform": {"position": [0, 0, 0]},
            "components": [rect([0.5, 0.5], [size[0], size[1]]),
                           {"type": "Image", "color": "#FFFFFF8C", "shape": "roundedRectangle",
                            "cornerRadius": 24, "raycastTarget": False}]}


def tab(k, text, pos):
    manager = {"ref": "shopUi", "component": "ShopManager"}
    focused = k == 0
    return {
        "name": f"Tab{k}", "id": f"tab{k}", "transform": {"position": p3(pos)},
        "components": [
            rect([0.5, 0.5], [420, 116]),
            {"type": "Image", "color": "#FFFFFF", "shape": "roundedRectangle", "cornerRadius": 58,
             "shadowColor": "#0B1A3A33", "shadowOffset": [0, -6], "shadowSoftness": 3},
            {"type": "Button", "pressedScale": 0.92,
             "onClick": [{"target": manager, "method": "ChangePage", "arg": k}]},
            {"type": "ShopTapButton", "enabledColor": "#FF9500", "disabledColor": GREY,
             "TapText": {"ref": f"tabText{k}", "component": "Text"}, "focusPointer": {"ref": f"tabPointer{k}"}}],
        "children": [
            label("Label", text, 60, "#FF9500" if focused else GREY, [380, 100], pid=f"tabText{k}"),
            {"name": "Pointer", "id": f"tabPointer{k}",
             "transform": {"position": [0, -78, 0], "scale": [1 if focused else 0] * 2 + [1]},
             "components": [rect([0.5, 0.5], [180, 14]),
                            {"type": "Image", "color": ORANGE, "shape": "roundedRectangle",
                             "cornerRadius": 7, "raycastTarget": False}]},
        ],
    }


def shop_ui():
    manager = {"ref": "shopUi", "component": "ShopManager"}
    cards = [card(f"Card{k}", skin_cell(k), SKIN_CARD, -SKIN_CARD[1] / 2 + 74)
             for k in range(len(PRICES))]
    cards += [card(f"ToolCard{k}", tool_cell(k), TOOL_CARD, None) for k in range(BALLOON_SKINS)]
    slots = [skin_slot(k) for k in range(len(PRICES))] + [tool_slot(k) for k in range(BALLOON_SKINS)]
    strip = lambda name, pid, children: {  # noqa: E731
        "name": name, "id": pid,
        "components": [rect([0.5, 0.5], [AREA_W, AREA_H]),
                       {"type": "ShopPageStrip", "unitsPerMetre": UNITS_PER_M}],
        "children": children}
    return {
        "name": "ShopUi",
        "id": "shopUi",
        "components": [
            stretch(),
            {"type": "Ui_Shop"},
            {"type": "ShopManager",
             "ShopSlots": [{"ref": f"slot{k}", "component": "ShopSlot"} for k in range(len(PRICES))],
             "ShopSlotTools": [{"ref": f"tool{k}", "component": "ShopSlotTools"} for k in range(BALLOON_SKINS)],
             "shopRewardedButton": {"ref": "gemOffer", "component": "Button"},
             "pagePositions": PAGE_POSITIONS,
             "tapButtons": [{"ref": "tab0", "component": "ShopTapButton"},
                            {"ref": "tab1", "component": "ShopTapButton"}]}],
        "children": [
            {"name": "Backdrop", "components": [stretch(), {"type": "Image", "color": "#8FCBF5"}]},
            {"name": "Title", "transform": {"position": [0, -110, 0]},
             "components": [rect([0.5, 1], [500, 130]),
                            {"type": "Text", "text": "商店", "fontSize": 96, "color": "#FFFFFF",
                             "alignment": "middleCenter", "raycastTarget": False, "fontStyle": "bold",
                             "shadowColor": "#1B2A4A66", "shadowOffset": [0, -6]}]},
            {"name": "ReturnButton", "id": "returnButton", "transform": {"position": [120, -110, 0]},
             "components": [rect([0, 1], [136, 136]),
                            {"type": "Image", "color": "#FFFFFF", "shape": "circle",
                             "shadowColor": "#0B1A3A59", "shadowOffset": [0, -8], "shadowSoftness": 12},
                            {"type": "Button", "pressedScale": 0.92,
                             "onClick": [{"target": manager, "method": "OnClickReturn"}]}],
             "children": [icon("Icon", "Arrow", 96, (0, 0), "#FF9500", rotation=90)]},
            {"name": "Tabs", "transform": {"position": [0, -262, 0]},
             "components": [rect([0.5, 1], [1000, 130])],
             "children": [tab(0, "角色", (-240, 0)), tab(1, "气球", (240, 0))]},
            {"name": "Pages", "id": "pageArea",
             "transform": {"position": [0, -AREA_TOP - AREA_H / 2, 0]},
             "components": [rect([0.5, 1], [AREA_W, AREA_H]), {"type": "RectMask2D"}],
             "children": [
                 strip("Cards", "cardsStrip", cards),
                 {"name": "Models", "id": "modelView",
                  "components": [stretch(), {"type": "UiModelView",
                                             "frame": {"ref": "pageArea", "component": "RectTransform"}}]},
                 strip("Slots", "slotsStrip", slots),
             ]},
            {"name": "GemOffer", "id": "gemOffer", "transform": {"position": [0, 292, 0]},
             "components": [rect([0.5, 0], [620, 140]),
                            {"type": "Image", "color": ORANGE, "shape": "roundedRectangle", "cornerRadius": 70,
                             "shadowColor": "#B0760080", "shadowOffset": [0, -12], "shadowSoftness": 2},
                            {"type": "Button", "pressedScale": 0.92,
                             "onClick": [{"target": manager, "method": "OnClickShopGoldRw"}]}],
             "children": [icon("Video", "Video", 84, (-200, 0), INK),
                          label("Label", "+500", 72, INK, [240, 120], (10, 0)),
                          icon("Gem", "Gem", 104, (190, 4))]},
        ],
    }


def links():
    """The screen's references into the display, set where the scene places both."""
    holder = {"ref": "shopDisplay/charHolder"}
    out = [{"object": "shopScreen", "component": "ShopManager", "charHolder": holder},
           {"object": "shopScreen/cardsStrip", "component": "ShopPageStrip", "charHolder": holder},
           {"object": "shopScreen/slotsStrip", "component": "ShopPageStrip", "charHolder": holder},
           {"object": "shopScreen/modelView", "component": "UiModelView",
            "camera": {"ref": "shopDisplay/shopCamera", "component": "Camera"}}]
    for k in range(len(PRICES)):
        out.append({"object": f"shopScreen/slot{k}", "component": "ShopSlot",
                    "selectedParticle": {"ref": f"shopDisplay/sparkle{k}", "component": "ParticleSystem"},
                    "charOutline": {"ref": f"shopDisplay/model{k}", "component": "Outline"}})
    for k in range(BALLOON_SKINS):
        out.append({"object": f"shopScreen/tool{k}", "component": "ShopSlotTools",
                    "selectedParticle": {"ref": f"shopDisplay/toolSparkle{k}", "component": "ParticleSystem"}})
    return out


# ---------------------------------------------------------------------------------------------
# The floating piggy bank


def piggy_bank():
    manager = {"ref": "piggyBank", "component": "FloatingPiggyBankManager"}
    return {
        "name": "PiggyBank",
        "id": "piggyBank",
        "components": [
            stretch(),
            {"type": "FloatingPiggyBankManager", "piggy": {"ref": "piggy"},
             "gemParticle": {"ref": "piggyBurst", "component": "ParticleSystem"},
             "timerText": {"ref": "piggyTimer", "component": "Text"}, "piggyGO": {"ref": "piggyGO"},
             "goldHeaderGO": {"ref": "piggyHeader"},
             "piggyGoldText": {"ref": "piggyGold", "component": "Text"}}],
        "children": [
            # The box the piggy bounces in is measured in this object's units, round its centre.
            {"name": "Box", "transform": {"position": [0, 260, 0]},
             "components": [rect([0.5, 0.5], [0, 0])],
             "children": [
                 {"name": "Piggy", "id": "piggy", "components": [rect([0.5, 0.5], [280, 250])],
                  "children": [
                      {"name": "Body", "id": "piggyGO", "transform": {"scale": [0, 0, 1]},
                       "components": [rect([0.5, 0.5], [280, 250]),
                                      {"type": "Image", "color": "#FFFFFF",
                                       "sprite": {"asset": "Textures/Piggy.png"}},
                                      {"type": "Button", "pressedScale": 0.92,
                                       "onClick": [{"target": manager, "method": "OnClickPiggy"}]}],
                       "children": [
                           label("Timer", "15", 60, "#FFFFFF", [120, 80], (6, -14), pid="piggyTimer",
                                 shadow="#A0305A"),
                           {"name": "Burst", "transform": {"position": [0, 30, 0]},
                            "components": [rect([0.5, 0.5], [520, 520]),
                                           {"type": "UiModelView",
                                            "camera": {"ref": "piggyCamera", "component": "Camera"}}]},
                       ]},
                 ]},
             ]},
            {"name": "Header", "id": "piggyHeader", "transform": {"position": [0, -430, 0], "scale": [0, 0, 1]},
             "components": [rect([0.5, 1], [760, 220]),
                            {"type": "Image", "color": "#FF6FA0", "shape": "roundedRectangle",
                             "cornerRadius": 110, "shadowColor": "#A0305A80", "shadowOffset": [0, -14],
                             "shadowSoftness": 3, "raycastTarget": False}],
             "children": [icon("Piggy", "Piggy", 200, (-240, 6)),
                          label("Amount", "0", 130, "#FFFFFF", [420, 200], (90, 0), pid="piggyGold",
                                shadow="#A0305A")]},
            # The gem burst: a particle system far below the world on layer UI, drawn over the
            # piggy by its camera (the main camera leaves that layer out).
            {"name": "BurstRig", "transform": {"position": [0, -1200, 0]},
             "children": [
                 {"name": "PiggyCamera", "id": "piggyCamera", "layer": "UI",
                  "transform": {"position": [0, 0, -10]},
                  "components": [{"type": "Camera", "enabled": False, "orthographic": True,
                                  "orthographicSize": 2, "cullingMask": ["UI"],
                                  "nearClipPlane": 0.1, "farClipPlane": 20}]},
                 {"name": "Gems", "id": "piggyBurst", "layer": "UI",
                  "components": [{"type": "ParticleSystem", "playOnAwake": False, "looping": False,
                                  "duration": 0.5, "startLifetime": [0.5, 0.8], "startSpeed": [3, 5],
                                  "startSize": [0.3, 0.45], "gravityModifier": 0.9, "shape": "sphere",
                                  "radius": 0.2, "sizeOverLifetime": [1, 1, 0.4],
                                  "material": {"color": "#FFFFFF", "texture": "Textures/Gem.png"}}]},
             ]},
        ],
    }


# ---------------------------------------------------------------------------------------------
# Sprites


def ellipse(cx, cy, rx, ry, n=64, a0=0, a1=360):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def piggy():
    # A pink piggy bank from the side, facing left: the coin slot on its back, a coin going in.
    pink, dark, deep, light = (255, 150, 185), (236, 108, 152), (190, 70, 112), (255, 205, 222)
    ink = (70, 30, 50)
    W = 280 / 250  # the sprite is wider than high
    return [
        (("vpill", 0.42 * W, 0.72, 0.86, 0.055), dark),   # back legs
        (("vpill", 0.78 * W, 0.72, 0.86, 0.055), dark),
        (("ring", 0.92 * W, 0.46, 0.03, 0.055, 200, 120), dark),  # the curly tail
        (ellipse(0.58 * W, 0.52, 0.36, 0.30), pink),      # body
        (ellipse(0.56 * W, 0.62, 0.26, 0.13, a0=0, a1=180), light),  # belly light
        ([(0.34 * W, 0.30), (0.40 * W, 0.10), (0.50 * W, 0.27)], dark),  # ear
        ([(0.37 * W, 0.27), (0.41 * W, 0.15), (0.47 * W, 0.26)], (255, 180, 205)),
        (("vpill", 0.50 * W, 0.74, 0.90, 0.06), pink),   # front legs
        (("vpill", 0.68 * W, 0.74, 0.90, 0.06), pink),
        (ellipse(0.20 * W, 0.50, 0.09, 0.12), dark),      # snout
        (("disc", 0.18 * W, 0.46, 0.022), deep),          # nostrils
        (("disc", 0.18 * W, 0.55, 0.022), deep),
        (("disc", 0.36 * W, 0.40, 0.035), ink),           # eye
        (("disc", 0.37 * W, 0.39, 0.012), (255, 255, 255)),
        (("box", 0.52 * W, 0.225, 0.72 * W, 0.265, 0.02), deep),  # coin slot
        (("disc", 0.62 * W, 0.14, 0.09), (255, 196, 40)),  # the coin
        (("disc", 0.62 * W, 0.14, 0.065), (255, 222, 90)),
        (ellipse(0.48 * W, 0.36, 0.10, 0.05), (255, 190, 212)),  # shine
    ]


def lock():
    # A padlock, white, tinted by the image colour.
    return [
        (("ring", 0.5, 0.40, 0.13, 0.21, 180, 0), sprites.WHITE),
        (("box", 0.20, 0.40, 0.80, 0.90, 0.08), sprites.WHITE),
    ]


def dumps(value):
    return chars.dumps(value)


def write_template(path, comment, value):
    with open(os.path.join(ROOT, "assets/Resources", path), "w") as f:
        for line in comment:
            f.write("// " + line + "\n")
        f.write(dumps(value) + "\n")


LINKS_COMMENT = ("   // The shop screen's links into its 3D display (Prefabs/ShopDisplay), written by\n"
                 "   // tools/make_shop.py: the entries naming \"shopScreen\". Others may follow, one a line.\n")


def set_links(text):
    """Writes the shop's links as overrides of the screens' instance in the game scene, keeping
    any other override there (one JSON object a line)."""
    marker = '   "template": "Prefabs/GameUi",\n   "id": "screens"'
    start = text.index(marker)
    end = text.index("\n  },\n", start)
    entry = text[start:end]
    others = []
    if '"overrides": [' in entry:
        body = entry[entry.index('"overrides": [') + len('"overrides": ['):entry.rindex("]")]
        for line in body.split("\n"):
            line = line.strip().rstrip(",")
            if line and not line.startswith("//") and '"shopScreen' not in line:
                others.append(line)
        entry = entry[:entry.index(",\n   // The shop screen's links") if "// The shop screen's links" in entry
                      else entry.index(',\n   "overrides"')]
    lines = ["    " + json.dumps(o, ensure_ascii=False) for o in links()] + ["    " + o for o in others]
    entry = entry + ",\n" + LINKS_COMMENT + '   "overrides": [\n' + ",\n".join(lines) + "\n   ]"
    return text[:start] + entry + text[end:]


def main():
    tex = os.path.join(ROOT, "assets/Textures")
    sprites.write_png(os.path.join(tex, "Piggy.png"), sprites.render(piggy(), 280, 250, sprites.in_shape), 280, 250)
    sprites.write_png(os.path.join(tex, "Lock.png"), sprites.render(lock(), 128, 128, sprites.in_shape), 128, 128)
    write_template("Prefabs/ShopUi.json", [
        "The shop screen: tabs for the character skins and the balloon skins, a card per slot whose",
        "buttons follow its state, the gem video and the return button. The models on the cards are",
        "the shop display's (Prefabs/ShopDisplay), drawn by the page area's model view; the cards and",
        "buttons slide with the display's character holder. Written by tools/make_shop.py."], shop_ui())
    write_template("Prefabs/ShopDisplay.json", [
        "What the shop shows in 3D, on layer UI: the character holder with a model per character skin",
        "and the nine balloon skins, each with the sparkles of the slot in use, and the camera the",
        "shop screen draws them with (1 m is 200 units of its page area). Written by tools/make_shop.py."],
        display())
    write_template("Prefabs/PiggyBank.json", [
        "The floating piggy bank on the screens' canvas: the piggy that drifts and is tapped, its",
        "timer, the amount's header and the gem burst. Written by tools/make_shop.py."], piggy_bank())
    scene = os.path.join(ROOT, "assets/scenes/game.json")
    text = open(scene).read()
    open(scene, "w").write(set_links(text))


if __name__ == "__main__":
    main()
