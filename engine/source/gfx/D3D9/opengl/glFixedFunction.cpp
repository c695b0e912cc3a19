// GLSL for the fixed-function pipeline.
#include "gfx/D3D9/opengl/glFixedFunction.h"

#include "console/console.h"
#include "gfx/D3D9/opengl/glShaders.h"

#include <cstring>

using namespace GLFixedFunction;

namespace
{
   // Both stages paste this block, so they agree on one std140 layout. The members are vec4s,
   // mat4s or structs of vec4s, so no padding appears: a Light takes 112 bytes, viewport starts at
   // 640, lights at 896, and the block ends at 1792. Moving or inserting a member shifts what
   // follows, so the data filled in for binding 0 must change with it. Some meanings exist only in
   // the code below: misc.x is the specular power, misc.y the alpha reference on a 0 to 255 scale.
   const char* const sUniformBlock = R"(
struct Light
{
   vec4 position;
   vec4 direction;
   vec4 diffuse;
   vec4 specular;
   vec4 ambient;
   vec4 range;
   vec4 spot;
};
layout(std140, binding = 0) uniform FixedFunction
{
   mat4 worldViewProjection;
   mat4 worldView;
   mat4 textureMatrix[8];
   vec4 viewport;
   vec4 textureFactor;
   vec4 stageConstant[8];
   vec4 ambient;
   vec4 materialDiffuse;
   vec4 materialAmbient;
   vec4 materialSpecular;
   vec4 materialEmissive;
   vec4 misc;
   Light lights[8];
};
)";

   std::string number(U32 value)
   {
      return std::to_string(value);
   }

   /// The material colour a source names: a vertex colour when the vertices have it, else the material's.
   std::string materialColour(const Key& key, U8 source, const char* material)
   {
      // The attribute is named only when the vertices have it, because vertexShader declares
      // inDiffuse and inSpecular under the same flags; naming an undeclared one would fail to
      // compile.
      if (key.colorVertex && source == D3DMCS_COLOR1 && key.hasDiffuse)
         return "inDiffuse";
      if (key.colorVertex && source == D3DMCS_COLOR2 && key.hasSpecular)
         return "inSpecular";
      return material;
   }

   /// A texture coordinate set widened as the texture transform reads it: (u, 1, 0, 0), (u, v, 1, 0),
   /// (u, v, w, 1).
   std::string widenedCoordinate(const Key& key, U32 set)
   {
      const std::string name = "inTexCoord" + number(set);
      // The 1 sits right after the supplied components so that a matrix column acts as the
      // translation: for (u, v) the third column is added unscaled. Size 0 must not come here,
      // since that attribute is not declared; the caller tests for it first.
      switch (key.texCoordSize[set])
      {
         case 1: return "vec4(" + name + ".x, 1.0, 0.0, 0.0)";
         case 2: return "vec4(" + name + ".xy, 1.0, 0.0)";
         case 3: return "vec4(" + name + ".xyz, 1.0)";
         default: return name;
      }
   }

   // Appends the vertex stage for one key. Key fields are decided here, while generating, so the
   // GLSL branches only on values that vary per vertex; whatever changes the text must be part of
   // the key, or the cache would return the wrong program.
   void vertexShader(const Key& key, std::string& s)
   {
      s += "#version 450 core\n";
      s += sUniformBlock;
      s += "layout(location = 0) in vec4 inPosition;\n";
      if (key.hasNormal)
         s += "layout(location = 1) in vec3 inNormal;\n";
      if (key.hasDiffuse)
         s += "layout(location = 2) in vec4 inDiffuse;\n";
      if (key.hasSpecular)
         s += "layout(location = 3) in vec4 inSpecular;\n";
      for (U32 i = 0; i < TexCoordSets; ++i)
         if (key.texCoordSize[i])
            s += "layout(location = " + number(TexCoordLocation + i) + ") in vec4 inTexCoord" + number(i) + ";\n";
      s += "out vec4 vDiffuse;\nout vec4 vSpecular;\n";
      // fragmentShader declares its inputs under the same condition and names. An input the
      // fragment stage reads without a matching output here would break the link, so change both
      // together.
      for (U32 i = 0; i < StageCount; ++i)
         if (key.stages[i].texture != NoTexture)
            s += "out vec4 vTexCoord" + number(i) + ";\n";

      s += "void main()\n{\n";
      // The result is multiplied by w so that the perspective divide gives ndc back while w still
      // drives perspective-correct interpolation. With a viewport of 0, 0, 640, 480, the pixel
      // (320, 120) becomes ndc (0, 0.5). A fourth component of 0 counts as w = 1, which avoids
      // dividing by zero.
      if (key.positionT)
      {
         // Pre-transformed vertices are in pixels of the target, with 1/w in the fourth component.
         s += "   float w = inPosition.w == 0.0 ? 1.0 : 1.0 / inPosition.w;\n"
              "   vec2 ndc = vec2((inPosition.x - viewport.x) / viewport.z * 2.0 - 1.0,\n"
              "                   1.0 - (inPosition.y - viewport.y) / viewport.w * 2.0);\n"
              "   gl_Position = vec4(ndc * w, inPosition.z * w, w);\n";
      }
      else
         s += "   gl_Position = worldViewProjection * vec4(inPosition.xyz, 1.0);\n";

      const bool lit = key.lighting && !key.positionT;
      if (lit)
      {
         const std::string diffuse = materialColour(key, key.diffuseSource, "materialDiffuse");
         const std::string ambientColour = materialColour(key, key.ambientSource, "materialAmbient");
         const std::string specular = materialColour(key, key.specularSource, "materialSpecular");
         const std::string emissive = materialColour(key, key.emissiveSource, "materialEmissive");
         s += "   vec3 P = (worldView * vec4(inPosition.xyz, 1.0)).xyz;\n";
         // Without normals N is zero, so nl is 0 for each light and only emissive and ambient
         // terms remain. The normalize below is skipped then too, as normalizing a zero vector is
         // undefined.
         s += key.hasNormal ? "   vec3 N = mat3(worldView) * inNormal;\n" : "   vec3 N = vec3(0.0);\n";
         if (key.normalizeNormals && key.hasNormal)
            s += "   N = normalize(N);\n";
         s += key.localViewer ? "   vec3 V = normalize(-P);\n" : "   vec3 V = vec3(0.0, 0.0, 1.0);\n";
         s += "   vec4 matDiffuse = " + diffuse + ";\n";
         s += "   vec4 matAmbient = " + ambientColour + ";\n";
         s += "   vec4 matSpecular = " + specular + ";\n";
         s += "   vec3 lit = " + emissive + ".rgb + matAmbient.rgb * ambient.rgb;\n";
         s += "   vec3 shine = vec3(0.0);\n";
         // The loop ends at the first light type of 0, so the key must pack its lights from the
         // front: types 1, 0, 3 would light with the first alone. Index i also selects lights[i],
         // so the uniforms must keep the same order as the key.
         for (U32 i = 0; i < LightCount && key.lightTypes[i]; ++i)
         {
            const std::string l = "lights[" + number(i) + "]";
            s += "   {\n";
            if (key.lightTypes[i] == D3DLIGHT_DIRECTIONAL)
               s += "      vec3 L = normalize(-" + l + ".direction.xyz);\n      float factor = 1.0;\n";
            else
            {
               // Past range.x the light gives nothing; nearer, the factor is 1 / (range.z +
               // range.w * d + spot.x * d * d). With range 100 and coefficients 0, 0.1, 0, a
               // distance of 20 gives 0.5. The 1e-6 floor guards against coefficients that sum to
               // zero, and the fixed L against a vertex lying exactly on the light.
               s += "      vec3 toLight = " + l +
                    ".position.xyz - P;\n"
                    "      float dist = length(toLight);\n"
                    "      vec3 L = dist > 0.0 ? toLight / dist : vec3(0.0, 0.0, 1.0);\n"
                    "      float factor = dist > " +
                    l + ".range.x ? 0.0 : 1.0 / max(" + l + ".range.z + " + l + ".range.w * dist + " + l +
                    ".spot.x * dist * dist, 1e-6);\n";
               // rho is the cosine between the spot's axis and the direction to the vertex, so
               // larger means nearer the axis. Above spot.y the cone is full, at or below spot.z
               // it is dark, and between them a ramp is raised to range.y. With spot.y 0.9, spot.z
               // 0.5 and an exponent of 1, a rho of 0.7 gives 0.5.
               if (key.lightTypes[i] == D3DLIGHT_SPOT)
                  s += "      float rho = dot(normalize(-" + l +
                       ".direction.xyz), L);\n"
                       "      float cone = rho > " +
                       l + ".spot.y ? 1.0 : (rho <= " + l +
                       ".spot.z ? 0.0 :\n"
                       "         pow(clamp((rho - " +
                       l + ".spot.z) / max(" + l + ".spot.y - " + l + ".spot.z, 1e-6), 0.0, 1.0), " + l +
                       ".range.y));\n"
                       "      factor *= cone;\n";
            }
            // The light's ambient part is not scaled by nl, so it also reaches surfaces turned
            // away, but it still fades with distance and cone through factor.
            s += "      float nl = max(dot(N, L), 0.0);\n"
                 "      lit += (matAmbient.rgb * " +
                 l + ".ambient.rgb + matDiffuse.rgb * " + l + ".diffuse.rgb * nl) * factor;\n";
            if (key.specularEnable)
               s += "      vec3 H = normalize(L + V);\n"
                    "      if (nl > 0.0)\n"
                    "         shine += matSpecular.rgb * " +
                    l + ".specular.rgb * pow(max(dot(N, H), 0.0), misc.x) * factor;\n";
            s += "   }\n";
         }
         // Alpha comes from the diffuse colour alone; lights never change it. Specular is kept
         // apart in vSpecular so that the fragment stage can add it after texturing.
         s += "   vDiffuse = vec4(clamp(lit, 0.0, 1.0), clamp(matDiffuse.a, 0.0, 1.0));\n";
         s += "   vSpecular = vec4(clamp(shine, 0.0, 1.0), 0.0);\n";
      }
      else
      {
         // The defaults are neutral: white leaves a modulated texture unchanged, and black
         // specular adds nothing.
         s += key.hasDiffuse ? "   vDiffuse = inDiffuse;\n" : "   vDiffuse = vec4(1.0);\n";
         s += key.hasSpecular ? "   vSpecular = inSpecular;\n" : "   vSpecular = vec4(0.0);\n";
      }

      for (U32 i = 0; i < StageCount; ++i)
      {
         const Stage& stage = key.stages[i];
         if (stage.texture == NoTexture)
            continue;
         // The modulo keeps the index inside texCoordSize. The set chooses the input, but the
         // matrix and the output go by stage, so two stages can share one set and transform it
         // differently.
         const U32 set = stage.texCoordIndex % TexCoordSets;
         const std::string out = "vTexCoord" + number(i);
         // The output was declared for this stage, so it needs a value even when the vertices lack
         // the set.
         if (!key.texCoordSize[set])
            s += "   " + out + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
         else if (stage.transformCount != 0)
            s += "   " + out + " = textureMatrix[" + number(i) + "] * " + widenedCoordinate(key, set) + ";\n";
         else
            s += "   " + out + " = inTexCoord" + number(set) + ";\n";
      }
      s += "}\n";
   }

   /// An argument of a stage as a vec4, with its modifiers.
   std::string argument(U8 arg, U32 stage, bool colour)
   {
      std::string value;
      // The low four bits choose the source; the bits above them are the modifiers handled below.
      switch (arg & 0x0F)
      {
         case D3DTA_DIFFUSE: value = "vDiffuse"; break;
         case D3DTA_CURRENT: value = stage == 0 ? "vDiffuse" : "current"; break;
         case D3DTA_TEXTURE: value = "tex" + number(stage); break;
         case D3DTA_TFACTOR: value = "textureFactor"; break;
         case D3DTA_SPECULAR: value = "vSpecular"; break;
         case D3DTA_TEMP: value = "temp"; break;
         case D3DTA_CONSTANT: value = "stageConstant[" + number(stage) + "]"; break;
         default: value = "current"; break;
      }
      // Replication comes before the complement, so an alpha of 0.25 with both modifiers gives
      // 0.75 in each channel. Alpha arguments skip it because operation takes their .a anyway.
      if (colour && (arg & D3DTA_ALPHAREPLICATE))
         value = "vec4(" + value + ".a)";
      if (arg & D3DTA_COMPLEMENT)
         value = "(vec4(1.0) - " + value + ")";
      return value;
   }

   /// One operation on the colour (".rgb") or alpha (".a") part.
   std::string operation(U8 op, const std::string& a1, const std::string& a2, const std::string& a0, U32 stage,
                         const char* part)
   {
      // The brackets let the swizzle apply to the whole argument, which may be an expression such
      // as a complement. The returned text itself is not bracketed, so a caller must wrap it, as
      // fragmentShader does with clamp.
      const std::string x = "(" + a1 + ")" + part, y = "(" + a2 + ")" + part, z = "(" + a0 + ")" + part;
      const std::string tex = "tex" + number(stage);
      const std::string alpha1 = "(" + a1 + ").a";
      switch (op)
      {
         case D3DTOP_SELECTARG2: return y;
         case D3DTOP_MODULATE: return x + " * " + y;
         case D3DTOP_MODULATE2X: return x + " * " + y + " * 2.0";
         case D3DTOP_MODULATE4X: return x + " * " + y + " * 4.0";
         case D3DTOP_ADD: return x + " + " + y;
         case D3DTOP_ADDSIGNED: return x + " + " + y + " - 0.5";
         case D3DTOP_ADDSIGNED2X: return "(" + x + " + " + y + " - 0.5) * 2.0";
         case D3DTOP_SUBTRACT: return x + " - " + y;
         case D3DTOP_ADDSMOOTH: return x + " + " + y + " - " + x + " * " + y;
         // mix returns its first operand at weight 0, hence the swapped order: with alpha 0.25 the
         // result is a quarter of argument 1 and three quarters of argument 2.
         case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + y + ", " + x + ", vDiffuse.a)";
         case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + y + ", " + x + ", " + tex + ".a)";
         case D3DTOP_BLENDFACTORALPHA: return "mix(" + y + ", " + x + ", textureFactor.a)";
         case D3DTOP_BLENDTEXTUREALPHAPM: return x + " + " + y + " * (1.0 - " + tex + ".a)";
         case D3DTOP_BLENDCURRENTALPHA:
            return "mix(" + y + ", " + x + ", " + (stage == 0 ? "vDiffuse" : "current") + ".a)";
         case D3DTOP_MODULATEALPHA_ADDCOLOR: return x + " + " + alpha1 + " * " + y;
         case D3DTOP_MODULATECOLOR_ADDALPHA: return x + " * " + y + " + " + alpha1;
         case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return "(1.0 - " + alpha1 + ") * " + y + " + " + x;
         case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return "(1.0 - " + x + ") * " + y + " + " + alpha1;
         // Both arguments are spread from 0..1 to -1..1 before the dot product. The result is a
         // single float whatever part was asked for, so the caller widens it for the colour.
         case D3DTOP_DOTPRODUCT3: return "dot((" + a1 + ").rgb * 2.0 - 1.0, (" + a2 + ").rgb * 2.0 - 1.0)";
         case D3DTOP_MULTIPLYADD: return z + " + " + x + " * " + y;
         case D3DTOP_LERP: return "mix(" + y + ", " + x + ", " + z + ")";
         default: // SELECTARG1, and what has no equivalent here (bump mapping, pre-modulation)
            return x;
      }
   }

   const char* samplerType(U8 kind)
   {
      switch (kind)
      {
         case TextureCube: return "samplerCube";
         case TextureVolume: return "sampler3D";
         default: return "sampler2D";
      }
   }

   std::string sampleCoordinates(const Stage& stage, U32 index)
   {
      const std::string tc = "vTexCoord" + number(index);
      const U32 count = stage.transformCount;
      if (stage.projected && count >= 2)
      {
         const char* last = count == 2 ? ".y" : (count == 3 ? ".z" : ".w");
         const char* lead = count == 2 ? ".x" : (count == 3 ? ".xy" : ".xyz");
         return tc + lead + " / " + tc + last;
      }
      // The component count has to fit the type samplerType declared: two for sampler2D, three for
      // samplerCube and sampler3D.
      return tc + (stage.texture == Texture2D ? ".xy" : ".xyz");
   }

   // Appends the fragment stage: the texture stages run in order as a chain through current and
   // temp, then come specular, the alpha test and the output.
   void fragmentShader(const Key& key, std::string& s)
   {
      s += "#version 450 core\n";
      s += sUniformBlock;
      s += "in vec4 vDiffuse;\nin vec4 vSpecular;\n";
      for (U32 i = 0; i < StageCount; ++i)
         if (key.stages[i].texture != NoTexture)
         {
            s += "in vec4 vTexCoord" + number(i) + ";\n";
            // Stage i samples texture unit i through the fixed binding, so no sampler uniform has
            // to be set after linking.
            s += "layout(binding = " + number(i) + ") uniform " + samplerType(key.stages[i].texture) + " sampler" +
                 number(i) + ";\n";
         }
      s += "layout(location = 0) out vec4 outColour;\n";
      s += "void main()\n{\n   vec4 current = vDiffuse;\n   vec4 temp = vec4(0.0);\n";
      for (U32 i = 0; i < StageCount; ++i)
      {
         const Stage& stage = key.stages[i];
         // The first disabled stage ends the chain, even if later ones are set. With stage 0
         // disabled, current still holds the vertex diffuse colour.
         if (stage.colorOp == D3DTOP_DISABLE || stage.colorOp == 0)
            break;
         const std::string tex = "tex" + number(i);
         if (stage.texture != NoTexture)
            s += "   vec4 " + tex + " = texture(sampler" + number(i) + ", " + sampleCoordinates(stage, i) + ");\n";
         else
            // A stage without a texture reads white, so untextured geometry shows its vertex colours.
            s += "   vec4 " + tex + " = vec4(1.0);\n";

         const std::string c1 = argument(stage.colorArg1, i, true), c2 = argument(stage.colorArg2, i, true),
                           c0 = argument(stage.colorArg0, i, true);
         const std::string a1 = argument(stage.alphaArg1, i, false), a2 = argument(stage.alphaArg2, i, false),
                           a0 = argument(stage.alphaArg0, i, false);
         std::string colour, alpha;
         // Each stage is clamped before the next reads it: 0.75 * 1.0 doubled gives 1.0, not 1.5,
         // to the following stage.
         if (stage.colorOp == D3DTOP_DOTPRODUCT3)
            colour = "vec3(clamp(" + operation(stage.colorOp, c1, c2, c0, i, ".rgb") + ", 0.0, 1.0))";
         else
            colour = "clamp(" + operation(stage.colorOp, c1, c2, c0, i, ".rgb") + ", 0.0, 1.0)";
         // A dot product also fills alpha, overriding alphaOp. Otherwise a disabled alphaOp
         // carries the incoming alpha on unchanged.
         if (stage.colorOp == D3DTOP_DOTPRODUCT3)
            alpha = "clamp(" + operation(stage.colorOp, c1, c2, c0, i, ".rgb") + ", 0.0, 1.0)";
         else if (stage.alphaOp == D3DTOP_DISABLE || stage.alphaOp == 0)
            alpha = (i == 0 ? "vDiffuse" : "current") + std::string(".a");
         else
            alpha = "clamp(" + operation(stage.alphaOp, a1, a2, a0, i, ".a") + ", 0.0, 1.0)";
         // A stage writing temp leaves current alone, so the next stage still sees the earlier
         // result. Only current is output, so temp matters only if a later stage reads it.
         const char* result = stage.resultArg == D3DTA_TEMP ? "temp" : "current";
         s += std::string("   ") + result + " = vec4(" + colour + ", " + alpha + ");\n";
      }
      if (key.specularEnable)
         s += "   current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);\n";
      // A function of 0 emits no test. The function is part of the program text, while the
      // reference is the uniform misc.y, so changing the reference needs no new program.
      if (key.alphaFunc)
      {
         static const char* const tests[] = {"", "false", "<", "==", "<=", ">", "!=", ">=", "true"};
         // Values above D3DCMP_ALWAYS become D3DCMP_ALWAYS, which keeps the index within tests.
         const U8 func = key.alphaFunc <= D3DCMP_ALWAYS ? key.alphaFunc : U8(D3DCMP_ALWAYS);
         // Alpha is compared in 8-bit steps: 0.25 becomes 63.75, rounds to 64, and passes >=
         // against a reference of 64.
         const std::string test = func == D3DCMP_NEVER ? "false"
                                  : func == D3DCMP_ALWAYS
                                     ? "true"
                                     : std::string("round(current.a * 255.0) ") + tests[func] + " misc.y";
         s += "   if (!(" + test + "))\n      discard;\n";
      }
      s += "   outColour = current;\n}\n";
   }
}

