// Constant tables and disassembly of SPIR-V byte code, through SPIRV-Cross's reflection; SPIRV-Tools checks
// the module first, so that byte code read from a file cannot lead the reflection astray.
#include "d3dx9Objects.h"

#include <spirv-tools/libspirv.hpp>
#include <spirv_cross/spirv_glsl.hpp>

#include <algorithm>
#include <exception>

// C linkage keeps the exported names unmangled, so that they can be bound by name.
#define D3DX9_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
   // One float4 register: four components of 4 bytes.
   const U32 RegisterBytes = 16;

   D3DXPARAMETER_TYPE numericType(spirv_cross::SPIRType::BaseType base)
   {
      switch (base)
      {
      case spirv_cross::SPIRType::Boolean: return D3DXPT_BOOL;
      case spirv_cross::SPIRType::Int:
      case spirv_cross::SPIRType::UInt: return D3DXPT_INT;
      // Every other base type lands here, structs included; for those blockMember() sets the class
      // to tell them apart.
      default: return D3DXPT_FLOAT;
      }
   }

   D3DXPARAMETER_TYPE samplerType(const spirv_cross::SPIRType& type)
   {
      switch (type.image.dim)
      {
      case spv::Dim1D: return D3DXPT_SAMPLER1D;
      case spv::Dim3D: return D3DXPT_SAMPLER3D;
      case spv::DimCube: return D3DXPT_SAMPLERCUBE;
      case spv::Dim2D: return D3DXPT_SAMPLER2D;
      default: return D3DXPT_SAMPLER;
      }
   }

   UINT elementCount(const spirv_cross::SPIRType& type)
   {
      // Dimensions multiply, so [2][3] gives 6 and a plain variable gives 1. A dimension of 0
      // counts as 1, which keeps the product from becoming 0.
      UINT count = 1;
      for (U32 dim : type.array)
         count *= std::max<U32>(dim, 1);
      return count;
   }

   /// One member of the loose-constant block.
   D3DXConstantTable::Constant blockMember(const spirv_cross::Compiler& compiler, const spirv_cross::SPIRType& block,
                                           U32 blockTypeId, U32 index)
   {
      D3DXConstantTable::Constant out;
      out.name = compiler.get_member_name(blockTypeId, index);
      const spirv_cross::SPIRType& type = compiler.get_type(block.member_types[index]);
      D3DXCONSTANT_DESC& desc = out.desc;
      desc = D3DXCONSTANT_DESC{};
      desc.RegisterSet = D3DXRS_FLOAT4;
      // Byte offsets become register numbers by whole division: offset 32 is register 2, and
      // offset 20 lies in register 1.
      desc.RegisterIndex = compiler.type_struct_member_offset(block, index) / RegisterBytes;
      desc.Elements = elementCount(type);
      desc.Type = numericType(type.basetype);
      const size_t declaredSize = compiler.get_declared_struct_member_size(block, index);
      // Rounded up, as a partly filled register is still taken: 20 bytes need (20 + 15) / 16 = 2
      // registers.
      desc.RegisterCount = UINT((declaredSize + RegisterBytes - 1) / RegisterBytes);
      // A struct has no single shape, so it leaves early with Rows and Columns still 0 and takes
      // its size from the declared layout, not from the product at the end.
      if (type.basetype == spirv_cross::SPIRType::Struct)
      {
         desc.Class = D3DXPC_STRUCT;
         desc.StructMembers = UINT(type.member_types.size());
         desc.Bytes = UINT(declaredSize);
         return out;
      }
      if (type.columns > 1)
      {
         // An HLSL matrix arrives with its rows as SPIR-V columns; RowMajor marks HLSL's column-major
         // packing (one register per HLSL column).
         const bool rowMajor = compiler.has_member_decoration(blockTypeId, index, spv::DecorationRowMajor);
         desc.Class = rowMajor ? D3DXPC_MATRIX_COLUMNS : D3DXPC_MATRIX_ROWS;
         // Rows and columns swap names here: three SPIR-V columns of four components are reported
         // as 3 rows by 4 columns, 48 bytes.
         desc.Rows = type.columns;
         desc.Columns = type.vecsize;
      }
      else
      {
         desc.Class = type.vecsize > 1 ? D3DXPC_VECTOR : D3DXPC_SCALAR;
         desc.Rows = 1;
         desc.Columns = type.vecsize;
      }
      // Counts the components without register padding: a float3[2] gives 1 * 3 * 4 * 2 = 24
      // bytes, though each element begins a new register.
      desc.Bytes = desc.Rows * desc.Columns * 4 * desc.Elements;
      return out;
   }
}

