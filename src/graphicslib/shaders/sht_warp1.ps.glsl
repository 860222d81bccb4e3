//gl_100
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D composite;
uniform float time;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;
uniform float strength;

void main()
{
    vec2 u = v_uv;
    float s = 0.5 * time;
    mat3 m = mat3(vec3(cos(sin(s)), sin(s / 4.0), 0.0), vec3(-sin(s / 4.0), cos(cos(s)), 0.0),
                  vec3(0.2 * cos(s / 2.0), 0.2 * sin(s), 1.0));
    vec2 q = (m * vec3(u, 1.0)).xy;
    q.x *= resolution.x / resolution.y;
    q.x -= sin(s) + cos(2.0 * s + 2.0 * cos(q.x) * sin(2.0 * s)) / 2.0;
    q.y += cos(s + 0.5 * q.y) + sin(q.y * cos(s)) + sin(cos(0.5 * s) * length(q));
    gl_FragColor = texture2D(composite, mix(u, mod(q, 1.0), strength));
}
