#!/usr/bin/env python3
"""Writes the two tutorial sample scenes and the candy templates they use.

    tools/make_sample_scenes.py [ASSETS_DIR]

MatchThreeSample: a board of 5 x 7 candies, 3.5 units apart around the origin (inside the rows
the manager scans from x = -15 and the columns from y = 15), seen by an orthographic camera
looking along +Z. The board has no line of three at the start; swiping the red candy left of
the centre to the right makes exactly one (the column through the centre), which is the swipe
the hand shows. WalkingSample: a character on a ground plane, a camera rig on it that slowly
turns after it, a beacon to reach and a gate to walk through, each shown by the arrow, the
quest marker and a 3D text, and an on-screen stick beside the keys.
"""

import json
import os
import sys

ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")

COLOURS = {"B": "Blue", "R": "Red", "G": "Green", "P": "Purple"}
# Top row first.
BOARD = ["GPPGP", "RPBPG", "RRBGG", "GRGBR", "GBRBP", "PGRGG", "GPBGP"]
SPACING = 3.5
COLLIDER = 2.4
WHITE = [1, 1, 1, 1]


def place(column, row):
    return [-7 + SPACING * column, 10.5 - SPACING * row]


def rect(anchor_min, anchor_max, size, position, pivot=(0.5, 0.5)):
    return {
        "type": "RectTransform",
        "fields": {
            "anchorMin": list(anchor_min),
            "anchorMax": list(anchor_max),
            "pivot": list(pivot),
            "sizeDelta": list(size),
            "anchoredPosition": list(position),
        },
    }


def full_rect():
    return rect((0, 0), (1, 1), (0, 0), (0, 0))


def text(content, size, colour=WHITE, alignment="MiddleCenter"):
    return {
        "type": "Text",
        "fields": {
            "text": content,
            "fontSize": size,
            "alignment": alignment,
            "color": colour,
            "raycastTarget": False,
        },
    }


def ui(name, components, children=None, **extra):
    o = {"name": name}
    o.update({k: v for k, v in extra.items() if k in ("id", "active")})
    o["layer"] = "UI"
    o["components"] = components
    if children:
        o["children"] = children
    return o


def button(name, label, size, position, on_click, anchor=(0.5, 0.5), obj_id=None, font=48):
    extra = {"id": obj_id} if obj_id else {}
    return ui(
        name,
        [
            rect(anchor, anchor, size, position),
            {"type": "Image", "fields": {"sprite": "Sprites/Button.png"}},
            {"type": "Button", "fields": {"onClick": on_click}},
        ],
        [ui("Label", [rect((0.5, 0.5), (0.5, 0.5), size, (0, 0)), text(label, font)])],
        **extra,
    )


def back_button(position):
    return button(
        "BackButton",
        "Back",
        (220, 100),
        position,
        [{"target": {"ref": "backSwitch"}, "operation": "Open"}],
        anchor=(0, 1),
        obj_id="backButton",
    )


def back_switch():
    return {"name": "Back To Game", "components": [
        {"type": "SceneSwitch", "id": "backSwitch", "fields": {"sceneName": "Game"}}]}