bool validateSpirv(const U32* words, size_t wordCount, std::string* error)
{
   // A SPIR-V header is five words long, so anything shorter is refused before its first word is
   // read. The magic number is compared in host byte order, so a byte-swapped module is refused
   // too. The error pointer must not be null, as each failure writes through it.
   if (!words || wordCount < 5 || words[0] != 0x07230203u)
   {
      *error = "not a SPIR-V module";
      return false;
   }
   spvtools::SpirvTools tools(SPV_ENV_UNIVERSAL_1_0);
   std::string messages;
   // Validate() reports through this callback; the messages are gathered one per line with the
   // word index, to become the error text.
   tools.SetMessageConsumer([&](spv_message_level_t, const char*, const spv_position_t& position, const char* text) {
      messages += "word " + std::to_string(position.index) + ": " + text + "\n";
   });
   if (!tools.Validate(words, wordCount))
   {
      *error = messages.empty() ? std::string("invalid SPIR-V module") : messages;
      return false;
   }
   return true;
}

D3DXConstantTable::D3DXConstantTable(std::vector<Constant> constants) : mConstants(std::move(constants))
{
   // The name pointers are set after the vector has moved into the member, because they point into
   // the strings held by its elements. Nothing may add, remove or rename constants afterwards, or
   // the pointers would dangle.
   for (Constant& constant : mConstants)
      constant.desc.Name = constant.name.c_str();
}

HRESULT D3DXConstantTable::GetDesc(D3DXCONSTANTTABLE_DESC* desc)
{
   if (!desc)
      return D3DERR_INVALIDCALL;
   desc->Creator = "Skelmore HLSL to SPIR-V";
   desc->Version = 0xFFFE0300u;
   desc->Constants = UINT(mConstants.size());
   return D3D_OK;
}

D3DXHANDLE D3DXConstantTable::GetConstant(D3DXHANDLE parent, UINT index)
{
   // Only top-level constants can be reached: any parent handle gives null, even that of a struct.
   // The handle is the address of the element, so it lasts no longer than the table.
   if (parent || index >= mConstants.size())
      return nullptr;
   return &mConstants[index];
}

HRESULT D3DXConstantTable::GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count)
{
   // The count goes both ways: the caller passes the room in desc, at least 1, and gets back the
   // number written.
   if (!constant || !desc || !count || *count == 0)
      return D3DERR_INVALIDCALL;
   // The handle is compared with the elements' addresses and never dereferenced, so a pointer that
   // isn't from this table is answered with an error. The copied description's Name still points
   // into the table.
   for (const Constant& c : mConstants)
      if (&c == constant)
      {
         *desc = c.desc;
         *count = 1;
         return D3D_OK;
      }
   return D3DERR_INVALIDCALL;
}

