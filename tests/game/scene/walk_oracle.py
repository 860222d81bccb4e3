#!/usr/bin/env python3
"""Independent judge of the way system's geometry, on shapely and networkx.

  walk_oracle.py cases SEED...          rooms and queries, one block per room
  walk_oracle.py judge CASES ANSWERS    checks the engine's answers

Rooms: star rooms with a square hole, rectilinear rooms with rectangular
holes (many walls level with the query points), rooms with holes of several
shapes, and hand-made hard rooms (a spiral, thin wedges, diagonal walls).

Queries, each answered by one line of ANSWERS in order:
  point x y            strictly inside the walkable area?        -> 0 | 1
  segment x y x y      every point inside or on the border?      -> 0 | 1
  walk x y x y         shortest way (start and goal inside)      -> 0 | 1 x y ...
                       (the engine's way points after the start)
  triangles            the room's triangles                      -> n x y x y x y ...

The shortest way is a visibility graph over the start, the goal and every
border vertex; a link exists when the polygon covers the segment. A walk must
be found exactly when the oracle finds one, with the same length, and no leg
may leave the area. The triangles must cover the area exactly.
"""
import math
import random
import sys

import networkx as nx
from shapely.geometry import LineString, Point, Polygon
from shapely.ops import unary_union
from shapely.prepared import prep
from shapely.vectorized import contains


def star_room(rng):
    n = rng.randint(5, 44)
    outline = []
    for i in range(n):
        a = 2 * math.pi * i / n
        r = 120 + rng.randrange(200)
        outline.append((int(500 + r * math.cos(a)), int(500 + r * math.sin(a))))
    s = rng.randint(15, 40)
    return [outline, [(500 - s, 500 - s), (500 + s, 500 - s), (500 + s, 500 + s), (500 - s, 500 + s)]]


def rectilinear_room(rng):
    # A skyline: steps along the top, flat bottom, holes as rectangles.
    xs = sorted(rng.sample(range(20, 780, 20), rng.randint(3, 8)))
    top = []
    x = 0
    y = rng.randrange(0, 200, 20)
    top.append((0, y))
    for nx_ in xs + [800]:
        top.append((nx_, y))
        y = rng.randrange(0, 200, 20)
        if nx_ != 800:
            top.append((nx_, y))
    outline = [(800, 600), (0, 600)] + top
    # drop repeated points (a step of height 0)
    clean = []
    for p in outline:
        if not clean or clean[-1] != p:
            clean.append(p)
    if clean[0] == clean[-1]:
        clean.pop()
    rings = [clean]
    poly = Polygon(clean)
    holes = []
    for _ in range(rng.randint(1, 5)):
        x0, y0 = rng.randrange(40, 700, 20), rng.randrange(240, 520, 20)
        w, h = rng.randrange(20, 120, 20), rng.randrange(20, 80, 20)
        hole = Polygon([(x0, y0), (x0 + w, y0), (x0 + w, y0 + h), (x0, y0 + h)])
        if not poly.buffer(-10).contains(hole) or any(hole.buffer(10).intersects(o) for o in holes):
            continue
        holes.append(hole)
        rings.append([(x0, y0), (x0 + w, y0), (x0 + w, y0 + h), (x0, y0 + h)])
    return rings


def shaped_holes_room(rng):
    outline = [(0, 0), (1000, 0), (1000, 700), (0, 700)]
    rings = [outline]
    placed = []
    for _ in range(rng.randint(2, 7)):
        cx, cy = rng.randrange(80, 920), rng.randrange(80, 620)
        s = rng.randrange(20, 90)
        kind = rng.choice(["square", "triangle", "diamond", "wedge"])
        if kind == "square":
            ring = [(cx - s, cy - s), (cx + s, cy - s), (cx + s, cy + s), (cx - s, cy + s)]
        elif kind == "triangle":
            ring = [(cx - s, cy + s), (cx + s, cy + s), (cx, cy - s)]
        elif kind == "diamond":
            ring = [(cx, cy - s), (cx + s, cy), (cx, cy + s), (cx - s, cy)]
        else:  # a thin diagonal wall
            d = rng.choice([1, -1])
            ring = [(cx - s, cy - d * s), (cx + s, cy + d * s), (cx + s - 6, cy + d * s + 6 * d)]
        hole = Polygon(ring)
        if not hole.is_valid or not Polygon(outline).buffer(-10).contains(hole):
            continue
        if any(hole.buffer(8).intersects(o) for o in placed):
            continue
        placed.append(hole)
        rings.append(ring)
    return rings


