// skelmore-shadercompile: compiles one HLSL stage the way the Direct3D 9 device does and writes it as a
// compiled object file (".obj": the SPIR-V byte code) or as a precompiled shader file (".csf": the
// constant layouts, the byte code and the samplers), which the device loads without the helper library.
//
//   skelmore-shadercompile <target> <source.hlsl> <output.obj|output.csf> [NAME[=VALUE]...]
//
// The target is a vertex or pixel profile ("vs_3_0", "ps_1_4" ...); each NAME=VALUE is a macro, added
// after VARNOK_SM, which comes from the target.
#include "d3dx9Objects.h"
#include "hlslCompiler.h"

#include "core/stream/memStream.h"
#include "gfx/D3D9/gfxD3D9Shader.h"
#include "gfx/genericConstBuffer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   /// Includes beside the including source, then as named from the working directory.
   class FileIncludes : public ID3DXInclude
   {
   public:
      explicit FileIncludes(std::filesystem::path dir) : mDir(std::move(dir)) {}

      HRESULT Open(D3DXINCLUDE_TYPE, const char* name, const void*, const void** data, UINT* bytes) override
      {
         for (const std::filesystem::path& candidate : {mDir / name, std::filesystem::path(name)})
         {
            std::ifstream in(candidate, std::ios::binary);
            if (!in)
               continue;
            std::ostringstream text;
            text << in.rdbuf();
            mOpen.push_back(text.str());
            *data = mOpen.back().c_str();
            *bytes = UINT(mOpen.back().size());
            return D3D_OK;
         }
         std::fprintf(stderr, "Failed to open include '%s'.\n", name);
         return E_FAIL;
      }
      HRESULT Close(const void*) override { return D3D_OK; }

   private:
      std::filesystem::path mDir;
      std::vector<std::string> mOpen;
   };

   bool endsWith(const std::string& text, const char* suffix)
   {
      const size_t n = std::strlen(suffix);
      return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
   }

   /// The serialized layout: record size, parameter count, then each parameter's fields.
   void writeLayout(MemStream& out, const GenericConstBufferLayout& layout)
   {
      out.write(GenericConstBufferLayout::SerializedRecordSize);
      out.write(layout.getParameterCount());
      for (U32 i = 0; i < layout.getParameterCount(); ++i)
      {
         GenericConstBufferLayout::ParamDesc desc;
         layout.getDesc(i, desc);
         out.write(desc.name);
         out.write(desc.offset);
         out.write(desc.size);
         out.write(desc.constType);
         out.write(desc.arraySize);
         out.write(desc.alignValue);
         out.write(desc.index);
      }
   }

   /// "vs_3_0" -> "30"; "vs_1_1" -> "11".
   std::string shaderModel(const std::string& target)
   {
      std::string digits;
      for (char c : target.substr(3))
         if (c >= '0' && c <= '9')
            digits += c;
      return digits;
   }
}

int main(int argc, char** argv)
{
   if (argc < 4)
   {
      std::fprintf(stderr, "usage: %s <target> <source.hlsl> <output.obj|output.csf> [NAME[=VALUE]...]\n",
                   argc > 0 ? argv[0] : "skelmore-shadercompile");
      return 2;
   }
   const std::string target = argv[1], sourcePath = argv[2], outputPath = argv[3];
   if (!endsWith(outputPath, ".obj") && !endsWith(outputPath, ".csf"))
   {
      std::fprintf(stderr, "%s: the output must end in .obj or .csf\n", outputPath.c_str());
      return 2;
   }
   std::ifstream in(sourcePath, std::ios::binary);
   if (!in)
   {
      std::fprintf(stderr, "%s: cannot read the source\n", sourcePath.c_str());
      return 1;
   }
   std::ostringstream text;
   text << "#line 1 \"" << sourcePath << "\"\r\n" << in.rdbuf();
   const std::string source = text.str();

   std::vector<std::string> names, values;
   names.push_back("VARNOK_SM");
   values.push_back(target.size() > 3 ? shaderModel(target) : "0");
   for (int i = 4; i < argc; ++i)
   {
      const std::string macro = argv[i];
      const size_t eq = macro.find('=');
      names.push_back(macro.substr(0, eq));
      values.push_back(eq == std::string::npos ? std::string() : macro.substr(eq + 1));
   }
   std::vector<D3DXMACRO> defines;
   for (size_t i = 0; i < names.size(); ++i)
      defines.push_back({names[i].c_str(), values[i].c_str()});
   defines.push_back({nullptr, nullptr});

   FileIncludes includes(std::filesystem::path(sourcePath).parent_path());
   const HlslCompileResult compiled =
      compileHlsl(source.c_str(), source.size(), defines.data(), &includes, "main", target.c_str());
   if (!compiled.messages.empty())
      std::fputs(compiled.messages.c_str(), stderr);
   if (!compiled.ok)
      return 1;
   const U32 codeSize = U32(compiled.code.size() * sizeof(U32));

   MemStream out(4096);
   if (endsWith(outputPath, ".obj"))
      out.writeBytes(codeSize, compiled.code.data());
   else
   {
      std::string error;
      D3DXConstantTable* table = reflectConstantTable(compiled.code.data(), compiled.code.size(), &error);
      if (!table)
      {
         std::fprintf(stderr, "%s: %s\n", sourcePath.c_str(), error.c_str());
         return 1;
      }
      GFXD3D9ShaderBufferLayout floatLayout, intLayout;
      Vector<GFXShaderConstDesc> samplers, constants;
      GFXD3D9Shader::readConstantTable(table, &floatLayout, &intLayout, samplers, constants);
      table->Release();

      out.writeBytes(4, "tcsf");
      writeLayout(out, floatLayout);
      writeLayout(out, intLayout);
      out.write(codeSize);
      out.writeBytes(codeSize, compiled.code.data());
      out.write(U32(samplers.size()));
      for (const GFXShaderConstDesc& sampler : samplers)
      {
         out.write(sampler.name);
         out.write(U32(sampler.constType));
         out.write(sampler.arraySize);
      }
   }

   // A sibling first, renamed over the output once complete, so that a failed write leaves no half file.
   const std::string partial = outputPath + ".partial";
   {
      std::ofstream file(partial, std::ios::binary | std::ios::trunc);
      file.write(static_cast<const char*>(out.getBuffer()), std::streamsize(out.getStreamSize()));
      if (!file.flush())
      {
         std::fprintf(stderr, "%s: cannot write\n", partial.c_str());
         std::filesystem::remove(partial);
         return 1;
      }
   }
   std::error_code renamed;
   std::filesystem::rename(partial, outputPath, renamed);
   if (renamed)
   {
      std::fprintf(stderr, "%s: %s\n", outputPath.c_str(), renamed.message().c_str());
      std::filesystem::remove(partial);
      return 1;
   }
   return 0;
}
