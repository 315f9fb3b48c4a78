#!/usr/bin/env python3
"""Writes the level-end screen (assets/Resources/Prefabs/EndGameUi.json): the payout section with
the reward wheel or the piggy bank, the skin-bar section with the next skin's model and its
preview clip, and the 3D stages those are filmed on, far below the world on the UI layer.

Run from the source tree: tools/make_end_game_ui.py. Edit the layout and the wheel here, not the
JSON. The skin models follow tools/make_characters.py's skin table.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_characters as chars  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

PRIMARY = "#FFB020"
PRIMARY_TEXT = "#3A2A00"
PANEL = "#FFFDF8"
INK = "#34405A"
MUTED = "#6B7690"
SHADOW = "#0B1A3A59"

# The wheel: (multiplier, colour) per segment, clockwise from the top; equal widths, so the
# marker nearest the pointer always names the segment under it.
SEGMENTS = [(2, "#FFB020"), (3, "#FF6B6B"), (2, "#4CC3A0"), (5, "#8A5CF0"), (2, "#3FA9F5"),
            (4, "#FF8A3C")]
# The middle of the screen, 840 x 500 at 80 above the centre, is the native advertisement's room
# (the channel glue's LoadMsgIMG) while the payout shows: the payout's pieces stand above and
# below it. Positions are canvas units from the screen's centre.
WHEEL = 360  # diameter
MARKER_RADIUS = 120
WHEEL_Y = -405
BUTTON_ROW = -680  # the main button and the decline, side by side, above the banner

# Stages of the 3D models in the UI: far below the world, apart enough that no camera sees
# another's models.
STAGE_Y = -1200
PIGGY_X, SKIN_X, CLIP_X, BURST_X = -30, 0, 30, 60
LEVEL_END_SKINS = 12  # skins 1..12 come up on the bar
PREVIEWED = 4  # skins 1..4 have a preview clip


def rect(size, anchor=(0.5, 0.5), pivot=None, amin=None, amax=None):
    r = {"type": "RectTransform", "anchorMin": list(amin or anchor), "anchorMax": list(amax or anchor),
         "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def obj(name, comps=None, children=None, pos=None, scale=None, rot=None, oid=None, active=None,
        layer=None):
    o = {"name": name}
    if oid:
        o["id"] = oid
    if active is False:
        o["active"] = False
    if layer:
        o["layer"] = layer
    tr = {}
    if pos is not None:
        tr["position"] = (list(pos) + [0, 0, 0])[:3]
    if rot is not None:
        tr["rotation"] = list(rot)
    if scale is not None:
        tr["scale"] = list(scale)
    if tr:
        o["transform"] = tr
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def text(value, size, color="#FFFFFF", bold=False, shadow=None, align="middleCenter"):
    t = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
         "raycastTarget": False}
    if bold:
        t["fontStyle"] = "bold"
    if shadow:
        t["shadowColor"] = shadow
        t["shadowOffset"] = [0, -5]
    return t


def image(color, shape="rectangle", radius=None, shadow=None, sprite=None, raycast=False, fill=None):
    i = {"type": "Image", "color": color, "raycastTarget": raycast}

    if shape != "rectangle":
        i["shape"] = shape
    if radius is not None:
        i["cornerRadius"] = radius
    if shadow:
        i["shadowColor"], i["shadowOffset"], i["shadowSoftness"] = shadow
    if sprite:
        i["sprite"] = {"asset": "Textures/" + sprite}
    if fill is not None:
        # A wedge clockwise from the top: the filled part of a radial fill.
        i.update({"imageType": "filled", "fillMethod": "radial360", "fillOrigin": 0, "fillAmount": fill,
                  "fillClockwise": True})
    return i


def click(method):
    return {"type": "Button", "pressedScale": 0.92,
            "onClick": [{"target": {"ref": "endGame", "component": "Ui_EndGame"}, "method": method}]}


def primary_button(name, oid, label, method, pos, anchor=(0.5, 0.5), size=(560, 150), video=True):
    children = []
    if video:
        children.append(obj("Icon", [rect((80, 80), (0, 0.5)),
                                     image(PRIMARY_TEXT, sprite="Video.png")], pos=(90, 0)))
    children.append(obj("Label", [rect((size[0] - 170 if video else size[0] - 40, 120)),
                                  text(label, 60, PRIMARY_TEXT, bold=True)],
                        pos=(45 if video else 0, 0)))
    return obj(name, [rect(size, anchor),
                      image(PRIMARY, "roundedRectangle", size[1] / 2, ("#B0760080", [0, -12], 2),
                            raycast=True),
                      click(method)], children, pos=pos, oid=oid, active=False if oid else None)


def view(name, camera, size, pos, anchor=(0.5, 0.5), oid=None):
    return obj(name, [rect(size, anchor),
                      {"type": "UiModelView", "camera": {"ref": camera, "component": "Camera"}}],
               pos=pos, oid=oid)


def camera(name, oid, pos, size):
    return obj(name, [{"type": "Camera", "enabled": False, "orthographic": True,
                       "orthographicSize": size, "cullingMask": ["UI"], "nearClipPlane": 0.1,
                       "farClipPlane": 40}], pos=pos, oid=oid)


def mesh(name, kind, color, pos, size, rot=None, smooth=0.55, emission=None):
    mat = {"color": color, "smoothness": smooth}
    if emission:
        mat["emission"] = emission
    return obj(name, [{"type": "MeshRenderer", "mesh": kind, "size": list(size), "material": mat,
                       "castShadows": False, "receiveShadows": False}],
               pos=pos, rot=rot, layer="UI")


def tween(kind, path, seconds, loops=-1, loop_type="Yoyo", ease="InOutSine", relative=True,
          rotate_mode=None):
    t = {"type": "TweenAnimation", "animationType": kind, "path": path, "duration": seconds,
         "loops": loops, "loopType": loop_type, "ease": ease, "isRelative": relative,
         "autoPlay": False, "autoKill": False}
    if rotate_mode:
        t["rotateMode"] = rotate_mode
    return t


# ---- the 3D models ------------------------------------------------------------------------------

ARMS = {"UpperArmL", "LowerArmL", "UpperArmR", "LowerArmR"}


def puppet(skin, waving=False):
    """A still copy of a character skin's look (meshes only, no bodies), standing on its feet at
    the object's origin. With waving, the arms hang from shoulder pivots that clips can turn."""
    body, accessory = chars.SKINS[skin]
    parts, left, right = [], [], []
    for (name, _pid, pos, rot, _mass, _col, m, _joint, role) in chars.PARTS:
        color = body if role == "body" else chars.LIMB
        piece = mesh(name, m["mesh"], color, pos, m["size"], rot)
        if "roundness" in m:
            piece["components"][0]["roundness"] = m["roundness"]
        if name == "Head" and accessory:
            piece["children"] = [mesh(f"{accessory}{i}", k, c, p, s, r)
                                 for i, (c, k, p, r, s) in enumerate(chars.ACCESSORIES[accessory])]
            # The accessory sits on the head at the head's scale of 1: the head mesh's own size
            # is its renderer's, not its transform's.
        if waving and name in ARMS:
            side = left if name.endswith("L") else right
            x0 = -0.18 if name.endswith("L") else 0.18
            piece["transform"]["position"] = [pos[0] - x0, pos[1] - 1.0, pos[2]]
            side.append(piece)
        else:
            parts.append(piece)
    if waving:
        parts.append(obj("ShoulderL", [tween("LocalRotate", [[0, 0, -35]], 0.5)], left,
                         pos=(-0.18, 1.0, 0), layer="UI"))
        parts.append(obj("ShoulderR", [tween("LocalRotate", [[0, 0, 35]], 0.5, ease="InOutSine")],
                         right, pos=(0.18, 1.0, 0), layer="UI"))
    return parts


