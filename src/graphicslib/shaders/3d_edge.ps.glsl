//gl_100
// Contours where the depth changes sharply: a Laplacian over the eight
// neighbours. The outermost texel ring is never examined.
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D _texture;
uniform float size;
uniform float offset;
uniform float threshold;
uniform vec4 contourColor;
varying vec2 v_texCoord;

void main()
{
    vec2 at = v_texCoord * size;
    if (at.x < 1.0 || at.x > size - 1.0 || at.y < 1.0 || at.y > size - 1.0) {
        gl_FragColor = vec4(0.0);
        return;
    }
    vec4 e = 8.0 * texture2D(_texture, v_texCoord);
    e -= texture2D(_texture, v_texCoord + vec2(-offset, -offset));
    e -= texture2D(_texture, v_texCoord + vec2(0.0, -offset));
    e -= texture2D(_texture, v_texCoord + vec2(offset, -offset));
    e -= texture2D(_texture, v_texCoord + vec2(-offset, 0.0));
    e -= texture2D(_texture, v_texCoord + vec2(offset, 0.0));
    e -= texture2D(_texture, v_texCoord + vec2(-offset, offset));
    e -= texture2D(_texture, v_texCoord + vec2(0.0, offset));
    e -= texture2D(_texture, v_texCoord + vec2(offset, offset));
    gl_FragColor = length(e.xyz) > threshold ? contourColor : vec4(0.0);
}
