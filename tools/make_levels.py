#!/usr/bin/env python3
"""Writes the board's authored data: colour materials, gate clips, the templates (cell, tiles,
gates, obstacle, boats, passengers, tick mark, splashes), the levels of tools/levels.json,
for each level that keeps one the input script of its solution (tests/game/levels/Level
N.input), the levels' kept lines (assets/Resources/LevelData/Lines.json) and the game scene's
MaxLevel, the number of levels.

Template uses add components and cannot change the fields of the template's own components,
so every block and passenger of a level is written out here, built from the same pieces as
the templates. Reproducible: the same script writes the same bytes. Only the standard library.

A level is a board (columns x rows, origin at world 0), its blocks, obstacles and passenger
queue (front first), its LevelTime and par, and for a hand-made level the solution as a list
of moves (block name, signed cells along its axis), or for any level a whole solution script
kept as its lines. The solutions are checked by replaying
them in the game (tests/game/levels); every level by `dockyard --check-levels` and
`--autoplay`.
"""
import json
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
ASSETS = os.path.join(ROOT, "assets")

# Boat colours at least 20 apart in CIEDE2000 from each other and 25 from the water (the
# game camera's background) and the cells, as tests/game/look checks.
COLOURS = {
    "Default": [0.86, 0.84, 0.78], "Blue": [0.15, 0.40, 1.00], "Red": [0.90, 0.20, 0.20],
    "Orange": [1.00, 0.55, 0.10], "Purple": [0.66, 0.20, 0.76], "Green": [0.20, 0.75, 0.30],
    "Yellow": [0.98, 0.85, 0.15], "DarkBlue": [0.08, 0.10, 0.42], "Brown": [0.45, 0.27, 0.13],
}
OTHER_MATERIALS = {
    "Cell": [0.14, 0.58, 0.60], "Boat": [0.95, 0.95, 0.95], "Gate": [0.96, 0.96, 0.94],
    "Obstacle": [0.55, 0.53, 0.50], "Ground": [0.05, 0.44, 0.47], "Tick": [0.15, 0.85, 0.25],
    "Splash": [0.80, 0.92, 1.00],
}
# Gate side in the tile's own frame, and where its leaf stands.
WAYS = {"right": (1, 0), "left": (-1, 0), "forward": (0, 1), "backward": (0, -1)}
GATE_CLIP_LENGTH = 0.3
GATE_LIFTED = 0.85
TRAIL = [0.20, 0.45, 0.95, 0.6]  # the bubbles behind a walking passenger


def write_json(relative, data):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def renderer(mesh, material, cid=None, visible=True):
    c = {"type": "MeshRenderer", "fields": {"mesh": mesh, "material": "Materials/%s.json" % material}}
    if not visible:
        c["fields"]["visible"] = False
    if cid:
        c["id"] = cid
    return c


def box(size, center=(0, 0, 0)):
    return {"type": "BoxCollider", "fields": {"center": list(center), "size": list(size)}}


def at(position=None, rotation=None, scale=None):
    t = {}
    if position is not None:
        t["position"] = [round(v, 4) for v in position]
    if rotation is not None:
        t["rotation"] = list(rotation)
    if scale is not None:
        t["scale"] = list(scale)
    return t


# ---------------------------------------------------------------- materials and clips

def materials():
    for name, rgb in list(COLOURS.items()) + list(OTHER_MATERIALS.items()):
        write_json("assets/Materials/%s.json" % name, {"color": rgb})


def clips():
    # The gate's leaf lifts clear above the deck when the gate opens and drops back when it
    # closes.
    write_json("assets/Animations/Gate.json", {
        "name": "Gate", "length": GATE_CLIP_LENGTH,
        "tracks": [{"path": "Leaf", "property": "localPosition",
                    "keys": [[0, [0, 0.25, 0]], [GATE_CLIP_LENGTH, [0, GATE_LIFTED, 0]]]}]})
    write_json("assets/Animations/Gate Reverse.json", {
        "name": "Gate Reverse", "length": GATE_CLIP_LENGTH,
        "tracks": [{"path": "Leaf", "property": "localPosition",
                    "keys": [[0, [0, GATE_LIFTED, 0]], [GATE_CLIP_LENGTH, [0, 0.25, 0]]]}]})


