//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D tex;
uniform vec2 resolution;
varying vec2 v_pixel;
varying vec2 v_uv;

// The clamped slope through five samples, c being the middle one.
vec4 Tilt(vec4 a, vec4 b, vec4 c, vec4 d, vec4 e)
{
    vec4 d0 = b - a;
    vec4 d1 = c - b;
    vec4 d2 = d - c;
    vec4 d3 = e - d;
    vec4 m = 2.0 * min(min(c, vec4(1.0) - c), min(abs(d1), abs(d2)));
    return clamp((7.0 * (d1 + d2) - 3.0 * (d0 + d3)) / 16.0, -m, m);
}

void main()
{
    vec2 d = vec2(1.0) / resolution;
    vec2 f = fract(v_pixel * resolution + 0.5);
    vec2 q = 2.0 * f - 1.0;
    vec2 base = v_uv - f / resolution;
    vec4 B1 = texture2D(tex, base + vec2(0.0, -2.0) * d);
    vec4 B = texture2D(tex, base + vec2(0.0, -1.0) * d);
    vec4 D = texture2D(tex, base + vec2(-1.0, 0.0) * d);
    vec4 E = texture2D(tex, base);
    vec4 F = texture2D(tex, base + vec2(1.0, 0.0) * d);
    vec4 H = texture2D(tex, base + vec2(0.0, 1.0) * d);
    vec4 H5 = texture2D(tex, base + vec2(0.0, 2.0) * d);
    vec4 D0 = texture2D(tex, base + vec2(-2.0, 0.0) * d);
    vec4 F4 = texture2D(tex, base + vec2(2.0, 0.0) * d);

    vec4 T = Tilt(B1, B, E, H, H5);
    vec4 s1 = E + T / 2.0;
    vec4 s0 = s1 - T;
    vec4 T0 = Tilt(D0, D, s0, F, F4);
    vec4 e1 = s0 + T0 / 2.0;
    vec4 e0 = e1 - T0;
    vec4 T1 = Tilt(D0, D, s1, F, F4);
    vec4 e3 = s1 + T1 / 2.0;
    vec4 e2 = e3 - T1;

    if (q.y > 0.0)
        gl_FragColor = q.x > 0.0 ? e3 : e2;
    else
        gl_FragColor = q.x > 0.0 ? e1 : e0;
}
