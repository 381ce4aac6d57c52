#!/usr/bin/env python3
"""Authors kickbout's skinned meshes as glTF 2.0: the fighters' bodies (one per build), their hair
styles, the training round's knight, and the spectators of the crowd. The output goes to assets/meshes/source/NAME.gltf (one file
each, buffer embedded); tools/meshc turns each into the game's own assets/meshes/NAME.kbm.

    python3 tools/author_meshes.py             # writes the .gltf files
    cmake --build build --target meshes        # the same, then converts them (needs libassimp-dev)
    python3 tools/author_meshes.py --meshc build/meshc   # what that target runs

The meshes are modelled here in code, around the bones of the rigs they are skinned to
(assets/rigs/fighter.json, assets/rigs/fan.json), in the engine's own frame (+X right,
+Y up, +Z forward), in the rig's rest pose. Every vertex names its material slot through the
primitive it belongs to ("skin", "hair", "shorts", "trim", "gloves", "shoes", "eye", "pupil",
"lips", "shirt", and the knight's "armour", "visor", "crest"); the game colours the slots per character, so one build dresses many fighters.
The output is the same on every run: rerunning this script changes nothing.

--out DIR writes DIR/source/NAME.gltf (and, with --meshc, DIR/NAME.kbm) instead of assets/meshes/:
the pipeline's test compares such a run with what is committed. --fixture DIR writes the small
two-bone mesh the importer's test reads, to DIR/two_bone.gltf.
"""
import base64
import json
import math
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
OUT = os.path.join(ASSETS, "meshes", "source")
GENERATOR = "tools/author_meshes.py"

# The slots every mesh may use, with the colour a plain viewer shows for them.
SLOTS = {
    "skin": [0.85, 0.66, 0.52, 1], "hair": [0.12, 0.08, 0.05, 1], "shorts": [0.15, 0.25, 0.75, 1],
    "trim": [0.95, 0.95, 0.95, 1], "gloves": [0.8, 0.1, 0.1, 1], "shoes": [0.12, 0.12, 0.12, 1],
    "eye": [0.95, 0.95, 0.92, 1], "pupil": [0.08, 0.06, 0.05, 1], "lips": [0.6, 0.32, 0.3, 1],
    "shirt": [0.5, 0.5, 0.5, 1], "armour": [0.6, 0.63, 0.68, 1], "visor": [0.06, 0.06, 0.08, 1],
    "crest": [0.75, 0.12, 0.1, 1],
}


# ------------------------------------------------------------------------------------------------
# Rig rest pose

def load_rig(name):
    with open(os.path.join(ASSETS, "rigs", name + ".json")) as f:
        return json.load(f)


def euler_quat(d):
    """The engine's Euler order (Y, then X, then Z; degrees) as a quaternion (x, y, z, w)."""
    def axis(ax, deg):
        h = math.radians(deg) * 0.5
        s = math.sin(h)
        return (s * ax[0], s * ax[1], s * ax[2], math.cos(h))
    return qmul(qmul(axis((0, 1, 0), d[1]), axis((1, 0, 0), d[0])), axis((0, 0, 1), d[2]))


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def qrot(q, v):
    x, y, z, w = q
    t = (2 * (y * v[2] - z * v[1]), 2 * (z * v[0] - x * v[2]), 2 * (x * v[1] - y * v[0]))
    return (v[0] + w * t[0] + y * t[2] - z * t[1], v[1] + w * t[1] + z * t[0] - x * t[2],
            v[2] + w * t[2] + x * t[1] - y * t[0])


def rest_world(rig):
    """Each bone's rest placement in the rig's space: (position, rotation quaternion)."""
    out = {}
    for b in rig["bones"]:
        q = euler_quat(b.get("rotation", [0, 0, 0]))
        p = tuple(b["position"])
        if b["parent"]:
            pp, pq = out[b["parent"]]
            r = qrot(pq, p)
            out[b["name"]] = ((pp[0] + r[0], pp[1] + r[1], pp[2] + r[2]), qmul(pq, q))
        else:
            out[b["name"]] = (p, q)
    return out


def matrix(p, q):
    """Column-major 4x4 of a placement."""
    x, y, z, w = q
    m = [1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
         2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
         2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,
         p[0], p[1], p[2], 1]
    return m


def inverse_placement(p, q):
    iq = (-q[0], -q[1], -q[2], q[3])
    ip = qrot(iq, p)
    return matrix((-ip[0], -ip[1], -ip[2]), iq)


# ------------------------------------------------------------------------------------------------
# Modelling: parts made of rings of vertices, each ring with its bone weights and material

