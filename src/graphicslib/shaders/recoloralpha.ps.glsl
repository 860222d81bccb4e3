//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D texel;
uniform vec4 color;
uniform vec4 color1;
varying vec2 v_uv;

void main()
{
    vec4 t = texture2D(texel, v_uv);
    gl_FragColor = vec4(color1.rgb * t.a, t.a) * color;
}
