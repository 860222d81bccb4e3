//gl_100
// Animated text: each glyph vertex carries the slot of its effect group,
// which moves, scales and turns the glyph about its pivot and colours it.
attribute vec2 position;
attribute vec2 uv;
attribute float vertexId;

struct Effect {
    vec4 x_y_sX_sY;
    vec4 color;
    vec4 rZ_cX_cY_;
};
uniform Effect effects[40];
uniform mat4 mvp_mat;
varying vec2 v_uv;
varying vec4 v_color;
varying vec2 v_position;
varying float v_slot;

void main()
{
    int slot = int(vertexId + 0.5);
    vec4 move = effects[slot].x_y_sX_sY;
    vec4 turn = effects[slot].rZ_cX_cY_;
    vec4 color = effects[slot].color;
    vec2 p = (position + move.xy - turn.yz) * move.zw;
    float c = cos(turn.x);
    float s = sin(turn.x);
    p = vec2(c * p.x + s * p.y, -s * p.x + c * p.y) + turn.yz;
    gl_Position = mvp_mat * vec4(p, 0.0, 1.0);
    v_color = vec4(color.rgb * color.a, color.a);
    v_uv = uv;
    // The clip ramp works on the glyph's place before the effect.
    v_position = position;
    v_slot = vertexId;
}
