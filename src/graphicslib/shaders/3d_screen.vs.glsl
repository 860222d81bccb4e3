//gl_100
// A quad that covers the whole target: its positions are clip coordinates.
attribute vec4 inPosition;
attribute vec2 inTexCoord;
varying vec2 v_texCoord;

void main()
{
    gl_Position = inPosition;
    v_texCoord = inTexCoord;
}
