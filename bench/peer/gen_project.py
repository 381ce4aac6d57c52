#!/usr/bin/env python3
"""Writes the peer engine's project of a Match1 bout from kickbout's own assets.

The same content as bout_bench's BoutFrame: the two fighters (the rig's skeleton, playing the
fighter clips one after another with 0.05 s cross-fades, their six colliders on the same bones with
the same shapes and layer rules), the ring's six colliders, N clip-animated spectators on the
arena's seats (further rows as bout_bench adds them) changing to a random one of the five crowd
clips after a random hold as the crowd does, and the bout HUD's controls. The project measures its
own frames: after a warm-up it prints "peer_frame_us <mean microseconds a frame>" and quits.

    gen_project.py ASSET_DIR OUT_DIR SPECTATORS [WARMUP_FRAMES MEASURED_FRAMES]
"""
import glob
import json
import os
import sys


def find(assets, kind, name):
    hits = glob.glob(os.path.join(assets, kind, "**", name + ".json"), recursive=True)
    if not hits:
        raise SystemExit(f"gen_project.py: no {kind}/{name}.json under {assets}")
    return json.load(open(hits[0]))


def walk(obj, path, fn):
    fn(obj, path)
    for c in obj.get("children", []):
        walk(c, path + [c.get("name", "?")], fn)


def colliders(prefab):
    """(bone or "" for the root, collider) of every collider of a fighter prefab."""
    out = []
    def fn(o, path):
        for c in o.get("components", []):
            if c["type"] == "Collider":
                out.append((path[-1] if len(path) > 1 else "", c))
    walk(prefab, [prefab.get("name", "")], fn)
    return out


def ring_colliders(ring):
    out = []
    def fn(o, path):
        for c in o.get("components", []):
            if c["type"] == "Collider":
                out.append({"position": o.get("position", [0, 0, 0]), "collider": c})
    walk(ring, ["Ring"], fn)
    return out


def spectator_bones(arena):
    """The names a crowd clip can move on a spectator: "." (itself) and its descendants."""
    names = {"."}
    def fn(o, path):
        if "Crowd" in path[:-1] and any(c["type"] == "ClipAnimation" for c in o.get("components", [])):
            walk(o, [o.get("name", "")], lambda d, p: names.add(d.get("name", "")) if p[1:] else None)
    walk(arena, ["Arena"], fn)
    return names


def seats(arena):
    found = []
    def fn(o, path):
        if o.get("name") == "Crowd":
            found.extend(o.get("children", []))
    walk(arena, ["Arena"], fn)
    return [{"position": s.get("position", [0, 0, 0]), "rotation": s.get("rotation", [0, 0, 0])} for s in found]


def ui_count(assets):
    kinds = {"Label", "Button", "Image", "Slider", "PressControl"}
    n = {"n": 0}
    def fn(o, path):
        n["n"] += sum(1 for c in o.get("components", []) if c["type"] in kinds)
    for p in ("BoutHud", "BoutHudControls"):
        walk(find(assets, "prefabs", p), [p], fn)
    return n["n"]


def clip(assets, name):
    c = find(assets, "clips", name)
    return {"length": c.get("length", 1.0), "loop": c.get("loop", False), "bones": c.get("bones", {})}


def crowd_clip(assets, name, bones):
    # Tracks for bones a spectator lacks move nothing in kickbout; the peer would complain of them.
    c = clip(assets, name)
    c["bones"] = {b: t for b, t in c["bones"].items() if b in bones}
    return c


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    assets, out, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
    warm = int(sys.argv[4]) if len(sys.argv) > 4 else 600
    measured = int(sys.argv[5]) if len(sys.argv) > 5 else 3000
    rig = find(assets, "rigs", "fighter")
    arena = find(assets, "prefabs", "Arena")
    bones = spectator_bones(arena)
    fighter_clips = ["fighter_idle", "fighter_jab", "fighter_cross", "fighter_hook", "fighter_uppercut",
                     "fighter_round_kick", "fighter_knee", "fighter_block", "fighter_walk_forward"]
    crowd_clips = ["idle", "applause", "applause2", "celebration", "celebration2"]
    data = {
        "bones": [{"name": b["name"], "parent": b.get("parent", ""), "position": b.get("position", [0, 0, 0]),
                   "rotation": b.get("rotation", [0, 0, 0])} for b in rig["bones"]],
        "fighterClips": {c: clip(assets, c) for c in fighter_clips},
        "crowdClips": {c: crowd_clip(assets, c, bones) for c in crowd_clips},
        "colliders": [{"bone": b, **c} for b, c in colliders(find(assets, "prefabs", "Fighter"))],
        "ring": ring_colliders(find(assets, "prefabs", "Ring")),
        "seats": seats(arena),
        "spectators": n,
        "ui": ui_count(assets),
        "warmup": warm,
        "frames": measured,
    }
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "data.json"), "w") as f:
        json.dump(data, f)
    with open(os.path.join(out, "project.godot"), "w") as f:
        f.write('config_version=4\n\n[application]\n\nconfig/name="bout"\nrun/main_scene="res://main.tscn"\n\n'
                '[physics]\n\ncommon/physics_fps=60\n3d/physics_engine="Bullet"\n')
    with open(os.path.join(out, "main.tscn"), "w") as f:
        f.write('[gd_scene load_steps=2 format=2]\n\n[ext_resource path="res://main.gd" type="Script" id=1]\n\n'
                '[node name="Main" type="Spatial"]\nscript = ExtResource( 1 )\n')
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "main.gd")) as src, open(os.path.join(out, "main.gd"), "w") as dst:
        dst.write(src.read())


if __name__ == "__main__":
    main()
