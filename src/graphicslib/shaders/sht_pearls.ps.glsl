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
    vec2 pixel = v_uv * resolution;
    vec2 corner = floor(pixel / 7.0) * 7.0;
    if (distance(pixel, corner + 3.5) <= 2.625)
        gl_FragColor = texture2D(composite, corner / resolution);
    else
        gl_FragColor = vec4(0.25);
}
