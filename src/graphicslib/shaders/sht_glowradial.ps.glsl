//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D composite;
uniform float exposure;
uniform int renderpass;
uniform int firstpass;
uniform int lastpass;
uniform float down;
varying vec2 v_uv;

void main()
{
    vec4 centre = texture2D(composite, v_uv);
    if (renderpass == lastpass) {
        gl_FragColor = vec4((exposure * centre).rgb, 1.0);
    } else if (renderpass == firstpass) {
        // Keep the bright part.
        gl_FragColor = 8.0 * max(vec4(0.0), centre - 0.5);
    } else {
        // Rays along the line from the light at (0.9, 0.7) through the pixel.
        vec2 dir = normalize(v_uv - vec2(0.9, 0.7));
        float o = renderpass - firstpass == 2 ? 0.01 : 0.05;
        vec4 sum = vec4(0.0);
        for (int i = 0; i < 20; ++i)
            sum += texture2D(composite, v_uv - dir * float(i) * o / down);
        gl_FragColor = sum * 0.05;
    }
}
