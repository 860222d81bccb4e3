//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform vec3 color;
varying vec2 v_interpolate;

void main()
{
    // The saturation (a) by darkness (b) square of a colour picker.
    float a = v_interpolate.x;
    float b = v_interpolate.y;
    vec3 black = vec3(0.0);
    vec3 rgb = mix(mix(vec3(1.0), black, b), mix(color, black, b), a);
    gl_FragColor = vec4(rgb, 1.0);
}
