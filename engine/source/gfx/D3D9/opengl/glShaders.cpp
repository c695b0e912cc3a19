// SPIR-V to GLSL for the OpenGL back end.
#include "gfx/D3D9/opengl/glShaders.h"

#include "gfx/D3D9/opengl/spirvCrossLibrary.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
   /// The bound library, within a translation (which starts only once it is bound).
   const SpirvCrossLibrary& spirvCross() { return *SpirvCrossLibrary::get(); }

   // First word of a module in the host's byte order. A module stored with swapped bytes reads as
   // 0x03022307 and is turned away.
   constexpr U32 SpirvMagic = 0x07230203;

   /// Owns one translator context for the length of a translation.
   struct Context
   {
      spvc_context context = nullptr;
      // Destroying the context also frees what was made from it: the parsed module, the compiler,
      // the resource lists and the returned strings. Every early return in translate relies on
      // this, and text that must outlive the call has to be copied first.
      ~Context()
      {
         if (context)
            spirvCross().spvc_context_destroy(context);
      }
   };

   // Returns false so that a caller can record the reason and leave in one statement; a null error
   // drops the text.
   bool fail(std::string* error, const std::string& text)
   {
      if (error)
         *error = text;
      return false;
   }

   // Copies the message, since the library's string dies with the context. A null or empty message
   // gets a general text instead.
   std::string lastError(spvc_context context)
   {
      const char* text = spirvCross().spvc_context_get_last_error_string(context);
      return text && *text ? text : "the shader translator refused the module";
   }
}

namespace
{
   /// The N of "offset = N" in a member line, or -1 when the line has none.
   long memberOffset(const std::string& line)
   {
      const size_t at = line.find("offset = ");
      if (at == std::string::npos)
         return -1;
      const char* digits = line.c_str() + at + 9;
      // strtol would give 0 for a missing number, which looks like a real offset of 0, so a digit
      // is required first. "layout(offset = 16) vec4 a;" gives 16, as parsing stops at the
      // bracket.
      if (!std::isdigit(static_cast<unsigned char>(*digits)))
         return -1;
      return std::strtol(digits, nullptr, 10);
   }
}

// Sorts the members of each uniform block by their explicit offsets, because GLSL rejects a member
// whose offset is smaller than that of the one before it. Works on text lines and relies on the
// translator's layout: the opening brace alone on its line and one member per line.
std::string GLShaders::orderBlockMembers(const std::string& glsl)
{
   std::vector<std::string> lines;
   // The <= lets a text that ends in a newline yield one last empty line: "a\n" becomes "a" and
   // "". The join below then restores the text exactly.
   for (size_t start = 0; start <= glsl.size();)
   {
      size_t end = glsl.find('\n', start);
      if (end == std::string::npos)
         end = glsl.size();
      lines.push_back(glsl.substr(start, end - start));
      start = end + 1;
   }

   for (size_t i = 0; i + 1 < lines.size(); ++i)
   {
      // A plain "uniform sampler2D s;" matches here too; only the lone brace on the next line
      // marks a block.
      const bool block = lines[i].rfind("uniform ", 0) == 0 || lines[i].find(" uniform ") != std::string::npos;
      if (!block || lines[i + 1] != "{")
         continue;
      size_t close = i + 2;
      // Members are indented, so the first line that starts with a closing brace ends the block.
      while (close < lines.size() && (lines[close].empty() || lines[close][0] != '}'))
         ++close;
      if (close >= lines.size())
         break;
      std::vector<std::pair<long, std::string>> members;
      // One line without an offset, even an empty one, leaves the whole block as it was: such a
      // member is placed after its predecessor, so moving it would change the layout.
      bool allOffsets = true;
      for (size_t m = i + 2; m < close; ++m)
      {
         members.emplace_back(memberOffset(lines[m]), lines[m]);
         allOffsets &= members.back().first >= 0;
      }
      if (allOffsets)
      {
         // Compares offsets alone: 16, 0, 32 becomes 0, 16, 32, and equal offsets keep their
         // order. Each line moves whole, so names and types stay with their offsets.
         std::stable_sort(members.begin(), members.end(),
                          [](const auto& a, const auto& b) { return a.first < b.first; });
         for (size_t m = 0; m < members.size(); ++m)
            lines[i + 2 + m] = members[m].second;
      }
      i = close;
   }

   std::string out;
   for (size_t i = 0; i < lines.size(); ++i)
   {
      out += lines[i];
      if (i + 1 < lines.size())
         out += '\n';
   }
   return out;
}

