//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D texel;
uniform vec4 color;
uniform vec4 borderColor;
varying vec2 v_uv;

void main()
{
    // Red carries the glyph body, green its border.
    vec4 t = texture2D(texel, v_uv);
    gl_FragColor = t.r * color + t.g * borderColor;
}