def spiral_room():
    # A square spiral corridor 40 wide, without holes.
    outline = [(0, 0), (400, 0), (400, 400), (80, 400), (80, 120), (280, 120), (280, 280), (200, 280),
               (200, 240), (240, 240), (240, 160), (120, 160), (120, 360), (360, 360), (360, 40), (40, 40),
               (40, 440), (0, 440)]
    return [outline]


def diagonal_walls_room():
    # Thin diagonal walls whose lines pass through each other's tips.
    return [[(0, 0), (600, 0), (600, 600), (0, 600)],
            [(100, 100), (200, 200), (200, 190), (110, 100)],
            [(300, 300), (400, 400), (400, 390), (310, 300)],
            [(400, 100), (300, 200), (300, 190), (390, 100)]]


def comb_room():
    outline = [(0, 0), (700, 0), (700, 300)]
    for i in range(6):
        x = 600 - i * 100
        outline += [(x + 40, 300), (x + 40, 100), (x, 100), (x, 300)]
    outline += [(0, 300)]
    return [outline]


def to_polygon(rings):
    return Polygon(rings[0], rings[1:])


def inside_point(rng, poly, box):
    for _ in range(1000):
        p = (rng.randrange(box[0], box[2] + 1), rng.randrange(box[1], box[3] + 1))
        if poly.contains(Point(p)):
            return p
    return None


