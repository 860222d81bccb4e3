//gl_100
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D composite;
uniform float time;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;

// The sine's argument is kept below pi, so the jitter stays steady.
float rand(vec2 p) { return fract(sin(mod(dot(p, vec2(12.9898, 78.233)), 3.14)) * 43758.5453); }

void main()
{
    vec2 u = v_uv;
    float t = time;
    float red = texture2D(composite, vec2(u.x + rand(vec2(0.03 * t, 0.42 * u.y)) * 0.001 +
                                              sin(rand(vec2(0.2 * t, u.y))) * 0.0009, u.y)).r;
    float green = texture2D(composite, vec2(u.x + rand(vec2(0.004 * t, 0.002 * u.y)) * 0.004 + sin(9.0 * t) * 0.0009,
                                            u.y)).g;
    float blue = texture2D(composite, u).b;
    gl_FragColor = vec4(red, green, blue, 0.0);
}
