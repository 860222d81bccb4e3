//gl_100
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D composite;
uniform float time;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;

float rand(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

void main()
{
    vec2 u = v_uv;
    float t = time;
    float aspect = resolution.x / resolution.y;
    float s = sin(6.0 * u.y + 5.6 * t);
    float blurBar = clamp(s + 1.25, 0.0, 1.0);
    float bar = clamp(floor(s + 1.95), 0.0, 1.2);
    float n = clamp(rand(vec2(floor(u.x * 250.0 * aspect), floor(u.y * 250.0)) * t / 1000.0) + 1.0 - 0.75, 0.0, 1.0);
    vec3 g = vec3(n);
    g = mix(g - 0.1875, g, blurBar);
    g = mix(g - 0.06, g, bar);
    vec4 texel = texture2D(composite, u);
    vec3 c = texel.rgb * g;
    c.b += 0.042;
    c *= 1.0 - pow(distance(u, vec2(0.5)), 2.1) * 2.8;
    gl_FragColor = vec4(c, texel.a);
}
