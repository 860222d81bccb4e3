//gl_100
// The silhouette seen from the light, laid on the ground as a shadow.
#ifdef GL_ES
precision mediump float;
#endif
uniform float shadowVisibility;
uniform sampler2D _texture;
varying vec2 v_texCoord;

void main()
{
    float s = texture2D(_texture, v_texCoord).r;
    gl_FragColor = vec4(0.0, 0.0, 0.0, clamp(shadowVisibility - (1.0 - s), 0.0, 1.0));
}
