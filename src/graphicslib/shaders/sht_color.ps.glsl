//gl_100
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D composite;
uniform float noise;
uniform float noiseFactor;
uniform float iTime;
uniform vec2 weights;
uniform vec4 shader_coeff;
varying vec2 v_uv;

float rand(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

vec3 toHsv(vec3 c)
{
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    float e = 1.0e-10;
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 toRgb(vec3 c)
{
    vec3 p = abs(fract(c.xxx + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
    return c.z * mix(vec3(1.0), clamp(p - 1.0, 0.0, 1.0), c.y);
}

void main()
{
    vec4 texel = texture2D(composite, v_uv);
    vec3 hsv = toHsv(texel.rgb);
    hsv.x = clamp(mod(hsv.x + shader_coeff.x, 1.0), 0.0, 0.99);
    hsv.y *= shader_coeff.y;
    hsv.z = clamp((hsv.z - 0.5) * shader_coeff.z + 0.5 + shader_coeff.w, 0.0, 1.0);
    vec3 graded = toRgb(hsv);
    vec3 recoloured = toRgb(vec3(weights.y, hsv.yz));
    vec4 colour = vec4(mix(graded, recoloured, weights.x), texel.a);
    if (noise == 1.0) colour += noiseFactor * rand(v_uv + vec2(2.0 * iTime, 0.0));
    gl_FragColor = colour;
}
