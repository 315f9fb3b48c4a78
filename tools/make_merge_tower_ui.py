#!/usr/bin/env python3
"""Writes the merge tower's screen: the send-a-puppet button with the stock and the gem price,
the five-puppets video button, the way back, the pointing hand, and the reward pop-up with a
model of every balloon skin (copied from the up balloon's skins in Prefabs/Balloon).

    tools/make_merge_tower_ui.py assets/Resources/Prefabs

Positions are in the 1080x1920 portrait reference. Edit the numbers here and run it again; it
writes the same bytes every run.
"""
import copy
import json
import os
import sys

PRIMARY = "#FFB020"
INK = "#3A2A00"
PANEL = "#FFFDF8"
SHADOW = "#0B1A3A59"
# The reward models stand on the UI layer far below the world and the tool row's models, seen by
# a disabled orthographic camera of their own.
MODELS_AT = [0, -1100, 0]
SKINS = 9


def rect(anchor, size, pivot=None):
    r = {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor, "sizeDelta": size}
    if pivot:
        r["pivot"] = pivot
    return r


def node(name, pos, components, children=None, ident=None, active=None, scale=None, rotation=None):
    o = {"name": name}
    if ident:
        o["id"] = ident
    if active is not None:
        o["active"] = active
    t = {}
    if pos != [0, 0]:
        t["position"] = pos + [0]
    if rotation:
        t["rotation"] = rotation
    if scale:
        t["scale"] = scale
    if t:
        o["transform"] = t
    o["components"] = components
    if children:
        o["children"] = children
    return o


def label(name, pos, size, text, font, colour, anchor=(0.5, 0.5), ident=None, bold=True, shadow=None):
    c = {"type": "Text", "text": text, "fontSize": font, "color": colour, "alignment": "middleCenter",
         "raycastTarget": False}
    if bold:
        c["fontStyle"] = "bold"
    if shadow:
        c["shadowColor"] = shadow
        c["shadowOffset"] = [0, -4]
    return node(name, pos, [rect(list(anchor), size), c], ident=ident)


def icon(name, pos, size, sprite, colour, anchor=(0.5, 0.5), rotation=None):
    return node(name, pos, [rect(list(anchor), size),
                            {"type": "Image", "color": colour, "sprite": {"asset": "Textures/%s.png" % sprite},
                             "raycastTarget": False}], rotation=rotation)


def button(handler, interactable=None):
    b = {"type": "Button", "pressedScale": 0.92,
         "onClick": [{"target": {"ref": "root", "component": "Ui_MergeTower"}, "method": handler}]}
    if interactable is not None:
        b["interactable"] = interactable
    return b


def on_ui_layer(obj):
    obj["layer"] = "UI"
    obj.pop("id", None)
    obj.pop("active", None)
    for c in obj.get("components", []):
        if c.get("type") == "MeshRenderer":
            c["castShadows"] = False
            c["receiveShadows"] = False
    for child in obj.get("children", []):
        on_ui_layer(child)
    return obj