def smooth(a, b, x):
    t = min(max((x - a) / (b - a), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def blend(x, a, b, lo, hi):
    """Weights moving from bone `lo` (x <= a) to bone `hi` (x >= b)."""
    t = smooth(a, b, x)
    if t <= 0.0:
        return {lo: 1.0}
    if t >= 1.0:
        return {hi: 1.0}
    return {lo: 1.0 - t, hi: t}


class Mesh:
    def __init__(self, name):
        self.name = name
        self.by_slot = {}  # slot -> (positions, normals, weights, triangles)

    def part(self, slot):
        return self.by_slot.setdefault(slot, ([], [], [], []))

    def rings(self, slot, rings, segments, axis="y", cap_start=True, cap_end=True, shape=None, start_pole=None,
              end_pole=None):
        """A closed tube through `rings` of (t, cu, cv, ru, rv, weights): t along `axis`, the ring's
        centre at (cu, cv) across it and radii (ru, rv). A cap closes each end with a pole vertex.
        `shape(p)` may move each vertex once placed; `start_pole`/`end_pole` put a cap's pole further
        along the axis than its ring. Normals are the faces' average."""
        pos, nor, wts, tris = self.part(slot)
        base = len(pos)

        def place(t, u, v):
            if axis == "y":
                return (u, t, v)   # across: x, z
            if axis == "z":
                return (u, v, t)   # across: x, y
            return (t, u, v)       # axis x; across: y, z

        for (t, cu, cv, ru, rv, w) in rings:
            for j in range(segments):
                a = 2 * math.pi * j / segments
                p = place(t, cu + ru * math.cos(a), cv + rv * math.sin(a))
                if shape:
                    p = shape(p)
                pos.append(p)
                wts.append(w)
        n = len(rings)
        # Faces wind counter-clockwise seen from outside: which order that is depends on the axis.
        along_y = axis == "y"
        for r in range(n - 1):
            for j in range(segments):
                a = base + r * segments + j
                b = base + r * segments + (j + 1) % segments
                c = a + segments
                d = b + segments
                if along_y:
                    tris += [(a, c, b), (b, c, d)]
                else:
                    tris += [(a, b, c), (b, d, c)]
        for cap, ring, pole_t, top in ((cap_start, 0, start_pole, False), (cap_end, n - 1, end_pole, True)):
            if not cap:
                continue
            t, cu, cv, _, _, w = rings[ring]
            p = place(t if pole_t is None else pole_t, cu, cv)
            if shape:
                p = shape(p)
            pole = len(pos)
            pos.append(p)
            wts.append(w)
            first = base + ring * segments
            for j in range(segments):
                a, b = first + j, first + (j + 1) % segments
                tris.append((pole, a, b) if top != along_y else (pole, b, a))
        if cap_start and cap_end:
            first_tri = len(tris) - (2 * (n - 1) * segments + 2 * segments)
            volume = 0.0
            for a, b, c in tris[first_tri:]:
                pa, pb, pc = pos[a], pos[b], pos[c]
                volume += (pa[0] * (pb[1] * pc[2] - pb[2] * pc[1]) - pa[1] * (pb[0] * pc[2] - pb[2] * pc[0]) +
                           pa[2] * (pb[0] * pc[1] - pb[1] * pc[0]))
            assert volume > 0, "a closed part of %s winds inside out" % self.name
        while len(nor) < len(pos):
            nor.append(None)

    def ellipsoid(self, slot, centre, radii, weights, segments=12, stacks=8, axis="y", shape=None,
                  phi_end=math.pi):
        """An ellipsoid (or the cap of one down to `phi_end` from its top pole) as a tube of rings."""
        cx, cy, cz = centre
        rx, ry, rz = radii
        rings = []
        for i in range(1, stacks):
            phi = phi_end * i / stacks
            s, c = math.sin(phi), math.cos(phi)
            w = weights(phi) if callable(weights) else weights
            if axis == "y":
                rings.append((cy + ry * c, cx, cz, rx * s, rz * s, w))
            elif axis == "z":
                rings.append((cz + rz * c, cx, cy, rx * s, ry * s, w))
            else:
                rings.append((cx + rx * c, cy, cz, ry * s, rz * s, w))
        rings.reverse()  # bottom to top, like the other tubes
        c0, r0 = {"y": (cy, ry), "z": (cz, rz), "x": (cx, rx)}[axis]
        self.rings(slot, rings, segments, axis, cap_start=phi_end >= math.pi - 1e-6, cap_end=True, shape=shape,
                   start_pole=c0 - r0, end_pole=c0 + r0)

    def finish(self):
        """Smooth normals per slot (faces averaged at shared vertices)."""
        for slot, (pos, nor, wts, tris) in self.by_slot.items():
            acc = [[0.0, 0.0, 0.0] for _ in pos]
            for a, b, c in tris:
                pa, pb, pc = pos[a], pos[b], pos[c]
                u = (pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2])
                v = (pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2])
                n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
                for i in (a, b, c):
                    acc[i][0] += n[0]
                    acc[i][1] += n[1]
                    acc[i][2] += n[2]
            for i, n in enumerate(acc):
                length = math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2) or 1.0
                nor[i] = (n[0] / length, n[1] / length, n[2] / length)


