//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D composite;
uniform float exposure;
uniform vec2 weights;
uniform int renderpass;
uniform int firstpass;
uniform int lastpass;
uniform vec2 resolution;
varying vec2 v_uv;

void main()
{
    vec4 centre = texture2D(composite, v_uv);
    if (renderpass == lastpass) {
        gl_FragColor = vec4((exposure * centre).rgb, 1.0);
    } else {
        float b = (5.0 - float(renderpass - firstpass)) / resolution.x;
        vec4 taps = texture2D(composite, v_uv + vec2(b, b)) + texture2D(composite, v_uv + vec2(-b, b)) +
                    texture2D(composite, v_uv + vec2(b, -b)) + texture2D(composite, v_uv + vec2(-b, -b));
        gl_FragColor = weights.x * taps + weights.y * centre;
    }
}
