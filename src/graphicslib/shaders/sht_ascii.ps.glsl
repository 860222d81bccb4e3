//gl_100
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D composite;
uniform float time;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;

// Bit x + 5y of the glyph code lights point (x, y) of a 5 x 5 grid.
float lit(float code, vec2 p)
{
    vec2 g = floor(vec2(4.0 * p.x + 2.5, -4.0 * p.y + 2.5));
    if (g.x < 0.0 || g.x > 4.0 || g.y < 0.0 || g.y > 4.0) return 0.0;
    return mod(floor(code / exp2(g.x + 5.0 * g.y)), 2.0);
}

void main()
{
    vec2 pixel = v_uv * resolution;
    vec2 corner = floor(pixel / 8.0) * 8.0;
    vec3 c = texture2D(composite, corner / resolution).rgb;
    // The grey level (the mean of red, green and blue) against each
    // threshold, both sides times three: a level exactly on a threshold is
    // not above it, whatever the division would round to.
    float sum = c.r + c.g + c.b;
    float code = 65536.0;
    if (sum > 2.4) code = 11512810.0;
    else if (sum > 2.1) code = 13199452.0;
    else if (sum > 1.8) code = 15252014.0;
    else if (sum > 1.5) code = 23385164.0;
    else if (sum > 1.2) code = 15255086.0;
    else if (sum > 0.9) code = 332772.0;
    else if (sum > 0.6) code = 65600.0;
    vec2 p = mod(pixel / 4.0, 2.0) - 1.0;
    gl_FragColor = vec4(c * lit(code, p), 1.0);
}