# ------------------------------------------------------------------------------------------------
# The fighter: one body per build, around the rig's bones

BUILDS = {
    # girth of the torso, of the arms and legs, of the waist (the belly), and how broad the shoulders
    "lean": {"torso": 0.9, "arm": 0.86, "leg": 0.9, "waist": 0.88, "shoulder": 0.95},
    "athletic": {"torso": 1.0, "arm": 1.0, "leg": 1.0, "waist": 0.96, "shoulder": 1.0},
    "heavy": {"torso": 1.08, "arm": 1.12, "leg": 1.1, "waist": 1.22, "shoulder": 1.03},
}


def torso(m, b):
    t, w, s = b["torso"], b["waist"], b["shoulder"]
    rows = [
        # y, half width, half depth, forward offset, slot, weights
        (1.56, 0.12, 0.09, 0.0, "shorts", {"pelvis": 1.0}),
        (1.62, 0.23, 0.145, 0.0, "shorts", {"pelvis": 1.0}),
        (1.72, 0.275, 0.165, 0.0, "shorts", {"pelvis": 1.0}),
        (1.84, 0.285, 0.17, 0.005, "shorts", {"pelvis": 1.0}),
        (1.95, 0.275 * w, 0.168 * w, 0.01 * w, "shorts", blend(1.95, 1.9, 2.1, "pelvis", "spine")),
        (1.985, 0.272 * w, 0.167 * w, 0.012 * w, "trim", blend(1.985, 1.9, 2.1, "pelvis", "spine")),
        (2.05, 0.265 * w, 0.165 * w, 0.015 * w, "trim", blend(2.05, 1.9, 2.1, "pelvis", "spine")),
        (2.06, 0.255 * w, 0.158 * w, 0.015 * w, "skin", blend(2.06, 1.9, 2.1, "pelvis", "spine")),
        (2.16, 0.25 * w, 0.155 * w, 0.02 * w, "skin", {"spine": 1.0}),
        (2.27, 0.255 * t, 0.16 * w, 0.015 * w, "skin", blend(2.27, 2.2, 2.42, "spine", "chest")),
        (2.38, 0.285 * t, 0.168 * t, 0.01, "skin", blend(2.38, 2.2, 2.42, "spine", "chest")),
        (2.5, 0.315 * t, 0.178 * t, 0.012, "skin", {"chest": 1.0}),
        (2.6, 0.325 * t * s, 0.172 * t, 0.008, "skin", {"chest": 1.0}),
        (2.7, 0.305 * s, 0.15 * t, 0.0, "skin", {"chest": 1.0}),
        (2.78, 0.2 * s, 0.12, -0.005, "skin", {"chest": 1.0}),
        (2.84, 0.1, 0.09, 0.0, "skin", {"chest": 1.0}),
    ]
    # One tube per run of rows of the same slot, each run sharing its first row with the previous
    # run's last, so the colours meet at a clean line.
    runs, cur = [], [rows[0]]
    for r in rows[1:]:
        if r[4] != cur[-1][4]:
            runs.append(cur)
            cur = [(r[0] - 0.0005,) + cur[-1][1:4] + (r[4], cur[-1][5])]
        cur.append(r)
    runs.append(cur)
    for i, run in enumerate(runs):
        m.rings(run[-1][4] if run[-1][4] == run[0][4] else run[0][4],
                [(y, 0.0, dz, hw, hd, wt) for (y, hw, hd, dz, _, wt) in run], 14, "y",
                cap_start=i == 0, cap_end=i == len(runs) - 1)


