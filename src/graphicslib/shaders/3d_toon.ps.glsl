//gl_100
// The lighting term looks up a ramp of grey bands instead of shading smoothly.
#ifdef GL_ES
precision mediump float;
#endif
uniform vec3 lightPosition;
uniform vec4 lightAmbientColor;
uniform vec4 lightDiffuseColor;
uniform int useTexture;
uniform sampler2D _texture;
uniform sampler2D toonTexture;
varying vec3 v_normal;
varying vec4 v_color;
varying vec2 v_texCoord;

void main()
{
    vec3 normal = normalize(v_normal);
    vec3 light = normalize(lightPosition);
    light.y = -light.y;
    vec4 base = v_color;
    if (useTexture == 1)
        base = texture2D(_texture, v_texCoord);
    vec4 band = texture2D(toonTexture, vec2(max(0.0, dot(normal, light)), 0.0));
    vec4 result = base * lightAmbientColor + base * lightDiffuseColor * band;
    gl_FragColor = vec4(result.rgb, 1.0);
}
