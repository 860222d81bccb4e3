//gl_100
// Nine taps along one axis, one texel of 1024 apart.
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D _texture;
varying vec2 v_texCoord;

vec4 Pair(vec2 uv, float d, float weight)
{
    return weight * (texture2D(_texture, uv + vec2(d, 0.0)) + texture2D(_texture, uv - vec2(d, 0.0)));
}

void main()
{
    vec4 sum = 0.17885 * texture2D(_texture, v_texCoord);
    sum += Pair(v_texCoord, 0.000977, 0.1505);
    sum += Pair(v_texCoord, 0.001953, 0.12);
    sum += Pair(v_texCoord, 0.002930, 0.09);
    sum += Pair(v_texCoord, 0.003906, 0.05);
    gl_FragColor = sum;
}