def neck_and_head(m):
    m.rings("skin", [(2.74, 0.0, 0.0, 0.095, 0.09, {"chest": 1.0}),
                     (2.82, 0.0, 0.0, 0.09, 0.088, blend(2.82, 2.78, 2.9, "chest", "neck")),
                     (2.94, 0.0, 0.005, 0.085, 0.085, blend(2.94, 2.9, 3.0, "neck", "head")),
                     (3.04, 0.0, 0.01, 0.085, 0.085, {"head": 1.0})], 12, "y")

    def skull(p):
        x, y, z = p
        # A narrower jaw and chin below the cheekbones, a fuller crown behind.
        if y < 3.1:
            k = 1.0 - 0.28 * smooth(3.1, 2.93, y)
            x *= k
            if z < 0.02:
                z = 0.02 + (z - 0.02) * (1.0 - 0.35 * smooth(3.1, 2.93, y))
        if z < -0.05 and y > 3.1:
            z -= 0.015
        return (x, y, z)
    m.ellipsoid("skin", (0.0, 3.15, 0.02), (0.165, 0.215, 0.19), {"head": 1.0}, 12, 9, shape=skull)
    head = {"head": 1.0}
    for side in (-1, 1):
        m.ellipsoid("eye", (0.064 * side, 3.172, 0.172), (0.03, 0.024, 0.026), head, 8, 5)
        m.ellipsoid("pupil", (0.064 * side, 3.172, 0.196), (0.014, 0.014, 0.006), head, 6, 3)
        m.ellipsoid("hair", (0.068 * side, 3.214, 0.192), (0.043, 0.01, 0.014), head, 6, 3)  # brows
        m.ellipsoid("skin", (0.166 * side, 3.15, 0.0), (0.02, 0.05, 0.034), head, 8, 5)       # ears
    m.ellipsoid("skin", (0.0, 3.118, 0.205), (0.024, 0.046, 0.03), head, 8, 5)                 # nose
    m.ellipsoid("lips", (0.0, 3.05, 0.18), (0.044, 0.013, 0.016), head, 8, 4)


def arm(m, b, side):
    x = 0.44 * side
    g = b["arm"] * 1.28  # the arms' rows are a lean arm's
    up, fore, fist = ("lUpperArm", "lForearm", "lFist") if side < 0 else ("rUpperArm", "rForearm", "rFist")
    rows = [
        (1.42, 0.05, 0.05, 0.0), (1.5, 0.058, 0.055, 0.0), (1.66, 0.068, 0.064, 0.0), (1.84, 0.08, 0.074, 0.005),
        (1.96, 0.078, 0.072, 0.0), (2.05, 0.074, 0.07, -0.005), (2.16, 0.082, 0.08, 0.0),
        (2.3, 0.092, 0.094, 0.008), (2.44, 0.098, 0.1, 0.01), (2.58, 0.104, 0.098, 0.0),
        (2.7, 0.118, 0.11, 0.0), (2.78, 0.1, 0.095, 0.0),
    ]

    def weights(y):
        if y < 1.5:
            return blend(y, 1.38, 1.5, fist, fore)
        if y < 2.2:
            return blend(y, 1.94, 2.12, fore, up)
        return blend(y, 2.62, 2.84, up, "chest")
    m.rings("skin", [(y, x, dz, rx * g, rz * g, weights(y)) for (y, rx, rz, dz) in rows], 9, "y")
    # The glove: a padded mitt over the fist, a thumb along its inner side, a cuff at the wrist.
    m.ellipsoid("gloves", (x, 1.225, 0.01), (0.125, 0.155, 0.14), {fist: 1.0}, 10, 7)
    m.ellipsoid("gloves", (x - 0.09 * side, 1.27, 0.07), (0.045, 0.075, 0.05), {fist: 1.0}, 8, 6)
    m.rings("trim", [(1.32, x, 0.0, 0.092, 0.09, {fist: 1.0}), (1.46, x, 0.0, 0.088, 0.085, blend(1.46, 1.38, 1.5, fist, fore)),
                     (1.47, x, 0.0, 0.07, 0.068, blend(1.47, 1.38, 1.5, fist, fore))], 9, "y")


def leg(m, b, side):
    x = 0.2 * side
    g = b["leg"] * 1.18  # the legs' rows are a lean leg's
    thigh, shin, foot = ("lThigh", "lShin", "lFoot") if side < 0 else ("rThigh", "rShin", "rFoot")

    def weights(y):
        if y < 0.3:
            return blend(y, 0.12, 0.26, foot, shin)
        if y < 1.2:
            return blend(y, 0.76, 0.94, shin, thigh)
        return blend(y, 1.62, 1.8, thigh, "pelvis")
    skin = [(0.16, 0.058, 0.058, 0.0), (0.3, 0.062, 0.062, 0.0), (0.48, 0.078, 0.08, -0.01), (0.66, 0.094, 0.1, -0.025),
            (0.8, 0.09, 0.088, -0.01), (0.9, 0.094, 0.092, 0.01), (1.06, 0.112, 0.112, 0.01), (1.2, 0.125, 0.125, 0.005),
            (1.27, 0.13, 0.13, 0.0)]
    m.rings("skin", [(y, x, dz, rx * g, rz * g, weights(y)) for (y, rx, rz, dz) in skin], 9, "y")
    # Loose shorts over the thigh, with a hem band.
    shorts = [(1.255, 0.158, 0.155), (1.3, 0.162, 0.16), (1.45, 0.165, 0.165), (1.62, 0.16, 0.16), (1.76, 0.13, 0.13)]
    m.rings("trim", [(1.225, x, 0.0, 0.152 * g, 0.15 * g, weights(1.225)), (1.255, x, 0.0, 0.158 * g, 0.155 * g, weights(1.255))],
            10, "y", cap_start=False, cap_end=False)
    m.rings("shorts", [(y, x, 0.0, rx * g, rz * g, weights(y)) for (y, rx, rz) in shorts], 10, "y",
            cap_start=False, cap_end=True)
    # The shoe: a boot laced to above the ankle.
    m.rings("shoes", [(-0.15, x, 0.05, 0.075, 0.045, {foot: 1.0}), (-0.1, x, 0.055, 0.088, 0.055, {foot: 1.0}),
                      (0.0, x, 0.058, 0.092, 0.06, {foot: 1.0}), (0.12, x, 0.055, 0.09, 0.058, {foot: 1.0}),
                      (0.2, x, 0.045, 0.075, 0.045, {foot: 1.0}), (0.235, x, 0.04, 0.045, 0.03, {foot: 1.0})],
            9, "z")
    m.rings("shoes", [(0.06, x, -0.02, 0.085, 0.09, {foot: 1.0}), (0.16, x, -0.015, 0.075, 0.075, blend(0.16, 0.12, 0.26, foot, shin)),
                      (0.25, x, -0.01, 0.07, 0.07, blend(0.25, 0.12, 0.26, foot, shin))], 9, "y", cap_end=False)
    m.rings("trim", [(0.25, x, -0.01, 0.07, 0.07, blend(0.25, 0.12, 0.26, foot, shin)),
                     (0.28, x, -0.01, 0.068, 0.068, blend(0.28, 0.12, 0.26, foot, shin))], 9, "y", cap_start=False)


