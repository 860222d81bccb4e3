//gl_100
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D source;
uniform sampler2D lightmap;
uniform vec4 lmrect;
uniform vec4 srect;
uniform vec2 surfacefactor;
uniform vec2 texturePos;
varying vec2 v_uv;

// The light map covers lmrect of its picture for the srect part of the
// source; its rows run the other way up.
void main()
{
    vec2 at = vec2(lmrect.x + (v_uv.x - srect.x) / texturePos.x * surfacefactor.x,
                   lmrect.y + lmrect.w - (v_uv.y - srect.y) / texturePos.y * surfacefactor.y);
    gl_FragColor = texture2D(source, v_uv) * texture2D(lightmap, at);
}
