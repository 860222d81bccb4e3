//gl_100
// Screen-space ambient occlusion over the depth of the normal pass: sixteen
// fixed directions, mirrored by a per-texel noise vector.
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D _texture;
uniform sampler2D randomNormalTexture;
uniform float strength;
varying vec2 v_texCoord;

float Occlusion(vec2 uv, vec3 s, vec3 pattern, float depth)
{
    vec2 at = uv + (strength / 10000.0) * reflect(s, pattern).xy;
    float d = strength * max(depth - texture2D(_texture, at).r, 0.0);
    return 1.0 / (1.0 + d * d);
}

void main()
{
    float depth = texture2D(_texture, v_texCoord).r;
    vec3 pattern = normalize(2.0 * texture2D(randomNormalTexture, v_texCoord * 1024.0).xyz - 1.0);
    float o = 0.0;
    o += Occlusion(v_texCoord, vec3(-0.010736, 0.016470, 0.006243), pattern, depth);
    o += Occlusion(v_texCoord, vec3(-0.065334, 0.364701, -0.137463), pattern, depth);
    o += Occlusion(v_texCoord, vec3(-0.653923, -0.016726, -0.530010), pattern, depth);
    o += Occlusion(v_texCoord, vec3(0.409583, 0.005243, -0.559112), pattern, depth);
    o += Occlusion(v_texCoord, vec3(-0.146537, 0.098993, 0.155717), pattern, depth);
    o += Occlusion(v_texCoord, vec3(-0.441221, -0.545880, 0.049125), pattern, depth);
    o += Occlusion(v_texCoord, vec3(0.037556, -0.109613, -0.330403), pattern, depth);
    o += Occlusion(v_texCoord, vec3(0.019100, 0.296528, 0.066238), pattern, depth);
    o += Occlusion(v_texCoord, vec3(0.876532, 0.011236, 0.282660), pattern, depth);
    o += Occlusion(v_texCoord, vec3(0.292644, -0.407942, 0.159642), pattern, depth);
    o += Occlusion(v_texCoord, vec3(0.010350, -0.586983, 0.004629), pattern, depth);
    o += Occlusion(v_texCoord, vec3(-0.089729, -0.494082, 0.328790), pattern, depth);
    o += Occlusion(v_texCoord, vec3(0.711999, -0.015469, -0.091837), pattern, depth);
    o += Occlusion(v_texCoord, vec3(-0.053382, 0.059676, -0.541190), pattern, depth);
    o += Occlusion(v_texCoord, vec3(0.035268, -0.063189, 0.546027), pattern, depth);
    o += Occlusion(v_texCoord, vec3(-0.477611, 0.284791, -0.027172), pattern, depth);
    o /= 16.0;
    float alpha = (o >= 1.0 || depth >= 0.9) ? 0.0 : 1.0 - o;
    gl_FragColor = vec4(0.0, 0.0, 0.0, alpha);
}