def fighter_body(build):
    b = BUILDS[build]
    m = Mesh("fighter_" + build)
    torso(m, b)
    neck_and_head(m)
    for side in (-1, 1):
        arm(m, b, side)
        leg(m, b, side)
    m.finish()
    return m


# The training round's knight: the athletic body in armour, a helm with a visor slit and a crest,
# a breastplate and pauldrons over the shoulders; the gauntlets are the gloves.
def knight():
    b = BUILDS["athletic"]
    m = Mesh("knight")
    torso(m, b)
    neck_and_head(m)
    # Arms and legs in plate: the limbs' skin is the armour's steel.
    limbs = Mesh("knight limbs")
    for side in (-1, 1):
        arm(limbs, b, side)
        leg(limbs, b, side)
    for slot, (pos, nor, wts, tris) in limbs.by_slot.items():
        dpos, dnor, dwts, dtris = m.part("armour" if slot == "skin" else slot)
        base = len(dpos)
        dpos += pos
        dnor += nor
        dwts += wts
        dtris += [(x + base, y + base, z + base) for (x, y, z) in tris]
    # The breastplate: a shell a little proud of the chest, from the waist to under the neck.
    m.rings("armour", [(2.0, 0.0, 0.02, 0.275, 0.175, blend(2.0, 1.9, 2.1, "pelvis", "spine")),
                       (2.12, 0.0, 0.03, 0.27, 0.18, {"spine": 1.0}),
                       (2.27, 0.0, 0.03, 0.285, 0.19, blend(2.27, 2.2, 2.42, "spine", "chest")),
                       (2.4, 0.0, 0.035, 0.315, 0.205, blend(2.4, 2.2, 2.42, "spine", "chest")),
                       (2.52, 0.0, 0.04, 0.345, 0.21, {"chest": 1.0}), (2.64, 0.0, 0.03, 0.35, 0.2, {"chest": 1.0}),
                       (2.74, 0.0, 0.01, 0.31, 0.17, {"chest": 1.0}), (2.8, 0.0, 0.0, 0.17, 0.13, {"chest": 1.0})], 14, "y")
    for side in (-1, 1):
        up = "lUpperArm" if side < 0 else "rUpperArm"
        m.ellipsoid("armour", (0.45 * side, 2.7, 0.0), (0.17, 0.12, 0.17), {up: 0.7, "chest": 0.3}, 10, 6)
    # A gorget round the neck, under the helm.
    m.rings("armour", [(2.76, 0.0, 0.0, 0.12, 0.115, {"chest": 1.0}),
                       (2.86, 0.0, 0.0, 0.11, 0.108, blend(2.86, 2.78, 2.9, "chest", "neck")),
                       (2.98, 0.0, 0.005, 0.105, 0.105, blend(2.98, 2.9, 3.0, "neck", "head"))], 12, "y")
    # The helm: a steel shell over the skull and down to the jaw, the visor's dark slit across the
    # eyes, and a crest from brow to nape.
    m.ellipsoid("armour", (0.0, 3.14, 0.025), (0.19, 0.245, 0.23), {"head": 1.0}, 14, 9)
    m.ellipsoid("visor", (0.0, 3.175, 0.235), (0.155, 0.03, 0.04), {"head": 1.0}, 12, 5,
                shape=lambda p: (p[0], p[1], p[2] - 0.23 * (1.0 - math.sqrt(max(0.0, 1.0 - (p[0] / 0.19) ** 2)))))
    m.rings("crest", [(-0.2, 0.0, 3.36, 0.022, 0.02, {"head": 1.0}), (-0.08, 0.0, 3.44, 0.026, 0.09, {"head": 1.0}),
                      (0.06, 0.0, 3.45, 0.026, 0.1, {"head": 1.0}), (0.18, 0.0, 3.38, 0.022, 0.05, {"head": 1.0}),
                      (0.24, 0.0, 3.3, 0.016, 0.02, {"head": 1.0})], 8, "z")
    m.finish()
    return m


