#!/usr/bin/env python3
"""Writes the bout and career content of kickbout as data files under assets/.

  prefabs:  BoutHudControls (the nine hold controls), Fighter (the player), Opponent1..Opponent4 (one per opponent class), FighterModel and
            OpponentModel (rig only, for the ring walk), MarkerPlayer/MarkerOpponent (impact
            markers carried on the chests), Spark (the impact effect), Ring, Arena (crowd, lights,
            camera), BoutHud (health bars, point markers, replay panels, pause, controls),
            Corridor (the way to the arena door), Entrance (the ring-walk set)
  scenes:   Match1..Match16, Level1..Level16, "enterRing", "enterRing 1".."enterRing 15",
            BoutConsole (two rigged fighters and nothing else, for driving a bout by hand)

The fighters are built from assets/rigs/fighter.json, one object per bone, so a rig edit is one
rerun of this script away. Run from anywhere: python3 tools/gen_career_scenes.py
It writes assets/KIND/generated/NAME.json (see tools/assetgen.py) and reads only hand-written assets.
"""
import os
import sys

import assetgen
import knockdown_clip
from rig_objects import bone_objects

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The opponent class of each career match: kind 1 first, and the harder kinds (kinds 2 and 4
# recognise the player's body as a blow too, and walk in on their own) later in the career.
CAREER = [1, 1, 1, 1, 3, 3, 3, 3, 2, 2, 2, 2, 4, 4, 4, 4]

KIND = {
    1: {"cls": "enemyController", "zone": "enemyCollision", "controller": "opponent"},
    2: {"cls": "enemyController2", "zone": "enemyCollision2", "controller": "opponent2"},
    3: {"cls": "enemyController3", "zone": "enemyCollision3", "controller": "opponent3"},
    4: {"cls": "EnemyController4", "zone": "enemyCollision4", "controller": "opponent4"},
}

# What each fighter looks like: the build of the body (a mesh of assets/meshes/), the hair style
# (None: bald) and the colours of the mesh's slots. The player fights from the blue corner and
# every opponent from the red one, so the gloves are in their side's colour; build, skin, hair and
# kit tell the sixteen opponents apart.
BLUE_GLOVES, RED_GLOVES = [0.12, 0.3, 0.88, 1], [0.82, 0.1, 0.1, 1]
SKIN = {"pale": [0.93, 0.78, 0.68, 1], "light": [0.88, 0.69, 0.56, 1], "tan": [0.78, 0.57, 0.42, 1],
        "olive": [0.7, 0.53, 0.38, 1], "brown": [0.55, 0.37, 0.25, 1], "dark": [0.36, 0.24, 0.16, 1]}
HAIR = {"black": [0.06, 0.05, 0.05, 1], "brown": [0.3, 0.18, 0.09, 1], "blonde": [0.85, 0.7, 0.38, 1],
        "red": [0.62, 0.22, 0.08, 1], "grey": [0.62, 0.62, 0.62, 1], "white": [0.92, 0.92, 0.9, 1],
        "green": [0.2, 0.7, 0.3, 1], "orange": [0.95, 0.45, 0.1, 1]}


def look(build, hair, skin, hair_colour, shorts, trim, shoes, gloves=RED_GLOVES):
    return {"build": build, "hair": hair, "colors": {
        "skin": SKIN[skin], "hair": HAIR[hair_colour], "shorts": shorts, "trim": trim, "shoes": shoes,
        "gloves": gloves}}


WHITE, BLACK, GOLD = [0.95, 0.95, 0.93, 1], [0.08, 0.08, 0.09, 1], [0.9, 0.72, 0.2, 1]
PLAYER_LOOK = look("athletic", "short", "light", "brown", [0.1, 0.2, 0.75, 1], WHITE, WHITE, BLUE_GLOVES)
MATCH_LOOKS = [
    look("lean", "buzz", "dark", "black", [0.75, 0.1, 0.1, 1], BLACK, BLACK),
    look("heavy", None, "pale", "brown", [0.1, 0.5, 0.2, 1], WHITE, BLACK),
    look("athletic", "mohawk", "tan", "orange", BLACK, GOLD, BLACK),
    look("lean", "long", "light", "blonde", [0.5, 0.15, 0.6, 1], WHITE, WHITE),
    look("heavy", "afro", "dark", "black", GOLD, BLACK, BLACK),
    look("athletic", "bun", "olive", "black", WHITE, [0.8, 0.1, 0.1, 1], WHITE),
    look("lean", "short", "pale", "red", [0.05, 0.55, 0.55, 1], WHITE, BLACK),
    look("heavy", "buzz", "brown", "grey", [0.95, 0.5, 0.1, 1], BLACK, BLACK),
    look("athletic", None, "dark", "black", [0.45, 0.05, 0.12, 1], GOLD, BLACK),
    look("lean", "afro", "tan", "red", [0.4, 0.45, 0.15, 1], WHITE, WHITE),
    look("heavy", "mohawk", "olive", "green", BLACK, [0.2, 0.7, 0.3, 1], BLACK),
    look("athletic", "long", "pale", "black", [0.9, 0.4, 0.6, 1], WHITE, WHITE),
    look("lean", "short", "brown", "black", [0.6, 0.62, 0.66, 1], BLACK, BLACK),
    look("heavy", "bun", "light", "blonde", [0.7, 0.05, 0.1, 1], WHITE, WHITE),
    look("athletic", "buzz", "olive", "brown", [0.1, 0.65, 0.85, 1], WHITE, BLACK),
    look("heavy", "mohawk", "dark", "white", BLACK, GOLD, GOLD),
]
WALKER_LOOK = look("heavy", "buzz", "tan", "grey", [0.3, 0.3, 0.32, 1], [0.5, 0.5, 0.5, 1], BLACK, [0.6, 0.6, 0.6, 1])


def mesh_fields(look):
    """The field values of the Body and Hair meshes of a look (a bald fighter's hair is hidden)."""
    colors = [{"slot": k, "color": v} for k, v in look["colors"].items()]
    body = {"mesh": "fighter_" + look["build"], "colors": colors}
    hair = {"mesh": "hair_" + (look["hair"] or "buzz"), "colors": [{"slot": "hair", "color": look["colors"]["hair"]}],
            "visible": look["hair"] is not None}
    return body, hair


def mesh_objects(look):
    body, hair = mesh_fields(look)
    return [{"name": "Body", "components": [dict(type="SkinnedMesh", **body)]},
            {"name": "Hair", "components": [dict(type="SkinnedMesh", **hair)]}]


def mesh_sets(look):
    body, hair = mesh_fields(look)
    return {"Body#SkinnedMesh": body, "Hair#SkinnedMesh": hair}


def first_match_of(kind):
    return MATCH_LOOKS[CAREER.index(kind)]

# Where the bouts start: the player on the blue side, the opponent on the red side, facing.
PLAYER_AT = [0, 0, -2.4]
OPPONENT_AT = [0, 0, 2.4]
RING_HALF = 5.0  # the canvas is 10 x 10

LAYERS = {
    "type": "CollisionLayers",
    # Each side's limbs test only the other side's hit zone and markers, so a fighter never
    # strikes itself; the walls only tell the opponent where the ropes are; the ropes only stop
    # the fighters' bodies.
    "only": [
        "PlayerLimbs: EnemyZone",
        "EnemyLimbs: PlayerZone",
        "Walls: EnemyZone",
        "Ropes: PlayerBody, EnemyBody",
    ],
    "ignore": ["PlayerZone, EnemyZone", "PlayerBody, EnemyZone", "EnemyBody, PlayerZone"],
}


OUT = assetgen.Output(__file__)


def write(kind, name, doc):
    return OUT.write(kind, name, doc)


# ---------------------------------------------------------------------------------------------
# Fighters from the rig

def load_rig():
    return assetgen.read_input("rigs", "fighter")


SPECTATOR_RIG = assetgen.read_input("rigs", "fan")


def bone_path(rig, name):
    by = {b["name"]: b for b in rig["bones"]}
    parts = []
    while name:
        parts.append(name)
        name = by[name]["parent"]
    return "/".join(reversed(parts))


def rig_children(rig, look, extras):
    """The rig's bones as objects (drawn by the look's skinned meshes, not by shapes of their own);
    `extras[bone]` adds tag, components and children to a bone."""
    return bone_objects(rig, None, extras, shapes=False) + mesh_objects(look)


def limb(tag, layer, radius=0.17, center=(0, -0.12, 0)):
    # A striking limb enters a hit zone at most once per swing: the animator switches it on only in
    # the states it strikes in (the controllers' "strikes"), and it enters each zone once while on.
    return {"tag": tag, "components": [
        {"type": "Collider", "shape": "sphere", "radius": radius, "center": list(center), "isTrigger": True,
         "entersOnce": True, "layer": layer}]}


def hit_zone(behaviour, layer):
    # Hips to head in one volume, in front of the body's own solid capsule.
    return {"type": "Collider", "shape": "box", "size": [0.8, 2.0, 0.5], "center": [0, 0.1, 0.05],
            "isTrigger": True, "layer": layer}, {"type": behaviour}


def sound(name, clip, volume=1.0):
    return {"name": name, "components": [{"type": "AudioSource", "clip": clip, "volume": volume}]}


def body_components(layer, controller):
    return [
        {"type": "RigidBody", "isKinematic": True, "useGravity": False},
        {"type": "Collider", "shape": "capsule", "center": [0, 1.7, 0], "radius": 0.66, "height": 3.4,
         "layer": layer},
        {"type": "Animator", "controller": controller, "rig": "fighter"},
    ]


def fighter_prefab(rig):
    chest = bone_path(rig, "chest")
    zc, zb = hit_zone("playerCollision", "PlayerZone")
    extras = {
        "chest": {"components": [zc, zb], "children": [marker_child("MarkerPlayer", "PlayerZone")]},
        # The left glove lands as "playerHand"; its outer layer, the same size, flashes the markers.
        "lFist": dict(limb("playerHand", "PlayerLimbs"), children=[
            dict(limb("playerLHand", "PlayerLimbs"), name="Glove")]),
        "rFist": limb("playerRHand", "PlayerLimbs"),
        "rFoot": limb("RKick", "PlayerLimbs", 0.2, (0, 0, 0.08)),
    }
    comps = body_components("PlayerBody", "fighter") + [{
        "type": "fighterController",
        "hit2": "~/Sounds/hit2#AudioSource", "hit1": "~/Sounds/hit1#AudioSource",
        "throwpunch": "~/Sounds/throwpunch#AudioSource", "knockout": "~/Sounds/knockout#AudioSource",
        "M": ["~/" + chest + "#Collider", "~/" + chest + "/Marker#Collider"],
    }]
    return {"name": "Player", "tag": "Player", "position": PLAYER_AT, "components": comps,
            "children": rig_children(rig, PLAYER_LOOK, extras) + [
                {"name": "Sounds", "children": [sound("hit2", "hit"), sound("hit1", "punch"),
                                                sound("throwpunch", "swing", 0.6), sound("knockout", "knockout")]}]}


def opponent_prefab(rig, kind):
    k = KIND[kind]
    chest = bone_path(rig, "chest")
    zc, zb = hit_zone(k["zone"], "EnemyZone")
    extras = {
        "chest": {"components": [zc, zb], "children": [marker_child("MarkerOpponent", "EnemyZone")]},
        "lFist": limb("EnemyLHand", "EnemyLimbs"),
        "rFist": limb("EnemyRHand", "EnemyLimbs"),
        "lFoot": limb("Lkick", "EnemyLimbs", 0.2, (0, 0, 0.08)),
        "rFoot": limb("RKick", "EnemyLimbs", 0.2, (0, 0, 0.08)),
    }
    ctrl = {"type": k["cls"]}
    for f, s in [("hit1", "hit1"), ("hit2", "hit2"), ("knockout", "knockout"), ("throwPunch", "throwPunch"),
                 ("crossPunch", "crossPunch"), ("hook", "hook")]:
        ctrl[f] = "~/Sounds/" + s + "#AudioSource"
    if kind == 1:
        ctrl["throwPunchW"] = "~/Sounds/throwPunchW#AudioSource"
    ctrl["enemyOff"] = "~/pelvis"
    sounds = [sound("hit1", "punch"), sound("hit2", "hit"), sound("knockout", "knockout"),
              sound("throwPunch", "swing", 0.6), sound("crossPunch", "swing", 0.6), sound("hook", "swing", 0.6)]
    if kind == 1:
        sounds.append(sound("throwPunchW", "swing", 0.6))
    return {"name": "Opponent", "position": OPPONENT_AT, "rotation": [0, 180, 0],
            "components": body_components("EnemyBody", "bout_opponent%d" % kind) + [ctrl],
            "children": rig_children(rig, first_match_of(kind), extras) + [{"name": "Sounds", "children": sounds}]}


def model_prefab(rig, name, looks, tag=None):
    o = {"name": name, "components": [{"type": "Animator", "controller": "entrance", "rig": "fighter"}],
         "children": rig_children(rig, looks, {})}
    if tag:
        o["tag"] = tag
    return o


def marker_child(prefab, layer):
    """The impact marker on a fighter's chest bone, in the layer of its hit zone."""
    return {"prefab": prefab, "name": "Marker", "set": {"#Collider": {"layer": layer}}}


def marker_prefab(behaviour):
    # The marker's volume is the fighter's hit zone, so every limb that lands a blow on the zone
    # enters the marker in the same step. The flash and the burst move to where each blow lands; the
    # replay follows them on their own.
    m = {"type": behaviour, "pSystems": "~/Flash", "pSystems2": "~/Burst", "SFX": "@SparkImpact",
         "particles": "~/Particles#ParticleSystem"}
    kids = [
        {"name": "Flash", "active": False, "components": [
            {"type": "Shape", "shape": "sphere", "size": [0.3, 0.3, 0.3], "color": [1, 0.95, 0.6, 0.9]},
            {"type": "ReplayTracked"}]},
        {"name": "Burst", "active": False, "components": [
            {"type": "Shape", "shape": "sphere", "size": [0.62, 0.62, 0.08], "color": [1, 0.5, 0.1, 0.55]},
            {"type": "ReplayTracked"}]},
        {"name": "Particles", "components": [{"type": "ParticleSystem", "duration": 0.6, "playOnAwake": False}]},
    ]
    if behaviour == "PlayerImpact":
        m["audio"] = "punch"
    else:
        m["audio"] = "~/Sound#AudioSource"
        kids.append(sound("Sound", "punch"))
    zone = hit_zone(behaviour, "Default")[0]
    return {"name": "Marker", "components": [
        {"type": "Collider", "shape": "box", "size": zone["size"], "center": zone["center"], "isTrigger": True},
        m], "children": kids}


def spark_prefab():
    # Sparks thrown out from where a blow lands; recorded for the replay from the frame they start.
    return {"name": "Spark", "components": [
        {"type": "ParticleSystem", "duration": 0.5, "playOnAwake": True, "burst": 22, "speed": 3.0,
         "size": 0.07, "color": [1, 0.85, 0.35, 1]},
        {"type": "ReplayTracked"}]}


# ---------------------------------------------------------------------------------------------
# The ring and the arena

def box(name, pos, size, colour, extra=None, tag=None, active=True):
    o = {"name": name, "position": pos, "components": [{"type": "Shape", "shape": "box", "size": size,
                                                        "color": colour}]}
    if extra:
        o["components"] += extra
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    return o


def ring_prefab():
    h = RING_HALF
    posts = []
    for (x, z, c) in [(-h, -h, [0.15, 0.25, 0.85, 1]), (h, h, [0.85, 0.15, 0.15, 1]),
                      (h, -h, [0.9, 0.9, 0.9, 1]), (-h, h, [0.9, 0.9, 0.9, 1])]:
        posts.append({"name": "Post", "position": [x, 1.6, z], "components": [
            {"type": "Shape", "shape": "capsule", "size": [0.3, 3.2, 0.3], "color": c}]})
    # Blue corner (player) and red corner (opponent) named for the level designer.
    posts[0]["name"], posts[1]["name"], posts[2]["name"], posts[3]["name"] = \
        "BluePost", "RedPost", "NeutralPost1", "NeutralPost2"
    ropes = []
    rope_colour = [0.95, 0.95, 0.95, 1]
    for i, y in enumerate([1.1, 1.9, 2.7]):
        ropes += [
            box("RopeN%d" % i, [0, y, h], [2 * h, 0.06, 0.06], rope_colour),
            box("RopeS%d" % i, [0, y, -h], [2 * h, 0.06, 0.06], rope_colour),
            box("RopeE%d" % i, [h, y, 0], [0.06, 0.06, 2 * h], rope_colour),
            box("RopeW%d" % i, [-h, y, 0], [0.06, 0.06, 2 * h], rope_colour),
        ]

    def rope_stop(name, pos, size):
        return {"name": name, "position": pos, "components": [
            {"type": "Collider", "shape": "box", "size": size, "layer": "Ropes"}]}

    stops = [rope_stop("StopN", [0, 2, h + 0.2], [2 * h + 1, 4, 0.4]),
             rope_stop("StopS", [0, 2, -h - 0.2], [2 * h + 1, 4, 0.4]),
             rope_stop("StopE", [h + 0.2, 2, 0], [0.4, 4, 2 * h + 1]),
             rope_stop("StopW", [-h - 0.2, 2, 0], [0.4, 4, 2 * h + 1])]

    def wall(name, tag, z):
        # Just inside the ropes, where the opponent's hit zone reaches before its body stops.
        return {"name": name, "tag": tag, "position": [0, 2.4, z], "components": [
            {"type": "Collider", "shape": "box", "size": [2 * h, 2.0, 0.3], "isTrigger": True, "layer": "Walls"}]}

    return {"name": "Ring", "children": [
        {"name": "Canvas", "position": [0, -0.1, 0], "components": [
            {"type": "Shape", "shape": "box", "size": [2 * h + 0.6, 0.2, 2 * h + 0.6], "color": [0.82, 0.8, 0.72, 1],
             "pattern": "canvas"}]},
        box("Apron", [0, -0.6, 0], [2 * h + 1.6, 0.8, 2 * h + 1.6], [0.2, 0.22, 0.3, 1]),
        {"name": "Posts", "children": posts},
        {"name": "Ropes", "children": ropes},
        {"name": "RopeStops", "children": stops},
        wall("Frontwall", "Frontwall", h - 0.75),
        wall("BackWall", "BackWall", -h + 0.75),
    ]}


SHIRTS = [[0.7, 0.2, 0.2, 1], [0.2, 0.4, 0.7, 1], [0.85, 0.75, 0.2, 1], [0.3, 0.6, 0.3, 1], [0.6, 0.6, 0.6, 1],
          [0.5, 0.3, 0.6, 1], [0.9, 0.9, 0.88, 1], [0.15, 0.15, 0.18, 1], [0.85, 0.45, 0.15, 1]]
TROUSERS = [[0.15, 0.17, 0.25, 1], [0.25, 0.22, 0.2, 1], [0.1, 0.1, 0.1, 1], [0.35, 0.33, 0.3, 1]]


def spectator(i, pos, facing):
    """A seated spectator: the spectator mesh on the spectator rig's bones, which the crowd's
    clips move; shirt, skin and hair vary from seat to seat."""
    skins, hairs = list(SKIN.values()), list(HAIR.values())[:6]
    colours = {"shirt": SHIRTS[i % len(SHIRTS)], "skin": skins[(i * 5 + 2) % len(skins)],
               "hair": hairs[(i * 7 + 1) % len(hairs)], "shorts": TROUSERS[i % len(TROUSERS)],
               "shoes": [0.1, 0.1, 0.1, 1]}
    return {"name": "Seat%d" % i, "position": pos, "rotation": [0, facing, 0], "children": [
        {"name": "Spectator", "components": [
            {"type": "SkinnedMesh", "mesh": "fan", "castShadows": False,
             "colors": [{"slot": k, "color": v} for k, v in colours.items()]},
            {"type": "ClipAnimation", "clips": ["idle", "applause", "applause2", "celebration", "celebration2"],
             "playAutomatically": "idle"}],
         "children": bone_objects(SPECTATOR_RIG, shapes=False)}]}


def stands(rows, sides):
    """The tiers the crowd sits on: a step for the feet and a bench for each row on each side."""
    out = []
    for side, (centre, size, facing) in sides.items():
        for r, (y, dist) in enumerate(rows):
            # From the arena's floor up to where the row's feet rest, under the feet and the seat.
            step_pos = [centre[0] * (dist - 0.5), (y - 1.0) / 2, centre[1] * (dist - 0.5)]
            out.append(box("Step%s%d" % (side, r), step_pos, size(1.7, y + 1.0), [0.16, 0.16, 0.19, 1]))
            bench = [centre[0] * (dist + 0.15), y + 0.66, centre[1] * (dist + 0.15)]
            out.append(box("Bench%s%d" % (side, r), bench, size(0.7, 0.16), [0.32, 0.12, 0.12, 1]))
    return out


def arena_floor():
    """The arena's floor, 40 x 40 m, as four slabs around the ring's apron (which stands on it): none
    lies hidden under the ring, where the software renderer would still test every pixel of it."""
    apron, edge = RING_HALF + 0.8, 20.0
    width, depth = edge - apron, 2 * apron
    colour = [0.12, 0.12, 0.14, 1]
    mid = (edge + apron) / 2
    return [box("FloorN", [0, -1.05, mid], [2 * edge, 0.1, width], colour),
            box("FloorS", [0, -1.05, -mid], [2 * edge, 0.1, width], colour),
            box("FloorE", [mid, -1.05, 0], [width, 0.1, depth], colour),
            box("FloorW", [-mid, -1.05, 0], [width, 0.1, depth], colour)]


def arena_prefab():
    seats = []
    n = 0
    for row, dist in enumerate([8.0, 9.5]):
        y = 0.4 + row * 0.9
        for j in range(6):
            x = -6.25 + j * 2.5
            for (p, f) in [([x, y, dist], 180), ([x, y, -dist], 0)]:
                seats.append(spectator(n, p, f))
                n += 1
    # The near side (+x) stays open for the camera.
    for row, dist in enumerate([8.0, 9.5]):
        y = 0.4 + row * 0.9
        for j in range(4):
            z = -4.5 + j * 3.0
            seats.append(spectator(n, [-dist, y, z], 90))
            n += 1
    rows = [(0.4, 8.0), (1.3, 9.5)]
    tiers = stands(rows, {
        "N": ((0, 1), lambda d, h: [15.5, h, d], 180), "S": ((0, -1), lambda d, h: [15.5, h, d], 0),
        "W": ((-1, 0), lambda d, h: [d, h, 10.5], 90)})
    return {"name": "Arena", "children": [
        {"name": "Floor", "children": arena_floor()},
        {"name": "Stands", "children": tiers},
        {"name": "Crowd", "components": [{"type": "Audience"}], "children": seats},
        {"name": "KeyLight", "rotation": [55, -30, 0], "components": [
            {"type": "Light", "kind": "directional", "color": [1, 0.96, 0.9, 1], "intensity": 1.0,
             "castShadows": True}]},
        # Four spotlights over the ring's corners, each aimed across the canvas, pool their light
        # on it and on the fighters.
        {"name": "RingLights", "children": [
            {"name": "Spot%d" % i, "position": [x * 4.0, 11.0, z * 4.0],
             "rotation": [62, {(1, 1): -135, (-1, 1): 135, (1, -1): -45, (-1, -1): 45}[(x, z)], 0],
             "components": [{"type": "Light", "kind": "spot", "color": [1, 0.95, 0.86, 1], "intensity": 0.32,
                             "range": 26, "angle": 56}]}
            for i, (x, z) in enumerate([(1, 1), (-1, 1), (1, -1), (-1, -1)])]},
        # The bout camera looks across the ring from the open side and slides to keep both fighters
        # (the match scene names them) in the middle of the view, clear of the controls at the sides.
        {"name": "Camera", "position": [12.5, 7.0, 0], "rotation": [28, -90, 0], "components": [
            {"type": "Camera", "fieldOfView": 48},
            {"type": "CameraFraming", "margin": 0.6, "height": 1.8, "screenWidth": 0.45, "screenHeight": 0.6,
             "smoothing": 3.0, "minDistance": 10.5}]},
    ]}


# ---------------------------------------------------------------------------------------------
# The HUD

def rect(size, anchor=(0.5, 0.5), pivot=None, fill=False):
    r = {"type": "RectTransform", "size": list(size), "anchor": list(anchor), "pivot": list(pivot or anchor)}
    if fill:
        r["fill"] = True
    return r


def label(text, size=28, colour=(1, 1, 1, 1)):
    return {"type": "Label", "text": text, "fontSize": size, "color": list(colour)}


def ui(name, pos, size, anchor=(0.5, 0.5), comps=(), children=(), active=True, text=None, colour=None):
    o = {"name": name, "position": [pos[0], pos[1], 0], "components": [rect(size, anchor)] + list(comps)}
    if colour is not None:
        o["components"].append({"type": "Image", "color": list(colour)})
    kids = list(children)
    if text is not None:
        kids.append({"name": "Text", "components": [rect(size, fill=True), label(text, 24)]})
    if kids:
        o["children"] = kids
    if not active:
        o["active"] = False
    return o


HOLDS = [  # behaviour, label, keyboard key, position from the bottom-left corner
    ("walkForwardController", "Fwd", "W", (170, 250)),
    ("walkBackController", "Retreat", "S", (170, 90)),
    ("LeftPivot", "Pivot L", "A", (60, 250)),
    ("rightPivot", "Pivot R", "D", (280, 250)),
    ("Moveleft", "Step L", "Q", (60, 170)),
    ("moveRight", "Step R", "E", (280, 170)),
    ("LBlock", "Guard L", "LShift", (60, 400)),
    ("Block", "Guard", "Space", (170, 400)),
    ("RBlock", "Guard R", "RShift", (280, 400)),
]

# Attacks are laid out as the keys that throw them: J K L on the bottom row, U I O above.
ATTACKS = [("Lpunch", "Jab", "J", (-300, 90)), ("Rpunch", "Cross", "K", (-190, 90)), ("hook", "Hook", "L", (-80, 90)),
           ("uppercut", "Upper", "U", (-300, 200)), ("roundKick", "Kick", "I", (-190, 200)),
           ("knee", "Knee", "O", (-80, 200))]


def key_hint(key, size):
    """The keyboard key of a control, small in its bottom-right corner."""
    return {"name": "Key", "position": [size[0] / 2 - 4, -size[1] / 2 + 2, 0], "components": [
        {"type": "RectTransform", "size": [70, 20], "anchor": [0.5, 0.5], "pivot": [1, 0]},
        {"type": "Label", "text": key, "fontSize": 15, "color": [1, 1, 1, 0.75], "align": "right"}]}


def hold_controls():
    def control(name, text, key, pos):
        c = ui(name, pos, (100, 70), (0, 0), [{"type": "PressControl"}, {"type": name}], text=text,
               colour=(0.2, 0.2, 0.25, 0.7))
        c["children"].append(key_hint(key, (100, 70)))
        return c
    return {"name": "Controls", "components": [rect((1280, 720), fill=True)], "children": [
        control(*h) for h in HOLDS]}


def bout_hud_prefab():
    points = [ui("P%d" % i, (x, -70), (36, 36), (0.5, 1), active=False, colour=c)
              for i, (x, c) in enumerate([(-200, (0.2, 0.5, 1, 1)), (-150, (0.2, 0.5, 1, 1)),
                                          (150, (1, 0.25, 0.2, 1)), (200, (1, 0.25, 0.2, 1))])]
    bars = [
        ui("PlayerHB", (-330, -30), (400, 28), (0.5, 1), [
            {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 100, "fillColor": [0.2, 0.6, 1, 1]}]),
        ui("EnemyHB", (330, -30), (400, 28), (0.5, 1), [
            {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 100, "fillColor": [1, 0.3, 0.2, 1]}]),
    ]
    # Whose bar is whose, under the outer end of each bar (the point markers sit at the inner ends).
    names = [{"name": n, "position": [x, -72, 0], "components": [
        rect((160, 26), (0.5, 1)), dict(label(t, 20, c), align=al)]}
        for n, x, t, c, al in [("PlayerName", -450, "YOU", (0.55, 0.78, 1, 1), "left"),
                               ("EnemyName", 450, "OPPONENT", (1, 0.6, 0.5, 1), "right")]]
    # What the referee calls as the replay runs (the replay view has its own banner). "ONE ALL"
    # stays up for the deciding round, so it says the score rather than "replay".
    replays = [ui(n, (0, 200), (420, 60), (0.5, 0.5), active=True, text=t, colour=(0, 0, 0, 0.5))
               for n, t in [("Replay", "KNOCKDOWN!"), ("Replay2", "KNOCKOUT!"), ("Replay3", "ONE ALL - LAST ROUND")]]

    def attack(op, text, key, pos, size=(100, 90), colour=(0.5, 0.15, 0.15, 0.8)):
        b = ui(op, pos, size, (1, 0), [{"type": "Button", "onClick": []}], text=text, colour=colour)
        if key:
            b["children"].append(key_hint(key, size))
        return b
    # The tapped right guard: a quick cover that breaks off the exchange, not the held guard.
    attacks = {"name": "Attacks", "components": [rect((1280, 720), fill=True)], "children": [
        attack(*a) for a in ATTACKS] + [attack("RGuard", "Parry", "P", (-80, 310), (100, 70), (0.15, 0.3, 0.5, 0.8))]}
    pause_panel = ui("PausePanel", (0, 0), (1280, 720), comps=[], active=False, colour=(0, 0, 0, 0.6), children=[
        {"name": "Title", "position": [0, 120, 0], "components": [rect((400, 80)), label("PAUSED", 48)]},
        ui("Resume", (0, 20), (240, 80), comps=[{"type": "Button", "backKey": True, "firstFocus": True, "onClick": [
            {"target": "~/Pause#PausePanel", "op": "HidePausePanel"}]}], text="Resume", colour=(0.2, 0.5, 0.2, 1)),
        # A way out of the bout without finishing it; the match scene binds it (the referee is not
        # in this template). Leaving while paused starts the clock again (PausePanel::onDestroy).
        {"name": "LeaveScene", "components": [{"type": "refresh", "sceneBuildIndex": "World1"}]},
        ui("Leave", (0, -90), (240, 70), comps=[{"type": "Button", "onClick": []}], text="Leave match",
           colour=(0.25, 0.3, 0.5, 1)),
        ui("Settings", (0, -180), (240, 70), comps=[{"type": "Button", "onClick": [
            {"target": "~/SettingsPanel#Panel", "op": "Show"}]}], text="Settings", colour=(0.25, 0.3, 0.5, 1)),
    ])
    # Between the two bars, clear of both.
    pause = ui("Pause", (0, -38), (72, 56), (0.5, 1), [
        # The back key pauses the bout (and resumes it, above).
        {"type": "Button", "backKey": True, "onClick": [{"target": "~/Pause#PausePanel", "op": "ShowPausePanel"}]},
        {"type": "PausePanel", "PauseBtnPanel2": "~/PausePanel"}], text="II", colour=(0.3, 0.3, 0.3, 0.8))
    return {"name": "HUD", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
            "children": bars + names + [
                {"name": "Points", "components": [rect((1280, 720), fill=True)], "children": points},
                {"name": "Replays", "components": [rect((1280, 720), fill=True)], "children": replays},
                {"prefab": "BoutHudControls"}, attacks, pause, pause_panel, {"prefab": "SettingsPanel"}]}


# ---------------------------------------------------------------------------------------------
# Match scenes

def bgm():
    return {"name": "Music", "children": [
        {"name": "BgMusic", "components": [{"type": "AudioSource", "clip": "boutMusic", "loop": True,
                                            "playOnAwake": True, "music": True, "volume": 0.7}]},
        {"name": "BgMusic1", "components": [{"type": "AudioSource", "clip": "crowd", "loop": True,
                                             "playOnAwake": True, "volume": 0.5}]},
        {"name": "BgMusic2", "components": [{"type": "AudioSource", "clip": "bell", "playOnAwake": True}]},
        crowd_roar(),
    ]}


def crowd_roar():
    """The crowd's swell and roar at each knockdown, over the crowd's murmur."""
    return {"name": "Roar", "components": [
        {"type": "AudioSource", "clip": "crowdCheer", "volume": 0.8},
        {"type": "CrowdRoar", "crowd": "Music/BgMusic1#AudioSource", "roar": "Music/Roar#AudioSource"}]}


def match_score():
    """The match's score for the win panel: the strike spawner the panels add their bonus to, with a
    label that starts at 0. A bout spawns no targets, so a keeper stops its spawning at once."""
    return {"name": "MatchScore", "components": [
        {"type": "Label", "text": "0"},
        {"type": "spawnerScript", "myScore": "MatchScore#Label"},
        {"type": "MatchScoreKeeper"}]}


def referee():
    snd = lambda n, c: {"name": n, "components": [{"type": "AudioSource", "clip": c}]}
    return {"name": "Referee", "components": [
        {"type": "GameContollers", "points": ["HUD/Points/P0", "HUD/Points/P1", "HUD/Points/P2", "HUD/Points/P3"],
         "ready1": "Referee/ready1#AudioSource", "ready2": "Referee/ready2#AudioSource",
         "youlose": "Referee/youlose#AudioSource", "youWin": "Referee/youWin#AudioSource",
         "throwPunchMute": "Referee/throwPunchMute", "hit1": "Referee/hit1", "hit2": "Referee/hit2",
         "pauseBtn": "HUD/Pause", "PlayManager": "HUD/Replays/Replay", "PlayManager2": "HUD/Replays/Replay2",
         "PlayManager3": "HUD/Replays/Replay3"}],
        "children": [snd("ready1", "ready"), snd("ready2", "ready"), snd("youlose", "lose"), snd("youWin", "win"),
                     snd("throwPunchMute", "swing"), snd("hit1", "punch"), snd("hit2", "hit")]}


def nav_button(name, pos, text, clicks, colour=(0.2, 0.45, 0.25, 1), back=False, first=False):
    """An end panel's button; `back`: the back key's answer there, `first`: where the focus starts."""
    btn = {"type": "Button", "onClick": clicks}
    if back:
        btn["backKey"] = True
    if first:
        btn["firstFocus"] = True
    return ui(name, pos, (260, 80), comps=[btn], text=text, colour=colour)


def dim(colour):
    # Covers the bout behind an end panel; it takes the presses meant for the controls beneath.
    return {"name": "Dim", "components": [rect((1280, 720), fill=True), {"type": "Image", "color": list(colour)}]}


def win_panel(n):
    """The match-complete panel of match n; match 16 ends the career."""
    kids = [dim((0, 0, 0, 0.65)),
            {"name": "Title", "position": [0, 180, 0], "components": [
                rect((700, 90)), label("MATCH %d WON" % n if n < 16 else "CAREER COMPLETE", 52)]},
            # The score the panel reads from the match's spawner (its bonus, added twice).
            {"name": "Score", "position": [0, 90, 0], "components": [rect((500, 60)), label("", 36)]}]
    if n < 16:
        kids.append({"name": "Unlocked", "position": [0, 40, 0], "components": [
            rect((700, 50)), label("Match %d unlocked" % (n + 1), 28, (1, 0.8, 0.3, 1))]})
    comps = []
    if n < 16:
        comps.append({"type": "LevelComplete%d" % n, "txtScores": "WinPanel/Score#Label"})
        kids.append({"name": "NextAd", "components": [{"type": "AdController", "sceneBuildIndex": "Level%d" % (n + 1)}]})
        kids.append(nav_button("Next", (150, -60), "Next match", [{"target": "WinPanel/NextAd#AdController",
                                                                   "op": "ReqInstertitial"}], first=True))
    else:
        kids.append({"name": "Subtitle", "position": [0, 20, 0], "components": [
            rect((800, 60)), label("Sixteen matches, sixteen wins.", 30)]})
    kids.append({"name": "MenuAd", "components": [{"type": "AdController", "sceneBuildIndex": "World1"}]})
    kids.append(nav_button("Menu", (-150 if n < 16 else 0, -60), "Career", [
        {"target": "WinPanel/MenuAd#AdController", "op": "ReqInstertitial"}], (0.25, 0.3, 0.5, 1), back=True,
        first=n == 16))
    return {"name": "WinPanel", "active": False, "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "sortOrder": 2}] + comps, "children": kids}


def lose_panel(n):
    # The referee's scores stay after a lost bout until doReset, so both buttons reset first.
    return {"name": "LosePanel", "active": False, "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "sortOrder": 2}], "children": [
        dim((0.2, 0, 0, 0.7)),
        {"name": "Title", "position": [0, 180, 0], "components": [rect((700, 90)), label("YOU LOSE", 52)]},
        {"name": "RetryScene", "components": [{"type": "refresh", "sceneBuildIndex": "Match%d" % n}]},
        {"name": "LeaveScene", "components": [{"type": "refresh", "sceneBuildIndex": "World1"}]},
        nav_button("Retry", (150, -60), "Retry", [{"target": "Referee#GameContollers", "op": "doReset"},
                                                  {"target": "LosePanel/RetryScene#refresh", "op": "RefreshLevel"}],
                   first=True),
        nav_button("Leave", (-150, -60), "Career", [{"target": "Referee#GameContollers", "op": "doReset"},
                                                    {"target": "LosePanel/LeaveScene#refresh", "op": "RefreshLevel"}],
                   (0.25, 0.3, 0.5, 1), back=True),
    ]}


def hud_sets():
    s = {}
    for op, _, _, _ in ATTACKS:
        s["Attacks/%s#Button" % op] = {"onClick": [{"target": "Player#fighterController", "op": op}]}
    s["Attacks/RGuard#Button"] = {"onClick": [{"target": "Player#fighterController", "op": "Rblock"}]}
    # The referee's scores outlive the scene, so leaving mid-bout clears them as the lose panel does.
    s["PausePanel/Leave#Button"] = {"onClick": [{"target": "Referee#GameContollers", "op": "doReset"},
                                               {"target": "HUD/PausePanel/LeaveScene#refresh", "op": "RefreshLevel"}]}
    s["Pause#PausePanel"] = {"TurnOFFPlayer": "Player", "TurnOFFEnemy": "Opponent"}
    return s


def opponent_speed(n):
    """Later opponents move and strike faster: from 0.9 of the clips' pace in match 1 to 1.2 in 16."""
    return round(0.85 + 0.025 * (n - 1), 3)


def match_scene(n):
    kind = CAREER[n - 1]
    k = KIND[kind]
    fighter_refs = {"EnemyTarget": "Opponent", "playerHB": "HUD/PlayerHB#Slider", "BgMusic": "Music/BgMusic",
                    "BgMusic1": "Music/BgMusic1", "BgMusic2": "Music/BgMusic2", "LevelComplete": "WinPanel"}
    opp_refs = {"playerTransform": "Player", "enemyHB": "HUD/EnemyHB#Slider", "BgMusic": "Music/BgMusic",
                "BgMusic1": "Music/BgMusic1", "BgMusic2": "Music/BgMusic2", "LevelComplete": "LosePanel"}
    return {"comment": "Generated by tools/gen_career_scenes.py: match %d against opponent kind %d." % (n, kind),
            "objects": [
                {"name": "Layers", "components": [LAYERS, {"type": "PhysicsSettings"}]},
                {"prefab": "Arena", "set": {"Camera#CameraFraming": {"targets": ["Player", "Opponent"]}}},
                {"prefab": "Ring"},
                {"prefab": "Fighter", "set": {"#fighterController": fighter_refs}},
                {"prefab": "Opponent%d" % kind, "set": dict({"#" + k["cls"]: opp_refs,
                                                              "#Animator": {"speed": opponent_speed(n)}},
                                                             **mesh_sets(MATCH_LOOKS[n - 1]))},
                referee(),
                {"name": "Replay", "components": [{"type": "replay", "appleBoxer": "@Fighter"}]},
                bgm(),
                match_score(),
                {"prefab": "BoutHud", "set": hud_sets()},
                win_panel(n),
                lose_panel(n),
            ]}


def console_scene():
    """Two rigged fighters, the referee and the controls: a bout to drive through the console."""
    doc = match_scene(1)
    doc["comment"] = "Generated by tools/gen_career_scenes.py: two rigged fighters for driving a bout by hand."
    doc["objects"] = [o for o in doc["objects"] if o.get("prefab") != "Arena"]
    doc["objects"].insert(1, {"name": "Camera", "position": [12.5, 5.0, 0], "rotation": [14, -90, 0],
                              "components": [{"type": "Camera"}]})
    return doc


# ---------------------------------------------------------------------------------------------
# Career scenes: the corridor to the arena door

ENTRANCE_TRIGGERS = ["ontrigger", "Ontrigger1", "ontrigger2", "ontrigger3", "Ontrigger4", "Ontrigger5", "Ontrigger6",
                     "Ontrigger7", "ontrigger8", "Ontrigger9", "Ontrigger10", "Ontrigger11", "Ontrigger12",
                     "Ontrigger13", "Ontrigger14", "Ontrigger15"]
DOOR_Z = 12.0


def corridor_prefab():
    wall_colour = [0.42, 0.4, 0.43, 1]
    # Lamps down the middle under the ceiling, close enough together that the walls between them
    # are never out of reach of one (the view takes the four nearest the eye).
    lamps = [{"name": "Lamp%d" % i, "position": [0, 3.9, z], "components": [
        {"type": "Light", "kind": "point", "color": [1, 0.9, 0.72, 1], "intensity": 1.5, "range": 7.5}]}
        for i, z in enumerate([-2, 3, 8, 12.5])]

    def wall(name, x):
        # The scene is lit per vertex, so each wall is built of three 6 m panels whose corners fall
        # near the lamps, and the light pools along the wall instead of missing the far-off corners of
        # one long box. (Panels this long cast no shadow, as the one long wall did not.) One collider
        # runs along the whole wall; the panels only draw.
        return {"name": name, "position": [x, 0, 5], "components": [
            {"type": "Collider", "shape": "box", "size": [0.2, 4.5, 18], "center": [0, 2.25, 0]}],
            "children": [box("Panel%d" % i, [0, 2.25, -6.0 + 6.0 * i], [0.2, 4.5, 6.0], wall_colour) for i in range(3)] +
            [box("Skirting", [0.12 if x < 0 else -0.12, 0.12, 0], [0.06, 0.24, 18], [0.2, 0.19, 0.2, 1])]}

    return {"name": "Corridor", "children": [
        box("Floor", [0, -0.05, 5], [4, 0.1, 18], [0.25, 0.24, 0.22, 1]),
        wall("WallL", -2.1),
        wall("WallR", 2.1),
        box("Ceiling", [0, 4.55, 5], [4.4, 0.1, 18], [0.2, 0.2, 0.22, 1]),
        box("DoorFrame", [0, 2.0, DOOR_Z + 1.1], [3.2, 4.0, 0.2], [0.45, 0.12, 0.1, 1]),
        box("Sign", [0, 4.1, DOOR_Z + 0.95], [2.4, 0.5, 0.05], [0.95, 0.8, 0.2, 1]),
    ] + lamps}


def level_scene(n):
    trigger = ENTRANCE_TRIGGERS[n - 1]
    hud = {"name": "HUD", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
        {"name": "Title", "position": [0, -40, 0], "components": [rect((600, 60), (0.5, 1)),
                                                                   label("MATCH %d - walk to the ring" % n, 30)]},
        {"name": "Hint", "position": [0, -92, 0], "components": [
            rect((700, 36), (0.5, 1)), label("Hold Fwd (W) to walk to the door", 22, (0.8, 0.82, 0.9, 1))]},
        # The fighter needs a health bar to write to; nothing can hurt it here, so it is not shown.
        ui("PlayerHB", (0, -90), (300, 20), (0.5, 1), [{"type": "Slider", "minValue": 0, "maxValue": 100,
                                                        "value": 100}], active=False),
        {"prefab": "BoutHudControls"},
        {"name": "BackScene", "components": [{"type": "refresh", "sceneBuildIndex": "World1"}]},
        ui("Back", (80, -40), (120, 60), (0, 1), [{"type": "Button", "backKey": True, "onClick": [
            {"target": "HUD/BackScene#refresh", "op": "RefreshLevel"}]}], text="Back", colour=(0.3, 0.3, 0.35, 0.9)),
    ]}
    return {"comment": "Generated by tools/gen_career_scenes.py: the way to the ring of match %d." % n,
            "objects": [
                {"name": "Progress", "components": [{"type": "Timer"}]},
                {"prefab": "Corridor"},
                {"name": "Entrance", "position": [0, 1.5, DOOR_Z], "components": [
                    {"type": "Collider", "shape": "box", "size": [3.6, 3.0, 1.0], "isTrigger": True},
                    {"type": trigger}]},
                {"prefab": "Fighter", "position": [0, 0, -1.0], "rotation": [0, 0, 0], "set": {"#fighterController": {
                    "EnemyTarget": "Entrance", "playerHB": "HUD/PlayerHB#Slider", "BgMusic": "Music",
                    "BgMusic1": "Music", "BgMusic2": "Music", "LevelComplete": "Done"}}},
                {"name": "Music", "components": [{"type": "AudioSource", "clip": "menuMusic", "loop": True,
                                                  "playOnAwake": True, "music": True, "volume": 0.6}]},
                {"name": "Done", "active": False},
                # The camera follows the fighter down the corridor from behind, under the ceiling,
                # so the roof never hides him on his way to the door.
                {"name": "Camera", "position": [0, 4.0, -8.0], "rotation": [10, 0, 0],
                 "components": [{"type": "Camera", "fieldOfView": 55},
                                {"type": "CameraFraming", "targets": ["Player"], "margin": 0.8, "height": 3.4,
                                 "screenWidth": 0.5, "screenHeight": 0.55, "smoothing": 3.0, "minDistance": 6.5}]},
                hud,
            ]}


