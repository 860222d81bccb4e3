//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D tex;
uniform sampler2D texuv;
uniform vec2 size;
varying vec2 v_uv;

// Two-plane video: luma in one picture, the chroma pair in the red and green
// of the other.
void main()
{
    float y = texture2D(tex, v_uv).r - 0.0625;
    vec2 chroma = texture2D(texuv, v_uv).rg - vec2(0.5);
    float u = chroma.x;
    float v = chroma.y;
    gl_FragColor = vec4(clamp(1.1643 * y + 1.5958 * v, 0.0, 1.0),
                        clamp(1.1643 * y - 0.39173 * u - 0.8129 * v, 0.0, 1.0),
                        clamp(1.1643 * y + 2.017 * u, 0.0, 1.0),
                        1.0);
}
