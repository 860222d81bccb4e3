//gl_100
// The stripes follow the untransformed position, so they stay put in pixel
// space whatever the projection does.
attribute vec2 position;
uniform mat4 mvp_mat;
uniform float depth;
varying vec2 v_pos;

void main()
{
    v_pos = position;
    gl_Position = mvp_mat * vec4(position, depth, 1.0);
}