# ---------------------------------------------------------------------------------------------
# Ring-walk scenes

def entrance_prefab():
    return {"name": "Entrance", "children": [
        {"prefab": "Ring"},
        {"prefab": "Arena"},
        box("Aisle", [9, -0.95, 0], [8, 0.1, 2.5], [0.4, 0.1, 0.1, 1]),
    ]}


def enter_ring_scene(k):
    """k = 0 for "enterRing", else "enterRing k"; the behaviour loads the match k + 1."""
    cls = "ringInside" if k == 0 else "RingInside%d" % k
    return {"comment": "Generated by tools/gen_career_scenes.py: the ring walk before match %d." % (k + 1),
            "objects": [
                {"prefab": "Entrance"},
                {"prefab": "FighterModel", "name": "Player", "position": [4.0, 0, -1.2], "rotation": [0, -90, 0]},
                {"prefab": "OpponentModel", "name": "Trainer", "position": [15.0, 0, -6.6], "rotation": [0, -90, 0]},
                {"name": "Walk", "components": [{"type": "ringWalk", "anim": "Trainer#Animator", "player": "Trainer"},
                                                {"type": cls, "anim": "Player#Animator"}]},
                {"name": "CameraRig", "position": [0, 5.5, -12], "rotation": [12, 0, 0],
                 "components": [{"type": "Camera", "fieldOfView": 50}, {"type": "cameraCtrl"}]},
                {"name": "Music", "components": [{"type": "AudioSource", "clip": "crowd", "loop": True,
                                                  "playOnAwake": True}]},
                # Which match is next, and a way past the walk for a player who has seen it.
                {"name": "HUD", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
                    {"name": "Title", "position": [0, -40, 0], "components": [
                        rect((700, 60), (0.5, 1)), label("MATCH %d - the ring walk" % (k + 1), 30)]},
                    ui("Skip", (-40, 40), (200, 64), (1, 0), [{"type": "Button", "backKey": True, "onClick": [
                        {"target": "Walk#" + cls, "op": "StartGame"}]}], text="Skip", colour=(0.25, 0.3, 0.5, 0.9)),
                ]},
            ]}


