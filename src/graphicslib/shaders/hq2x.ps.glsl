//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D tex;
uniform sampler2D LUT;
uniform vec2 resolution;
varying vec2 v_uv;

vec3 ToYuv(vec3 c)
{
    return vec3(dot(c, vec3(0.299, 0.587, 0.114)), dot(c, vec3(-0.169, -0.331, 0.5)),
                dot(c, vec3(0.5, -0.419, -0.081)));
}

// 1 when the two colours differ by more than hq2x's thresholds in Y, U or V.
float Differ(vec4 a, vec4 b)
{
    vec3 d = abs(ToYuv(a.rgb) - ToYuv(b.rgb));
    return (d.x > 48.0 / 255.0 || d.y > 7.0 / 255.0 || d.z > 6.0 / 255.0) ? 1.0 : 0.0;
}

void main()
{
    vec2 texelSize = vec2(1.0) / resolution;
    vec2 f = fract(v_uv * resolution);
    // The texel under the pixel, read at its middle so that the caller's
    // filter cannot blend it with a neighbour.
    vec2 centre = (floor(v_uv * resolution) + vec2(0.5)) * texelSize;
    float dx = texelSize.x;
    float dy = texelSize.y;
    vec4 c = texture2D(tex, centre);
    vec4 w0 = texture2D(tex, centre + vec2(-dx, -dy));
    vec4 w1 = texture2D(tex, centre + vec2(0.0, -dy));
    vec4 w2 = texture2D(tex, centre + vec2(dx, -dy));
    vec4 w3 = texture2D(tex, centre + vec2(-dx, 0.0));
    vec4 w5 = texture2D(tex, centre + vec2(dx, 0.0));
    vec4 w6 = texture2D(tex, centre + vec2(-dx, dy));
    vec4 w7 = texture2D(tex, centre + vec2(0.0, dy));
    vec4 w8 = texture2D(tex, centre + vec2(dx, dy));
    float pattern = Differ(c, w0) + 2.0 * Differ(c, w1) + 4.0 * Differ(c, w2) + 8.0 * Differ(c, w3) +
                    16.0 * Differ(c, w5) + 32.0 * Differ(c, w6) + 64.0 * Differ(c, w7) + 128.0 * Differ(c, w8);
    float cross4 = Differ(w3, w1) + 2.0 * Differ(w1, w5) + 4.0 * Differ(w7, w3) + 8.0 * Differ(w5, w7);
    vec2 quadrant = floor(2.0 * f);
    vec2 index = vec2(pattern, cross4 * 4.0 + quadrant.x + 2.0 * quadrant.y);
    vec4 weights = texture2D(LUT, index * vec2(1.0 / 256.0, 1.0 / 64.0) + vec2(0.5 / 256.0, 0.5 / 64.0));
    vec2 towards = sign(f - vec2(0.5)) * texelSize;
    vec4 diagonal = texture2D(tex, centre + towards);
    vec4 across = texture2D(tex, centre + vec2(towards.x, 0.0));
    vec4 down = texture2D(tex, centre + vec2(0.0, towards.y));
    gl_FragColor = (weights.r * c + weights.g * diagonal + weights.b * across + weights.a * down) /
                   (weights.r + weights.g + weights.b + weights.a);
}
