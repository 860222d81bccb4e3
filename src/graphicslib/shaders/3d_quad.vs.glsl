//gl_100
// A quad placed in the model's space (the shadows under the model).
attribute vec4 inPosition;
attribute vec2 inTexCoord;
uniform mat4 modelViewProjectionMatrix;
varying vec2 v_texCoord;

void main()
{
    gl_Position = modelViewProjectionMatrix * inPosition;
    v_texCoord = inTexCoord;
}
