//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D composite;
uniform sampler2D tex2;
uniform vec2 center;
uniform float progress;
uniform float width;
uniform float blurWidth;
varying vec2 v_uv;
varying vec2 v_pos;

void main()
{
    // The circle closes on the old picture in the first half and opens on
    // the new one in the second.
    float radius = (1.0 - 2.0 * progress) * (1.0 - 2.0 * progress) * width;
    float dist = distance(v_pos, center);
    // 1 inside radius - blurWidth, 0 beyond radius, a smooth step between
    // (written out: smoothstep with falling edges is undefined in GLSL).
    float t = blurWidth > 0.0 ? clamp((radius - dist) / blurWidth, 0.0, 1.0) : step(dist, radius);
    float circle = t * t * (3.0 - 2.0 * t);
    vec4 colour = vec4(0.0);
    if (progress < 0.5)
        colour = circle * texture2D(composite, v_uv);
    else if (progress > 0.5)
        colour = circle * texture2D(tex2, v_uv);
    gl_FragColor = vec4(colour.rgb, 1.0);
}
