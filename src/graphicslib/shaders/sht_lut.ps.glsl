//gl_100
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D composite;
uniform float time;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;
uniform float amount;
uniform sampler2D LUT;

void main()
{
    vec4 texel = texture2D(composite, v_uv);
    float blue = clamp(texel.b, 0.0, 1.0) * 63.0;
    vec2 tile1, tile2;
    tile1.y = floor(floor(blue) / 8.0);
    tile1.x = floor(blue) - tile1.y * 8.0;
    tile2.y = floor(ceil(blue) / 8.0);
    tile2.x = ceil(blue) - tile2.y * 8.0;
    vec2 inside = 0.000977 + 0.123047 * texel.rg;
    vec4 a = texture2D(LUT, tile1 * 0.125 + inside);
    vec4 b = texture2D(LUT, tile2 * 0.125 + inside);
    gl_FragColor = mix(a, b, fract(blue));
}
