"""What the game-named filter programs compute, written from their
description with numpy, for the filter tests to compare the GPU with.

    filter_oracle.py PROGRAM FOLDER WIDTH HEIGHT

FOLDER holds each input picture as NAME.rgba (8-bit RGBA, top row first) with
its size in NAME.size ("w h"), and the float constants in params.txt (one
"name v1 v2 ..." a line). Writes expected.f32: WIDTH x HEIGHT x 4 float32,
top row first; NaN marks a pixel whose reads sit too near a texel edge to
call under nearest filtering.
"""
import sys
import numpy as np

program, folder, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])


def picture(name):
    w, h = (int(v) for v in open(f"{folder}/{name}.size").read().split())
    data = np.fromfile(f"{folder}/{name}.rgba", dtype=np.uint8).reshape(h, w, 4)
    return data.astype(np.float64) / 255.0


params = {}
for line in open(f"{folder}/params.txt"):
    parts = line.split()
    if parts:
        params[parts[0]] = np.array([float(v) for v in parts[1:]])

# Texture coordinates of every pixel's middle, arrays of shape (h, w).
ys, xs = np.mgrid[0:height, 0:width]
u = (xs + 0.5) / width
v = (ys + 0.5) / height
doubtful = np.zeros((height, width), dtype=bool)


def sample(pic, su, sv):
    """Nearest filtering, clamped to the edge; flags reads near a texel edge."""
    global doubtful
    h, w = pic.shape[:2]
    fx, fy = su * w, sv * h
    for f, size in ((fx, w), (fy, h)):
        if size == 1:
            continue  # clamped to the one texel whatever the coordinate
        frac = f - np.floor(f)
        doubtful |= (frac < 1e-3) | (frac > 1 - 1e-3)
    x = np.clip(np.floor(fx).astype(int), 0, w - 1)
    y = np.clip(np.floor(fy).astype(int), 0, h - 1)
    return pic[y, x]


def expand(a):
    return a[..., None]


if program == "yuv2.bin":
    luma, chroma = picture("tex"), picture("texuv")
    y = sample(luma, u, v)[..., 0] - 0.0625
    c = sample(chroma, u, v)
    cu, cv = c[..., 0] - 0.5, c[..., 1] - 0.5
    out = np.stack([np.clip(1.1643 * y + 1.5958 * cv, 0, 1),
                    np.clip(1.1643 * y - 0.39173 * cu - 0.8129 * cv, 0, 1),
                    np.clip(1.1643 * y + 2.017 * cu, 0, 1), np.ones_like(y)], axis=-1)
elif program == "depth.bin":
    out = sample(picture("texel"), u, v)
elif program == "lightmap.bin":
    source, light = picture("source"), picture("lightmap")
    lm, sr = params["lmrect"], params["srect"]
    sf, tp = params["surfacefactor"], params["texturePos"]
    lu = lm[0] + (u - sr[0]) / tp[0] * sf[0]
    lv = lm[1] + lm[3] - (v - sr[1]) / tp[1] * sf[1]
    out = sample(source, u, v) * sample(light, lu, lv)
elif program == "bicubic.bin":
    pic, kernel = picture("texel"), picture("kernelTex")
    res = params["resolution"]
    color = params["color"]
    fu, fv = u * res[0], v * res[1]
    f = (fu - np.floor(fu), fv - np.floor(fv))
    wx = sample(kernel, f[0], np.zeros_like(u))
    wy = sample(kernel, f[1], np.zeros_like(u))
    # Taps at the middles of the texels around the one under the pixel.
    bx, by = np.floor(fu), np.floor(fv)
    filtered = np.zeros((height, width, 4))
    total = np.zeros((height, width, 4))
    for j in range(4):
        line = np.zeros((height, width, 4))
        for i in range(4):
            tap = sample(pic, (bx + i - 1 + 0.5) / res[0], (by + j - 1 + 0.5) / res[1])
            total += tap
            line += expand(wx[..., i]) * tap
        filtered += expand(wy[..., j]) * line
    mean = total / 16
    out = (filtered + (filtered - mean) * 0.6) * color
elif program == "hq2x.bin":
    pic, lut = picture("tex"), picture("LUT")
    res = params["resolution"]
    fu, fv = u * res[0], v * res[1]
    fx, fy = fu - np.floor(fu), fv - np.floor(fv)
    cx, cy = np.floor(fu), np.floor(fv)

    def at(dx, dy):
        return sample(pic, (cx + dx + 0.5) / res[0], (cy + dy + 0.5) / res[1])

    def yuv(c):
        r, g, b = c[..., 0], c[..., 1], c[..., 2]
        return np.stack([0.299 * r + 0.587 * g + 0.114 * b, -0.169 * r - 0.331 * g + 0.5 * b,
                         0.5 * r - 0.419 * g - 0.081 * b], axis=-1)

    def differ(a, b):
        d = np.abs(yuv(a) - yuv(b))
        return ((d[..., 0] > 48 / 255) | (d[..., 1] > 7 / 255) | (d[..., 2] > 6 / 255)).astype(float)

    c = at(0, 0)
    lower = [at(-1, -1), at(0, -1), at(1, -1)]
    left, right = at(-1, 0), at(1, 0)
    upper = [at(-1, 1), at(0, 1), at(1, 1)]
    neighbours = lower + [left, right] + upper
    pattern = sum((1 << k) * differ(c, n) for k, n in enumerate(neighbours))
    top, bottom = lower[1], upper[1]
    crossed = differ(left, top) + 2 * differ(top, right) + 4 * differ(bottom, left) + 8 * differ(right, bottom)
    quadrant = np.floor(2 * fx) + 2 * np.floor(2 * fy)
    index_y = crossed * 4 + quadrant
    weights = sample(lut, (pattern + 0.5) / 256, (index_y + 0.5) / 64)
    sx, sy = np.sign(fx - 0.5), np.sign(fy - 0.5)
    diagonal = sample(pic, (cx + sx + 0.5) / res[0], (cy + sy + 0.5) / res[1])
    across = sample(pic, (cx + sx + 0.5) / res[0], (cy + 0.5) / res[1])
    down = sample(pic, (cx + 0.5) / res[0], (cy + sy + 0.5) / res[1])
    out = (expand(weights[..., 0]) * c + expand(weights[..., 1]) * diagonal + expand(weights[..., 2]) * across +
           expand(weights[..., 3]) * down) / expand(weights.sum(axis=-1))
else:
    sys.exit(f"no transcription of {program}")

out = np.clip(out, 0, 1).astype(np.float32)
out[doubtful] = np.nan
out.tofile(f"{folder}/expected.f32")
