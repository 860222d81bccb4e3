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
    vec2 wave = vec2((0.5 - v_uv.x) * resolution.x / resolution.y, 0.5 - v_uv.y);
    float d = length(wave);
    gl_FragColor = texture2D(composite, v_uv + normalize(wave) * cos(10.0 * d - 10.0 * time) * 0.01);
}
