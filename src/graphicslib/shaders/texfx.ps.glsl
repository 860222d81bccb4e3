//gl_100
#ifdef GL_ES
precision mediump float;
#endif
// Red carries the glyph body in the group's colour, green the border in the
// border colour; a group's clip ramp fades its pixels out along a direction.
struct PixelEffect {
    vec4 cut_smooth_dirx_diry;
};
uniform PixelEffect pseffects[40];
uniform sampler2D texel;
uniform vec4 borderColor;
varying vec2 v_uv;
varying vec4 v_color;
varying vec2 v_position;
varying float v_slot;

void main()
{
    vec4 ramp = pseffects[int(v_slot + 0.5)].cut_smooth_dirx_diry;
    float keep = clamp(ramp.y * (ramp.z * v_position.x + ramp.w * v_position.y + ramp.x), 0.0, 1.0);
    vec4 t = texture2D(texel, v_uv) * keep;
    gl_FragColor = t.r * v_color + t.g * v_color.a * borderColor;
}