def queries(rng, rings):
    poly = to_polygon(rings)
    box = [int(v) for v in poly.bounds]
    vertices = [p for ring in rings for p in ring]
    out = []
    # Points: random, level with vertices, on and next to walls.
    for _ in range(30):
        out.append(("point", (rng.randrange(box[0] - 10, box[2] + 11), rng.randrange(box[1] - 10, box[3] + 11))))
    for _ in range(40):
        v = rng.choice(vertices)
        out.append(("point", (rng.randrange(box[0] - 10, box[2] + 11), v[1])))
        out.append(("point", (v[0] + rng.choice([-1, 0, 1]), v[1])))
    # Segments: between vertices, from inside points to vertices, and along
    # lines through two vertices (through corners into holes and walls).
    for _ in range(40):
        u, v = rng.sample(vertices, 2)
        out.append(("segment", u + v))
        p = inside_point(rng, poly, box)
        if p:
            out.append(("segment", p + u))
        g = math.gcd(v[0] - u[0], v[1] - u[1]) or 1
        step = ((v[0] - u[0]) // g, (v[1] - u[1]) // g)
        k, m = rng.randint(0, 40), rng.randint(0, 40)
        a = (u[0] - k * step[0], u[1] - k * step[1])
        b = (v[0] + m * step[0], v[1] + m * step[1])
        out.append(("segment", a + b))
    # Walks between inside points, and between inside points lined up with
    # two vertices (start and goal level with a wall's line).
    for _ in range(25):
        p, q = inside_point(rng, poly, box), inside_point(rng, poly, box)
        if p and q:
            out.append(("walk", p + q))
    for _ in range(25):
        u, v = rng.sample(vertices, 2)
        g = math.gcd(v[0] - u[0], v[1] - u[1]) or 1
        step = ((v[0] - u[0]) // g, (v[1] - u[1]) // g)
        line = [(u[0] + t * step[0], u[1] + t * step[1]) for t in range(-g * 3 - 40, g * 4 + 41)]
        # One vectorised containment test for the whole line: the same
        # predicate as poly.contains(Point(p)), without a Point per candidate.
        inside = contains(poly, [p[0] for p in line], [p[1] for p in line])
        line = [p for p, keep in zip(line, inside) if keep]
        if len(line) >= 2:
            out.append(("walk", line[0] + line[-1]))
            out.append(("walk", rng.choice(line) + rng.choice(line)))
    out.append(("triangles", ()))
    return out


def make_cases(seeds):
    lines = []
    for seed in seeds:
        rng = random.Random(seed)
        rooms = [("star", star_room(rng)) for _ in range(6)]
        rooms += [("rectilinear", rectilinear_room(rng)) for _ in range(3)]
        rooms += [("shaped", shaped_holes_room(rng)) for _ in range(3)]
        if seed == seeds[0]:
            rooms += [("spiral", spiral_room()), ("diagonal", diagonal_walls_room()), ("comb", comb_room())]
        for index, (kind, rings) in enumerate(rooms):
            poly = to_polygon(rings)
            assert poly.is_valid, (seed, kind, rings)
            lines.append("room %d-%d %s" % (seed, index, kind))
            for ring in rings:
                lines.append("ring " + " ".join("%d %d" % p for p in ring))
            for what, args in queries(rng, rings):
                lines.append(" ".join([what] + [str(v) for v in args]))
            lines.append("end")
    return lines


def read_cases(path):
    rooms = []
    for line in open(path):
        words = line.split()
        if not words:
            continue
        if words[0] == "room":
            rooms.append({"name": words[1], "kind": words[2], "rings": [], "queries": []})
        elif words[0] == "ring":
            v = list(map(int, words[1:]))
            rooms[-1]["rings"].append(list(zip(v[0::2], v[1::2])))
        elif words[0] != "end":
            rooms[-1]["queries"].append((words[0], list(map(int, words[1:]))))
    return rooms


def judge(cases_path, answers_path):
    rooms = read_cases(cases_path)
    answers = [line.split() for line in open(answers_path)]
    position = 0
    bad = []
    counts = {"point": 0, "segment": 0, "walk": 0, "leg": 0, "triangles": 0}
    for room in rooms:
        poly = to_polygon(room["rings"])
        covers = prep(poly).covers
        vertices = sorted(set(p for ring in room["rings"] for p in ring))
        graph = None
        where = "room %s (%s)" % (room["name"], room["kind"])
        for what, args in room["queries"]:
            answer = answers[position]
            position += 1
            counts[what] += 1
            if what == "point":
                want = poly.contains(Point(args))
                if (answer[0] == "1") != want:
                    bad.append("%s: point %s inside=%s, engine %s" % (where, tuple(args), want, answer[0]))
            elif what == "segment":
                a, b = tuple(args[:2]), tuple(args[2:])
                want = covers(LineString([a, b])) if a != b else covers(Point(a))
                if (answer[0] == "1") != want:
                    bad.append("%s: segment %s-%s walkable=%s, engine %s" % (where, a, b, want, answer[0]))
            elif what == "walk":
                if graph is None:
                    graph = nx.Graph()
                    for i, u in enumerate(vertices):
                        for v in vertices[i + 1:]:
                            if covers(LineString([u, v])):
                                graph.add_edge(u, v, weight=math.dist(u, v))
                a, b = tuple(args[:2]), tuple(args[2:])
                g = graph.copy()
                for end in (a, b):
                    g.add_node(end)
                    for v in vertices:
                        if end != v and covers(LineString([end, v])):
                            g.add_edge(end, v, weight=math.dist(end, v))
                if a != b and covers(LineString([a, b])):
                    g.add_edge(a, b, weight=math.dist(a, b))
                try:
                    want = nx.dijkstra_path_length(g, a, b) if a != b else 0.0
                except nx.NetworkXNoPath:
                    want = None
                found = answer[0] == "1"
                if found != (want is not None):
                    bad.append("%s: walk %s-%s oracle %s, engine found=%s" % (where, a, b, want, found))
                    continue
                if not found:
                    continue
                v = list(map(int, answer[1:]))
                path = [a] + list(zip(v[0::2], v[1::2]))
                length = sum(math.dist(path[i], path[i + 1]) for i in range(len(path) - 1))
                if path[-1] != b:
                    bad.append("%s: walk %s-%s ends at %s" % (where, a, b, path[-1]))
                if abs(length - want) > 1e-6 * max(1.0, want):
                    bad.append("%s: walk %s-%s length %.6f, oracle %.6f via %s" % (where, a, b, length, want, path))
                for i in range(len(path) - 1):
                    counts["leg"] += 1
                    leg = LineString([path[i], path[i + 1]]) if path[i] != path[i + 1] else Point(path[i])
                    if not covers(leg):
                        bad.append("%s: walk %s-%s leg %s-%s leaves the area" % (where, a, b, path[i], path[i + 1]))
            elif what == "triangles":
                n = int(answer[0])
                v = list(map(float, answer[1:]))
                tris = [Polygon([(v[6 * k], v[6 * k + 1]), (v[6 * k + 2], v[6 * k + 3]), (v[6 * k + 4], v[6 * k + 5])])
                        for k in range(n)]
                total = sum(t.area for t in tris)
                union = unary_union(tris) if tris else Polygon()
                missing = poly.difference(union).area
                extra = union.difference(poly).area
                if abs(total - poly.area) > 1e-6 * poly.area or missing > 1e-6 or extra > 1e-6:
                    bad.append("%s: triangles cover %.3f of %.3f (missing %.3f, outside %.3f)" %
                               (where, total, poly.area, missing, extra))
    if position != len(answers):
        bad.append("%d answers for %d queries" % (len(answers), position))
    for line in bad:
        print("MISMATCH " + line)
    print("checked %d rooms: %s" % (len(rooms), " ".join("%s=%d" % kv for kv in sorted(counts.items()))))


if __name__ == "__main__":
    if sys.argv[1] == "cases":
        print("\n".join(make_cases([int(s) for s in sys.argv[2:]])))
    elif sys.argv[1] == "judge":
        judge(sys.argv[2], sys.argv[3])