// Returns a shader the caller must delete, or 0 with GL's message in log, which may be null. Needs
// a current GL context.
GLuint GLShaders::compileGLSL(GLenum type, const std::string& source, std::string* log)
{
   GLuint shader = glCreateShader(type);
   const char* code = source.c_str();
   glShaderSource(shader, 1, &code, nullptr);
   glCompileShader(shader);
   GLint ok = 0;
   glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
   if (ok)
      return shader;
   GLint length = 0;
   glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
   // GL's length counts the terminator and can be 0 when there is no message; one byte at least
   // keeps the buffer valid.
   std::string text(size_t(length > 0 ? length : 1), '\0');
   glGetShaderInfoLog(shader, GLsizei(text.size()), nullptr, text.data());
   // Assigning through c_str() cuts the text at the terminator, so no null bytes end up in the
   // message.
   if (log)
      *log = text.c_str();
   glDeleteShader(shader);
   return 0;
}

// Returns a program the caller owns, or 0 after deleting the failed one. Both shaders stay
// attached and are not deleted here.
GLuint GLShaders::link(GLuint vertex, GLuint fragment, std::string* log)
{
   GLuint program = glCreateProgram();
   glAttachShader(program, vertex);
   glAttachShader(program, fragment);
   glLinkProgram(program);
   GLint ok = 0;
   glGetProgramiv(program, GL_LINK_STATUS, &ok);
   if (ok)
      return program;
   GLint length = 0;
   glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
   std::string text(size_t(length > 0 ? length : 1), '\0');
   glGetProgramInfoLog(program, GLsizei(text.size()), nullptr, text.data());
   if (log)
      *log = text.c_str();
   glDeleteProgram(program);
   return 0;
}

// Splits a semantic into name and trailing number, ignoring case: "texcoord12" gives TEXCOORD and
// 12, "NORMAL" gives index 0. The outputs are written only on success.
bool GLShaders::parseSemantic(const char* semantic, U8* usage, U8* index)
{
   static const struct
   {
      const char* name;
      D3DDECLUSAGE usage;
   } sNames[] = {{"POSITIONT", D3DDECLUSAGE_POSITIONT},
                 {"POSITION", D3DDECLUSAGE_POSITION},
                 {"BLENDWEIGHT", D3DDECLUSAGE_BLENDWEIGHT},
                 {"BLENDINDICES", D3DDECLUSAGE_BLENDINDICES},
                 {"NORMAL", D3DDECLUSAGE_NORMAL},
                 {"PSIZE", D3DDECLUSAGE_PSIZE},
                 {"TEXCOORD", D3DDECLUSAGE_TEXCOORD},
                 {"TANGENT", D3DDECLUSAGE_TANGENT},
                 {"BINORMAL", D3DDECLUSAGE_BINORMAL},
                 {"TESSFACTOR", D3DDECLUSAGE_TESSFACTOR},
                 {"COLOR", D3DDECLUSAGE_COLOR},
                 {"FOG", D3DDECLUSAGE_FOG},
                 {"DEPTH", D3DDECLUSAGE_DEPTH},
                 {"SAMPLE", D3DDECLUSAGE_SAMPLE}};
   if (!semantic)
      return false;
   std::string upper;
   for (const char* c = semantic; *c; ++c)
      upper += char(std::toupper(static_cast<unsigned char>(*c)));
   size_t digits = upper.size();
   while (digits > 0 && std::isdigit(static_cast<unsigned char>(upper[digits - 1])))
      --digits;
   const std::string name = upper.substr(0, digits);
   const std::string number = upper.substr(digits);
   // Two digits at most keep the index within 99, so it fits a U8 and stoul cannot overflow.
   if (number.size() > 2)
      return false;
   // Whole names are compared, so POSITIONT and POSITION cannot be mistaken for each other.
   for (const auto& entry : sNames)
      if (name == entry.name)
      {
         *usage = U8(entry.usage);
         *index = number.empty() ? 0 : U8(std::stoul(number));
         return true;
      }
   return false;
}

