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
    vec2 u = v_uv;
    u.x += sin((u.y + 0.07 * time) * 45.0) * 0.009 + sin((u.y + 0.1 * time) * 35.0) * 0.005;
    gl_FragColor = texture2D(composite, u);
}
