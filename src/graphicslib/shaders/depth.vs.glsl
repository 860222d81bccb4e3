//gl_100
attribute vec2 position;
attribute vec2 uv;
uniform mat4 mvp_mat;
uniform float depth;
varying vec2 v_uv;

void main()
{
    v_uv = uv;
    vec4 placed = mvp_mat * vec4(position, depth, 1.0);
    // The depth itself, whatever the transform did to z and w.
    gl_Position = vec4(placed.x, placed.y, depth, placed.w);
}