# ---------------------------------------------------------------- pieces

def cell_object():
    # A thin box on the cell layer whose top reaches just above the tiles' centres, so the
    # tiles' sphere lookups and the gates' level rays find it.
    return {"name": "Cell", "tag": "Grid", "layer": "Grid",
            "components": [{"type": "Grid"}, {"type": "Node"}, box((1, 0.2, 1), (0, -0.05, 0))],
            "children": [{"name": "Plate", "transform": at((0, -0.12, 0), scale=(0.94, 0.06, 0.94)),
                          "components": [renderer("Box", "Cell")]}]}


def tile_object(prefix, way=None):
    """A tile (way None) or a gate tile looking `way`; ids are prefixed to stay unique."""
    body = prefix + "body"
    item = {"type": "Item", "fields": {"meshRenderers": [{"ref": body}]}}
    obj = {"name": "Tile" if way is None else "Gate Tile", "layer": "Block",
           "components": [item, box((0.8, 0.8, 0.8))],
           "children": [{"name": "Body", "transform": at((0, -0.05, 0), scale=(0.9, 0.2, 0.9)),
                         "components": [renderer("Box", "Default", body)]}]}
    if way is not None:
        dx, dz = WAYS[way]
        gate = prefix + "gate"
        item["fields"].update({"isDoorPart": True, "myWay": way, "doorPart": {"ref": gate}})
        yaw = 0 if dz != 0 else 90
        obj["children"].append({
            "name": "Gate", "id": gate, "transform": at((0.42 * dx, 0, 0.42 * dz), (0, yaw, 0)),
            "components": [{"type": "Animation",
                            "fields": {"clips": ["Animations/Gate.json",
                                                 "Animations/Gate Reverse.json"]}}],
            "children": [{"name": "Leaf", "transform": at((0, 0.25, 0), scale=(0.7, 0.3, 0.06)),
                          "components": [renderer("Box", "Gate")]}]})
    return obj


def obstacle_object():
    return {"name": "Obstacle", "tag": "Block", "layer": "Block",
            "components": [box((0.8, 0.8, 0.8))],
            "children": [{"name": "Rock", "transform": at(scale=(0.8, 0.6, 0.8)),
                          "components": [renderer("Box", "Obstacle")]}]}


def block_object(prefix, name, colour, length, along_x=True, gates=None, seats=None,
                 position=(0, 0, 0), yaw=0):
    """A boat of `length` tiles from its root along its local X (along_x) or local Z, with
    gate tiles {index: way} and `seats` seats (default: one per tile)."""
    gates = gates or {}
    seats = length if seats is None else seats
    axis = (1, 0, 0) if along_x else (0, 0, 1)

    def along(k, y=0.0):
        return (axis[0] * k, y, axis[2] * k)

    middle = (length - 1) / 2
    hull_size = (length - 0.1, 1.0, 0.9) if along_x else (0.9, 1.0, length - 0.1)
    ids = {k: prefix + k for k in ("boat", "top", "pos")}
    seat_ids = [prefix + "seat%d" % s for s in range(seats)]
    seat_objects = [{"name": "Seat %d" % s, "id": seat_ids[s],
                     "transform": at(along((s + 0.5) * length / seats - 0.5, 0.3))}
                    for s in range(seats)]
    hull_scale = (length - 0.05, 0.25, 0.95) if along_x else (0.95, 0.25, length - 0.05)
    top_scale = (length - 0.2, 0.1, 0.8) if along_x else (0.8, 0.1, length - 0.2)
    tiles = []
    for k in range(length):
        t = tile_object(prefix + "t%d" % k, gates.get(k))
        t["transform"] = at(along(k))
        tiles.append(t)
    return {
        "name": name, "layer": "Boat", "transform": at(position, (0, yaw, 0) if yaw else None),
        "components": [
            {"type": "ItemMover", "fields": {
                "ItemColor": colour, "seatPoses": [{"ref": s} for s in seat_ids],
                "boat": {"ref": ids["boat"]}, "boatTop": {"ref": ids["top"]},
                "boatPos": {"ref": ids["pos"]}, "directionX": (along_x if not yaw else not along_x)}},
            # The boat's own collider: over its tiles and higher, so the pointer finds it first.
            box(hull_size, (along(middle)[0], 0.2, along(middle)[2]))],
        "children": tiles + [
            {"name": "BoatPos", "id": ids["pos"]},
            {"name": "Boat", "id": ids["boat"],
             "children": [
                 {"name": "Hull", "transform": at((along(middle)[0], -0.3, along(middle)[2]),
                                                  scale=hull_scale),
                  # In the boat's colour: its rim shows around the tiles.
                  "components": [renderer("Box", colour)]},
                 {"name": "Top", "id": ids["top"], "active": False,
                  "transform": at((along(middle)[0], 0.75, along(middle)[2])),
                  "children": [{"name": "Canopy", "transform": at(scale=top_scale),
                                "components": [renderer("Box", colour)]}]},
             ] + seat_objects}]}