def reward_models(balloon):
    up = next(c for c in balloon["children"] if c.get("id") == "meshUp")
    skins = {c["id"]: c for c in up["children"] if c.get("id", "").startswith("skin")}
    models = []
    for i in range(SKINS):
        skin = on_ui_layer(copy.deepcopy(skins["skin%d" % i]))
        skin["transform"] = {"scale": [1.9, 1.9, 1.9]}
        # The knot under the balloon, and a short string hanging from it.
        knot = {"name": "Knot", "layer": "UI", "transform": {"position": [0, -0.72, 0], "scale": [0.16, 0.14, 0.16]},
                "components": [{"type": "MeshRenderer", "mesh": "cone", "castShadows": False, "receiveShadows": False,
                                "material": skin["components"][0]["material"]}]}
        string = {"name": "String", "layer": "UI", "transform": {"position": [0, -1.05, 0], "scale": [0.025, 0.6, 0.025]},
                  "components": [{"type": "MeshRenderer", "mesh": "cylinder", "castShadows": False,
                                  "receiveShadows": False, "material": {"color": "#F4F1EA", "smoothness": 0.2}}]}
        models.append({
            "name": "Model%d" % i, "id": "model%d" % i, "layer": "UI", "active": False,
            "transform": {"position": [0, 0.25, 0], "rotation": [0, -25, 0]},
            "components": [{"type": "TweenAnimation", "animationType": "LocalRotate", "path": [[0, 25, 0]],
                            "duration": 1.6, "ease": "InOutSine", "loops": -1, "loopType": "Yoyo"}],
            "children": [skin, knot, string],
        })
    camera = {"name": "RewardCamera", "id": "rewardCamera", "transform": {"position": [0, 0, -10]},
              "components": [{"type": "Camera", "enabled": False, "orthographic": True, "orthographicSize": 1.7,
                              "cullingMask": ["UI"], "nearClipPlane": 0.1, "farClipPlane": 50}]}
    return {"name": "RewardModels", "transform": {"position": MODELS_AT}, "children": [camera] + models}


def send_button():
    # Under the floor's target number and over the spawn point, so a sent puppet drops out of it.
    return node("SendButton", [0, -560], [
        rect([0.5, 1], [520, 170]),
        {"type": "Image", "color": PRIMARY, "shape": "roundedRectangle", "cornerRadius": 85,
         "shadowColor": "#B0760080", "shadowOffset": [0, -14], "shadowSoftness": 2},
        button("OnClickSendNewPuppet"),
    ], [
        icon("Icon", [95, 0], [84, 84], "Arrow", INK, anchor=(0, 0.5), rotation=[0, 0, 180]),
        label("Label", [-20, 0], [220, 140], "投放", 72, INK),
        node("Stock", [-80, 0], [
            rect([1, 0.5], [120, 100]),
            {"type": "Image", "color": "#3A2A0033", "shape": "roundedRectangle", "cornerRadius": 50,
             "raycastTarget": False},
        ], [label("Count", [0, 0], [120, 100], "0", 60, INK, ident="stockText")]),
        # The price once the stock is empty: a tag hanging under the button.
        node("GemPrice", [0, -40], [
            rect([0.5, 0], [230, 80]),
            {"type": "Image", "color": "#1E2A4AE6", "shape": "roundedRectangle", "cornerRadius": 40,
             "raycastTarget": False},
        ], [
            icon("Gem", [50, 2], [84, 84], "Gem", "#FFFFFF", anchor=(0, 0.5)),
            label("Amount", [30, 0], [130, 80], "100", 50, "#FFFFFF"),
        ], ident="gemPrice"),
    ], ident="sendButton")


def five_button():
    return node("FivePuppetsButton", [-140, -560], [
        rect([1, 1], [200, 170]),
        {"type": "Image", "color": "#FFFFFF", "shape": "roundedRectangle", "cornerRadius": 50,
         "shadowColor": SHADOW, "shadowOffset": [0, -10], "shadowSoftness": 18},
        button("OnClickGet5Puppet", interactable=False),
    ], [
        icon("Icon", [0, 28], [76, 76], "Video", PRIMARY),
        label("Label", [0, -42], [190, 70], "+5", 56, "#C27C00"),
    ], ident="fiveButton")


def return_button():
    return node("ReturnButton", [118, -110], [
        rect([0, 1], [140, 140]),
        {"type": "Image", "color": "#FFFFFF", "shape": "circle", "shadowColor": SHADOW,
         "shadowOffset": [0, -10], "shadowSoftness": 18},
        button("OnClickReturn"),
    ], [icon("Icon", [0, 0], [90, 90], "Arrow", PRIMARY, rotation=[0, 0, 90])])


