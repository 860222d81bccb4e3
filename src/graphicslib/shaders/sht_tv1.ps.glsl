//gl_100
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D composite;
uniform float time;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;

float rand(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

float rand1(float c) { return rand(vec2(c, 1.0)); }

void main()
{
    vec2 u = v_uv;
    float f = floor(15.0 * time);
    float aspect = resolution.x / resolution.y;
    vec3 picture = texture2D(composite, u + 0.002 * vec2(rand1(f), rand1(f + 23.0))).rgb;
    float grey = 0.7 * dot(picture, vec3(0.2126, 0.7152, 0.0722));

    float w = 16.0 * u.x * (1.0 - u.x) * u.y * (1.0 - u.y);
    float intensity = (w * mix(0.7, 1.0, rand1(f + 0.5)) + 1.0 + 0.4 * rand1(f + 8.0)) * pow(w, 0.4);

    // Scratches.
    int lines = int(8.0 * rand1(f + 7.0));
    for (int k = 0; k < 8; ++k) {
        if (k >= lines) break;
        float seed = f + 6.0 + 17.0 * float(k);
        float a = rand1(seed + 1.0), b = 0.01 * rand1(seed), c = rand1(seed + 2.0) - 0.5;
        float e = pow(abs(a * u.x + b * u.y + c), 0.125);
        intensity *= rand1(seed + 3.0) > 0.2 ? mix(0.5, 1.0, e) : mix(0.5, 1.0, 2.0 - e);
    }

    // Blotches.
    int blotches = int(max(8.0 * rand1(f + 18.0) - 2.0, 0.0));
    for (int k = 0; k < 6; ++k) {
        if (k >= blotches) break;
        float blotchSeed = f + 6.0 + 19.0 * float(k);
        vec2 centre = vec2(rand1(blotchSeed), rand1(blotchSeed + 1.0));
        float s = 0.01 * rand1(blotchSeed + 2.0);
        vec2 p = centre - u;
        p.x *= aspect;
        float ss = s * s * (1.0 + 0.1 * sin(6.2831 * atan(p.y, p.x) * centre.x));
        float pp = dot(p, p);
        float v = pp < ss ? 0.2 : pow(pp - ss, 0.0625);
        intensity *= mix(0.3 + 0.2 * (1.0 - s / 0.02), 1.0, v);
    }

    float grain = 1.0 + (rand(u + 0.01 * f) - 0.2) * 0.15;
    gl_FragColor = vec4(vec3(grey * intensity * grain), 1.0);
}
