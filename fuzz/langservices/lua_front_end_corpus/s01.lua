function a.b.c:d(x, ...) return x end
t = {1, 2; x = 3, [k] = v,}