def finger():
    return node("TutorialFinger", [150, -790], [
        rect([0.5, 1], [200, 200]),
        {"type": "Image", "color": "#FFFFFF", "sprite": {"asset": "Textures/Finger.png"}, "raycastTarget": False},
        {"type": "TweenAnimation", "animationType": "LocalMove", "path": [[0, 50, 0]], "duration": 0.6,
         "ease": "InOutSine", "loops": -1, "loopType": "Yoyo", "isRelative": True},
    ], ident="finger", active=False)


def pop_up():
    return node("RewardPopUp", [0, 40], [
        rect([0.5, 0.5], [860, 1060]),
        {"type": "Image", "color": PANEL, "shape": "roundedRectangle", "cornerRadius": 56,
         "shadowColor": SHADOW, "shadowOffset": [0, -18], "shadowSoftness": 44},
    ], [
        label("Title", [0, -110], [760, 110], "新气球解锁！", 80, "#34405A", anchor=(0.5, 1)),
        node("Glow", [0, -400], [rect([0.5, 1], [440, 440]),
                                 {"type": "Image", "color": "#FFE7A8", "shape": "circle", "raycastTarget": False}]),
        node("Model", [0, -400], [
            rect([0.5, 1], [460, 460]),
            {"type": "UiModelView", "camera": {"ref": "rewardCamera", "component": "Camera"}},
        ]),
        label("Body", [0, -680], [760, 110], "击破楼层的奖励：\n领取后马上就能用", 46, "#6B7690", anchor=(0.5, 1), bold=False),
        node("ClaimButton", [0, 225], [
            rect([0.5, 0], [560, 150]),
            {"type": "Image", "color": PRIMARY, "shape": "roundedRectangle", "cornerRadius": 75,
             "shadowColor": "#B0760080", "shadowOffset": [0, -12], "shadowSoftness": 2},
            button("OnClickClaim", interactable=False),
        ], [
            icon("Icon", [100, 0], [80, 80], "Video", INK, anchor=(0, 0.5)),
            label("Label", [40, 0], [360, 120], "免费领取", 64, INK),
        ], ident="claimButton"),
        node("Decline", [0, 80], [
            rect([0.5, 0], [300, 90]),
            {"type": "Image", "color": "#FFFFFF00"},
            button("CloseRewardPopUp"),
        ], [label("Label", [0, 0], [300, 90], "不用了", 48, "#8A93A6", bold=False)]),
    ], ident="rewardPopUp", scale=[0, 0, 1])


def screen(balloon):
    return {
        "name": "MergeTower", "id": "root",
        "transform": {"scale": [0, 0, 1]},
        "components": [{
            "type": "Ui_MergeTower",
            "rewardPopUpGO": {"ref": "rewardPopUp"},
            "rewardMeshes": [{"ref": "model%d" % i} for i in range(SKINS)],
            "getPuppetButton": {"ref": "sendButton"},
            "claimButton": {"ref": "claimButton", "component": "Button"},
            "get5PuppetButton": {"ref": "fiveButton", "component": "Button"},
            "buttonGemText": {"ref": "gemPrice"},
            "puppetButtonText": {"ref": "stockText", "component": "Text"},
            "tutorialFinger": {"ref": "finger"},
        }],
        "children": [return_button(), send_button(), five_button(), finger(), pop_up(), reward_models(balloon)],
    }


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "assets/Resources/Prefabs"
    with open(os.path.join(out, "Balloon.json"), encoding="utf-8") as f:
        balloon = json.loads("".join(l for l in f if not l.lstrip().startswith("//")))
    with open(os.path.join(out, "MergeTowerUi.json"), "w", encoding="utf-8") as f:
        f.write("// The merge tower's screen: sending puppets, five more by video, the way back, the pointing hand\n"
                "// and the reward pop-up with a model of every balloon skin.\n"
                "// Written by tools/make_merge_tower_ui.py; edit that and run it again.\n")
        f.write(json.dumps(screen(balloon), indent=1, ensure_ascii=False))
        f.write("\n")


if __name__ == "__main__":
    main()
