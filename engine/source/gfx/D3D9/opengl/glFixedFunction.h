// The fixed-function pipeline of the OpenGL back end: the transform, the vertex lighting, the texture
// stages and the alpha test written out as a small GLSL program for each combination of the states that
// shape it. Draws without shaders look their program up by that key; the values that only feed it
// (matrices, colours, lights, the alpha reference) travel in one uniform block.
//
// Vertex inputs sit at fixed locations: position 0, normal 1, diffuse 2, specular 3, texture coordinate
// set n at 4 + n.
#pragma once

#include "gfx/D3D9/d3d9Types.h"
#include "gfx/D3D9/opengl/glHeaders.h"

#include <map>
#include <string>

namespace GLFixedFunction
{
   enum
   {
      StageCount = 8,
      LightCount = 8,
      TexCoordSets = 8,
      PositionLocation = 0,
      NormalLocation = 1,
      DiffuseLocation = 2,
      SpecularLocation = 3,
      TexCoordLocation = 4,
      UniformBinding = 0,
   };

   /// The texture kind bound at a stage.
   enum TextureKind : U8
   {
      NoTexture,
      Texture2D,
      TextureCube,
      TextureVolume,
   };

   struct Stage
   {
      U8 colorOp, colorArg0, colorArg1, colorArg2;
      U8 alphaOp, alphaArg0, alphaArg1, alphaArg2;
      U8 resultArg;
      U8 texCoordIndex;
      U8 transformCount; ///< D3DTTFF_COUNTn (0: no transform)
      U8 projected;
      U8 texture; ///< a TextureKind
   };

   /// Everything that changes the generated text, as plain bytes without padding (compared and ordered as a
   /// whole); fill it from zeroed memory.
   struct Key
   {
      U8 positionT;
      U8 hasNormal;
      U8 hasDiffuse;
      U8 hasSpecular;
      U8 texCoordSize[TexCoordSets]; ///< components of each coordinate set in the vertices (0: absent)
      U8 lighting;
      U8 lightTypes[LightCount]; ///< of the enabled lights in order (0: no light)
      U8 colorVertex;
      U8 diffuseSource, ambientSource, specularSource, emissiveSource;
      U8 specularEnable;
      U8 normalizeNormals;
      U8 localViewer;
      U8 alphaFunc; ///< 0 when the alpha test is off
      Stage stages[StageCount];

      std::string bytes() const;
   };

   struct Light
   {
      F32 position[4], direction[4], diffuse[4], specular[4], ambient[4];
      F32 range[4]; ///< range, falloff, attenuation 0, attenuation 1
      F32 spot[4];  ///< attenuation 2, cos(theta / 2), cos(phi / 2), unused
   };

   /// The uniform block, laid out as std140 lays out the GLSL one.
   struct Uniforms
   {
      F32 worldViewProjection[16];
      F32 worldView[16];
      F32 textureMatrix[StageCount][16];
      F32 viewport[4]; ///< x, y, width, height of the viewport (pre-transformed vertices)
      F32 textureFactor[4];
      F32 stageConstant[StageCount][4];
      F32 ambient[4];
      F32 materialDiffuse[4], materialAmbient[4], materialSpecular[4], materialEmissive[4];
      F32 misc[4]; ///< specular power, alpha reference (0-255)
      Light lights[LightCount];
   };

   /// The two sources of the program for a key.
   void generate(const Key& key, std::string* vertex, std::string* fragment);

   /// Compiles and links two GLSL sources; 0 with the log when either fails.
   GLuint buildProgram(const std::string& vertex, const std::string& fragment, std::string* log);

   /// Programs by key, made on first use in the current context; deletes them when cleared.
   class Cache
   {
   public:
      ~Cache() { clear(); }
      GLuint get(const Key& key);
      void clear();
      size_t size() const { return mPrograms.size(); }

   private:
      std::map<std::string, GLuint> mPrograms;
   };
}