def skin_models():
    models = []
    for skin in range(1, LEVEL_END_SKINS + 1):
        models.append(obj(f"Skin{skin}", None, puppet(skin), pos=(SKIN_X, STAGE_Y, 0),
                          rot=(0, -20, 0), oid=f"skin{skin}", active=False, layer="UI"))
    return models


def clips():
    out = []
    for skin in range(1, PREVIEWED + 1):
        # A turn on the spot, a hop and a wave: the skin shown from every side, alive.
        turner = obj("Turn", [tween("LocalRotate", [[0, 360, 0]], 4, loop_type="Restart",
                                    ease="Linear", rotate_mode="FastBeyond360")],
                     [obj("Hop", [tween("LocalMove", [[0, 0.12, 0]], 0.5, ease="OutQuad")],
                          puppet(skin, waving=True), layer="UI")],
                     layer="UI")
        out.append(obj(f"Clip{skin}", [{"type": "VideoClip", "length": 4}], [turner],
                       pos=(CLIP_X, STAGE_Y, 0), oid=f"clip{skin}", active=False, layer="UI"))
    return out


def piggy():
    pink, dark = "#FF8FB1", "#E0668E"
    parts = [
        mesh("Body", "sphere", pink, (0, 0.55, 0), (1.15, 0.9, 0.85)),
        mesh("Snout", "cylinder", dark, (0, 0.55, -0.45), (0.32, 0.12, 0.32), rot=(90, 0, 0)),
        mesh("NostrilL", "sphere", "#8A2E4E", (-0.06, 0.56, -0.52), (0.06, 0.08, 0.04)),
        mesh("NostrilR", "sphere", "#8A2E4E", (0.06, 0.56, -0.52), (0.06, 0.08, 0.04)),
        mesh("EyeL", "sphere", "#1E1E28", (-0.2, 0.75, -0.36), (0.08, 0.1, 0.06)),
        mesh("EyeR", "sphere", "#1E1E28", (0.2, 0.75, -0.36), (0.08, 0.1, 0.06)),
        mesh("EarL", "cone", dark, (-0.3, 0.98, -0.05), (0.2, 0.22, 0.12), rot=(0, 0, 25)),
        mesh("EarR", "cone", dark, (0.3, 0.98, -0.05), (0.2, 0.22, 0.12), rot=(0, 0, -25)),
        mesh("Slot", "roundedBox", "#6A2440", (0, 1.0, 0.05), (0.34, 0.03, 0.08)),
        mesh("Coin", "cylinder", "#FFD21F", (0, 1.12, 0.05), (0.24, 0.04, 0.24), rot=(90, 0, 0),
             emission="#403000"),
    ]
    for i, (x, z) in enumerate([(-0.3, -0.2), (0.3, -0.2), (-0.3, 0.2), (0.3, 0.2)]):
        parts.append(mesh(f"Leg{i}", "cylinder", dark, (x, 0.12, z), (0.18, 0.24, 0.18)))
    sway = obj("Sway", [tween("LocalRotate", [[0, 40, 0]], 1.6)], parts, rot=(0, -20, 0), layer="UI")
    sway["components"][0]["autoPlay"] = True
    return obj("Piggy", None, [sway], pos=(PIGGY_X, STAGE_Y, 0), layer="UI")


