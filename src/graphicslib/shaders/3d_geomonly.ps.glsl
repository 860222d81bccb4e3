//gl_100
// The silhouette: whatever the model covers is red.
#ifdef GL_ES
precision mediump float;
#endif
varying vec3 v_normal;

void main()
{
    gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);
}
