//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D composite;
uniform sampler2D tex2;
uniform sampler2D transition_tex;
uniform float progress;
uniform float progress_size;
uniform float time;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;

void main()
{
    // A wipe along the grey levels of the game's mask picture.
    float grey = texture2D(transition_tex, vec2(v_uv.x, 1.0 - v_uv.y)).r;
    float r = 1.0 - clamp((grey - progress) / progress_size, 0.0, 1.0);
    vec4 colour = texture2D(tex2, v_uv) * r + texture2D(composite, v_uv) * (1.0 - r);
    gl_FragColor = vec4(colour.rgb, 1.0);
}
