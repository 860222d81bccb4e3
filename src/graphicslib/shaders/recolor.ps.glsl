//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D texel;
uniform vec4 color;
uniform vec4 color1;
uniform vec4 color2;
varying vec2 v_uv;

void main()
{
    // Red and green of the texel are masks for the two colours; what is
    // left of the texel keeps its own colour.
    vec4 t = texture2D(texel, v_uv);
    vec3 rgb = color1.rgb * t.r + color2.rgb * t.g + t.rgb * clamp(1.0 - t.r - t.g, 0.0, 1.0);
    gl_FragColor = vec4(rgb, t.a) * color;
}
