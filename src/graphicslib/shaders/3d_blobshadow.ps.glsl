//gl_100
// A dark disc whose alpha falls off linearly from the centre.
#ifdef GL_ES
precision mediump float;
#endif
uniform float shadowVisibility;
varying vec2 v_texCoord;

void main()
{
    float d = distance(v_texCoord, vec2(0.5, 0.5));
    gl_FragColor = vec4(0.0, 0.0, 0.0, clamp(shadowVisibility - d / 0.5, 0.0, 1.0));
}