// Runs a module through the translator and compiles the result in GL. The steps that change names,
// locations and bindings must come before the translator's compile, which writes them into the
// GLSL. On failure out may already hold inputs or GLSL, but its shader is set only on success.
bool GLShaders::translate(const void* code, size_t bytes, bool vertexStage, GLTranslatedShader* out, std::string* error)
{
   // A SPIR-V header is five words, hence 20 bytes.
   if (!code || bytes < 20 || bytes % 4 != 0)
      return fail(error, "the byte code is no SPIR-V module (its size is not whole words)");
   // The copy gives the translator aligned words, whatever the alignment of the caller's bytes.
   std::vector<SpvId> words(bytes / 4);
   std::memcpy(words.data(), code, bytes);
   if (words[0] != SpirvMagic)
      return fail(error, "the byte code is no SPIR-V module");

   // Must precede the first spirvCross() call, which dereferences this pointer unchecked.
   if (!SpirvCrossLibrary::get())
      return fail(error, "the shader translator cannot start");
   Context owner;
   if (spirvCross().spvc_context_create(&owner.context) != SPVC_SUCCESS)
      return fail(error, "the shader translator cannot start");
   spvc_context context = owner.context;
   spvc_parsed_ir ir = nullptr;
   if (spirvCross().spvc_context_parse_spirv(context, words.data(), words.size(), &ir) != SPVC_SUCCESS)
      return fail(error, lastError(context));
   spvc_compiler compiler = nullptr;
   // The compiler takes over the parsed module, so ir must not be used after this.
   if (spirvCross().spvc_context_create_compiler(context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) !=
       SPVC_SUCCESS)
      return fail(error, lastError(context));

   spvc_resources resources = nullptr;
   if (spirvCross().spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS)
      return fail(error, lastError(context));

   // Vertex inputs: renumbered in order, each remembered by its semantic.
   out->inputs.clear();
   if (vertexStage)
   {
      const spvc_reflected_resource* list = nullptr;
      size_t count = 0;
      spirvCross().spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
      // 16 is the least GL guarantees, and stands if the query writes nothing.
      GLint maxAttributes = 16;
      glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttributes);
      for (size_t i = 0; i < count; ++i)
      {
         const char* semantic = spirvCross().spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationUserSemantic);
         GLShaderInput input;
         if (!parseSemantic(semantic, &input.usage, &input.usageIndex))
            return fail(error, std::string("the vertex input \"") + (list[i].name ? list[i].name : "?") +
                                  "\" has no semantic a declaration can feed");
         if (GLint(out->inputs.size()) >= maxAttributes)
            return fail(error, "the vertex shader reads more inputs than GL has attributes");
         // The count so far is the next free location: the first input gets 0, the second 1. The
         // same number goes into the shader and the list, so a declaration can be matched to
         // attributes by semantic.
         input.location = GLuint(out->inputs.size());
         spirvCross().spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, input.location);
         out->inputs.push_back(input);
      }
   }

   // Both stages name their constants' block "$Global"; GL links the stages of a program only when blocks of
   // one name agree, so each stage's block gets a name of its own.
   {
      const spvc_reflected_resource* list = nullptr;
      size_t count = 0;
      spirvCross().spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
      for (size_t i = 0; i < count; ++i)
      {
         const std::string name = std::string(vertexStage ? "VertexStage" : "PixelStage") + std::to_string(i);
         // The type is renamed, not the variable, because GL matches blocks by the block name,
         // which comes from the type. The first block of a vertex shader becomes VertexStage0.
         spirvCross().spvc_compiler_set_name(compiler, list[i].base_type_id, name.c_str());
      }
   }

   // Combined samplers keep the binding of the sampler register they came from.
   if (spirvCross().spvc_compiler_build_combined_image_samplers(compiler) != SPVC_SUCCESS)
      return fail(error, lastError(context));
   const spvc_combined_image_sampler* combined = nullptr;
   size_t combinedCount = 0;
   spirvCross().spvc_compiler_get_combined_image_samplers(compiler, &combined, &combinedCount);
   for (size_t i = 0; i < combinedCount; ++i)
   {
      // The combined variables are new and have no binding yet: a sampler at binding 3 hands 3 to
      // its pair.
      unsigned binding = spirvCross().spvc_compiler_get_decoration(compiler, combined[i].sampler_id, SpvDecorationBinding);
      spirvCross().spvc_compiler_set_decoration(compiler, combined[i].combined_id, SpvDecorationBinding, binding);
   }

   spvc_compiler_options options = nullptr;
   spirvCross().spvc_compiler_create_compiler_options(compiler, &options);
   spirvCross().spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 450);
   spirvCross().spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
   // Plain GL semantics: the GLSL uses the combined samplers built above instead of separate
   // textures and samplers.
   spirvCross().spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE);
   spirvCross().spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_SEPARATE_SHADER_OBJECTS, SPVC_TRUE);
   // The options take effect only once installed, so this has to come before compiling.
   spirvCross().spvc_compiler_install_compiler_options(compiler, options);

   const char* glsl = nullptr;
   if (spirvCross().spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS || !glsl)
      return fail(error, lastError(context));
   // The GLSL string belongs to the context; this makes the copy that outlives it.
   out->glsl = orderBlockMembers(glsl);

   std::string log;
   const GLuint shader = compileGLSL(vertexStage ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, out->glsl, &log);
   if (!shader)
      return fail(error, "GL does not compile the translated shader: " + log);
   out->shader = shader;
   return true;
}