def stages():
    return obj("Stages", None, [
        camera("PiggyCamera", "piggyCamera", (PIGGY_X, STAGE_Y + 0.6, -10), 0.8),
        piggy(),
        camera("SkinCamera", "skinCamera", (SKIN_X, STAGE_Y + 0.68, -10), 0.85),
        *skin_models(),
        camera("ClipCamera", "clipCamera", (CLIP_X, STAGE_Y + 0.72, -10), 0.9),
        *clips(),
        camera("BurstCamera", "burstCamera", (BURST_X, STAGE_Y, -10), 1.5),
        obj("Burst", [{"type": "ParticleSystem", "playOnAwake": False, "duration": 0.5,
                       "bursts": [{"time": 0, "count": 48}], "shape": "sphere", "radius": 0.3,
                       "startSpeed": [2, 3.5], "startLifetime": [0.5, 0.8],
                       "startSize": [0.1, 0.2], "drag": 1.5,
                       "startColors": ["#FFD21F", "#FFFFFF", "#3FD0F5", "#FF6B6B"],
                       "sizeOverLifetime": [1, 0.8, 0]}],
            pos=(BURST_X, STAGE_Y, 0), oid="wheelBurst", layer="UI"),
    ])


# ---- the wheel ----------------------------------------------------------------------------------