def pop_up(name, module_id, content, button_label=None, size=(900, 300), position=(0, 0),
           anchor=(0.5, 0.5), kind="Scale", delay=0.2):
    """A pop-up module's object (switched off until its stage shows it): a full-screen rect
    holding the panel, with an optional button bound to CloseMe."""
    label_id = module_id + "Label"
    panel_children = [
        ui("Content", [rect((0.5, 0.5), (0.5, 0.5), (size[0] - 60, size[1] - 40 if not button_label else size[1] - 140),
                            (0, 0 if not button_label else 50)), text(content, 48)], id=label_id)
    ]
    fields = {"PopUpType": kind, "startDelay": delay, "speed": 1.5, "content": content,
              "button": button_label or "", "contentText": {"ref": label_id}}
    if button_label:
        panel_children.append(
            button("OK Button", button_label, (280, 100), (0, -size[1] / 2 + 70),
                   [{"target": {"ref": module_id}, "operation": "CloseMe"}], obj_id=module_id + "Button"))
    # The opening animations end with the panel at its parent's centre, so the module's own
    # rect is where the panel shows.
    return ui(
        name,
        [rect(anchor, anchor, size, position),
         {"type": "TutorialModule_PopUp", "id": module_id, "fields": fields}],
        [ui(name + " Panel", [rect((0.5, 0.5), (0.5, 0.5), size, (0, 0)),
                              {"type": "Image", "fields": {"sprite": "Sprites/Panel.png",
                                                           "color": [0.1, 0.16, 0.28, 0.95]}}],
            panel_children)],
        active=False,
    )


def manager(tutorials):
    return {
        "name": "Tutorials",
        "components": [{"type": "TutorialManager", "id": "tutorialManager", "fields": {
            "DoNotShowAgainOnceTheTutorialsAreComplete": False,
            "SaveTutorialProgress": False}}],
        "children": tutorials,
    }


def tutorial(name, stages):
    return {"name": name, "components": [{"type": "Tutorial", "fields": {"TutorialName": name}}],
            "children": stages}


def stage(name, fields):
    f = {"TutorialStageName": name}
    f.update(fields)
    return {"name": name, "components": [{"type": "TutorialStage", "fields": f}]}


def candy_template(letter):
    colour = COLOURS[letter]
    return {"root": {
        "name": "Candy " + colour,
        "tag": "Candy",
        "components": [
            {"type": "Candy", "fields": {"MyCandyType": colour}},
            {"type": "BoxCollider2D", "fields": {"size": [COLLIDER, COLLIDER]}},
        ],
        "children": [{
            "name": "Look",
            "transform": {"scale": [2.7, 2.7, 2.7]},
            "components": [{"type": "MeshRenderer", "fields": {
                "mesh": "Sphere", "material": "Materials/%s.json" % colour}}],
        }],
    }}


