//gl_100
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D composite;
uniform float time;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;

void main()
{
    float t = time;
    float d = distance(v_uv, vec2(0.5));
    float pulse = (1.0 + sin(6.0 * t)) * 0.5 * (1.0 + 0.5 * sin(16.0 * t));
    float b = pulse * pulse * pulse * 0.05 * d;
    vec3 c;
    c.r = texture2D(composite, vec2(v_uv.x + b, v_uv.y)).r;
    c.g = texture2D(composite, v_uv).g;
    c.b = texture2D(composite, vec2(v_uv.x - b, v_uv.y)).b;
    c -= sin(800.0 * v_uv.y) * 0.04;
    c *= 1.0 - 0.5 * d;
    gl_FragColor = vec4(c, 1.0);
}
