//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D _texture;
varying vec2 v_texCoord;

void main()
{
    float o = 1.0 / 1024.0;
    vec4 sum = texture2D(_texture, v_texCoord);
    sum += texture2D(_texture, v_texCoord + vec2(-o, -o));
    sum += texture2D(_texture, v_texCoord + vec2(o, -o));
    sum += texture2D(_texture, v_texCoord + vec2(-o, o));
    sum += texture2D(_texture, v_texCoord + vec2(o, o));
    sum += 2.0 * texture2D(_texture, v_texCoord + vec2(0.0, -o));
    sum += 2.0 * texture2D(_texture, v_texCoord + vec2(0.0, o));
    sum += 2.0 * texture2D(_texture, v_texCoord + vec2(-o, 0.0));
    sum += 2.0 * texture2D(_texture, v_texCoord + vec2(o, 0.0));
    gl_FragColor = sum / 13.0;
}