def match_three():
    objects = [{
        "name": "Main Camera",
        "tag": "MainCamera",
        "transform": {"position": [0, -1, -20]},
        "components": [{"type": "Camera", "fields": {
            "orthographic": True, "orthographicSize": 18,
            "backgroundColor": [0.22, 0.13, 0.3, 1]}}],
    }]
    board = {"name": "Board", "children": []}
    for row, letters in enumerate(BOARD):
        for column, letter in enumerate(letters):
            x, y = place(column, row)
            board["children"].append({
                "template": "Templates/Candy " + COLOURS[letter],
                "name": "Candy %d %d" % (column, row),
                "transform": {"position": [x, y, 1]},
            })
    objects.append(board)
    objects.append({"name": "Candy Manager", "components": [{
        "type": "CandyManager",
        "fields": {"scoreText": {"ref": "scoreText"},
                   # The manager never chooses the last template: the extra purple at the end
                   # lets all four kinds come back.
                   "Candies": [{"template": "Templates/Candy " + COLOURS[c]} for c in "BRGPP"]}}]})
    objects.append(back_switch())

    canvas_children = [
        ui("Score", [rect((0.5, 1), (0.5, 1), (700, 120), (60, -90)),
                     dict(text("Your score: 0", 64), id="scoreText")]),
        back_button((130, -90)),
        pop_up("Welcome", "welcomeModule",
               "Swipe a candy onto its neighbour to swap them.\nThree alike in a line score 10.",
               button_label="OK", size=(900, 330), position=(0, 200), anchor=(0.5, 0),
               kind="Scale"),
        pop_up("Swipe Hint", "swipeHintModule", "Swipe the marked red candy to the right.",
               size=(900, 200), position=(0, 190), anchor=(0.5, 0), kind="SlideToTop"),
        pop_up("Well Done", "wellDoneModule", "Well done!\nNow find the next match yourself.",
               size=(900, 200), position=(0, 190), anchor=(0.5, 0), kind="SlideToTop"),
    ]
    objects.append(ui("Canvas", [{"type": "Canvas"}, full_rect()], canvas_children))

    sx, sy = place(1, 3)
    tx, ty = place(2, 3)
    objects.append(manager([
        tutorial("Intro", [stage("Welcome", {
            "StageStartTrigger": "AutomaticRun", "StageEndTrigger": "ButtonClick",
            "EndButtonTarget": {"ref": "welcomeModuleButton"}, "endDelay": 0.4,
            "MyModules": [{"ref": "welcomeModule"}]})]),
        tutorial("First Match", [
            stage("Swipe Three", {"StageStartTrigger": "AutomaticRun", "StageEndTrigger": "ManualCall",
                                  "MyModules": [{"ref": "swipeHintModule"}, {"ref": "swipeHandModule"}]}),
            stage("Match Again", {"StageStartTrigger": "AutomaticRun", "StageEndTrigger": "ManualCall",
                                  "startDelay": 0.5, "MyModules": [{"ref": "wellDoneModule"}]}),
        ]),
    ]))
    objects.append({"name": "Swipe From", "id": "swipeFrom", "transform": {"position": [sx, sy, 1]}})
    objects.append({"name": "Swipe To", "id": "swipeTo", "transform": {"position": [tx, ty, 1]}})
    objects.append({
        "name": "Swipe Hand", "active": False,
        "components": [{"type": "TutorialModule_DynamicHand", "id": "swipeHandModule", "fields": {
            "TransformSpace": "ThreeD",
            "Points": [{"Point": {"ref": "swipeFrom"}, "Offset": [0.6, -1.2, 0], "HandEventType": "Holding"},
                       {"Point": {"ref": "swipeTo"}, "Offset": [0.6, -1.2, 0], "HandEventType": "Normal"}],
            "speed": 6, "waitingTime": 0.4, "waitTimeForReplay": 0.6,
            "normalHand": "Sprites/HandOpen.png", "clickHand": "Sprites/HandPress.png",
            "hand": {"ref": "swipeHandGraphic"}}}],
        "children": [{"name": "Hand Graphic", "transform": {"position": [0, 0, -3], "scale": [5, 5, 5]},
                      "components": [{"type": "SpriteRenderer", "id": "swipeHandGraphic", "fields": {
                          "sprite": "Sprites/HandOpen.png", "sortingOrder": 10}}]}],
    })
    return {"objects": objects}


def text3d(name, module_id, lines, position, rotation=(0, 0, 0)):
    label_id = module_id + "Label"
    children = []
    for i, line in enumerate(lines):
        comp = {"type": "Text3D", "fields": {"text": line, "fontSize": 48, "color": WHITE}}
        if i == 0:
            comp["id"] = module_id + "Line"
        children.append({"name": name + " Line %d" % (i + 1),
                         "transform": {"position": [0, 0.5 * (len(lines) - 1) / 2 - 0.5 * i, 0]},
                         "components": [comp]})
    return {
        "name": name, "active": False,
        "components": [{"type": "TutorialModule_Text3D", "id": module_id, "fields": {
            "text": " ".join(lines), "textContent": {"ref": module_id + "Line"},
            "TweenData": {"Obj": {"ref": label_id}, "scale": True, "Speed": 1}}}],
        "children": [{"name": name + " Label", "id": label_id,
                      "transform": {"position": list(position), "rotation": list(rotation)},
                      "children": children}],
    }


