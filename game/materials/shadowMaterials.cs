// The material whose depth-only version draws the shadows of surfaces with custom materials, whose own
// shaders know nothing of shadow maps.

new Material(AL_DefaultShadowMaterial)
{
   translucent = false;
   castShadows = true;
};