# ---------------------------------------------------------------------------------------------
# Opponent clips and controllers
#
# The opponents choose their strikes by distance bands up to 2.6 units centre to centre (the
# kick of the last opponent class up to 2.9), farther than the shared fighter clips reach. Their
# strikes therefore lunge: the same clips with the hips and the striking limb carried forward at
# the moment of impact. Their controllers are the shared opponent controllers with these clips,
# with the strike that lands at a distance chosen first when several are set, and with a walk
# that carries on until the opponent is in range of a strike.

def load_json(kind, name):
    return assetgen.read_input(kind, name)


def sample(keys, t):
    if not keys:
        return [0.0, 0.0, 0.0]
    if t <= keys[0][0]:
        return list(keys[0][1:])
    for a, b in zip(keys, keys[1:]):
        if a[0] <= t <= b[0]:
            w = 0.0 if b[0] == a[0] else (t - a[0]) / (b[0] - a[0])
            return [a[i] + (b[i] - a[i]) * w for i in (1, 2, 3)]
    return list(keys[-1][1:])


def lunge(clip, bone, peak, amount):
    """Carries `bone` forward by `amount` around the clip time `peak`."""
    length = clip["length"]
    rise, hold, fall = peak * 0.45, peak + 0.05, min(length, peak + 0.28)

    def offset(t):
        if t <= rise or t >= fall:
            return 0.0
        if t < peak:
            return amount * (t - rise) / (peak - rise)
        if t <= hold:
            return amount
        return amount * (fall - t) / (fall - hold)

    track = clip["bones"].setdefault(bone, {})
    old = track.get("position", [])
    times = sorted(set([0.0, rise, peak, hold, fall, length] + [k[0] for k in old]))
    keys = []
    for t in times:
        v = sample(old, t)
        keys.append([round(t, 4), round(v[0], 4), round(v[1], 4), round(v[2] + offset(t), 4)])
    track["position"] = keys


