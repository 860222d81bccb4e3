//gl_100
// The circle is measured in the pixel units of the untransformed position.
attribute vec2 position;
attribute vec2 uv;
uniform mat4 mvp_mat;
varying vec2 v_uv;
varying vec2 v_pos;

void main()
{
    v_uv = uv;
    v_pos = position;
    gl_Position = mvp_mat * vec4(position, 0.0, 1.0);
}
