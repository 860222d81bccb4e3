//gl_100
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D composite;
uniform float time;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;
uniform float strength;

void main()
{
    vec2 u = v_uv;
    float t = time;
    float a = 0.7 * sin(4.0 * (u.y + t)) * 0.038 + 0.3 * sin(8.0 * (u.y + t)) * 0.01 +
              0.05 * sin(40.0 * (u.y + t)) * 0.05;
    float b = 0.5 * sin(5.0 * (u.y + t)) * 0.1 + 0.2 * sin(10.0 * (u.x + t)) * 0.05 +
              0.2 * sin(30.0 * (u.x + t)) * 0.02;
    gl_FragColor = texture2D(composite, mix(u, 0.79 * (u + vec2(a + 0.11, b + 0.11)), strength));
}