LUNGES = {
    # new clip: (source clip, [(bone, peak time, forward units)])
    "opponent_cross": ("fighter_cross", [("pelvis", 0.28, 0.1), ("rUpperArm", 0.28, 0.15)]),
    "opponent_hook": ("fighter_hook", [("pelvis", 0.35, 0.3), ("lUpperArm", 0.35, 0.35)]),
    "opponent_high_kick": ("fighter_high_kick", [("pelvis", 0.42, 0.3), ("rThigh", 0.42, 0.35)]),
    "opponent_long_kick": ("fighter_high_kick", [("pelvis", 0.42, 0.45), ("rThigh", 0.42, 0.5)]),
    "opponent_round_kick": ("fighter_round_kick", [("pelvis", 0.37, 0.1), ("rThigh", 0.37, 0.15)]),
    "opponent_knee": ("fighter_knee", [("pelvis", 0.27, 0.35), ("rThigh", 0.27, 0.45)]),
}


def opponent_clips():
    out = {}
    for name, (src, moves) in LUNGES.items():
        clip = load_json("clips", src)
        for bone, peak, amount in moves:
            lunge(clip, bone, peak, amount)
        out[name] = clip
    # One step in, for the opponent that only chooses again when it stands still.
    walk = load_json("clips", "fighter_walk_forward")
    step = {"length": 0.5, "loop": False, "bones": {}, "rootMotion": {"velocity": [0, 0, 1.1], "turn": 0}}
    for bone, track in walk["bones"].items():
        step["bones"][bone] = {k: [key for key in keys if key[0] <= 0.4] + [[0.5] + list(keys[0][1:])]
                               for k, keys in track.items()}
    out["opponent_step"] = step
    return out