def arrow(name, module_id, target):
    return {
        "name": name, "active": False,
        "components": [{"type": "TutorialModule_Arrow", "id": module_id, "fields": {
            "ArrowType": "Follow", "Target": {"ref": target}, "followOffset": [0, 3.2, 0],
            "followSpeed": 8,
            "TweenData": {"Obj": {"ref": module_id + "Model"}, "rotate": True, "yoyo": True, "Speed": 0.5}}}],
        "children": [{"name": name + " Model", "id": module_id + "Model",
                      "transform": {"scale": [0.5, 1.2, 0.5]},
                      "components": [{"type": "MeshRenderer", "fields": {
                          "mesh": "Box", "material": "Materials/Yellow.json"}}]}],
    }


def quest_marker(name, module_id, target):
    return ui(name, [
        rect((0.5, 0.5), (0.5, 0.5), (90, 90), (0, 0)),
        {"type": "Image", "id": module_id + "Image", "fields": {"sprite": "Sprites/Coin.png", "raycastTarget": False}},
        {"type": "TutorialModule_QuestMarker", "id": module_id, "fields": {
            "Target": {"ref": target}, "Offset": [0, 2.5, 0], "ShowDistanceText": True,
            "questMarkerImage": {"ref": module_id + "Image"}, "distanceText": {"ref": module_id + "Distance"},
            "Cam": {"ref": "walkCamera"}, "PlayerTransform": {"ref": "player"}}},
    ], [ui("Distance", [rect((0.5, 0.5), (0.5, 0.5), (200, 50), (0, -70)),
                        dict(text("", 36), id=module_id + "Distance")])], active=False)


