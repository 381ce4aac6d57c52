"""The knockdown: a fighter rocked by the blow, knees folding under him, down on his back on the
canvas, stirring, then sitting up and getting to his feet. Written by gen_career_scenes.py.

The hips and the spine keep the keys below as they are: the hit zone rides on the chest above
them, so their path decides whether a late blow lands on a falling or rising fighter, and it must
not move. Everything else is the look: the head, the arms and the legs are posed at key times and
ease between them (the fall speeds up as a body falls; the rest eases in and out). Legs are placed
by where their feet are: a two-bone solve in the body's side view bends the knee so the ankle lands
on its mark, so planted feet stay put while the hips drop, and the fighter rises onto the marks his
guard stance stands on. The clip keeps its 4 s and ends in the guard stance the idle clip starts
in, so no state's time or transition moves.
"""
import math

LENGTH = 4.0

# The guard stance (the idle clip's first frame): the pose the clip starts and ends in.
STANCE = {
    "head": (5.0, 0.0, 0.0),
    "lThigh": (-18.0, 0.0, 3.0), "lShin": (12.0, 0.0, 0.0), "lFoot": (6.0, 0.0, 0.0),
    "rThigh": (14.0, 0.0, -3.0), "rShin": (6.0, 0.0, 0.0), "rFoot": (-20.0, 0.0, 0.0),
    "lUpperArm": (-40.0, 0.0, 10.0), "lForearm": (-110.0, 0.0, 0.0),
    "rUpperArm": (-30.0, 0.0, -10.0), "rForearm": (-125.0, 0.0, 0.0),
}
# The hips (offset from the rig's rest, tilt) and the spine: down on his back by 0.7 s, up again
# from 3 s.
PELVIS_POSITION = [(0.0, (0.0, -0.06, 0.0)), (0.25, (0.0, -0.2, -0.2)), (0.7, (0.0, -1.52, -0.7)),
                   (3.0, (0.0, -1.52, -0.7)), (3.5, (0.0, -1.35, -0.5)), (4.0, (0.0, -0.06, 0.0))]
PELVIS_ROTATION = [(0.0, (0.0, 0.0, 0.0)), (0.25, (0.0, 0.0, 0.0)), (0.7, (-88.0, 0.0, 0.0)),
                   (3.0, (-88.0, 0.0, 0.0)), (3.5, (-10.0, 0.0, 0.0)), (4.0, (0.0, 0.0, 0.0))]
SPINE_ROTATION = [(0.0, (0.0, 0.0, 0.0)), (0.25, (-18.0, 0.0, 0.0)), (0.7, (0.0, 0.0, 0.0)),
                  (3.0, (0.0, 0.0, 0.0)), (3.5, (30.0, 0.0, 0.0)), (4.0, (0.0, 0.0, 0.0))]
ANKLE = 0.06  # height of an ankle over the canvas with the foot flat on it