# The limb each opponent strike lands with: only it is live during the strike, and no limb is live
# while the opponent walks, stands or reacts.
STRIKE_LIMBS = {"crosspunch": "rFist", "hook": "lFist", "HKick": "rFoot", "roundKick": "rFoot", "RKick": "rFoot",
                "Rkick": "rFoot", "Knee": "rFoot"}

STRIKE_CLIPS = {"crosspunch": "opponent_cross", "hook": "opponent_hook", "HKick": "opponent_high_kick",
                "roundKick": "opponent_round_kick", "RKick": "opponent_round_kick", "Rkick": "opponent_round_kick",
                "Knee": "opponent_knee"}

# Which strike goes first when several are set at once, per opponent class: the one that lands at
# the distances where its band overlaps the others.
PRIORITY = {
    1: ["turn", "back", "roundKick", "HKick", "crosspunch", "hook", "forward"],
    2: ["turn", "RKick", "crosspunch", "HKick", "hook", "Knee", "back", "forward"],
    3: ["back", "RKick", "crosspunch", "HKick", "hook", "Knee", "forward"],
    4: ["turn", "crosspunch", "Rkick", "HKick", "hook", "Knee", "back", "forward"],
}


COMMIT = {1: 0.3, 3: 0.15, 2: 0.0, 4: 0.0}  # clip seconds into a strike after which a blow no longer stops it
REACTION_STATES = ("Reaction", "headHit", "headhit", "Stomach", "stomach")
KNOCKDOWN_UP = 1.6  # clip seconds of the knockdown after which kind 1 may get up into its walk-back
RETREAT_THEN_KNEE = 0.4  # clip seconds of kind 3's retreat before it may knee instead