# Hair styles, each its own mesh on the head bone; a bald fighter has none.
def hair_cap(m, scale, lift=0.0, front=0.95, side=1.75, back=2.1, segments=18, stacks=7):
    """A cap over the skull, down to a hairline that sits high at the forehead and low at the nape."""
    cx, cy, cz = 0.0, 3.15 + lift, 0.02
    rx, ry, rz = 0.165 * scale, 0.215 * scale, 0.19 * scale
    rows = []
    for i in range(1, stacks + 1):
        rows.append(i / stacks)
    pos, nor, wts, tris = m.part("hair")
    base = len(pos)
    for f in rows:
        for j in range(segments):
            a = 2 * math.pi * j / segments
            facing = math.sin(a)  # +1 at the front
            end = front + (side - front) * (1 - max(facing, 0)) if facing > 0 else side + (back - side) * (-facing)
            phi = end * f
            pos.append((cx + rx * math.sin(phi) * math.cos(a), cy + ry * math.cos(phi), cz + rz * math.sin(phi) * math.sin(a)))
            wts.append({"head": 1.0})
    pole = len(pos)
    pos.append((cx, cy + ry, cz))
    wts.append({"head": 1.0})
    for j in range(segments):
        a, b = base + j, base + (j + 1) % segments
        tris.append((pole, b, a))
    for r in range(stacks - 1):
        for j in range(segments):
            a = base + r * segments + j
            b = base + r * segments + (j + 1) % segments
            tris.append((a, b, a + segments))
            tris.append((b, b + segments, a + segments))
    while len(nor) < len(pos):
        nor.append(None)


HAIR = {
    "buzz": lambda m: hair_cap(m, 1.03),
    "short": lambda m: hair_cap(m, 1.07, 0.012, front=0.9),
    "mohawk": lambda m: (hair_cap(m, 1.015, front=0.8, side=1.1, back=1.6),
                         m.rings("hair", [(-0.2, 0.0, 3.33, 0.03, 0.02, {"head": 1.0}), (-0.1, 0.0, 3.39, 0.035, 0.07, {"head": 1.0}),
                                          (0.02, 0.0, 3.42, 0.035, 0.09, {"head": 1.0}), (0.14, 0.0, 3.39, 0.03, 0.08, {"head": 1.0}),
                                          (0.2, 0.0, 3.33, 0.02, 0.03, {"head": 1.0})], 10, "z")),
    "afro": lambda m: hair_cap(m, 1.32, 0.06, front=0.85, side=1.55, back=1.9, segments=20, stacks=9),
    "bun": lambda m: (hair_cap(m, 1.05, 0.005), m.ellipsoid("hair", (0.0, 3.36, -0.13), (0.075, 0.07, 0.07), {"head": 1.0}, 10, 7)),
    "long": lambda m: (hair_cap(m, 1.08, 0.01, front=0.9, side=1.9, back=2.2),
                       m.rings("hair", [(2.9, 0.0, -0.1, 0.15, 0.06, {"head": 1.0}), (3.05, 0.0, -0.14, 0.17, 0.08, {"head": 1.0}),
                                        (3.2, 0.0, -0.15, 0.17, 0.09, {"head": 1.0})], 14, "y", cap_end=False)),
}


def hair_mesh(style):
    m = Mesh("hair_" + style)
    HAIR[style](m)
    m.finish()
    return m


# ------------------------------------------------------------------------------------------------
# The spectator: a seated person in a shirt, arms free to clap and cheer

SPECTATOR_SCALE = 1.9  # the crowd sits at the fighters' scale: modelled at a person's size, then grown


