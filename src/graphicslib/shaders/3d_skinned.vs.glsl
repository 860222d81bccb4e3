//gl_100
// Skinned model vertices: four bone slots; the fourth weight is whatever the
// first three leave, so a vertex without weights follows slot 0 fully. The
// colour arrives as unnormalised bytes.
attribute vec4 inPosition;
attribute vec3 inNormal;
attribute vec4 inColor;
attribute vec2 inTexCoord;
attribute vec4 inBoneIndices;
attribute vec4 inBoneWeights;
uniform mat4 modelMatrix;
uniform mat4 modelViewProjectionMatrix;
uniform mat4 boneMatrices[60];
varying vec3 v_normal;
varying vec4 v_color;
varying vec2 v_texCoord;

void main()
{
    float w0 = inBoneWeights.x;
    float w1 = inBoneWeights.y;
    float w2 = inBoneWeights.z;
    float w3 = 1.0 - (w0 + w1 + w2);
    mat4 t = boneMatrices[int(inBoneIndices.x)] * w0 + boneMatrices[int(inBoneIndices.y)] * w1 +
             boneMatrices[int(inBoneIndices.z)] * w2 + boneMatrices[int(inBoneIndices.w)] * w3;
    vec4 p = t * inPosition;
    vec4 n = t * vec4(inNormal, 0.0);
    gl_Position = modelViewProjectionMatrix * p;
    vec3 worldNormal = (modelMatrix * n).xyz;
    v_normal = vec3(worldNormal.x, -worldNormal.y, worldNormal.z);
    v_color = inColor / 255.0;
    v_texCoord = inTexCoord;
}