def opponent_controller(kind):
    src = KIND[kind]["controller"]
    c = load_json("controllers", src)
    for st in c["states"]:
        if st["name"] in STRIKE_CLIPS:
            st["clip"] = STRIKE_CLIPS[st["name"]]
        if st["name"] in STRIKE_LIMBS:
            st["strikes"] = [STRIKE_LIMBS[st["name"]]]
        if st["name"] == "HKick" and kind == 4:
            st["clip"] = "opponent_long_kick"  # this class kicks from 2.9 units
        if st["name"] == "forward" and kind == 1:
            # The first class chooses only while it stands, so it walks in step by step.
            st.update({"clip": "opponent_step", "loop": False, "exit": "Idle", "exitFade": 0.06})
    names = {st["name"] for st in c["states"]}
    trans = c["transitions"]
    from_idle = [t for t in trans if t["from"] == "Idle" and t["to"] != "Idle"]
    rest = [t for t in trans if not (t["from"] == "Idle" and t["to"] != "Idle")]
    order = {n: i for i, n in enumerate(PRIORITY[kind])}
    from_idle.sort(key=lambda t: order.get(t["trigger"], len(order)))
    if kind != 1:
        # The other classes keep choosing while they walk: the walk ends in the strike that is in
        # range, not on the "Idle" that follows every step of the approach. Their walk loops by
        # itself, so it has no transition on its own trigger: the second class asks for "forward"
        # in every frame once its bout has run ten seconds, and a walk that consumed its own trigger
        # first would never strike, react or fall again.
        rest = [t for t in rest if not (t["from"] == "forward" and t["to"] in ("Idle", "forward"))]
        for trig in PRIORITY[kind]:
            if trig in ("forward", "turn") or trig not in names:
                continue
            rest.append({"from": "forward", "to": trig, "trigger": trig, "fade": 0.06})
    if kind == 1:
        # The referee sends the first class back after every knockdown that does not end the bout;
        # it gets up into that walk-back rather than standing first, when its own step would
        # clear the call before the animation saw it.
        rest.append({"from": "knockedout", "to": "back", "trigger": "back", "fade": 0.2, "after": KNOCKDOWN_UP})
    if kind == 3:
        # The third class steps back when the player comes too close; if it is still in reach of its
        # knee after a short retreat (the ropes behind it, the player following), it knees.
        rest.append({"from": "back", "to": "Knee", "trigger": "Knee", "fade": 0.08, "after": RETREAT_THEN_KNEE})
    # A strike, once committed, is finished: a blow taken after the commit counts but does not make
    # the opponent flinch out of it (a player who only jabs cannot keep it from ever striking back).
    # The strike state takes the reaction triggers as its own from then on, so they are used up
    # there. The later kinds commit sooner.
    reactions = sorted({t["trigger"] for t in trans if t["from"] == "any" and t["to"] in REACTION_STATES})
    for st in c["states"]:
        if st["name"] in STRIKE_LIMBS:
            rest += [{"from": st["name"], "to": st["name"], "trigger": r, "fade": 0.08, "after": COMMIT[kind]}
                     for r in reactions]
    anys = [t for t in rest if t["from"] == "any"]
    others = [t for t in rest if t["from"] != "any"]
    c["transitions"] = anys + from_idle + others
    return c


