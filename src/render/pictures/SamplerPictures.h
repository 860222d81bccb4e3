#pragma once
// The renderer's pictures as the textures of sampler constants: what a
// program loads by name (SetTextureFile, a script's shaderUniform with a
// picture path) is read and made a texture like every other picture.

// Registers the holders with the graphics library (SetSamplerPictureFactory);
// false takes them away again.
void RegisterSamplerPictures(bool on);