# Each pose: the head and arms, and per leg either angles (thigh, shin, foot) or ("at", z, y[, foot]): the ankle's mark in
# the fighter's side view (z forward, y up) and the foot's tilt from flat.
# "ease" is how the motion into the pose runs: "in" speeds up (falling), "out" slows down,
# "io" both.
POSES = [
    (0.0, "io", {}),  # the guard stance
    # The blow lands: head snapped back, guard flung open, weight rocking onto the heels.
    (0.12, "out", {
        "head": (-34.0, 14.0, 6.0),
        "lUpperArm": (-95.0, 0.0, -28.0), "lForearm": (-55.0, 0.0, 0.0),
        "rUpperArm": (-80.0, 0.0, 30.0), "rForearm": (-50.0, 0.0, 0.0),
        "lLeg": ("at", 0.34, ANKLE), "rLeg": ("at", -0.47, ANKLE)}),
    # The legs go: knees buckle with the feet still planted, arms dropping limp.
    (0.3, "io", {
        "head": (-12.0, 22.0, 10.0),
        "lUpperArm": (-25.0, 0.0, -20.0), "lForearm": (-40.0, 0.0, 0.0),
        "rUpperArm": (-22.0, 0.0, 18.0), "rForearm": (-35.0, 0.0, 0.0),
        "lLeg": ("at", 0.34, ANKLE), "rLeg": ("at", -0.4, ANKLE, 25.0)}),
    # Folding: he sits back over his heels, the body already tipping.
    (0.46, "in", {
        "head": (6.0, 18.0, 6.0),
        "lUpperArm": (-60.0, 0.0, -45.0), "lForearm": (-30.0, 0.0, 0.0),
        "rUpperArm": (-55.0, 0.0, 45.0), "rForearm": (-28.0, 0.0, 0.0),
        "lLeg": ("at", 0.36, ANKLE, 10.0), "rLeg": ("at", -0.1, ANKLE, 40.0)}),
    # Hips on the canvas; the back falls after them, arms trailing.
    (0.6, "in", {
        "head": (18.0, 12.0, 0.0),
        "lUpperArm": (-105.0, 0.0, -60.0), "lForearm": (-25.0, 0.0, 0.0),
        "rUpperArm": (-100.0, 0.0, 60.0), "rForearm": (-25.0, 0.0, 0.0),
        "lLeg": ("at", 0.4, 0.16, -10.0), "rLeg": ("at", 0.3, 0.3, -20.0)}),
    # Flat on his back.
    (0.72, "in", {
        "head": (14.0, 10.0, 0.0),
        "lUpperArm": (-92.0, 0.0, -88.0), "lForearm": (-20.0, 0.0, 0.0),
        "rUpperArm": (-92.0, 0.0, 88.0), "rForearm": (-20.0, 0.0, 0.0),
        "lLeg": ("at", 0.34, ANKLE, -15.0), "rLeg": ("at", 0.8, 0.1, -60.0)}),
    # The bounce: shoulders and head come up off the canvas once...
    (0.84, "out", {
        "head": (22.0, 14.0, 0.0),
        "lUpperArm": (-95.0, 0.0, -80.0), "lForearm": (-30.0, 0.0, 0.0),
        "rUpperArm": (-95.0, 0.0, 80.0), "rForearm": (-30.0, 0.0, 0.0),
        "lLeg": ("at", 0.34, ANKLE, -15.0), "rLeg": ("at", 0.8, 0.14, -60.0)}),
    # ...and fall back: out cold, head rolled aside, arms splayed.
    (1.0, "in", {
        "head": (6.0, 32.0, 0.0),
        "lUpperArm": (-92.0, 0.0, -96.0), "lForearm": (-18.0, 0.0, 0.0),
        "rUpperArm": (-92.0, 0.0, 94.0), "rForearm": (-20.0, 0.0, 0.0),
        "lLeg": ("at", 0.34, ANKLE, -15.0), "rLeg": ("at", 0.85, 0.08, -65.0)}),
    (1.7, "io", {
        "head": (8.0, 30.0, 0.0),
        "lUpperArm": (-92.0, 0.0, -95.0), "lForearm": (-22.0, 0.0, 0.0),
        "rUpperArm": (-92.0, 0.0, 93.0), "rForearm": (-24.0, 0.0, 0.0),
        "lLeg": ("at", 0.3, ANKLE, -15.0), "rLeg": ("at", 0.85, 0.08, -65.0)}),
    # Stirring: the head lifts, the right knee draws up.
    (2.2, "io", {
        "head": (30.0, 8.0, 0.0),
        "lUpperArm": (-92.0, 0.0, -92.0), "lForearm": (-25.0, 0.0, 0.0),
        "rUpperArm": (-60.0, 0.0, 70.0), "rForearm": (-40.0, 0.0, 0.0),
        "lLeg": ("at", 0.3, ANKLE, -15.0), "rLeg": ("at", 0.45, ANKLE, -20.0)}),
    # Dazed, back down for a moment, elbows coming under him.
    (2.65, "io", {
        "head": (14.0, -10.0, 0.0),
        "lUpperArm": (-10.0, 0.0, -40.0), "lForearm": (-45.0, 0.0, 0.0),
        "rUpperArm": (-10.0, 0.0, 40.0), "rForearm": (-60.0, 0.0, 0.0),
        "lLeg": ("at", 0.3, ANKLE, -15.0), "rLeg": ("at", 0.35, ANKLE, -15.0)}),
    (3.0, "io", {
        "head": (24.0, 0.0, 0.0),
        "lUpperArm": (5.0, 0.0, -28.0), "lForearm": (-35.0, 0.0, 0.0),
        "rUpperArm": (5.0, 0.0, 28.0), "rForearm": (-50.0, 0.0, 0.0),
        "lLeg": ("at", 0.3, ANKLE, -15.0), "rLeg": ("at", 0.25, ANKLE, -15.0)}),
    # Sitting up on his hands.
    (3.25, "io", {
        "head": (8.0, 0.0, 0.0),
        "lUpperArm": (60.0, 0.0, -20.0), "lForearm": (-80.0, 0.0, 0.0),
        "rUpperArm": (60.0, 0.0, 20.0), "rForearm": (-80.0, 0.0, 0.0),
        "lLeg": ("at", 0.34, ANKLE, -10.0), "rLeg": ("at", 0.05, ANKLE, -10.0)}),
    # Over his feet in a crouch, a glove on the canvas to push up from.
    (3.5, "io", {
        "head": (-12.0, 0.0, 0.0),
        "lUpperArm": (-30.0, 0.0, 14.0), "lForearm": (-50.0, 0.0, 0.0),
        "rUpperArm": (-30.0, 0.0, -14.0), "rForearm": (-50.0, 0.0, 0.0),
        "lLeg": ("at", 0.34, ANKLE), "rLeg": ("at", -0.3, ANKLE, 30.0)}),
    # Rising, the guard coming back up.
    (3.75, "io", {
        "head": (-4.0, 0.0, 0.0),
        "lUpperArm": (-38.0, 0.0, 14.0), "lForearm": (-80.0, 0.0, 0.0),
        "rUpperArm": (-30.0, 0.0, -14.0), "rForearm": (-90.0, 0.0, 0.0),
        "lLeg": ("at", 0.34, ANKLE), "rLeg": ("at", -0.45, ANKLE, 10.0)}),
    (LENGTH, "io", {}),  # back in the guard stance
]

