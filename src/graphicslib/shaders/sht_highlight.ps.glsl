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
    float b = -0.2 * sin(5.0 * u.y + 30.0 * u.x + 3.1 * t) - 0.1 * sin(7.0 * u.y + 37.0 * u.x + 3.1 * t) -
              0.1 * cos(2.0 * u.x + 2.1 * t) - 0.3 * sin(-5.0 * u.x + 2.0 * t);
    b *= abs(0.5 * cos(0.3 * t) + sin(0.7 * t)) * 0.5;
    vec4 texel = texture2D(composite, u);
    gl_FragColor = vec4(texel.rgb + clamp(b, 0.0, 1.0), texel.a);
}
