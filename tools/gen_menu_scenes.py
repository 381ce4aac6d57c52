#!/usr/bin/env python3
"""Writes the menu, level-select and training scenes and their prefabs under assets/.

The scenes are data; this script only keeps their look in one place (one palette, one set of
font sizes, one way of drawing a button) so the screens stay consistent when one of them changes.
Run it from anywhere and commit what it writes:

    python3 tools/gen_menu_scenes.py

It writes assets/KIND/generated/NAME.json (see tools/assetgen.py) and reads only hand-written assets.

Everything here lays out on a 1280x720 reference canvas. UI positions are offsets in canvas
units from the anchor (by default the parent's centre); bodies that fall on a canvas (the
training targets) move in the same units.
"""
import math
import os

import assetgen
from rig_objects import bone_objects

# ---------------------------------------------------------------- look

PALETTE = {
    "backdrop": [0.06, 0.07, 0.11, 1.0],
    "backdropTop": [0.10, 0.12, 0.19, 1.0],
    "panel": [0.12, 0.14, 0.21, 1.0],
    "panelEdge": [0.22, 0.26, 0.37, 1.0],
    "dim": [0.0, 0.0, 0.0, 0.62],
    "primary": [0.87, 0.26, 0.18, 1.0],      # the glove red: the main action of a screen
    "secondary": [0.24, 0.30, 0.43, 1.0],    # everything else
    "danger": [0.62, 0.11, 0.13, 1.0],       # erasing progress
    "gold": [1.0, 0.79, 0.28, 1.0],          # titles, scores
    "text": [0.96, 0.96, 0.98, 1.0],
    "muted": [0.70, 0.74, 0.83, 1.0],
    "target": [0.98, 0.55, 0.12, 1.0],
    "clear": [0.0, 0.0, 0.0, 0.0],
    "warning": [1.0, 0.55, 0.45, 1.0],     # what went wrong, said to the player
}

FONT = {"title": 80, "heading": 44, "button": 30, "body": 26, "small": 22, "score": 48}

REF = [1280, 720]


def color(name):
    return list(PALETTE[name])


# ---------------------------------------------------------------- building blocks

def rect(size, anchor=None, pivot=None, fill=False):
    r = {"type": "RectTransform", "size": list(size)}
    if anchor:
        r["anchor"] = list(anchor)
    if pivot:
        r["pivot"] = list(pivot)
    if fill:
        r["fill"] = True
    return r


def obj(name, position=None, components=None, children=None, active=True, tag=None, **extra):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = list(position) + [0] * (3 - len(position))
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    o.update(extra)
    return o


def label(name, text, size=FONT["body"], box=(600, 50), position=None, tint="text", align="center", anchor=None,
          pivot=None, rich=False):
    comp = {"type": "Label", "text": text, "fontSize": size, "color": color(tint), "align": align}
    if rich:
        comp["richText"] = True
    return obj(name, position, [rect(box, anchor, pivot), comp])


def image(name, tint, box=None, position=None, fill=False, sprite=None, raycast=True, anchor=None, pivot=None,
          children=None, active=True):
    img = {"type": "Image", "color": tint if isinstance(tint, list) else color(tint)}
    if sprite:
        img["sprite"] = sprite
    if not raycast:
        img["raycastTarget"] = False
    return obj(name, position, [rect(box or (100, 100), anchor, pivot, fill), img], children, active=active)


def button(name, text, on_click, style="secondary", box=(360, 64), position=None, extra=None, size=None,
           anchor=None, pivot=None, back=False, first=False):
    """A tappable button with a centred label; `on_click` is a list of bindings. `back`: the back key
    taps it (a panel's Close or Cancel, a screen's way back); `first`: the keyboard focus starts here."""
    btn = {"type": "Button", "onClick": on_click}
    if back:
        btn["backKey"] = True
    if first:
        btn["firstFocus"] = True
    comps = [rect(box, anchor, pivot), {"type": "Image", "color": color(style)}, btn]
    comps += extra or []
    return obj(name, position, comps,
               [obj("Text", None, [{"type": "Label", "text": text, "fontSize": size or FONT["button"],
                                    "color": color("text")}])])


def tap_anywhere(on_click):
    """The whole screen as one invisible button under the screen's own buttons: a screen that only
    shows text goes on at a tap anywhere or at any key (the back key keeps its own meaning)."""
    return obj("TapAnywhere", None, [rect((0, 0), fill=True), {"type": "Image", "color": color("clear")},
                                     {"type": "Button", "onClick": on_click, "anyKey": True}])