BONES = ["head", "lUpperArm", "lForearm", "rUpperArm", "rForearm"]
LEGS = ("l", "r")


def _lerp_keys(keys, t):
    """The value straight between the keys around `t` (as the clip samples them; the hips only
    tilt about one axis, so their angles interpolate as the rotations do)."""
    for (t0, a), (t1, b) in zip(keys, keys[1:]):
        if t0 <= t <= t1:
            u = (t - t0) / (t1 - t0) if t1 > t0 else 0.0
            return tuple(x + (y - x) * u for x, y in zip(a, b))
    return keys[-1][1] if t > keys[-1][0] else keys[0][1]


def _leg_angles(rig, side, t, mark):
    """(thigh, shin, foot) X angles that put this leg's ankle on `mark` = (z, y, foot tilt) at clip
    time `t`, knee forward, with the hips where the clip has them then."""
    by = {b["name"]: b for b in rig["bones"]}
    hip, knee, ankle = by[side + "Thigh"], by[side + "Shin"], by[side + "Foot"]
    l1, l2 = -knee["position"][1], -ankle["position"][1]
    _, oy, oz = _lerp_keys(PELVIS_POSITION, t)
    pr = math.radians(_lerp_keys(PELVIS_ROTATION, t)[0])
    base = by["pelvis"]["position"]
    # The hip joint in the side view: the pelvis's rest + offset, then the hip's own offset turned
    # by the pelvis's tilt about its right axis.
    hy0, hz0 = hip["position"][1], hip["position"][2]
    hy = base[1] + oy + hy0 * math.cos(pr) - hz0 * math.sin(pr)
    hz = base[2] + oz + hy0 * math.sin(pr) + hz0 * math.cos(pr)
    z, y, tilt = mark
    dy, dz = y - hy, z - hz
    d = min(max(math.hypot(dy, dz), 1e-3), l1 + l2 - 1e-3)
    # A bone turned by `a` about the right axis points along (y, z) = (-cos a, -sin a).
    aim = math.atan2(-dz, -dy)
    at_hip = math.acos(max(-1.0, min(1.0, (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d))))
    at_knee = math.acos(max(-1.0, min(1.0, (l2 * l2 + d * d - l1 * l1) / (2 * l2 * d))))
    thigh_world, shin_world = aim - at_hip, aim + at_knee
    return (math.degrees(thigh_world - pr), math.degrees(shin_world - thigh_world),
            tilt - math.degrees(shin_world))


