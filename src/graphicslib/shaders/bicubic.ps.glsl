//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D texel;
uniform sampler2D kernelTex;
uniform vec4 color;
uniform vec2 resolution;
varying vec2 v_uv;

void main()
{
    vec2 texelSize = vec2(1.0) / resolution;
    vec2 f = fract(v_uv * resolution);
    // The taps are read at texel middles so that the caller's filter cannot
    // blend neighbours into them.
    vec2 base = (floor(v_uv * resolution) + vec2(0.5)) * texelSize;
    vec4 wx = texture2D(kernelTex, vec2(f.x, 0.0));
    vec4 wy = texture2D(kernelTex, vec2(f.y, 0.0));
    vec4 sum = vec4(0.0);
    vec4 filtered = vec4(0.0);
    for (int row = 0; row < 4; row++) {
        float y = float(row - 1) * texelSize.y;
        vec4 t0 = texture2D(texel, base + vec2(-texelSize.x, y));
        vec4 t1 = texture2D(texel, base + vec2(0.0, y));
        vec4 t2 = texture2D(texel, base + vec2(texelSize.x, y));
        vec4 t3 = texture2D(texel, base + vec2(2.0 * texelSize.x, y));
        sum += t0 + t1 + t2 + t3;
        vec4 across = wx.r * t0 + wx.g * t1 + wx.b * t2 + wx.a * t3;
        filtered += across * dot(wy, vec4(equal(vec4(float(row)), vec4(0.0, 1.0, 2.0, 3.0))));
    }
    vec4 mean = sum / 16.0;
    gl_FragColor = (filtered + (filtered - mean) * 0.6) * color;
}
