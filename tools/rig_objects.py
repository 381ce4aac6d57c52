"""The one way the generators turn a rig (assets/rigs/NAME.json) into scene objects: one object
per bone, named as the bone, at its rest offset under its parent bone (root bones at the top of
the returned list), with a Shape per shape the rig draws on it. The engine's animator finds the
bones by these names, and the colliders the game hangs on fists, feet and the torso go on them
through `extras`.

    bone_objects(rig, colours, extras, shapes=True)

colours: palette overrides by name ({"gloves": [r, g, b, a]}), over the rig's own palette.
extras:  per bone name, {"tag": ..., "components": [...], "children": [...]} added to that bone.
shapes:  False leaves the rig's shapes out (a character drawn by a skinned mesh instead).
"""


def bone_objects(rig, colours=None, extras=None, shapes=True):
    palette = dict(rig.get("palette", {}))
    palette.update(colours or {})
    extras = extras or {}

    def colour(c):
        return palette.get(c, [1, 1, 1, 1]) if isinstance(c, str) else c

    def shape(s):
        out = {"type": "Shape", "shape": s["shape"], "size": s["size"], "center": s.get("center", [0, 0, 0]),
               "color": colour(s.get("color", [1, 1, 1, 1]))}
        if s.get("rotation") and any(s["rotation"]):
            out["rotation"] = s["rotation"]
        return out

    def bone(b):
        o = {"name": b["name"], "position": b["position"], "rotation": b.get("rotation", [0, 0, 0])}
        extra = extras.get(b["name"], {})
        comps = [shape(s) for s in b.get("shapes", [])] if shapes else []
        comps += extra.get("components", [])
        if "tag" in extra:
            o["tag"] = extra["tag"]
        if comps:
            o["components"] = comps
        kids = [bone(c) for c in rig["bones"] if c["parent"] == b["name"]]
        kids += extra.get("children", [])
        if kids:
            o["children"] = kids
        return o

    return [bone(b) for b in rig["bones"] if b["parent"] == ""]