def spectator():
    """Few triangles: a crowd is many people a few dozen pixels tall, and the software renderer
    pays for every triangle."""
    m = Mesh("fan")
    # Hips and torso (seated: the thighs run forward from the hips, the shins down to the floor).
    m.rings("shorts", [(0.4, 0.0, 0.0, 0.19, 0.13, {"hips": 1.0}), (0.55, 0.0, 0.0, 0.2, 0.135, {"hips": 1.0})], 6, "y",
            cap_end=False)
    m.rings("shirt", [(0.55, 0.0, 0.0, 0.2, 0.135, {"hips": 1.0}),
                      (0.75, 0.0, 0.01, 0.19, 0.125, blend(0.75, 0.6, 0.8, "hips", "spine")),
                      (0.92, 0.0, 0.01, 0.215, 0.135, {"spine": 1.0}), (1.02, 0.0, 0.0, 0.2, 0.12, {"spine": 1.0}),
                      (1.07, 0.0, 0.0, 0.1, 0.08, {"spine": 1.0})], 6, "y", cap_start=False)
    m.rings("skin", [(1.02, 0.0, 0.0, 0.05, 0.05, {"spine": 1.0}), (1.16, 0.0, 0.01, 0.05, 0.05, {"head": 1.0})], 5, "y")
    for side in (-1, 1):
        x = 0.11 * side
        m.rings("shorts", [(0.0, x, 0.47, 0.08, 0.08, {"hips": 1.0}), (0.42, x, 0.47, 0.07, 0.07, {"hips": 1.0})], 4, "z")
        m.rings("shorts", [(0.06, x, 0.4, 0.06, 0.06, {"hips": 1.0}), (0.48, x, 0.4, 0.07, 0.07, {"hips": 1.0})], 5, "y")
        m.rings("shoes", [(0.36, x, 0.04, 0.05, 0.04, {"hips": 1.0}), (0.52, x, 0.04, 0.045, 0.035, {"hips": 1.0})], 4, "z")
        # The arms hang from the shoulders in the rest pose; the clips raise them.
        bone = "lArm" if side < 0 else "rArm"
        ax = 0.24 * side
        m.rings("shirt", [(0.76, ax, 0.0, 0.055, 0.055, {bone: 1.0}), (1.02, ax, 0.0, 0.065, 0.06, {bone: 1.0})], 5, "y")
        m.rings("skin", [(0.5, ax, 0.0, 0.04, 0.04, {bone: 1.0}), (0.78, ax, 0.0, 0.045, 0.045, {bone: 1.0})], 5, "y")
    m.ellipsoid("skin", (0.0, 1.27, 0.0), (0.1, 0.13, 0.11), {"head": 1.0}, 6, 4)
    m.ellipsoid("hair", (0.0, 1.31, -0.012), (0.107, 0.11, 0.115), {"head": 1.0}, 6, 3, phi_end=1.6)
    m.finish()
    for pos, _, _, _ in m.by_slot.values():
        pos[:] = [(x * SPECTATOR_SCALE, y * SPECTATOR_SCALE, z * SPECTATOR_SCALE) for (x, y, z) in pos]
    return m


# ------------------------------------------------------------------------------------------------
# glTF 2.0 output

