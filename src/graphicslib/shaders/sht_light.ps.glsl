//gl_100
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D composite;
uniform float time;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;
uniform vec3 lightpos;
uniform vec3 targetpos;
uniform float lights_count;

struct Light {
    int type;
    vec3 position;
    vec3 targetpos;
    vec3 lightfalloff;
    vec3 ambient;
    vec3 diffuse;
    float diffusefactor;
    float exponent;
    float cutoff;
};
uniform Light lights[6];

void main()
{
    vec3 texel = texture2D(composite, v_uv).rgb;
    vec3 surface = vec3(v_uv * resolution, 0.0);
    vec3 normal = vec3(0.0, 0.0, 1.0);
    vec3 sum = vec3(0.0);
    int count = int(lights_count);
    for (int i = 0; i < 6; ++i) {
        if (i >= count) break;
        vec3 L = lights[i].position - surface;
        float NdotL = max(dot(normal, normalize(L)), 0.0);
        float dist = length(L);
        vec3 f = lights[i].lightfalloff;
        float attenuation = 1.0 / (f.x + f.y * dist + f.z * dist * dist);
        if (lights[i].type == 0) {
            // A spot light outside its cone adds nothing.
            float s = dot(normalize(lights[i].targetpos - lights[i].position), -normalize(L));
            if (NdotL <= 0.0 || s <= lights[i].cutoff)
                attenuation = 0.0;
            else
                attenuation *= pow(s, lights[i].exponent);
        }
        sum += attenuation * (texel * lights[i].diffuse * NdotL * lights[i].diffusefactor + lights[i].ambient);
    }
    gl_FragColor = vec4(sum, 1.0);
}
