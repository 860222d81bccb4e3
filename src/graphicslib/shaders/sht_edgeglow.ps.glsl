//gl_100
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D composite;
uniform float time;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;

float luminance(vec2 at) { return dot(texture2D(composite, at).rgb, vec3(0.2126, 0.7152, 0.0722)); }

void main()
{
    float e = 1.5 + 0.5 * sin(5.0 * time);
    vec2 s = e / resolution;
    float tl = luminance(v_uv + vec2(-s.x, -s.y)), t = luminance(v_uv + vec2(0.0, -s.y));
    float tr = luminance(v_uv + vec2(s.x, -s.y)), l = luminance(v_uv + vec2(-s.x, 0.0));
    float r = luminance(v_uv + vec2(s.x, 0.0)), bl = luminance(v_uv + vec2(-s.x, s.y));
    float b = luminance(v_uv + vec2(0.0, s.y)), br = luminance(v_uv + vec2(s.x, s.y));
    float gx = (tr + 2.0 * r + br) - (tl + 2.0 * l + bl);
    float gy = (bl + 2.0 * b + br) - (tl + 2.0 * t + tr);
    float g = gx * gx + gy * gy;
    gl_FragColor = texture2D(composite, v_uv) + vec4(0.0, g, g * (0.5 + 0.5 * sin(time)), 1.0);
}
