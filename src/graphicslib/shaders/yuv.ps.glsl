//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D texy;
uniform sampler2D texu;
uniform sampler2D texv;
uniform vec2 size;
uniform vec2 uvSize;
varying vec2 v_uv;

// Each plane texel packs four consecutive samples of a row.
float Channel(vec4 texel, float position)
{
    float index = floor(mod(position, 4.0));
    vec4 pick = vec4(equal(vec4(index), vec4(0.0, 1.0, 2.0, 3.0)));
    return dot(texel, pick);
}

void main()
{
    float y = Channel(texture2D(texy, v_uv), v_uv.x * size.x);
    float u = Channel(texture2D(texu, v_uv), v_uv.x * uvSize.x) - 0.5;
    float v = Channel(texture2D(texv, v_uv), v_uv.x * uvSize.x) - 0.5;
    gl_FragColor = vec4((y + 1.403 * v - 0.06641) * 1.071134,
                        (y - 0.344 * u - 0.714 * v - 0.05859) * 1.062236,
                        (y + 1.770 * u - 0.06641) * 1.071134,
                        1.0);
}