D3DXConstantTable* reflectConstantTable(const U32* words, size_t wordCount, std::string* error)
{
   if (!validateSpirv(words, wordCount, error))
      return nullptr;
   // SPIRV-Cross reports what it can't handle by throwing. The exception is turned into an error
   // text here, so that it doesn't leave through the exported C functions.
   try
   {
      spirv_cross::Compiler compiler(words, wordCount);
      const spirv_cross::ShaderResources resources = compiler.get_shader_resources();
      std::vector<D3DXConstantTable::Constant> constants;
      for (const spirv_cross::Resource& ubo : resources.uniform_buffers)
      {
         // Members of any other uniform block are left out of the table.
         if (compiler.get_name(ubo.base_type_id) != "$Global")
            continue;
         const spirv_cross::SPIRType& block = compiler.get_type(ubo.base_type_id);
         for (U32 i = 0; i < block.member_types.size(); ++i)
            constants.push_back(blockMember(compiler, block, ubo.base_type_id, i));
      }
      // Samplers are gathered apart so that they can be sorted by register and placed after the
      // block's members: bindings 3 and 0 come out as 0, then 3.
      std::vector<D3DXConstantTable::Constant> samplers;
      for (const spirv_cross::Resource& image : resources.sampled_images)
      {
         D3DXConstantTable::Constant out;
         out.name = image.name;
         // The resource's own type carries the array dimensions; the base type, used for the
         // sampler's kind below, is the same without them.
         const spirv_cross::SPIRType& type = compiler.get_type(image.type_id);
         out.desc = D3DXCONSTANT_DESC{};
         out.desc.RegisterSet = D3DXRS_SAMPLER;
         // The binding serves as the sampler register; without that decoration SPIRV-Cross answers
         // 0.
         out.desc.RegisterIndex = compiler.get_decoration(image.id, spv::DecorationBinding);
         out.desc.Elements = elementCount(type);
         out.desc.RegisterCount = out.desc.Elements;
         out.desc.Class = D3DXPC_OBJECT;
         out.desc.Type = samplerType(compiler.get_type(image.base_type_id));
         out.desc.Rows = out.desc.Columns = 1;
         out.desc.Bytes = 4;
         samplers.push_back(std::move(out));
      }
      std::stable_sort(samplers.begin(), samplers.end(),
                       [](const auto& a, const auto& b) { return a.desc.RegisterIndex < b.desc.RegisterIndex; });
      constants.insert(constants.end(), samplers.begin(), samplers.end());
      return new D3DXConstantTable(std::move(constants));
   }
   catch (const std::exception& e)
   {
      *error = e.what();
      return nullptr;
   }
}

bool disassembleToGLSL(const U32* words, size_t wordCount, std::string* text, std::string* error)
{
   if (!validateSpirv(words, wordCount, error))
      return false;
   try
   {
      spirv_cross::CompilerGLSL compiler(words, wordCount);
      spirv_cross::CompilerGLSL::Options options;
      // Desktop GLSL 4.50, set explicitly so that the output doesn't follow the module's own
      // source version.
      options.version = 450;
      options.es = false;
      compiler.set_common_options(options);
      *text = compiler.compile();
      return true;
   }
   catch (const std::exception& e)
   {
      *error = e.what();
      return false;
   }
}

D3DX9_EXPORT HRESULT D3DXGetShaderConstantTable(const DWORD* function, UINT sizeInBytes,
                                                ID3DXConstantTable** constantTable)
{
   // SPIR-V comes in 4-byte words, so an odd size is refused before it is divided into a word
   // count.
   if (!function || !constantTable || sizeInBytes % 4 != 0)
      return D3DERR_INVALIDCALL;
   std::string error;
   *constantTable = reflectConstantTable(function, sizeInBytes / 4, &error);
   // A failed reflection leaves the caller's pointer null; the error text is dropped and only the
   // code is returned.
   return *constantTable ? D3D_OK : D3DXERR_INVALIDDATA;
}

D3DX9_EXPORT HRESULT D3DXDisassembleShader(const DWORD* shader, UINT sizeInBytes, BOOL enableColorCode,
                                           const char* comments, ID3DXBuffer** disassembly)
{
   if (!shader || !disassembly || sizeInBytes % 4 != 0)
      return D3DERR_INVALIDCALL;
   std::string text, error;
   if (!disassembleToGLSL(shader, sizeInBytes / 4, &text, &error))
   {
      *disassembly = nullptr;
      return D3DXERR_INVALIDDATA;
   }
   // The caller's comment goes in front as a GLSL line comment; null or empty text adds no line.
   if (comments && *comments)
      text = std::string("// ") + comments + "\n" + text;
   *disassembly = makeTextBuffer(text);
   return D3D_OK;
}
