//gl_100
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D composite;
uniform float time;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;
uniform float speed;
uniform float speed_x;
uniform float speed_y;
uniform float intensity;
uniform float frequency;

float caustic(vec2 c)
{
    float t = time;
    float sum = 0.0;
    for (int i = 0; i < 8; ++i) {
        float theta = 0.897598 * float(i);
        c.x += cos(theta) * t * speed + t * speed_x;
        c.y -= sin(theta) * t * speed - t * speed_y;
        sum += cos((c.x * cos(theta) - c.y * sin(theta)) * frequency) * intensity;
    }
    return cos(sum);
}

void main()
{
    vec2 u = v_uv;
    float v = caustic(u);
    float dx = 0.5 * (v - caustic(u + vec2(resolution.x / 60.0, 0.0))) / 60.0;
    float dy = 0.5 * (v - caustic(u + vec2(0.0, resolution.y / 60.0))) / 60.0;
    float alpha = 1.0 + dx * dy * 700.0;
    if (dx > 0.012 && dy > 0.012) alpha = pow(abs(alpha), (dx - 0.012) * (dy - 0.012) * 200000.0);
    gl_FragColor = texture2D(composite, mod(u + 2.0 * vec2(dx, dy), 1.0)) * alpha;
}
