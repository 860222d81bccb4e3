//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D texel;
uniform sampler2D texel2;
uniform vec4 color;
uniform float progress;
varying vec2 v_uv;

void main()
{
    // The old picture slides away along the direction and the new one
    // follows it in from the far side.
    vec4 colour = vec4(0.0);
    if (v_uv.x >= 1.0)
        colour = texture2D(texel2, v_uv - vec2(1.0, 0.0));
    else if (v_uv.y >= 1.0)
        colour = texture2D(texel2, v_uv - vec2(0.0, 1.0));
    else
        colour = texture2D(texel, v_uv);
    gl_FragColor = colour * color;
}
