//gl_100
// Widens an opaque contour by one texel: a texel that is not opaque takes the
// first opaque one of its four neighbours.
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D _texture;
uniform float size;
uniform float offset;
varying vec2 v_texCoord;

void main()
{
    vec4 texel = texture2D(_texture, v_texCoord);
    vec2 at = v_texCoord * size;
    bool inside = at.x >= 1.0 && at.x <= size - 1.0 && at.y >= 1.0 && at.y <= size - 1.0;
    if (inside && texel.a < 1.0) {
        vec4 n0 = texture2D(_texture, v_texCoord + vec2(0.0, -offset));
        vec4 n1 = texture2D(_texture, v_texCoord + vec2(-offset, 0.0));
        vec4 n2 = texture2D(_texture, v_texCoord + vec2(offset, 0.0));
        vec4 n3 = texture2D(_texture, v_texCoord + vec2(0.0, offset));
        if (n0.a == 1.0)
            texel = n0;
        else if (n1.a == 1.0)
            texel = n1;
        else if (n2.a == 1.0)
            texel = n2;
        else if (n3.a == 1.0)
            texel = n3;
    }
    gl_FragColor = texel;
}
