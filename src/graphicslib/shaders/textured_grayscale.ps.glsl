//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D texel;
uniform vec4 color;
varying vec2 v_uv;

void main()
{
    vec4 t = texture2D(texel, v_uv);
    float g = (t.r + t.g + t.b) / 3.0;
    gl_FragColor = vec4(g, g, g, t.a) * color;
}
