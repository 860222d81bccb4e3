//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform vec4 color1;
uniform vec4 color2;
varying vec2 v_pos;

void main()
{
    // Diagonal stripes two units wide: s is 0 or 1.
    float s = floor(mod(v_pos.x + v_pos.y, 4.0) / 2.0);
    gl_FragColor = s * color1 + (1.0 - s) * color2;
}
