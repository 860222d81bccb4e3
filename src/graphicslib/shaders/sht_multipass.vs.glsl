//gl_100
// Multi-pass post effects: every pass but the last draws into the reduced
// corner of its target, and every pass after the first reads the previous
// pass's reduced picture.
attribute vec2 position;
attribute vec2 uv;
uniform mat4 mvp_mat;
uniform int renderpass;
uniform int firstpass;
uniform int lastpass;
uniform float down;
uniform int upsideDown;
varying vec2 v_uv;

void main()
{
    vec2 at = uv;
    if (renderpass > firstpass) {
        if (upsideDown == 1)
            at = uv / down;
        else
            at = vec2(uv.x / down, uv.y / down + 1.0 - 1.0 / down);
    }
    v_uv = at;
    vec2 placed = renderpass == lastpass ? position : position / down;
    gl_Position = mvp_mat * vec4(placed, 0.0, 1.0);
}