// Padding bytes have no defined value, so two equal keys could differ in them and miss the cache.
// An alignment of 1 rules padding out; adding a U32 member, for instance, would stop the build
// here.
static_assert(alignof(Key) == 1, "the key is compared as bytes, so it has no padding");

// The explicit length keeps zero bytes inside the key, which a C string would be cut at.
std::string Key::bytes() const
{
   return std::string(reinterpret_cast<const char*>(this), sizeof(Key));
}

// The stage writers only append, so both strings are emptied first.
void GLFixedFunction::generate(const Key& key, std::string* vertex, std::string* fragment)
{
   vertex->clear();
   fragment->clear();
   vertexShader(key, *vertex);
   fragmentShader(key, *fragment);
}

// Returns 0 if either compile or the link fails, with the log handed to whichever step ran; a
// failed vertex stage skips the fragment one. The caller owns the program returned.
GLuint GLFixedFunction::buildProgram(const std::string& vertex, const std::string& fragment, std::string* log)
{
   const GLuint vs = GLShaders::compileGLSL(GL_VERTEX_SHADER, vertex, log);
   const GLuint fs = vs ? GLShaders::compileGLSL(GL_FRAGMENT_SHADER, fragment, log) : 0;
   const GLuint program = vs && fs ? GLShaders::link(vs, fs, log) : 0;
   // The program keeps what it needs of the stages.
   if (vs)
      glDeleteShader(vs);
   if (fs)
      glDeleteShader(fs);
   return program;
}

// The cache keeps ownership of the program, so callers must not delete it, and must be ready for 0
// when the build failed.
GLuint Cache::get(const Key& key)
{
   const std::string id = key.bytes();
   auto found = mPrograms.find(id);
   if (found != mPrograms.end())
      return found->second;
   std::string vertex, fragment, log;
   generate(key, &vertex, &fragment);
   const GLuint program = buildProgram(vertex, fragment, &log);
   if (!program)
      Con::errorf("OpenGL fixed-function program failed: %s", log.c_str());
   // A failed program is remembered too, so that one bad combination is reported once, not every draw.
   mPrograms[id] = program;
   return program;
}

// Program names handed out by get are dead after this, so a caller holding one must look it up
// again. Failed combinations, stored as 0, are forgotten as well and would be built and reported
// anew. The GL context must still be current here.
void Cache::clear()
{
   for (auto& entry : mPrograms)
      if (entry.second)
         glDeleteProgram(entry.second);
   mPrograms.clear();
}
