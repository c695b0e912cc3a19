// Shaders of the OpenGL back end: the byte code the engine hands over is a SPIR-V module laid out for
// Direct3D 9's registers (the float constants of a stage in one uniform block at byte offset register x 16,
// the vertex stage's block at binding 0 and the pixel stage's at binding 1, samplers bound at their sampler
// registers, inputs and outputs decorated with their semantics). SPIRV-Cross turns it into GLSL that keeps
// those bindings; the vertex inputs are renumbered from 0 so that any semantic fits GL's sixteen
// attributes, and each shader remembers which attribute a semantic reads.
#pragma once

#include "gfx/D3D9/d3d9Types.h"
#include "gfx/D3D9/opengl/glHeaders.h"

#include <string>
#include <vector>

struct GLShaderInput
{
   U8 usage; ///< a D3DDECLUSAGE
   U8 usageIndex;
   GLuint location; ///< the GL attribute that reads it
};

struct GLTranslatedShader
{
   GLuint shader = 0;                 ///< the compiled GL shader object
   std::string glsl;                  ///< the text it was compiled from
   std::vector<GLShaderInput> inputs; ///< vertex shaders only
};

namespace GLShaders
{
   enum
   {
      VertexConstantBinding = 0,
      PixelConstantBinding = 1,
   };

   /// Translates and compiles a module for one stage in the current context; false with the reason when
   /// the bytes are no SPIR-V module, the translator refuses it or GL does not compile the result.
   bool translate(const void* code, size_t bytes, bool vertexStage, GLTranslatedShader* out, std::string* error);

   /// Compiles GLSL for one stage in the current context; 0 with GL's log when it does not compile.
   GLuint compileGLSL(GLenum type, const std::string& source, std::string* log);
   /// Links two compiled stages into a program; 0 with GL's log when they do not link.
   GLuint link(GLuint vertex, GLuint fragment, std::string* log);

   /// The translated text with the members of each constant block in the order of their offsets, which
   /// GLSL requires; Direct3D 9's registers need not follow the order of declaration. Blocks whose members
   /// do not all carry an offset stay as they are.
   std::string orderBlockMembers(const std::string& glsl);

   /// "TEXCOORD3" as a declaration usage and index; false for a name that is none.
   bool parseSemantic(const char* semantic, U8* usage, U8* index);
}