def passenger_object(prefix, colour, position=(0, 0, 0)):
    rig, ch, body, anim, trail = (prefix + k for k in ("rig", "ch", "body", "anim", "trail"))
    return {
        "name": "Passenger " + colour, "transform": at(position),
        "components": [
            {"type": "WaterDrop", "fields": {
                "_rigList": [{"ref": rig}], "ch": {"ref": ch}, "animator": {"ref": anim},
                "MeshRenderer": {"ref": body}, "bubbleTrail": {"ref": trail}, "Color": colour}},
            {"type": "Animator", "id": anim,
             "fields": {"states": [{"name": "Dive"}, {"name": "Sitting"}]}}],
        "children": [{"name": "Rig", "id": rig, "transform": at((0, 0.25, 0)),
                      "children": [
                          {"name": "Character", "id": ch,
                           "components": [{"type": "Outline", "fields": {"color": [1, 1, 1]}}],
                           "children": [{"name": "Body", "transform": at(scale=(0.35, 0.25, 0.35)),
                                         "components": [renderer("Capsule", colour, body)]}]},
                          {"name": "Trail", "id": trail,
                           "components": [{"type": "ParticleSystem", "fields": {
                               "playOnEnable": False, "lifetime": 0.4, "emitCount": 6,
                               "startSpeed": 0.6, "color": TRAIL}}]}]}]}


def splash_object(name, count, speed):
    return {"name": name, "components": [{"type": "ParticleSystem", "fields": {
        "playOnEnable": False, "lifetime": 0.6, "emitCount": count, "startSpeed": speed,
        "startSize": 0.12, "color": OTHER_MATERIALS["Splash"] + [0.9]}}]}


def tick_object():
    # The game tweens the mark's root from its authored scale to 0.1 as it lands: authored at
    # 0.2 with the mark at 3.5 inside, it shrinks from 0.7 to 0.35 across, within a seat.
    return {"name": "Tick", "transform": at(scale=(0.2, 0.2, 0.2)),
            "children": [{"name": "Mark", "transform": at(scale=(3.5, 0.6, 3.5)),
                          "components": [renderer("Ball", "Tick")]}]}


def templates():
    t = "assets/Resources/Templates/%s.json"
    write_json(t % "Cell", {"root": cell_object()})
    write_json(t % "Tile", {"root": tile_object("")})
    for way in WAYS:
        write_json(t % ("Gate " + way.capitalize()), {"root": tile_object("", way)})
    write_json(t % "Obstacle", {"root": obstacle_object()})
    for n in (1, 2, 3):
        write_json(t % ("Boat %d" % n),
                   {"root": block_object("", "Boat %d" % n, "Blue", n, gates={0: "forward"})})
    write_json(t % "Passenger", {"root": passenger_object("", "Blue")})
    write_json(t % "Tick", {"root": tick_object()})
    write_json(t % "Water Splash", {"root": splash_object("Water Splash", 14, 2.2)})
    write_json(t % "Ballon Splash", {"root": splash_object("Ballon Splash", 10, 1.4)})