def wheel():
    """The wheel below the room the native advertisement takes in the middle of the screen, the
    multiply button under it carrying the amount on offer."""
    n = len(SEGMENTS)
    step = 360 / n
    segments, markers = [], []
    for i, (mult, color) in enumerate(SEGMENTS):
        segments.append(obj(f"Segment{i}", [rect((WHEEL - 30, WHEEL - 30)),
                                            image(color, "circle", fill=round(1 / n, 6))],
                            rot=(0, 0, -i * step)))
        theta = math.radians((i + 0.5) * step)
        markers.append(obj(f"Marker{i}", [rect((130, 80)), {"type": "Ui_LevelEndWheelValue",
                                                            "multiplier": mult},
                                          text(f"×{mult}", 50, "#FFFFFF", bold=True,
                                               shadow="#0B1A3A66")],
                           pos=(round(MARKER_RADIUS * math.sin(theta), 2),
                                round(MARKER_RADIUS * math.cos(theta), 2)),
                           rot=(0, 0, -round((i + 0.5) * step, 2)), oid=f"marker{i}"))
    disc = obj("Disc", [rect((WHEEL, WHEEL)), image("#FFFFFF", "circle")],
               segments + markers +
               [obj("Hub", [rect((84, 84)), image("#FFFFFF", "circle", shadow=(SHADOW, [0, -4], 10))],
                    [obj("Star", [rect((56, 56)), image(PRIMARY, sprite="Star.png")])])],
               oid="wheelDisc")
    pointer = obj("Pointer", [rect((90, 90)), image("#FF4D5E", sprite="Arrow.png",
                                                    shadow=(SHADOW, [0, -6], 8))],
                  pos=(0, WHEEL / 2 + 12), rot=(0, 0, 180))
    multiply = obj("MultiplyButton", [rect((500, 140)),
                                      image(PRIMARY, "roundedRectangle", 70, ("#B0760080", [0, -12], 2),
                                            raycast=True),
                                      click("OnClickCoinMultiplierRw")], [
        obj("Icon", [rect((76, 76), (0, 0.5)), image(PRIMARY_TEXT, sprite="Video.png")], pos=(70, 0)),
        obj("Label", [rect((140, 110)), text("领取", 58, PRIMARY_TEXT, bold=True)], pos=(-60, 0)),
        obj("Gem", [rect((76, 76)), image("#FFFFFF", sprite="Gem.png")], pos=(45, 2)),
        obj("Amount", [rect((170, 110)), text("???", 58, PRIMARY_TEXT, bold=True)], pos=(160, 0),
            oid="coinText"),
    ], pos=(0, BUTTON_ROW - WHEEL_Y), oid="multiplyButton", active=False)
    return obj("Wheel", [rect((WHEEL + 60, WHEEL + 60)),
                         {"type": "Ui_LevelEndMultiplier",
                          "RVButton": {"ref": "multiplyButton", "component": "Button"},
                          "wheel": {"ref": "wheelDisc"},
                          "values": [{"ref": f"marker{i}", "component": "Ui_LevelEndWheelValue"}
                                     for i in range(n)],
                          "coinText": {"ref": "coinText", "component": "Text"},
                          "MultiplierRVParticle": {"ref": "wheelBurst", "component": "ParticleSystem"}}],
               [obj("Rim", [rect((WHEEL + 40, WHEEL + 40)),
                            image("#FFFFFF", "circle", shadow=(SHADOW, [0, -14], 30))]),
                disc, pointer, multiply,
                # The burst of the settled wheel, filmed on its stage and drawn over the wheel.
                view("Sparkle", "burstCamera", (WHEEL + 240, WHEEL + 240), (0, 0))],
               pos=(0, WHEEL_Y), oid="wheel", active=False)


# ---- the sections -------------------------------------------------------------------------------