def walking():
    objects = [
        {"name": "Light Ground", "transform": {"position": [0, -0.1, 20], "scale": [60, 0.2, 90]},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": "Materials/Green.json"}}]},
        {"name": "Player", "id": "player", "tag": "Player", "transform": {"position": [0, 1.05, 0]},
         "components": [
             {"type": "CharacterController", "id": "playerController", "fields": {"radius": 0.5, "height": 2}},
             {"type": "TutorialEventTrigger", "id": "walkedTrigger"},
             {"type": "Player", "fields": {"CharacterController": {"ref": "playerController"},
                                           "MyTutorialEventTrigger": {"ref": "walkedTrigger"}}}],
         "children": [
             {"name": "Body", "transform": {"scale": [1, 1, 1]},
              "components": [{"type": "MeshRenderer", "fields": {"mesh": "Capsule", "material": "Materials/Orange.json"}}]},
             {"name": "Nose", "transform": {"position": [0, 0.5, 0.5], "scale": [0.3, 0.3, 0.3]},
              "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere", "material": "Materials/DarkBlue.json"}}]}]},
        # Stands on the character and slowly takes on its heading; the camera on it looks at
        # the character from 10 units behind and 5 above, so that however far the rig's turn
        # lags the character's, the camera swings round the character and keeps it in view.
        {"name": "Camera Rig", "transform": {"position": [0, 1.05, 0]},
         "components": [{"type": "PlayerFollower", "fields": {"player": {"ref": "player"}}}],
         "children": [{"name": "Main Camera", "tag": "MainCamera",
                       "transform": {"position": [0, 5, -10], "rotation": [18, 0, 0]},
                       "components": [{"type": "Camera", "id": "walkCamera", "fields": {
                           "orthographic": False, "fieldOfView": 60, "farClipPlane": 200,
                           "backgroundColor": [0.55, 0.75, 0.95, 1]}}]}]},
        {"name": "Beacon", "id": "beacon", "transform": {"position": [0, 1, 14]},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "material": "Materials/Red.json"}}]},
        {"name": "Gate", "id": "gate", "transform": {"position": [0, 1.5, 30]},
         "components": [{"type": "BoxCollider", "id": "gateVolume", "fields": {"size": [4, 3, 1], "isTrigger": True}}],
         "children": [
             {"name": "Gate Left Post", "transform": {"position": [-2.3, 0, 0], "scale": [0.5, 3, 0.5]},
              "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": "Materials/Brown.json"}}]},
             {"name": "Gate Right Post", "transform": {"position": [2.3, 0, 0], "scale": [0.5, 3, 0.5]},
              "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": "Materials/Brown.json"}}]},
             {"name": "Gate Top", "transform": {"position": [0, 1.7, 0], "scale": [5.1, 0.4, 0.5]},
              "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": "Materials/Brown.json"}}]}]},
        back_switch(),
    ]
    canvas_children = [
        back_button((130, -90)),
        ui("Stick", [rect((0, 0), (0, 0), (300, 300), (230, 230)),
                     {"type": "Image", "fields": {"sprite": "Sprites/Panel.png", "color": [1, 1, 1, 0.35]}},
                     {"type": "OnScreenStick", "id": "stick", "fields": {"radius": 120, "knob": {"ref": "stickKnob"}}}],
           [ui("Knob", [dict(rect((0.5, 0.5), (0.5, 0.5), (130, 130), (0, 0)), id="stickKnob"),
                        {"type": "Image", "fields": {"sprite": "Sprites/Button.png", "color": [1, 1, 1, 0.8],
                                                     "raycastTarget": False}}])]),
        quest_marker("Beacon Marker", "beaconMarkerModule", "beacon"),
        quest_marker("Gate Marker", "gateMarkerModule", "gate"),
        pop_up("Arrived", "arrivedModule", "You found the way!", button_label="OK", size=(800, 360)),
    ]
    objects.append(ui("Canvas", [{"type": "Canvas"}, full_rect()], canvas_children))
    objects.append(manager([tutorial("Find The Way", [
        stage("Walk", {"StageStartTrigger": "AutomaticRun", "StageEndTrigger": "Event",
                       "EndEventTriggerTarget": {"ref": "walkedTrigger"},
                       "MyModules": [{"ref": "walkHintModule"}]}),
        stage("Reach The Beacon", {"StageStartTrigger": "AutomaticRun", "StageEndTrigger": "Distance",
                                   "EndDistanceTriggerTarget": {"A": {"ref": "player"}, "B": {"ref": "beacon"},
                                                                "MinDistance": 3},
                                   "MyModules": [{"ref": "beaconArrowModule"}, {"ref": "beaconMarkerModule"},
                                                 {"ref": "beaconHintModule"}]}),
        stage("Through The Gate", {"StageStartTrigger": "AutomaticRun", "StageEndTrigger": "Collision",
                                   "EndCollisionTarget": {"CollisionTag": "Player", "IsTrigger": True,
                                                          "YourCollider": {"ref": "gateVolume"}},
                                   "MyModules": [{"ref": "gateArrowModule"}, {"ref": "gateMarkerModule"},
                                                 {"ref": "gateHintModule"}]}),
        stage("Arrived", {"StageStartTrigger": "AutomaticRun", "StageEndTrigger": "ButtonClick",
                          "EndButtonTarget": {"ref": "arrivedModuleButton"}, "endDelay": 0.4,
                          "MyModules": [{"ref": "arrivedModule"}]}),
    ])]))
    objects.append(text3d("Walk Hint", "walkHintModule", ["Hold Up or W to walk,", "Left and Right to turn"],
                          (0, 3.6, 3)))
    objects.append(text3d("Beacon Hint", "beaconHintModule", ["Walk to the red beacon"], (0, 4.5, 14)))
    objects.append(text3d("Gate Hint", "gateHintModule", ["Now walk through the gate"], (0, 5, 30)))
    objects.append(arrow("Beacon Arrow", "beaconArrowModule", "beacon"))
    objects.append(arrow("Gate Arrow", "gateArrowModule", "gate"))
    return {"objects": objects}


def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    for letter in "BRGP":
        write(os.path.join(ASSETS, "Resources", "Templates", "Candy %s.json" % COLOURS[letter]),
              candy_template(letter))
    write(os.path.join(ASSETS, "Scenes", "MatchThreeSample.json"), match_three())
    write(os.path.join(ASSETS, "Scenes", "WalkingSample.json"), walking())


if __name__ == "__main__":
    main()