# ---------------------------------------------------------------- levels
#
# The levels are recipes in tools/levels.json (levels 1 to 3 written by hand, the rest by the
# level generator, tools/levelgen): per level its board, LevelTime, par, blocks, rocks and
# queue, and for a hand-made level its solution. A block is (name, colour, first tile (x, z),
# length, axis "X" or "Z", gates {tile: way}, seats, yaw). With yaw 90 the boat's local X runs
# along world -Z (local +Z along world +X), so a boat "Z" with yaw 90 is written along its
# local X from its first tile downwards. A solution is a list of (block name, signed cells
# along its axis, time in seconds).

LEVELS_FILE = os.path.join(HERE, "levels.json")


def read_levels():
    with open(LEVELS_FILE, encoding="utf-8") as f:
        recipes = json.load(f)
    out = []
    for r in recipes:
        blocks = [(b["name"], b["colour"], tuple(b["first"]), b["length"], b["axis"],
                   {int(k): v for k, v in b["gates"].items()}, b["seats"], b.get("yaw", 0))
                  for b in r["blocks"]]
        level = dict(size=tuple(r["size"]), time=r["time"], par=r["par"], blocks=blocks,
                     obstacles=[tuple(o) for o in r["obstacles"]], queue=r["queue"])
        if "solution" in r:
            level["solution"] = [tuple(m) for m in r["solution"]]
        if "script" in r:
            level["script"] = list(r["script"])
        if "line" in r:
            level["line"] = [list(m) for m in r["line"]]
        out.append(level)
    return out