def first_section(title):
    gold = obj("Gold", [rect((640, 150)), image("#1E2A4A99", "roundedRectangle", 75)], [
        obj("Icon", [rect((120, 120), (0, 0.5)), image("#FFFFFF", sprite="Gem.png")], pos=(90, 0)),
        obj("Amount", [rect((420, 130)), text("0", 96, "#FFFFFF", bold=True, shadow="#0B1A3ACC")],
            pos=(60, 0), oid="goldText"),
    ], pos=(0, 470), oid="goldHolder", scale=(0, 0, 1))
    pig = obj("Piggy", [rect((880, 800))], [
        obj("Panel", [rect((880, 800)), image(PANEL, "roundedRectangle", 56,
                                              (SHADOW, [0, -18], 44))]),
        obj("Title", [rect((760, 110), (0.5, 1)), text("存钱罐满啦！", 76, INK, bold=True)],
            pos=(0, -80)),
        view("Model", "piggyCamera", (440, 440), (0, 20)),
        obj("Payout", [rect((560, 130), (0.5, 0)), image("#1E2A4ACC", "roundedRectangle", 65)], [
            obj("Icon", [rect((100, 100), (0, 0.5)), image("#FFFFFF", sprite="Gem.png")], pos=(80, 0)),
            obj("Amount", [rect((380, 120)), text("0", 84, "#FFFFFF", bold=True)], pos=(50, 0),
                oid="goldText1"),
        ], pos=(0, 100)),
    ], pos=(0, -20), oid="piggyMesh", active=False)
    collect = primary_button("CollectButton", "collectButton", "全部领取",
                             "OnClickCollectPiggyBankCoins", (0, BUTTON_ROW), size=(500, 140))
    decline = obj("NoThanks", [rect((190, 110)), image("#FFFFFF00", raycast=True),
                               click("OnClickNoThanksPayout")],
                  [obj("Label", [rect((190, 110)), text("不用了", 48, "#E6ECF5",
                                                        shadow="#0B1A3A99")])],
                  pos=(-395, BUTTON_ROW), oid="noThanks", active=False)
    tap = obj("TapToContinue", [rect((0, 0), amin=(0, 0), amax=(1, 1)), image("#FFFFFF00", raycast=True),
                                click("OnClickNoThanks1stPhase")],
              [
               obj("Label", [rect((800, 120), (0.5, 0)),
                             text("点击屏幕继续", 60, "#FFFFFF", bold=True, shadow="#0B1A3A99"),
                             {"type": "TweenAnimation", "animationType": "Scale",
                              "path": [[1.08, 1.08, 1]], "duration": 0.6, "loops": -1,
                              "loopType": "Yoyo", "ease": "InOutSine"}],
                   pos=(0, 420))],
              oid="tapToContinue", active=False)
    return obj("FirstSection", [rect((0, 0), amin=(0, 0), amax=(1, 1))],
               [title, tap, gold, wheel(), pig, collect, decline], oid="firstSection", active=False)


def second_section():
    panel_h = 1100
    skin_view = view("SkinModel", "skinCamera", (540, 540), (0, -470), (0.5, 1))
    video = obj("Preview", [rect((580, 580), (0.5, 1)), image("#EEF4FB", "circle")],
                [obj("Film", [rect((580, 580)),
                              {"type": "UiModelView", "camera": {"ref": "clipCamera", "component": "Camera"}}],
                     oid="videoView")],
                pos=(0, -470), oid="videoImg", active=False)
    slider = obj("Bar", [rect((760, 70), (0.5, 0)),
                         image("#E3E8F2", "roundedRectangle", 35),
                         {"type": "Slider", "minValue": 0, "maxValue": 100, "interactable": False,
                          "fillRect": {"ref": "skinFill", "component": "RectTransform"}}],
                 [obj("FillArea", [rect((-12, -12), amin=(0, 0), amax=(1, 1))],
                      [obj("Fill", [rect((0, 0), amin=(0, 0), amax=(0, 1)),
                                    image(PRIMARY, "roundedRectangle", 29)], oid="skinFill")]),
                  obj("Value", [rect((300, 80)), text("0%", 50, INK, bold=True)], oid="skinSliderText")],
                 pos=(0, 280), oid="skinSlider")
    buttons = [
        obj("Decline", [rect((340, 150), (0.5, 0)), image("#1E2A4ACC", "roundedRectangle", 75, raycast=True),
                        click("OnClickNoThanks2ndPhase")],
            [obj("Label", [rect((300, 120)), text("+0%", 60, "#FFFFFF", bold=True)], oid="declineText")],
            pos=(-210, 110)),
        primary_button("MoreButton", "moreButton", "+20%", "OnClickGet20percentMoreButton",
                       (170, 110), (0.5, 0), size=(420, 150)),
        primary_button("ClaimButton", "claimButton", "领取", "OnClickClaimSkin",
                       (170, 110), (0.5, 0), size=(420, 150)),
    ]
    return obj("SecondSection", [rect((0, 0), amin=(0, 0), amax=(1, 1))], [
        obj("Panel", [rect((900, panel_h)), image(PANEL, "roundedRectangle", 56, (SHADOW, [0, -18], 44))],
            [obj("Filling", [rect((800, 120), (0.5, 1)), text("新角色解锁中", 76, INK, bold=True)],
                 pos=(0, -100), oid="unlockedText"),
             obj("Claim", [rect((800, 120), (0.5, 1)), text("获得新角色！", 80, "#FF8A00", bold=True)],
                 pos=(0, -100), oid="getNewPuppetTexT", active=False),
             obj("Stage", [rect((580, 580), (0.5, 1)), image("#EEF4FB", "circle")], pos=(0, -470)),
             skin_view, video,
             {"name": "Player", "id": "videoPlayer",
              "components": [{"type": "VideoPlayer",
                              "targetView": {"ref": "videoView", "component": "UiModelView"}}]},
             slider] + buttons,
            pos=(0, 80), oid="secondPhaseBg", scale=(0, 0, 1)),
    ], oid="secondSection", active=False)