# Where the guard stance puts each ankle (z, y, tilt): the marks the clip starts and ends on.
STANCE_MARKS = {"l": (0.34, 0.04, 0.0), "r": (-0.47, 0.06, 0.0)}


def _marks(pose):
    out = {}
    for side in LEGS:
        leg = pose.get(side + "Leg") if pose else None
        out[side] = STANCE_MARKS[side] if leg is None else (leg[1], leg[2], leg[3] if len(leg) > 3 else 0.0)
    return out


def _angles(pose):
    return {b: (pose[b] if pose else STANCE[b]) for b in BONES}


def _ease(kind, u):
    if kind == "in":
        return u * u
    if kind == "out":
        return 1.0 - (1.0 - u) * (1.0 - u)
    return u * u * (3.0 - 2.0 * u)


def _round(v):
    r = round(v, 2)
    return 0.0 if r == 0 else r


def _mix(a, b, w):
    return tuple(x + (y - x) * w for x, y in zip(a, b))


def clip(rig):
    # Keys at every pose, two between each pair (they carry the easing; the clip samples straight
    # between keys), and at the hips' own keys, where the legs' solve must be exact.
    times = sorted({round(t, 4) for t, _, _ in POSES} | {t for t, _ in PELVIS_POSITION} |
                   {round(t0 + (t1 - t0) * u, 4) for (t0, _, _), (t1, _, _) in zip(POSES, POSES[1:])
                    for u in (1.0 / 3.0, 2.0 / 3.0)})
    tracks = {b: {"rotation": []} for b in BONES}
    for side in LEGS:
        for part in ("Thigh", "Shin", "Foot"):
            tracks[side + part] = {"rotation": []}
    for t in times:
        i = max(k for k in range(len(POSES)) if POSES[k][0] <= t + 1e-9)
        j = min(i + 1, len(POSES) - 1)
        t0, _, p0 = POSES[i]
        t1, ease, p1 = POSES[j]
        w = _ease(ease, (t - t0) / (t1 - t0)) if t1 > t0 else 0.0
        a0, a1 = _angles(p0), _angles(p1)
        for b in BONES:
            tracks[b]["rotation"].append([_round(t)] + [_round(x) for x in _mix(a0[b], a1[b], w)])
        m0, m1 = _marks(p0), _marks(p1)
        for side in LEGS:
            thigh, shin, foot = _leg_angles(rig, side, t, _mix(m0[side], m1[side], w))
            twist = STANCE[side + "Thigh"]
            tracks[side + "Thigh"]["rotation"].append([_round(t), _round(thigh), twist[1], twist[2]])
            tracks[side + "Shin"]["rotation"].append([_round(t), _round(shin), 0.0, 0.0])
            tracks[side + "Foot"]["rotation"].append([_round(t), _round(foot), 0.0, 0.0])
    tracks["pelvis"] = {"rotation": [[t] + list(r) for t, r in PELVIS_ROTATION],
                        "position": [[t] + list(p) for t, p in PELVIS_POSITION]}
    tracks["spine"] = {"rotation": [[t] + list(r) for t, r in SPINE_ROTATION]}
    return {"length": LENGTH, "loop": False, "bones": tracks}