def gltf(mesh, rig_name, rig, note):
    rest = rest_world(rig)
    bones = [b["name"] for b in rig["bones"]]
    slots = [s for s in SLOTS if s in mesh.by_slot]
    blob = bytearray()
    views, accessors = [], []

    def add(data, target=None):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)})
        if target:
            views[-1]["target"] = target
        blob.extend(data)
        return len(views) - 1

    def accessor(view, ctype, count, kind, **extra):
        a = {"bufferView": view, "componentType": ctype, "count": count, "type": kind}
        a.update(extra)
        accessors.append(a)
        return len(accessors) - 1

    def r(v):
        return round(v, 5)

    primitives, materials = [], []
    for slot in slots:
        pos, nor, wts, tris = mesh.by_slot[slot]
        ps = [(r(p[0]), r(p[1]), r(p[2])) for p in pos]
        lo = [min(p[i] for p in ps) for i in range(3)]
        hi = [max(p[i] for p in ps) for i in range(3)]
        pv = add(b"".join(struct.pack("<3f", *p) for p in ps), 34962)
        nv = add(b"".join(struct.pack("<3f", r(n[0]), r(n[1]), r(n[2])) for n in nor), 34962)
        joints, weights = b"", b""
        for w in wts:
            items = sorted(w.items(), key=lambda kv: (-kv[1], bones.index(kv[0])))[:4]
            total = sum(v for _, v in items)
            items += [(bones[0], 0.0)] * (4 - len(items))
            joints += struct.pack("<4B", *[bones.index(k) for k, _ in items])
            weights += struct.pack("<4f", *[r(v / total) for _, v in items])
        jv = add(joints, 34962)
        wv = add(weights, 34962)
        iv = add(b"".join(struct.pack("<3H", *t) for t in tris), 34963)
        attrs = {"POSITION": accessor(pv, 5126, len(ps), "VEC3", min=lo, max=hi),
                 "NORMAL": accessor(nv, 5126, len(nor), "VEC3"),
                 "JOINTS_0": accessor(jv, 5121, len(wts), "VEC4"),
                 "WEIGHTS_0": accessor(wv, 5126, len(wts), "VEC4")}
        primitives.append({"attributes": attrs, "indices": accessor(iv, 5123, 3 * len(tris), "SCALAR"),
                           "material": len(materials)})
        materials.append({"name": slot, "pbrMetallicRoughness": {"baseColorFactor": SLOTS[slot], "metallicFactor": 0.0,
                                                                  "roughnessFactor": 0.8}})
    ibm = b""
    for name in bones:
        p, q = rest[name]
        ibm += struct.pack("<16f", *[r(v) for v in inverse_placement(p, q)])
    ibm_acc = accessor(add(ibm), 5126, len(bones), "MAT4")

    nodes = [{"name": rig_name, "children": []}]
    index = {}
    for b in rig["bones"]:
        index[b["name"]] = len(nodes)
        node = {"name": b["name"], "translation": [r(v) for v in b["position"]]}
        q = euler_quat(b.get("rotation", [0, 0, 0]))
        if any(abs(v) > 1e-9 for v in q[:3]):
            node["rotation"] = [r(v) for v in q]
        nodes.append(node)
    for b in rig["bones"]:
        parent = nodes[index[b["parent"]]] if b["parent"] else nodes[0]
        parent.setdefault("children", []).append(index[b["name"]])
    nodes.append({"name": mesh.name, "mesh": 0, "skin": 0})
    nodes[0]["children"].append(len(nodes) - 1)
    doc = {
        "asset": {"version": "2.0", "generator": GENERATOR, "copyright": note},
        "scene": 0,
        "scenes": [{"name": mesh.name, "nodes": [0]}],
        "nodes": nodes,
        "meshes": [{"name": mesh.name, "primitives": primitives}],
        "materials": materials,
        "skins": [{"name": rig_name, "joints": [index[n] for n in bones], "inverseBindMatrices": ibm_acc,
                   "skeleton": index[bones[0]]}],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode()}],
    }
    return json.dumps(doc, indent=1) + "\n"


def write(folder, mesh, rig_name, rig):
    note = "Generated by %s (mesh %s, skinned to assets/rigs/%s.json); edit that script and rerun it." % (
        GENERATOR, mesh.name, rig_name)
    path = os.path.join(folder, mesh.name + ".gltf")
    os.makedirs(folder, exist_ok=True)
    with open(path, "w") as f:
        f.write(gltf(mesh, rig_name, rig, note))
    return path


def two_bone_fixture():
    """Two bones one above the other and a bar across the joint, half on each."""
    rig = {"bones": [{"name": "lower", "parent": "", "position": [0, 0, 0]},
                     {"name": "upper", "parent": "lower", "position": [0, 1, 0]}]}
    m = Mesh("two_bone")
    m.rings("skin", [(0.0, 0.0, 0.0, 0.1, 0.1, {"lower": 1.0}), (1.0, 0.0, 0.0, 0.1, 0.1, {"lower": 0.5, "upper": 0.5}),
                     (2.0, 0.0, 0.0, 0.1, 0.1, {"upper": 1.0})], 4, "y")
    m.rings("gloves", [(2.0, 0.0, 0.0, 0.1, 0.1, {"upper": 1.0}), (2.2, 0.0, 0.0, 0.1, 0.1, {"upper": 1.0})], 4, "y")
    m.finish()
    return m, rig


def main(argv):
    if "--fixture" in argv:
        folder = argv[argv.index("--fixture") + 1]
        m, rig = two_bone_fixture()
        print(write(folder, m, "two_bone", rig))
        return
    global OUT
    meshes = os.path.join(ASSETS, "meshes")
    if "--out" in argv:
        meshes = os.path.abspath(argv[argv.index("--out") + 1])
        OUT = os.path.join(meshes, "source")
    fighter = load_rig("fighter")
    by_rig = {
        "fighter": [write(OUT, fighter_body(b), "fighter", fighter) for b in BUILDS] +
                   [write(OUT, hair_mesh(s), "fighter", fighter) for s in HAIR] +
                   [write(OUT, knight(), "fighter", fighter)],
        "fan": [write(OUT, spectator(), "fan", load_rig("fan"))],
    }
    for rig, written in by_rig.items():
        for p in written:
            print(os.path.relpath(p, ROOT))
        if "--meshc" in argv:
            # The game's own files, one per glTF, from the converter built beside the game.
            import subprocess
            meshc = argv[argv.index("--meshc") + 1]
            subprocess.run([os.path.abspath(meshc), meshes, rig] + [os.path.relpath(p, ROOT) for p in written], cwd=ROOT,
                           check=True, stdout=subprocess.DEVNULL)


if __name__ == "__main__":
    main(sys.argv[1:])