def level_object(number, level):
    columns, rows = level["size"]
    entry = (columns // 2, rows - 1)
    spawn = (entry[0], 0, rows + 0.4)
    children = [{"name": "GridSpawnPoint", "id": "gridSpawn"},
                {"name": "SpawnPoint", "id": "spawn", "transform": at(spawn)},
                # Under and around the board, so a drag always has a hit point. It draws
                # nothing: the water is the game camera's background, the Ground colour as
                # the light shows a top face, which spares the renderer a layer over the
                # whole screen.
                {"name": "Ground", "layer": "Ground",
                 "transform": at(((columns - 1) / 2, -0.5, (rows - 1) / 2)),
                 "components": [box((columns + 24, 0.2, rows + 24))]}]
    for b, (name, colour, first, length, axis, gates, seats, yaw) in enumerate(level["blocks"]):
        along_x = axis == "X"
        children.append(block_object("b%d" % b, name, colour, length,
                                     along_x=along_x if not yaw else True,
                                     gates=gates, seats=seats, position=(first[0], 0, first[1]),
                                     yaw=yaw))
    for o, (x, z) in enumerate(level["obstacles"]):
        rock = obstacle_object()
        rock["transform"] = at((x, 0, z))
        children.append(rock)
    for p, entry in enumerate(level["queue"]):
        # A colour, or (colour, (x, z)) where the queue's order by x is the point.
        colour, place = (entry, (spawn[0], spawn[2] + p)) if isinstance(entry, str) else entry
        children.append(passenger_object("p%d" % p, colour, (place[0], 0, place[1])))
    view = max(rows + len(level["queue"]) * 0.5 + 2.5, columns * 0.9 + 2.5)
    return {"root": {
        "name": "Level %d" % number,
        "components": [{"type": "LevelProperties", "fields": {
            "LevelTime": level["time"], "GridSize": [columns, rows],
            "SpawnPoint": {"ref": "spawn"}, "GridSpawnPoint": {"ref": "gridSpawn"},
            "camPos": [(columns - 1) / 2, 20, (rows - 1) / 2 + len(level["queue"]) * 0.35 + 1],
            "camPov": round(view, 2)} | ({"Par": level["par"]} if "par" in level else {})}],
        "children": children}}


def block_axis_step(level, name):
    """World step of one cell along the block's drag axis."""
    for (bname, _, _, _, axis, _, _, yaw) in level["blocks"]:
        if bname == name:
            along_x = axis == "X" if not yaw else False
            return (1, 0) if along_x else (0, 1)
    raise KeyError(name)


def block_position(level, name, moved):
    for (bname, _, first, _, _, _, _, _) in level["blocks"]:
        if bname == name:
            dx, dz = block_axis_step(level, name)
            k = moved.get(name, 0)
            return (first[0] + dx * k, first[1] + dz * k)
    raise KeyError(name)


def solution_script(number, level):
    """Press on the block's first tile, lead the pointer a little past the target so the step
    rule never falls short by rounding, release, and give passengers time before the next."""
    lines = ["# Level %d: %s" % (number, ", ".join("%s %+d at %gs" % m for m in level["solution"])),
             "0.5 click PlayButton"]
    moved = {}
    for name, cells, t in level["solution"]:
        x, z = block_position(level, name, moved)
        dx, dz = block_axis_step(level, name)
        lead = cells + (0.3 if cells > 0 else -0.3)
        lines.append("%.2f pointer down world %g 0.7 %g" % (t, x, z))
        lines.append("%.2f pointer move world %g 0.7 %g" % (t + 0.05, x + dx * lead, z + dz * lead))
        lines.append("%.2f pointer up world %g 0.7 %g" % (t + 0.3, x + dx * lead, z + dz * lead))
        moved[name] = moved.get(name, 0) + cells
    return "\n".join(lines) + "\n"


def levels():
    data = os.path.join(ROOT, "assets", "Resources", "LevelData")
    inputs = os.path.join(ROOT, "tests", "game", "levels")
    recipes = read_levels()
    written = set()
    for number, level in enumerate(recipes, start=1):
        write_json("assets/Resources/LevelData/Level %d.json" % number, level_object(number, level))
        written.add("Level %d.json" % number)
        # A level keeps its solution as moves (written out as a script here) or as a whole
        # script (its lines as they stand). Scripts are only ever written, never removed: a
        # test or a picture may need one that no recipe holds.
        if "script" in level:
            text = "\n".join(level["script"]) + "\n"
        elif "solution" in level:
            text = solution_script(number, level)
        else:
            continue
        os.makedirs(inputs, exist_ok=True)
        with open(os.path.join(inputs, "Level %d.input" % number), "w", encoding="utf-8") as f:
            f.write(text)
    kept_lines(recipes)
    # Level files of an earlier, longer list go: the recipes are their source.
    for name in os.listdir(data):
        if name.startswith("Level ") and name.endswith(".json") and name not in written:
            os.remove(os.path.join(data, name))
    max_level(len(recipes))


def kept_lines(recipes):
    """Each level's kept solution, beside the level files: per drag the block's place in the
    level, its direction and its cells. The game never reads it; autoplay plays a line once the
    model shows it wins, and the checker holds it to par. One level a line."""
    entries = ["%s: %s" % (json.dumps("Level %d" % n), json.dumps(r["line"]))
               for n, r in enumerate(recipes, start=1) if "line" in r]
    path = os.path.join(ROOT, "assets", "Resources", "LevelData", "Lines.json")
    with open(path, "w", encoding="utf-8") as f:
        f.write("{\n" + ",\n".join(entries) + "\n}\n")


def max_level(count):
    """The game scene's MaxLevel is the number of level files: only that value is rewritten,
    the rest of the scene's bytes stay as they are."""
    path = os.path.join(ASSETS, "Scenes", "Game.json")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    changed, found = re.subn(r'("MaxLevel":\s*)-?\d+', r"\g<1>%d" % count, text)
    if found != 1:
        raise SystemExit("%s: expected one MaxLevel, found %d" % (path, found))
    if changed != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(changed)


# Small boards for the scenario tests (tests/game/fixtures), one behaviour each.
FIXTURES = {
    # Passengers authored at x = 3, 5, 5 and 1: the queue is Red, Green, Blue, Yellow.
    "Queue": dict(size=(5, 5), time=60, blocks=[], obstacles=[],
                  queue=[("Blue", (3, 6)), ("Red", (5, 6)), ("Green", (5, 7)), ("Yellow", (1, 6))]),
    # A blue gate that opens onto a pocket no path from the entry reaches.
    "Unreachable": dict(size=(5, 5), time=60,
                        blocks=[("Far Boat", "Blue", (0, 0), 1, "X", {0: "forward"}, 1, 0)],
                        obstacles=[(1, 0), (1, 1), (0, 2)], queue=["Blue"]),
    # The same pocket first in block order, then a reachable blue gate.
    "Wau": dict(size=(5, 5), time=60,
                blocks=[("Far Boat", "Blue", (0, 0), 1, "X", {0: "forward"}, 1, 0),
                        ("Near Boat", "Blue", (4, 2), 1, "X", {0: "forward"}, 1, 0)],
                obstacles=[(1, 0), (1, 1), (0, 2)], queue=["Blue"]),
    # Two reachable blue gates; the one first in block order is farther from the entry.
    "TwoGates": dict(size=(5, 5), time=60,
                     blocks=[("Far Boat", "Blue", (0, 0), 1, "X", {0: "forward"}, 1, 0),
                             ("Near Boat", "Blue", (2, 2), 1, "X", {0: "forward"}, 1, 0)],
                     obstacles=[], queue=["Blue"]),
    # The entry cell holds a red gate tile; a reachable blue gate waits elsewhere.
    "Entry": dict(size=(5, 5), time=60,
                  blocks=[("Entry Boat", "Red", (2, 4), 1, "X", {0: "left"}, 1, 0),
                          ("Blue Boat", "Blue", (4, 2), 1, "X", {0: "forward"}, 1, 0)],
                  obstacles=[], queue=["Blue"]),
    # Dragging: a free one-tile boat on row 0 (its red gate looks at row 1), one on row 2
    # with another boat's tile to its right, and the unreachable blue gate so that every
    # dispatch run says "wau".
    "Drag": dict(size=(6, 5), time=60,
                 blocks=[("Far Boat", "Blue", (0, 0), 1, "X", {0: "forward"}, 1, 0),
                         ("Runner", "Red", (2, 0), 1, "X", {0: "forward"}, 1, 0),
                         ("Stuck", "Green", (2, 2), 1, "X", {}, 1, 0),
                         ("Wall", "Yellow", (3, 2), 1, "X", {}, 1, 0)],
                 obstacles=[(1, 0), (1, 1), (0, 2)], queue=["Blue"]),
    # One gate per case: open water, another boat's tile, a rock, off the board, no seats.
    "Gates": dict(size=(5, 5), time=60,
                  blocks=[("Open", "Red", (0, 4), 1, "X", {0: "backward"}, 1, 0),
                          ("Faces Tile", "Red", (2, 0), 1, "X", {0: "right"}, 1, 0),
                          ("Neighbour", "Green", (3, 0), 1, "X", {}, 1, 0),
                          ("Faces Rock", "Red", (0, 1), 1, "X", {0: "forward"}, 1, 0),
                          ("Off Board", "Red", (4, 2), 1, "X", {0: "right"}, 1, 0),
                          ("Full", "Red", (2, 2), 1, "X", {0: "forward"}, 0, 0)],
                  obstacles=[(0, 2)], queue=[]),
    # A boat turned a quarter: its "forward" gate must look along +X (a rock stands at -X).
    "Rotated": dict(size=(5, 5), time=60,
                    blocks=[("Turned", "Green", (2, 2), 1, "Z", {0: "forward"}, 1, 90)],
                    obstacles=[(1, 2)], queue=[]),
    # A two-seat blue boat three steps from the entry; the red passenger behind stays.
    "Timeline": dict(size=(5, 5), time=60,
                     blocks=[("Blue Boat", "Blue", (2, 1), 2, "X", {0: "forward"}, 2, 0)],
                     obstacles=[], queue=["Blue", "Red"]),
    # The same boat filled by two blue passengers: the second completes it and wins.
    "Complete": dict(size=(5, 5), time=60,
                     blocks=[("Blue Boat", "Blue", (2, 1), 2, "X", {0: "forward"}, 2, 0)],
                     obstacles=[], queue=["Blue", "Blue"]),
    # A boat held across a settle: level 4's board as it was first shipped (a one-seat orange
    # boat whose gate waits for the three-seat blue boat to go down).
    "Held": dict(size=(5, 5), time=75,
                 blocks=[("Orange Boat", "Orange", (2, 3), 1, "X", {0: "right"}, 1, 0),
                         ("Blue Boat", "Blue", (3, 2), 2, "Z", {0: "left"}, 3, 0)],
                 obstacles=[(0, 0)], queue=["Orange", "Blue", "Blue", "Blue"]),
    # The same board with a rock before the blue gate and the blue passengers first: the
    # orange boat's settle is the gate pass that meets the blue boat in the player's hand.
    "HeldOther": dict(size=(5, 5), time=75,
                      blocks=[("Orange Boat", "Orange", (2, 3), 1, "X", {0: "right"}, 1, 0),
                              ("Blue Boat", "Blue", (3, 2), 2, "Z", {0: "left"}, 3, 0)],
                      obstacles=[(0, 0), (2, 2)], queue=["Blue", "Blue", "Blue", "Orange"]),
    # Stars: the gate looks at a rock, and one step left at another; one step right (or two
    # left) opens it, so par is 1 and a first step left costs a drag.
    "Stars": dict(size=(5, 5), time=60,
                  blocks=[("Blue Boat", "Blue", (2, 2), 1, "X", {0: "backward"}, 2, 0)],
                  obstacles=[(2, 1), (1, 1)], queue=["Blue", "Blue"]),
    # Hints: five boats, par 3, room for drags off every solution.
    "Hint": dict(size=(6, 6), time=120,
                 blocks=[("Orange Boat", "Orange", (1, 5), 1, "X", {0: "left"}, 1, 0),
                         ("Yellow Boat", "Yellow", (1, 4), 2, "X", {0: "forward"}, 2, 0),
                         ("Red Boat", "Red", (1, 3), 2, "X", {1: "backward"}, 2, 0),
                         ("Brown Boat", "Brown", (0, 2), 2, "Z", {1: "right"}, 2, 0),
                         ("Purple Boat", "Purple", (5, 3), 3, "Z", {2: "backward"}, 3, 90)],
                 obstacles=[(4, 1), (0, 0)],
                 queue=["Orange", "Yellow", "Yellow", "Red", "Red", "Purple", "Purple",
                        "Purple", "Brown", "Brown"]),
    # What a boat shows: seats fewer and more than tiles, one-tile boats sliding along X, along
    # Z and along Z turned a quarter, two green boats end to end; the red passenger sits in the
    # crowded boat, and the blue one, with no gate to go to, keeps the level going.
    "Marks": dict(size=(6, 6), time=60,
                  blocks=[("Crowded", "Red", (3, 3), 1, "X", {0: "forward"}, 3, 0),
                          ("Long Deck", "Blue", (0, 0), 3, "X", {}, 1, 0),
                          ("Along Z", "Orange", (1, 3), 1, "Z", {}, 1, 0),
                          ("Turned", "Purple", (5, 3), 1, "Z", {}, 2, 90),
                          ("Twin", "Green", (4, 0), 1, "Z", {}, 1, 0),
                          ("Twin 2", "Green", (4, 1), 1, "Z", {}, 1, 90)],
                  obstacles=[], queue=["Red", "Blue"]),
}


def fixtures():
    for name, level in FIXTURES.items():
        data = level_object(0, level)
        data["root"]["name"] = name
        write_json("tests/game/fixtures/%s.json" % name, data)


if __name__ == "__main__":
    materials()
    clips()
    templates()
    levels()
    fixtures()