def main():
    rig = load_rig()
    written = []
    for name, clip in opponent_clips().items():
        written.append(write("clips", name, clip))
    written.append(write("clips", "fighter_knockdown", knockdown_clip.clip(rig)))
    for kind in KIND:
        written.append(write("controllers", "bout_opponent%d" % kind, opponent_controller(kind)))
    written.append(write("prefabs", "Fighter", fighter_prefab(rig)))
    for kind in KIND:
        written.append(write("prefabs", "Opponent%d" % kind, opponent_prefab(rig, kind)))
    written.append(write("prefabs", "FighterModel", model_prefab(rig, "Player", PLAYER_LOOK, "Player")))
    written.append(write("prefabs", "OpponentModel", model_prefab(rig, "Trainer", WALKER_LOOK)))
    written.append(write("prefabs", "MarkerPlayer", marker_prefab("PlayerImpact")))
    written.append(write("prefabs", "MarkerOpponent", marker_prefab("ShowImpact")))
    written.append(write("prefabs", "SparkImpact", spark_prefab()))
    written.append(write("prefabs", "Ring", ring_prefab()))
    written.append(write("prefabs", "Arena", arena_prefab()))
    written.append(write("prefabs", "BoutHudControls", hold_controls()))
    written.append(write("prefabs", "BoutHud", bout_hud_prefab()))
    written.append(write("prefabs", "Corridor", corridor_prefab()))
    written.append(write("prefabs", "Entrance", entrance_prefab()))
    for n in range(1, 17):
        written.append(write("scenes", "Match%d" % n, match_scene(n)))
        written.append(write("scenes", "Level%d" % n, level_scene(n)))
    for k in range(16):
        written.append(write("scenes", "enterRing" if k == 0 else "enterRing %d" % k, enter_ring_scene(k)))
    written.append(write("scenes", "BoutConsole", console_scene()))
    OUT.finish()
    if "-v" in sys.argv:
        for p in written:
            print(os.path.relpath(p, ROOT))
    print("wrote %d files" % len(written))


if __name__ == "__main__":
    main()
