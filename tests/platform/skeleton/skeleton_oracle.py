#!/usr/bin/env python3
# An independent transcription of the skeleton pose maths with numpy: bone
# world matrices as 3x3 affine products, keys sampled linearly or stepped.
# Usage: skeleton_oracle.py skeleton.json < queries > answers
# Query line: y_down skel_x skel_y root_sx root_sy then one or more
# "animation time loop" triples (the first poses from the setup pose, later
# ones are laid over it). Answer per query: one line per bone (a b c d x y),
# then one line per slot (name, attachment or -, world vertex floats).
import json
import math
import sys

import numpy as np


def local_matrix(x, y, rot, sx, sy, shx, shy):
    rx = math.radians(rot + shx)
    ry = math.radians(rot + 90.0 + shy)
    return np.array([[math.cos(rx) * sx, math.cos(ry) * sy, x],
                     [math.sin(rx) * sx, math.sin(ry) * sy, y],
                     [0.0, 0.0, 1.0]])


def duration_of(anim):
    last = 0.0
    for group in ("bones", "slots"):
        for timelines in anim.get(group, {}).values():
            for keys in timelines.values():
                for k in keys:
                    last = max(last, k.get("time", 0.0))
    return last


def sample(keys, t, names, default):
    if not keys or t < keys[0].get("time", 0.0):
        return None
    i = 0
    while i + 1 < len(keys) and keys[i + 1].get("time", 0.0) <= t:
        i += 1
    cur = [keys[i].get(n, default) for n in names]
    if i + 1 == len(keys) or keys[i].get("curve") == "stepped":
        return cur
    t0, t1 = keys[i].get("time", 0.0), keys[i + 1].get("time", 0.0)
    f = (t - t0) / (t1 - t0)
    nxt = [keys[i + 1].get(n, default) for n in names]
    return [a + (b - a) * f for a, b in zip(cur, nxt)]


def main():
    data = json.load(open(sys.argv[1]))
    bones = data["bones"]
    slots = data["slots"]
    skin = {s["name"]: s["attachments"] for s in data["skins"]}["default"]
    for line in sys.stdin:
        parts = line.split()
        if not parts:
            continue
        y_down = parts[0] == "1"
        skel_x, skel_y, root_sx, root_sy = map(float, parts[1:5])
        pose = {}
        for b in bones:
            pose[b["name"]] = dict(x=b.get("x", 0.0), y=b.get("y", 0.0), rot=b.get("rotation", 0.0),
                                   sx=b.get("scaleX", 1.0), sy=b.get("scaleY", 1.0),
                                   shx=b.get("shearX", 0.0), shy=b.get("shearY", 0.0))
        pose[bones[0]["name"]]["sx"] = root_sx
        pose[bones[0]["name"]]["sy"] = root_sy
        attached = {s["name"]: s.get("attachment") for s in slots}
        rest = parts[5:]
        for j in range(0, len(rest), 3):
            anim = data["animations"][rest[j]]
            t = float(rest[j + 1])
            dur = duration_of(anim)
            if rest[j + 2] == "1" and dur > 0:
                t = math.fmod(t, dur)
            setup = {b["name"]: b for b in bones}
            for bone, timelines in anim.get("bones", {}).items():
                p, s = pose[bone], setup[bone]
                for kind, keys in timelines.items():
                    if kind == "rotate":
                        v = sample(keys, t, ["angle"], 0.0)
                        if v is not None:
                            p["rot"] = s.get("rotation", 0.0) + v[0]
                    elif kind == "translate":
                        v = sample(keys, t, ["x", "y"], 0.0)
                        if v is not None:
                            p["x"], p["y"] = s.get("x", 0.0) + v[0], s.get("y", 0.0) + v[1]
                    elif kind == "scale":
                        v = sample(keys, t, ["x", "y"], 1.0)
                        if v is not None:
                            p["sx"], p["sy"] = s.get("scaleX", 1.0) * v[0], s.get("scaleY", 1.0) * v[1]
                    elif kind == "shear":
                        v = sample(keys, t, ["x", "y"], 0.0)
                        if v is not None:
                            p["shx"], p["shy"] = s.get("shearX", 0.0) + v[0], s.get("shearY", 0.0) + v[1]
            for slot, timelines in anim.get("slots", {}).items():
                keys = timelines.get("attachment", [])
                if keys and t >= keys[0].get("time", 0.0):
                    i = max(k for k in range(len(keys)) if keys[k].get("time", 0.0) <= t)
                    attached[slot] = keys[i].get("name")
        world = {}
        index = {}
        flip = np.diag([1.0, -1.0 if y_down else 1.0, 1.0])
        place = np.array([[1.0, 0.0, skel_x], [0.0, 1.0, skel_y], [0.0, 0.0, 1.0]])
        for n, b in enumerate(bones):
            index[n] = b["name"]
            p = pose[b["name"]]
            m = local_matrix(p["x"], p["y"], p["rot"], p["sx"], p["sy"], p["shx"], p["shy"])
            if "parent" in b:
                world[b["name"]] = world[b["parent"]] @ m
            else:
                world[b["name"]] = place @ flip @ m
            w = world[b["name"]]
            print("%.6f %.6f %.6f %.6f %.6f %.6f" % (w[0, 0], w[0, 1], w[1, 0], w[1, 1], w[0, 2], w[1, 2]))
        for s in slots:
            name = attached[s["name"]]
            out = []
            if name:
                att = skin[s["name"]][name]
                bw = world[s["bone"]]
                if att.get("type", "region") == "region":
                    hw = att.get("width", 32) / 2 * att.get("scaleX", 1.0)
                    hh = att.get("height", 32) / 2 * att.get("scaleY", 1.0)
                    r = math.radians(att.get("rotation", 0.0))
                    turn = np.array([[math.cos(r), -math.sin(r), att.get("x", 0.0)],
                                     [math.sin(r), math.cos(r), att.get("y", 0.0)], [0, 0, 1.0]])
                    for cx, cy in ((-hw, -hh), (-hw, hh), (hw, hh), (hw, -hh)):
                        v = bw @ turn @ np.array([cx, cy, 1.0])
                        out += [v[0], v[1]]
                else:
                    raw = att["vertices"]
                    count = len(att["uvs"]) // 2
                    if len(raw) == 2 * count:
                        for k in range(count):
                            v = bw @ np.array([raw[2 * k], raw[2 * k + 1], 1.0])
                            out += [v[0], v[1]]
                    else:
                        i = 0
                        for _ in range(count):
                            n = int(raw[i])
                            i += 1
                            acc = np.zeros(3)
                            for _ in range(n):
                                bone, vx, vy, wgt = raw[i:i + 4]
                                i += 4
                                acc += wgt * (world[index[int(bone)]] @ np.array([vx, vy, 1.0]))
                            out += [acc[0], acc[1]]
            print(s["name"], name or "-", " ".join("%.6f" % v for v in out))


main()