def bind(target, op, arg=None):
    b = {"target": target, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def column(name, children, cell=(360, 64), spacing=14, position=None, width=None):
    """A vertical list laid out by a grid of one column, its top at `position`."""
    h = len(children) * cell[1] + (len(children) - 1) * spacing
    return obj(name, position, [rect((width or cell[0], h)),
                                {"type": "GridLayout", "columns": 1, "cellSize": list(cell),
                                 "spacing": [0, spacing]}], children)


def backdrop():
    """The screen's background: a dark field with a lighter band behind the title."""
    return [image("Backdrop", "backdrop", fill=True, raycast=False),
            image("Band", "backdropTop", box=(REF[0] * 2, 150), anchor=(0.5, 1), pivot=(0.5, 1), raycast=False)]


def canvas(name, children, order=0):
    return obj(name, None, [{"type": "Canvas", "referenceResolution": REF, "sortOrder": order}], children)


def title(text, subtitle=None):
    out = [label("Title", text, FONT["title"], (1100, 96), (0, -20), "gold", anchor=(0.5, 1), pivot=(0.5, 1))]
    if subtitle:
        out.append(label("Subtitle", subtitle, FONT["body"], (1100, 36), (0, -112), "muted", anchor=(0.5, 1),
                         pivot=(0.5, 1)))
    return out


def camera(position=(0, 2.4, -9.5), rotation=(6, 0, 0), background=None):
    cam = {"type": "Camera", "fieldOfView": 50}
    cam["background"] = background or color("backdrop")
    return obj("Main Camera", position, [cam], rotation=list(rotation))


def sun():
    return obj("Sun", None, [{"type": "Light", "kind": "directional", "intensity": 1.0}], rotation=[50, 30, 0])


def music(clip):
    return {"type": "AudioSource", "clip": clip, "loop": True, "playOnAwake": True, "music": True}


# ---------------------------------------------------------------- rigged characters

def load_json(kind, file):
    return assetgen.read_input(kind, os.path.splitext(file)[0])


def hero_knight_prefab():
    rig = load_json("rigs", "fighter.json")
    steel, gold = [0.62, 0.65, 0.7, 1], [0.85, 0.68, 0.2, 1]
    colours = {"skin": [0.78, 0.60, 0.47, 1], "shorts": [0.55, 0.58, 0.64, 1], "trim": gold, "gloves": gold,
               "shoes": [0.3, 0.3, 0.34, 1], "armour": steel, "visor": [0.08, 0.08, 0.1, 1],
               "crest": [0.75, 0.12, 0.1, 1]}
    return {
        "comment": "The taunting sparring partner of the strike round, in steel grey and gold: the knight mesh "
                   "(tools/author_meshes.py) skinned to the fighters' rig.",
        "name": "Hero Knight",
        "components": [{"type": "Animator", "controller": "hero_knight", "rig": "fighter"}],
        "children": bone_objects(rig, None, {}, shapes=False) + [
            {"name": "Body", "components": [{"type": "SkinnedMesh", "mesh": "knight",
                                             "colors": [{"slot": k, "color": v} for k, v in colours.items()]}]}],
    }


# ---------------------------------------------------------------- clips and controllers

def keys(*frames):
    return [list(f) for f in frames]


def curl_clip():
    # Arms hang, the forearms bend up to the chest and back down: one repetition in 1.2 s.
    return {"length": 1.2, "loop": False, "bones": {
        "lUpperArm": {"rotation": keys((0, -8, 0, 6), (0.6, -14, 0, 6), (1.2, -8, 0, 6))},
        "rUpperArm": {"rotation": keys((0, -8, 0, -6), (0.6, -14, 0, -6), (1.2, -8, 0, -6))},
        "lForearm": {"rotation": keys((0, -15, 0, 0), (0.55, -140, 0, 0), (0.7, -140, 0, 0), (1.2, -15, 0, 0))},
        "rForearm": {"rotation": keys((0, -15, 0, 0), (0.55, -140, 0, 0), (0.7, -140, 0, 0), (1.2, -15, 0, 0))},
        "spine": {"rotation": keys((0, 0, 0, 0), (0.6, -6, 0, 0), (1.2, 0, 0, 0))},
    }}


def taunt_clip():
    # Both fists thrown up over the head, twice.
    up = (-170, 0, 0)
    return {"length": 1.6, "loop": False, "bones": {
        "lUpperArm": {"rotation": keys((0, -40, 0, 10), (0.3, *up), (0.7, -60, 0, 20), (1.0, *up), (1.6, -40, 0, 10))},
        "rUpperArm": {"rotation": keys((0, -30, 0, -10), (0.3, *up), (0.7, -60, 0, -20), (1.0, *up), (1.6, -30, 0, -10))},
        "lForearm": {"rotation": keys((0, -110, 0, 0), (0.3, -10, 0, 0), (0.7, -60, 0, 0), (1.0, -10, 0, 0), (1.6, -110, 0, 0))},
        "rForearm": {"rotation": keys((0, -125, 0, 0), (0.3, -10, 0, 0), (0.7, -60, 0, 0), (1.0, -10, 0, 0), (1.6, -125, 0, 0))},
        "head": {"rotation": keys((0, 5, 0, 0), (0.3, -15, 0, 0), (1.0, -15, 0, 0), (1.6, 5, 0, 0))},
    }}


def flex_clip():
    # The double-biceps pose, held, with a little bounce of the chest.
    return {"length": 1.8, "loop": False, "bones": {
        # Upper arms out to the sides, forearms up: a negative roll takes the left arm outwards.
        "lUpperArm": {"rotation": keys((0, -40, 0, 10), (0.35, 0, 0, -85), (1.4, 0, 0, -85), (1.8, -40, 0, 10))},
        "rUpperArm": {"rotation": keys((0, -30, 0, -10), (0.35, 0, 0, 85), (1.4, 0, 0, 85), (1.8, -30, 0, -10))},
        "lForearm": {"rotation": keys((0, -110, 0, 0), (0.35, 0, 0, -100), (1.4, 0, 0, -100), (1.8, -110, 0, 0))},
        "rForearm": {"rotation": keys((0, -125, 0, 0), (0.35, 0, 0, 100), (1.4, 0, 0, 100), (1.8, -125, 0, 0))},
        "chest": {"rotation": keys((0, 0, 0, 0), (0.6, -8, 0, 0), (0.9, 0, 0, 0), (1.2, -8, 0, 0), (1.8, 0, 0, 0))},
    }}


def training_fighter_controller():
    """The fighter's own states, plus the combo (jab, cross, hook in a row) and the curl."""
    base = load_json("controllers", "fighter.json")
    # In training every limb stays live in every state (the curl lifts the fists into the bar), so
    # the bout's striking limbs are not carried over.
    states = [{k: v for k, v in s.items() if k != "strikes"} for s in base["states"]]
    transitions = [t for t in base["transitions"]]
    states += [
        {"name": "combo", "clip": "fighter_jab", "speed": 1.2, "exit": "combo2", "exitFade": 0.05},
        {"name": "combo2", "clip": "fighter_cross", "speed": 1.2, "exit": "combo3", "exitFade": 0.05},
        {"name": "combo3", "clip": "fighter_hook", "speed": 1.2, "exit": "Idle", "exitFade": 0.08},
        {"name": "curl", "clip": "training_curl", "speed": 1.0, "exit": "Idle", "exitFade": 0.1},
    ]
    transitions += [
        {"from": "Idle", "to": "combo", "trigger": "combo", "fade": 0.05},
        {"from": "Idle", "to": "curl", "trigger": "curl", "fade": 0.1},
    ]
    return {"rig": base.get("rig", "fighter"), "entry": base.get("entry", "Idle"), "states": states,
            "transitions": transitions}


def hero_knight_controller():
    return {"rig": "fighter", "entry": "Idle",
            "states": [{"name": "Idle", "clip": "fighter_idle", "speed": 0.8},
                       {"name": "taunt", "clip": "hero_taunt", "speed": 1.0, "exit": "Idle", "exitFade": 0.12},
                       {"name": "flex", "clip": "hero_flex", "speed": 1.0, "exit": "Idle", "exitFade": 0.12}],
            "transitions": [{"from": "any", "to": "taunt", "trigger": "taunt", "fade": 0.1},
                            {"from": "any", "to": "flex", "trigger": "flex", "fade": 0.1}]}


# ---------------------------------------------------------------- Splash

def splash():
    return {"comment": "The first screen: the title for 2.9 s, then the main menu.", "objects": [
        camera(),
        canvas("Splash", backdrop()[:1] + [
            tap_anywhere([bind("Logo#logo", "logoDelay")]),
            image("Glove", "primary", (150, 150), (0, 120), sprite="glove", raycast=False),
            label("Title", "KICKBOUT", 110, (1100, 130), (0, -20), "gold"),
            label("Tagline", "Sixteen bouts to the title", FONT["heading"] - 8, (1100, 56), (0, -110), "muted"),
            label("Loading", "Tap or press any key", FONT["small"], (400, 32), (0, 40), "muted", anchor=(0.5, 0),
                  pivot=(0.5, 0)),
        ]),
        obj("Logo", None, [{"type": "logo"}]),
    ]}


# ---------------------------------------------------------------- MainMenu

def video_offer():
    """The rewarded video, where a player finds it and with honest words: watching earns nothing."""
    return button("Video", "Watch an ad video (no reward)", [bind("Menu/Ads#AdController", "RequestVideo")],
                  box=(320, 52), position=(470, 300), size=20)


def main_menu():
    def nav(name, text, scene, style="secondary", first=False):
        # Each navigation button carries its own refresh with the scene it opens.
        return button(name, text, [bind("Menu/Play/" + name + "#refresh", "RefreshLevel")], style,
                      extra=[{"type": "refresh", "sceneBuildIndex": scene}], first=first)

    play = column("Play", [
        nav("Career", "Career", "World1", "primary", first=True),
        nav("Training", "Training", "MainMeu"),
        nav("Tutorial", "How to fight", "Tutorial"),
        button("Settings", "Settings", [bind("Menu/Settings#Panel", "Show")]),
        button("Privacy", "Privacy policy", [bind("Menu/Play/Privacy#refresh", "PrivatePolicy")],
               extra=[{"type": "refresh", "sceneBuildIndex": "MainMenu"}]),
        button("Quit", "Quit", [bind("Menu/Play/Quit#refresh", "ExitGame")],
               extra=[{"type": "refresh", "sceneBuildIndex": "MainMenu"}]),
    ], position=(-250, -40))

    side_cell = (320, 56)
    side = obj("Side", (300, -40), [rect((320, 480))], [
        label("LeaderboardHeading", "Leaderboard", FONT["body"], (320, 36), (0, 0), "gold", anchor=(0.5, 1),
              pivot=(0.5, 1)),
        obj("Leaderboard", (0, -44), [rect((320, 3 * 56 + 2 * 10), (0.5, 1), (0.5, 1)),
                                      {"type": "GridLayout", "columns": 1, "cellSize": list(side_cell),
                                       "spacing": [0, 10]},
                                      {"type": "LeaderBoard"}, {"type": "LeaderboardDisplay"}], [
            button("SignIn", "Sign in", [bind("Menu/Side/Leaderboard#LeaderBoard", "AuthenticateUser")], size=26),
            button("Report", "Report score", [bind("Menu/Side/Leaderboard#LeaderBoard", "ReportScores")], size=26),
            button("View", "View leaderboard", [bind("Menu/Side/Leaderboard#LeaderBoard", "ShoeLeaderBoard")],
                   size=26),
        ]),
        label("ProgressHeading", "Saved progress", FONT["body"], (320, 36), (0, -250), "gold", anchor=(0.5, 1),
              pivot=(0.5, 1)),
        obj("Progress", (0, -294), [rect((320, 2 * 56 + 10), (0.5, 1), (0.5, 1)),
                                    {"type": "GridLayout", "columns": 1, "cellSize": list(side_cell),
                                     "spacing": [0, 10]}], [
            # Both ways of erasing only open their question; the erase itself is on the panel.
            button("EraseLevels", "Erase levels\u2026", [bind("Menu/ConfirmEraseLevels#Panel", "Show")], "danger",
                   size=24),
            button("EraseAll", "Erase everything\u2026", [bind("Menu/ConfirmErase#Panel", "Show")], "danger",
                   size=24),
        ]),
    ])

    def question(name, heading, details, erase_text, erase, keep_text):
        """The question before progress is erased. Its backdrop covers the menu, so nothing else can be
        pressed; the focus starts on the answer that keeps the progress, which the back key gives too."""
        panel = "Menu/" + name + "#Panel"
        return obj(name, None, [rect((0, 0), fill=True), {"type": "Panel"}], [
            image("Dim", "dim", fill=True),
            image("Box", "panel", (720, 340), children=[
                label("Question", heading, FONT["heading"], (640, 60), (0, 110), "gold"),
                label("Details", details, FONT["body"], (620, 100), (0, 20), "text"),
                button("Erase", erase_text, erase + [bind(panel, "Hide")], "danger", (300, 64), (-165, -100),
                       extra=[{"type": "refresh", "sceneBuildIndex": "MainMenu"}]),
                button("Cancel", keep_text, [bind(panel, "Hide")], "secondary", (300, 64), (165, -100), size=28,
                       back=True, first=True),
            ]),
        ], active=False)

    confirm = question("ConfirmErase", "Erase everything?",
                       "Unlocked matches, match scores and the training best score will be lost. "
                       "This cannot be undone.", "Erase everything",
                       [bind("Menu/ConfirmErase/Box/Erase#refresh", "EraseLevelScorePrefs")], "Keep my progress")
    confirm_levels = question("ConfirmEraseLevels", "Erase levels?",
                              "Matches 1 to 15 will be locked again. Match scores and the training best score "
                              "stay.", "Erase levels",
                              [bind("Menu/ConfirmEraseLevels/Box/Erase#refresh", "DeletePlayerPref")],
                              "Keep my levels")

    # The main menu shows a banner only, requested as the menu starts; it requests no interstitial,
    # so its controller names no scene to go on to. The controller's end takes the banner down.
    banner = obj("Ads", None, [rect((1280, 50), (0.5, 0), (0.5, 0)), {"type": "AdController"},
                               {"type": "SceneEvents",
                                "onStart": [bind("Menu/Ads#AdController", "requestBanner")]}])

    return {"comment": "The main menu: career, training, tutorial, leaderboard, privacy policy, the two ways of "
                       "erasing progress (everything only after a question), quit and the ad banner.",
            "objects": [
                camera(),
                canvas("Menu", backdrop() + [banner] + title("KICKBOUT", "Main menu") + [play, side, video_offer(), confirm,
                                                                                  confirm_levels,
                                                                                  {"prefab": "SettingsPanel", "name": "Settings"}]),
                obj("Music", None, [music("menuMusic")]),
            ]}


# ---------------------------------------------------------------- Settings

def settings_panel_prefab():
    """The settings screen as a panel over its screen: on the main menu and on the bout's pause panel.
    Every change applies at once and is kept in the player's settings file."""
    me = "~#SettingsScreen"

    def row(name, caption, y, controls):
        return obj(name, (0, y), [rect((820, 64))], [
            label("Caption", caption, FONT["body"], (380, 64), (-210, 0), "text", align="left")] + controls)

    def toggle(name, caption, y, op):
        return row(name, caption, y, [
            button("Switch", "Off", [bind(me, op)], "secondary", (200, 56), (290, 0))])

    def volume(name, caption, y, down, up):
        return row(name, caption, y, [
            button("Down", "\u2013", [bind(me, down)], "secondary", (64, 56), (190, 0), size=34),
            label("Value", "100%", FONT["button"], (120, 56), (290, 0), "gold"),
            button("Up", "+", [bind(me, up)], "secondary", (64, 56), (390, 0), size=34)])

    # Clear of the menu's ad banner along the bottom.
    box = image("Box", "panel", (900, 560), (0, 20), children=[
        label("Heading", "Settings", FONT["heading"], (820, 60), (0, 235), "gold"),
        toggle("LeftHanded", "Left-handed layout", 160, "ToggleLeftHanded"),
        volume("Effects", "Effects volume", 95, "EffectsDown", "EffectsUp"),
        volume("Music", "Music volume", 30, "MusicDown", "MusicUp"),
        toggle("Fullscreen", "Fullscreen", -35, "ToggleFullscreen"),
        label("KeysHeading", "Keys", FONT["body"], (820, 36), (0, -85), "gold", align="left"),
        label("Keys", "", FONT["small"] - 4, (820, 96), (0, -145), "muted", align="left"),
        label("Problem", "", FONT["small"] - 4, (820, 36), (0, -205), "warning"),
        button("Back", "Back", [bind("~#Panel", "Hide")], "primary", (220, 52), (0, -245), back=True, first=True),
    ])
    return {"comment": "The settings screen: left-handed layout, volumes, fullscreen and the keys.",
            "name": "SettingsPanel", "active": False,
            "components": [rect((0, 0), fill=True), {"type": "Panel"},
                           {"type": "SettingsScreen", "leftHandedText": "~/Box/LeftHanded/Switch/Text#Label",
                            "effectsText": "~/Box/Effects/Value#Label", "musicText": "~/Box/Music/Value#Label",
                            "fullscreenText": "~/Box/Fullscreen/Switch/Text#Label", "bindingsText": "~/Box/Keys#Label",
                            "problemText": "~/Box/Problem#Label"}],
            "children": [image("Dim", "dim", fill=True), box]}


# ---------------------------------------------------------------- World1 (level select)

GRID_COLUMNS = 8
CELL = (120, 120)
GAP = (26, 26)
LIST_SIZE = (GRID_COLUMNS * CELL[0] + (GRID_COLUMNS - 1) * GAP[0], 2 * CELL[1] + GAP[1])


def level_button_prefab():
    return {"comment": "One entry of the level-select list: the match number on a button.",
            "name": "SelectLevelButton",
            "components": [rect(CELL), {"type": "Image", "color": color("primary")},
                           {"type": "Button", "disabledTint": [0.55, 0.58, 0.66, 0.45]},
                           {"type": "LevelButton", "LevelText": "~/Number#Label", "button": "~#Button"}],
            "children": [obj("Number", None, [{"type": "Label", "text": "?", "fontSize": FONT["score"],
                                                "color": color("text")}])]}


def world1():
    entries = [{"LevelText": str(n), "IsInteractable": n == 1, "UnLocked": 1 if n == 1 else 0} for n in range(1, 17)]

    def cell_offset(index):
        col, row = index % GRID_COLUMNS, index // GRID_COLUMNS
        return (col * (CELL[0] + GAP[0]), -row * (CELL[1] + GAP[1]))

    # The lock covers sit on the cells of matches 2 to 16, drawn under the list: a locked button is
    # see-through and shows its padlock, an unlocked one is opaque and hides it. (The world lock
    # keys name the covers of matches 2 to 6.)
    locks = []
    for level in range(2, 17):
        x, y = cell_offset(level - 1)
        locks.append(image("LockedLevel%d" % level, [1, 1, 1, 0.85], (44, 44), (x + CELL[0] - 6, y - CELL[1] + 6),
                           sprite="lock", raycast=False, anchor=(0, 1), pivot=(1, 0)))

    best = best_score_panel()

    return {"comment": "The career's level select: sixteen matches built from the button template, the world "
                       "lock covers, the best-score panel and the way back to the main menu.",
            "objects": [
                camera(),
                obj("Controller", None, [music("menuMusic"),
                                         {"type": "LevelManager", "levelButton": "@SelectLevelButton",
                                          "LevelList": entries, "spacer": "Select/List",
                                          "lockedMessage": "Select/LockedMessage#Label"},
                                         {"type": "LockedLevel"},
                                         {"type": "LevelSelectScript"},
                                         {"type": "GameController", "sfx": "click", "hsText": "Select/BestPanel/Box/Best#Label",
                                          "score": "Select/Header/Best#Label", "HsPanel": "Select/BestPanel",
                                          "trainScore": "Select/Header"}]),
                canvas("Select", backdrop() + title("Career", "Choose a match. Winning a match unlocks the next.") + [
                    obj("Locks", (0, -10), [rect(LIST_SIZE)], locks),
                    obj("List", (0, -10), [rect(LIST_SIZE), {"type": "GridLayout", "columns": GRID_COLUMNS,
                                                             "cellSize": list(CELL), "spacing": list(GAP)}]),
                    # What a tap on a locked match says.
                    label("LockedMessage", "", FONT["body"], (900, 40), (0, -200), "gold"),
                    obj("Header", (0, 160), [rect((600, 40))], [
                        label("Caption", "Training best", FONT["small"], (300, 40), (-80, 0), "muted", align="right"),
                        label("Best", "0", FONT["body"], (150, 40), (150, 0), "gold", align="left"),
                    ]),
                    button("Back", "Back", [bind("Controller#GameController", "ChangeScenes", "MainMenu")],
                           "secondary", (220, 64), (40, 40), anchor=(0, 0), pivot=(0, 0)),
                    button("BestScore", "Best score", [bind("Controller#GameController", "showHighScore")],
                           "secondary", (260, 64), (-40, 40), anchor=(1, 0), pivot=(1, 0)),
                    best,
                ]),
            ]}


def best_score_panel():
    """The training best score over a dimmed screen, shown by "showHighScore", closed by Close."""
    return obj("BestPanel", None, [rect((0, 0), fill=True)], [
        image("Dim", "dim", fill=True),
        image("Box", "panel", (560, 300), children=[
            label("Heading", "Training best score", FONT["heading"] - 4, (520, 56), (0, 90), "gold"),
            label("Best", "0", 72, (520, 90), (0, 0), "text"),
            button("Close", "Close", [bind("Controller#GameController", "CloseHighScore")], "secondary", (220, 60),
                   (0, -100), back=True, first=True),
        ]),
    ], active=False)


# ---------------------------------------------------------------- MainMeu (training hub)

def training_hub():
    # The warm-up words show for 4 s on each visit; a tap anywhere, any key or the back key puts them away.
    intro = obj("Intro", None, [rect((0, 0), fill=True)], [
        tap_anywhere([bind("Controller#trainPanel", "Trainng"), bind("Controller#trainPanel", "doneTrain")]),
        image("Box", "panel", (760, 300), (0, -40), raycast=False, children=[
            label("Heading", "Warm up", FONT["heading"], (700, 60), (0, 95), "gold"),
            label("Body", "Targets pop up for 30 seconds. Tap one and your fighter throws the move it hides, for "
                          "its points. Beat your best score!", FONT["body"], (680, 110), (0, 5), "text"),
            button("Skip", "Got it", [bind("Controller#trainPanel", "Trainng"), bind("Controller#trainPanel", "doneTrain")],
                   "primary", (220, 60), (0, -100), back=True, first=True),
        ]),
    ])
    main = obj("Main", (0, -40), [rect((760, 470))], [
        obj("Best", (0, 200), [rect((760, 56))], [
            label("Caption", "Best score", FONT["body"], (360, 56), (-190, 0), "muted", align="right"),
            label("Value", "0", FONT["score"], (360, 56), (190, 0), "gold", align="left"),
        ]),
        column("Buttons", [
            button("Strike", "Strike round", [bind("Controller#GameController", "ChangeScenes", "TrainingIntro")],
                   "primary"),
            button("Curl", "Curl round", [bind("Controller#GameController", "ChangeScenes", "CurlTraining")]),
            button("Tutorial", "How to fight", [bind("Controller#GameController", "ChangeScenes", "Tutorial")]),
            button("BestScore", "Best score", [bind("Controller#GameController", "showHighScore")]),
            button("Back", "Main menu", [bind("Controller#GameController", "ChangeScenes", "MainMenu")], back=True),
            button("Quit", "Quit", [bind("Controller#GameController", "ExitScenes")]),
        ], cell=(360, 56), spacing=10, position=(0, -30)),
    ], active=False)
    best = best_score_panel()
    return {"comment": "The training hub: the intro, then the rounds, the tutorial and the best score.",
            "objects": [
                camera(),
                obj("Controller", None, [music("menuMusic"),
                                         {"type": "GameController", "sfx": "click",
                                          "hsText": "Hub/Main/Best/Value#Label", "score": "Hub/BestPanel/Box/Best#Label",
                                          "HsPanel": "Hub/BestPanel", "trainScore": "Hub/Main/Best"},
                                         {"type": "trainPanel", "mainPanel": "Hub/Main", "trainPanels": "Hub/Intro"}]),
                canvas("Hub", backdrop() + title("Training") + [intro, main, best]),
            ]}


def training_intro():
    return {"comment": "Three seconds to get ready, then the strike round.", "objects": [
        camera(),
        canvas("Intro", backdrop() + title("Strike round") + [
            tap_anywhere([bind("Controller#Training", "Trainng")]),
            label("Ready", "Get ready!", 96, (1000, 120), (0, 20), "gold"),
            label("Hint", "Tap the targets as they drift past. Each one is worth the points it shows.",
                  FONT["body"], (1000, 40), (0, -80), "muted"),
            label("When", "The round starts in 3 seconds. Tap or press any key to start now.", FONT["small"],
                  (1000, 36), (0, -130), "muted"),
            button("Go", "Start now", [bind("Controller#Training", "Trainng")], "primary", (260, 64), (0, -200),
                   first=True),
            button("Back", "Back", [bind("Controller#refresh", "RefreshLevel")], "secondary", (220, 64), (40, 40),
                   anchor=(0, 0), pivot=(0, 0), back=True),
        ]),
        obj("Controller", None, [{"type": "Training", "BuilNameIdex": "Training"},
                                 {"type": "refresh", "sceneBuildIndex": "MainMeu"}]),
    ]}


def tutorial():
    # The names are the labels of the bout's buttons; the keys are the desktop keyboard's.
    rows = [
        ("Move", "Hold Fwd and Retreat to walk in and out, Pivot L and Pivot R to circle your opponent, "
                 "Step L and Step R to slip aside."),
        ("Guard", "Hold Guard to cover up with both gloves, Guard L or Guard R to cover one side. "
                  "Tap Parry for a quick cover."),
        ("Strike", "Tap Jab, Cross, Hook, Upper, Kick or Knee. Strikes land when you are close enough."),
        ("Knockdowns", "Empty the opponent's health bar to knock them down. Two knockdowns win the bout."),
        ("Keyboard", "W S walk, A D pivot, Q E step, Space and Shift guard, J K L U I O strike, P parry, "
                     "Esc pause."),
        ("Career", "Win a match to unlock the next one. Sixteen matches lead to the title."),
    ]
    items = []
    for i, (head, body) in enumerate(rows):
        items.append(obj("Row%d" % (i + 1), (0, 185 - i * 74), [rect((1000, 70))], [
            label("Head", head, FONT["body"] + 2, (220, 70), (-390, 0), "gold", align="right"),
            label("Body", body, FONT["small"], (740, 70), (100, 0), "text", align="left"),
        ]))
    return {"comment": "How to fight, on one page; after 12 s it moves on to the training hub.", "objects": [
        camera(),
        canvas("Tutorial", backdrop() + title("How to fight") + [
            tap_anywhere([bind("Controller#Tutorial", "Trainng")]),
            image("Page", "panel", (1100, 470), (0, -20), children=items, raycast=False),
            label("Next", "Training opens in 12 seconds. Tap or press any key to go now.", FONT["small"],
                  (560, 36), (0, 52), "muted", anchor=(0.5, 0), pivot=(0.5, 0)),
            button("Back", "Main menu", [bind("Controller#refresh", "RefreshLevel")], "secondary", (240, 60),
                   (40, 40), anchor=(0, 0), pivot=(0, 0), back=True),
            button("Skip", "Go to training", [bind("Controller#Tutorial", "Trainng")], "primary", (240, 60),
                   (-40, 40), anchor=(1, 0), pivot=(1, 0), first=True),
        ]),
        obj("Controller", None, [{"type": "Tutorial", "BuilNameIdex": "MainMeu"},
                                 {"type": "refresh", "sceneBuildIndex": "MainMenu"}]),
    ]}


# ---------------------------------------------------------------- training rounds

def target_prefab(name, behaviour, tint, curl):
    """A training target: a button that drifts left under canvas gravity until it is tapped or
    falls into the disposal volumes. Its first label shows the points."""
    comps = [rect((150, 150)), {"type": "Image", "color": color(tint)}, {"type": "Button"},
             {"type": behaviour}]
    if curl:
        comps[-1]["colour"] = "~#Image"
    comps += [{"type": "Collider", "shape": "box", "size": [150, 150, 20], "isTrigger": True},
              {"type": "RigidBody", "gravityScale": 1.0},
              {"type": "BtnMovement"}]
    return {"comment": "A training target: tap it for its points before it falls into the bin.",
            "name": name, "tag": "DanceBtns", "components": comps,
            "children": [obj("Points", (0, 12), [rect((140, 70)), {"type": "Label", "text": "0", "fontSize": 46,
                                                                    "color": color("text")}]),
                         obj("Unit", (0, -40), [rect((140, 30)), {"type": "Label", "text": "points",
                                                                   "fontSize": 20, "color": color("text")}])]}


def player(position, rotation, faces, components=None):
    """The career's fighter, on the training controller (its strikes plus the combo and the curl),
    facing the drill's prop."""
    return obj("Fighter", position, components, rotation=list(rotation), prefab="Fighter",
               set={"#Animator": {"controller": "training_fighter"}, "#fighterController": {"EnemyTarget": faces}})


def training_layers():
    # The fighter's fists and feet meet the barbell; its body and hit zone meet nothing here.
    return obj("Physics", None, [{"type": "PhysicsSettings", "canvasGravity": [0, -30, 0]},
                                 {"type": "CollisionLayers",
                                  "ignore": ["PlayerLimbs, PlayerZone", "PlayerZone, TrainingProps",
                                             "PlayerBody, TrainingProps"]}])


def gym_floor():
    return [obj("Floor", (0, -0.1, 0), [{"type": "Shape", "shape": "box", "size": [40, 0.2, 24],
                                          "color": [0.23, 0.2, 0.18, 1]}]),
            obj("Mat", (0, 0.01, 0), [{"type": "Shape", "shape": "box", "size": [9, 0.04, 6],
                                        "color": [0.16, 0.24, 0.42, 1]}]),
            obj("BackWall", (0, 6, 8), [{"type": "Shape", "shape": "box", "size": [40, 12, 0.3],
                                          "color": [0.14, 0.15, 0.2, 1]}])]


def round_hud(kind, spawner_type):
    """The HUD of a training round: timer, score, best, the targets' spawner and the two disposal
    volumes, the best-score panel and the navigation."""
    replay_scene = "Training" if kind == "strike" else "CurlTraining"
    best = obj("BestPanel", None, [rect((0, 0), fill=True)], [
        image("Dim", "dim", fill=True),
        image("Box", "panel", (560, 340), children=[
            label("Heading", "Best score", FONT["heading"], (520, 56), (0, 115), "gold"),
            label("Best", "0", 72, (520, 90), (0, 35), "text"),
            obj("Round", (0, -45), [rect((520, 40))], [
                label("Caption", "This round", FONT["small"], (260, 40), (-100, 0), "muted", align="right"),
                # Mirrors the round's score as it goes.
                obj("Value", (150, 0), [rect((200, 40)), {"type": "Label", "text": "0", "fontSize": FONT["body"],
                                                          "color": color("gold"), "align": "left"},
                                        {"type": "HsText", "hsText": "HUD/BestPanel/Box/Round/Value#Label"}]),
            ]),
            button("Close", "Close", [bind("Controller#GameController", "CloseHighScore")], "secondary", (220, 60),
                   (0, -120), back=True, first=True),
        ]),
    ], active=False)

    top = [
        image("TopBar", [0.05, 0.06, 0.1, 0.96], (REF[0] * 2, 84), anchor=(0.5, 1), pivot=(0.5, 1), raycast=False),
        label("Timer", "Time :30", FONT["heading"], (300, 70), (30, -8), "text", anchor=(0, 1), pivot=(0, 1),
              align="left"),
        obj("TrainScore", (0, -8), [rect((420, 70), (0.5, 1), (0.5, 1))], [
            label("Caption", "Score", FONT["small"], (160, 70), (-110, 0), "muted", align="right"),
            label("Score", "0", FONT["score"], (220, 70), (90, 0), "gold", align="left"),
        ]),
        obj("Best", (-30, -8), [rect((320, 70), (1, 1), (1, 1))], [
            label("Caption", "Best", FONT["small"], (120, 70), (-90, 0), "muted", align="right"),
            label("Value", "0", FONT["body"] + 6, (170, 70), (65, 0), "text", align="left"),
        ]),
    ]
    # Targets appear at the spawner (top right) and drift left as they fall; those nobody taps
    # cross the buzzer line and end in the bin above the button bar.
    field = [
        obj("Targets", (500, 170), [{"type": spawner_type, "myScore": "HUD/TrainScore/Score#Label"}]),
        obj("BuzzerLine", (150, -150), [{"type": "Collider", "shape": "box", "size": [1000, 16, 40], "isTrigger": True},
                                        {"type": "AudioSource", "clip": "buzzer", "volume": 0.6},
                                        {"type": "buzzerGarbage"}]),
        obj("Bin", (150, -235), [{"type": "Collider", "shape": "box", "size": [1000, 40, 40], "isTrigger": True},
                                 {"type": "AudioSource", "clip": "hit", "volume": 0.5},
                                 {"type": "DestroyBtn", "buzzSfx": "HUD/Bin#AudioSource"}]),
    ]
    nav = [
        button("Again", "New round", [bind("Controller#GameController", "ChangeScenes", replay_scene)], "primary",
               (210, 56), (30, -100), anchor=(0, 1), pivot=(0, 1), size=26),
        button("BestScore", "Best score", [bind("Controller#GameController", "showHighScore")], "secondary",
               (210, 56), (30, -166), anchor=(0, 1), pivot=(0, 1), size=26),
        button("Hub", "Leave", [bind("Controller#GameController", "ChangeScenes", "MainMeu")], "secondary",
               (210, 56), (30, -232), anchor=(0, 1), pivot=(0, 1), size=26, back=True),
    ]
    over = obj("RoundOver", (0, 120), [rect((640, 110))], [
        image("Box", "panel", (640, 110), raycast=False),
        label("Text", "Time! Tap New round to go again.", FONT["body"] + 2, (600, 90), (0, 0), "gold"),
    ], active=False)
    # The round-over message and the best-score panel go last, over everything else.
    return top + field + nav, [over, best]


def round_controller():
    return obj("Controller", None, [
        music("boutMusic"),
        {"type": "GameController", "theTimer": "HUD/Timer#Label", "sfx": "click", "hsText": "HUD/Best/Value#Label",
         "score": "HUD/BestPanel/Box/Best#Label", "HsPanel": "HUD/BestPanel", "trainScore": "HUD/TrainScore"},
        # The message after the whistle: the round runs 30 s from the spawner's start.
        {"type": "AwakeWithDelay", "delay": 30.1, "PlayMusicHS": "HUD/RoundOver"},
    ])


def strike_training():
    hud, overlays = round_hud("strike", "spawnerScript")
    drill = obj("Drill", (30, 30), [rect((4 * 130 + 3 * 10, 64), (0, 0), (0, 0)),
                                    {"type": "GridLayout", "columns": 4, "cellSize": [130, 64], "spacing": [10, 0]}], [
        button(n, t, [bind("Gym/Fighter#PunchingBagCtrl", "makeMove", trig)], "secondary", size=26)
        for n, t, trig in [("Jab", "Jab", "jab"), ("Cross", "Cross", "jabcross"), ("Hook", "Hook", "hook"),
                           ("Kick", "Kick", "roundKick")]])
    drill_caption = label("DrillCaption", "Bag drill", FONT["small"], (300, 30), (30, 100), "muted", anchor=(0, 0),
                          pivot=(0, 0), align="left")
    taunts = obj("Taunts", (-30, 30), [rect((2 * 170 + 10, 64), (1, 0), (1, 0)),
                                       {"type": "GridLayout", "columns": 2, "cellSize": [170, 64], "spacing": [10, 0]}], [
        button("Taunt", "Taunt", [bind("HUD/Taunts/Taunt#taunt", "makeMove", "taunt")], "secondary", size=26,
               extra=[{"type": "taunt"}]),
        button("Flex", "Flex!", [bind("HUD/Taunts/Flex#taunt", "makeMove2", "flex")], "secondary", size=26,
               extra=[{"type": "AudioSource", "clip": "combo"}, {"type": "taunt", "comboSFX": "HUD/Taunts/Flex#AudioSource"}]),
    ])
    taunt_caption = label("TauntCaption", "Call out the knight", FONT["small"], (350, 30), (-30, 100), "muted",
                          anchor=(1, 0), pivot=(1, 0), align="right")
    gym = obj("Gym", None, None, gym_floor() + [
        player((-1.0, 0, 0), (0, 90, 0), "Gym/PunchingBag",
               [{"type": "PunchingBagCtrl", "Boxer": "Gym/Fighter", "EnemyTarget": "Gym/PunchingBag"}]),
        obj("PunchingBag", (1.5, 0, 0.2), None, [
            obj("Bag", (0, 2.6, 0), [{"type": "Shape", "shape": "capsule", "size": [1.0, 2.4, 1.0],
                                       "color": [0.55, 0.12, 0.1, 1]}]),
            obj("Chain", (0, 4.6, 0), [{"type": "Shape", "shape": "box", "size": [0.06, 1.4, 0.06],
                                         "color": [0.6, 0.6, 0.62, 1]}]),
            obj("Beam", (0, 5.3, 0), [{"type": "Shape", "shape": "box", "size": [3, 0.2, 0.3],
                                        "color": [0.3, 0.3, 0.34, 1]}]),
        ]),
        obj("Hero Knight", (4.2, 0, 2.0), None, rotation=[0, -150, 0], prefab="TrainingHeroKnight", active=False),
    ])
    return training_round_scene("The strike round: targets for 30 seconds, the punching-bag drill and the knight who "
                                "taunts.", gym, hud + [drill_caption, drill, taunt_caption, taunts] + overlays)


def curl_training():
    hud, overlays = round_hud("curl", "spawnerScript9")
    gym = obj("Gym", None, None, gym_floor() + [
        player((0, 0, 0), (0, 180, 0), "Gym/Barbell"),
        # The bar rests at chest height in front of the fighter: every curl brings the fists into it.
        obj("Barbell", (0, 2.72, -0.22), [{"type": "Collider", "shape": "box", "size": [2.0, 0.2, 0.2],
                                           "isTrigger": True, "layer": "TrainingProps"},
                                          {"type": "AudioSource", "clip": "clank"},
                                          {"type": "barbellSFX", "hitSFx": "Gym/Barbell#AudioSource"}], [
            obj("Bar", None, [{"type": "Shape", "shape": "box", "size": [2.4, 0.07, 0.07],
                               "color": [0.75, 0.76, 0.8, 1]}]),
            obj("PlateL", (-1.0, 0, 0), [{"type": "Shape", "shape": "box", "size": [0.12, 0.6, 0.6],
                                           "color": [0.12, 0.12, 0.14, 1]}]),
            obj("PlateR", (1.0, 0, 0), [{"type": "Shape", "shape": "box", "size": [0.12, 0.6, 0.6],
                                          "color": [0.12, 0.12, 0.14, 1]}]),
        ]),
    ])
    hint = label("Hint", "Every target is a curl at the bar. Heavier targets, bigger points.", FONT["small"],
                 (900, 40), (0, 40), "muted", anchor=(0.5, 0), pivot=(0.5, 0))
    return training_round_scene("The curl round: heavier targets for 30 seconds, every one a curl at the barbell.",
                                gym, hud + [hint] + overlays)


def training_round_scene(comment, gym, hud):
    """A training round's scene: the camera, the light, the props' collision layers, the round's
    controller, the gym and the HUD canvas holding `hud`."""
    return {"comment": comment,
            "objects": [camera(), sun(), training_layers(), round_controller(), gym, canvas("HUD", hud)]}


# ---------------------------------------------------------------- write everything

OUT = assetgen.Output(__file__)


def write(kind, name, doc):
    OUT.write(kind, name, doc)


def main():
    write("clips", "training_curl", curl_clip())
    write("clips", "hero_taunt", taunt_clip())
    write("clips", "hero_flex", flex_clip())
    write("controllers", "training_fighter", training_fighter_controller())
    write("controllers", "hero_knight", hero_knight_controller())

    write("prefabs", "ScoreBtns", target_prefab("ScoreBtns", "pointButton", "target", False))
    write("prefabs", "ScoreBtns 9", target_prefab("ScoreBtns 9", "pointButton9", "target", True))
    write("prefabs", "SelectLevelButton", level_button_prefab())
    write("prefabs", "TrainingHeroKnight", hero_knight_prefab())
    write("prefabs", "SettingsPanel", settings_panel_prefab())

    write("scenes", "Splash", splash())
    write("scenes", "MainMenu", main_menu())
    write("scenes", "World1", world1())
    write("scenes", "MainMeu", training_hub())
    write("scenes", "TrainingIntro", training_intro())
    write("scenes", "Tutorial", tutorial())
    write("scenes", "Training", strike_training())
    write("scenes", "CurlTraining", curl_training())
    OUT.finish()


if __name__ == "__main__":
    main()
