//gl_100
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D composite;
uniform float time;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;

vec3 weigh(vec3 c)
{
    vec3 w = max(c - 0.25 * min(c.r, min(c.g, c.b)), 0.0);
    return w * w * w;
}

float hash(vec2 p) { return fract(10000.0 * sin(17.0 * p.x + 0.1 * p.y) * (0.1 + abs(sin(13.0 * p.y + p.x)))); }

void main()
{
    vec3 palette[16];
    palette[0] = vec3(20.0, 12.0, 28.0);
    palette[1] = vec3(68.0, 36.0, 52.0);
    palette[2] = vec3(48.0, 52.0, 109.0);
    palette[3] = vec3(78.0, 74.0, 78.0);
    palette[4] = vec3(133.0, 76.0, 48.0);
    palette[5] = vec3(52.0, 101.0, 36.0);
    palette[6] = vec3(208.0, 70.0, 72.0);
    palette[7] = vec3(117.0, 113.0, 97.0);
    palette[8] = vec3(89.0, 125.0, 206.0);
    palette[9] = vec3(210.0, 125.0, 44.0);
    palette[10] = vec3(133.0, 149.0, 161.0);
    palette[11] = vec3(109.0, 170.0, 44.0);
    palette[12] = vec3(210.0, 170.0, 153.0);
    palette[13] = vec3(109.0, 194.0, 202.0);
    palette[14] = vec3(218.0, 212.0, 94.0);
    palette[15] = vec3(222.0, 238.0, 214.0);
    vec2 cell = floor(v_uv * resolution / 4.0);
    vec3 src = weigh(texture2D(composite, cell * 4.0 / resolution).rgb);
    float best0 = 1000.0, best1 = 1000.0;
    vec3 first = vec3(0.0), second = vec3(0.0);
    for (int i = 0; i < 16; ++i) {
        vec3 colour = palette[i] / 255.0;
        vec3 d = weigh(colour) - src;
        float distance2 = dot(d, d);
        if (distance2 < best0) {
            best1 = best0;
            second = first;
            best0 = distance2;
            first = colour;
        }
    }
    best0 = sqrt(best0);
    best1 = sqrt(best1);
    float limit = hash(2.0 * cell + fract(sin(vec2(floor(time), floor(1.7 * time))))) * 0.75 + best1 / (best0 + best1);
    gl_FragColor = vec4(mod(cell.x + cell.y, 2.0) > limit ? second : first, 1.0);
}