def shop_button():
    return obj("ShopButton", [rect((170, 170), (0.5, 0)),
                              image("#FFFFFF", "circle", shadow=(SHADOW, [0, -10], 18), raycast=True),
                              click("OnClickShop")], [
        obj("Icon", [rect((110, 110)), image(PRIMARY, sprite="Shop.png")]),
        obj("Label", [rect((200, 60), (0.5, 0)), text("商店", 44, "#FFFFFF", bold=True,
                                                    shadow="#1B2A4A80")], pos=(0, -40)),
        obj("Badge", [rect((70, 70), (1, 1)), image("#FF4D5E", "circle")],
            [obj("Count", [rect((70, 70)), text("0", 40, "#FFFFFF", bold=True)], oid="shopBadgeText")],
            pos=(-10, -10), oid="shopBadge", active=False),
    ], pos=(-390, 330), oid="shopButton", scale=(0, 0, 1))


def screen():
    def ref(oid, comp=None):
        r = {"ref": oid}
        if comp:
            r["component"] = comp
        return r

    end_game = {
        "type": "Ui_EndGame",
        "firstSection": ref("firstSection"), "secondSection": ref("secondSection"),
        "shopButton": ref("shopButton"),
        "multiplierRV": ref("wheel", "Ui_LevelEndMultiplier"),
        "coinMultiplierRwButton": ref("multiplyButton", "Button"),
        "collectPiggyBankCoinsButton": ref("collectButton", "Button"),
        "noThanksButton": ref("noThanks"), "tapToContinue": ref("tapToContinue"),
        "goldText": ref("goldText", "Text"), "goldText1": ref("goldText1", "Text"),
        "goldHolder": ref("goldHolder"), "piggyMesh": ref("piggyMesh"),
        "skinSlider": ref("skinSlider", "Slider"), "skinSliderText": ref("skinSliderText", "Text"),
        "skins": [ref(f"skin{s}") for s in range(1, LEVEL_END_SKINS + 1)],
        "get20MoreButton": ref("moreButton", "Button"), "claimSkinButton": ref("claimButton", "Button"),
        "noThanksLooseItText": ref("declineText", "Text"),
        "unlockedText": ref("unlockedText"), "getNewPuppetTexT": ref("getNewPuppetTexT"),
        "secondPhaseBg": ref("secondPhaseBg"),
        "videos": [ref(f"clip{s}", "VideoClip") for s in range(1, PREVIEWED + 1)],
        "videoPlayer": ref("videoPlayer", "VideoPlayer"), "videoImg": ref("videoImg"),
        "shopIconNotText": ref("shopBadgeText", "Text"), "shopIconNotGO": ref("shopBadge"),
    }
    # The level label and the bonus bar come back on show under the top row while this screen
    # is up, so the title takes the top row, left of the gem counter.
    title = obj("Title", [rect((600, 130), (0.5, 1)),
                          text("过关啦！", 96, "#FFFFFF", bold=True, shadow="#1B2A4A80")],
                pos=(-90, -110))
    return obj("EndGame", [end_game], [first_section(title), second_section(), shop_button(),
                                       stages()], oid="endGame")


def dumps(value):
    return chars.dumps(value)


def main():
    path = os.path.join(ROOT, "assets/Resources/Prefabs/EndGameUi.json")
    with open(path, "w") as f:
        f.write("// The level-end screen: the payout with the reward wheel or the piggy bank, the skin bar\n"
                "// with the next skin's model and its preview clip, and the stages those models are\n"
                "// filmed on, far below the world on the UI layer. Written by tools/make_end_game_ui.py.\n")
        f.write(dumps(screen()) + "\n")


if __name__ == "__main__":
    main()
