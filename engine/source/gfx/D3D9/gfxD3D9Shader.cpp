// Direct3D 9 shaders: targets and macros, compiling or loading each stage, constant tables to layouts,
// and the named handles.
#include "gfx/D3D9/gfxD3D9Shader.h"

#include "console/console.h"
#include "core/replaceFile.h"
#include "core/volume.h"
#include "gfx/D3D9/d3d9Names.h"
#include "gfx/D3D9/gfxD3D9Device.h"
#include "gfx/D3D9/gfxD3D9ShaderConstBuffer.h"
#include "gfx/D3D9/gfxD3D9ShaderFile.h"
#include "gfx/D3D9/gfxD3D9ShaderInclude.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/frameAllocator.h"
#include "platform/platformAssert.h"
#include "platform/platformMemory.h"
#include "platform/profiler.h"

#include <cmath>
#include <cstring>

// Turns a vertex and a pixel shader file into Direct3D 9 shaders and the named handles through
// which their constants are set. Initialising picks the targets and macros, then either compiles
// each stage through D3DX or loads its precompiled file. Both routes fill the same float and
// integer layouts per stage and one shared sampler list, from which the handles are then built. On
// a reload the layouts and handles are emptied and refilled in place, not replaced, because
// constant buffers and callers hold pointers to them.
const char* const GFXD3D9Shader::ForceLoadCSFVariable = "$shaders::forceLoadCSF";

namespace
{
   /// Bytes of one Direct3D constant register.
   const U32 RegisterSize = 16;

   bool startsWith(const String& text, const char* prefix)
   {
      return std::strncmp(text.utf8(), prefix, std::strlen(prefix)) == 0;
   }

   // Decides the stage in createStage, where a target without this prefix is taken as a vertex
   // shader.
   bool isPixelTarget(const String& target)
   {
      return startsWith(target, "ps_");
   }

   /// The whole file, or false; the caller frees the buffer with dFree.
   bool readWholeFile(const Varnok::Path& path, void*& data, U32& size)
   {
      // The outputs are reset first, so a missing file leaves null and 0 whatever the caller
      // passed in.
      data = nullptr;
      size = 0;
      return Varnok::FS::IsFile(path) && Varnok::FS::ReadFile(path, data, size);
   }

   // Frees the file's bytes on each way out of the functions that load one. It must not be copied,
   // as both copies would free the same buffer.
   struct FileBuffer
   {
      void* data = nullptr;
      U32 size = 0;
      ~FileBuffer() { dFree(data); }
   };

   template <class T>
   void release(T*& object)
   {
      if (object)
         object->Release();
      object = nullptr;
   }
}

// --- layouts and handles ------------------------------------------------------------------------------------

bool GFXD3D9ShaderBufferLayout::setMatrix(const ParamDesc& param, U32 constType, U32 size, const void* data,
                                          U8* buffer)
{
   // A 4x4 matrix is stored whole, so the base class can copy it; the smaller types below drop
   // rows.
   if (constType == GFXSCT_Float4x4)
      return GenericConstBufferLayout::setMatrix(param, constType, size, data, buffer);

   // Each element keeps the first two or three rows of its transposed 4x4 matrix.
   const U32 elementSize = constType == GFXSCT_Float2x2 ? 32 : 48;
   // The source holds full 4x4 matrices of 64 bytes, whatever the constant's type. For a 3x3
   // constant, a size of 128 means two elements, read at 0 and 64 and stored at 0 and 48 from the
   // parameter's offset.
   const U32 matrixSize = 16 * sizeof(F32);
   const U32 elements = size / matrixSize;
   bool changed = false;
   for (U32 i = 0; i < elements; ++i)
   {
      const U32 at = param.offset + i * elementSize;
      // Elements beyond the parameter are dropped so that they cannot overwrite the next constant.
      // A 3x3 parameter of 96 bytes takes two elements; a third would end at 144 and stops the
      // loop, while the first two stay written.
      if (!fits(ParamDesc{param.name, at}, elementSize) || (i + 1) * elementSize > param.size)
         break;
      const U8* source = static_cast<const U8*>(data) + i * matrixSize;
      // Comparing first lets the return value say whether any stored byte really changed.
      if (std::memcmp(buffer + at, source, elementSize) != 0)
      {
         std::memcpy(buffer + at, source, elementSize);
         changed = true;
      }
   }
   return changed;
}

GFXShaderConstType GFXD3D9ShaderConstHandle::getType() const
{
   // The vertex side wins when both stages use the constant. With neither flag set the pixel
   // description is read, so the type means something only while the handle is valid.
   return GFXShaderConstType(mVertexConstant ? mVertexHandle.constType : mPixelHandle.constType);
}

S32 GFXD3D9ShaderConstHandle::getSamplerRegister() const
{
   if (!mValid || !mPixelConstant)
      return -1;
   // For a sampler the offset is not a byte position but the register number, put there by
   // buildSamplerHandles.
   if (mPixelHandle.constType == GFXSCT_Sampler || mPixelHandle.constType == GFXSCT_SamplerCube)
      return S32(mPixelHandle.offset);
   return -1;
}

bool GFXD3D9ShaderConstHandle::isSampler() const
{
   auto sampler = [](U32 type) { return type == GFXSCT_Sampler || type == GFXSCT_SamplerCube; };
   return (mPixelConstant && sampler(mPixelHandle.constType)) || (mVertexConstant && sampler(mVertexHandle.constType));
}

void GFXD3D9ShaderConstHandle::invalidate()
{
   // The object itself stays, since callers hold pointers to it. The build methods set the flags
   // again for the constants that the reloaded shader still has.
   mValid = false;
   mVertexConstant = mPixelConstant = false;
   mVertexInteger = mPixelInteger = false;
}

// --- the shader -------------------------------------------------------------------------------------------

GFXD3D9Shader::GFXD3D9Shader(GFXD3D9Device* device) : mDevice(device)
{
   _gfxD3DXInclude::get();
}

GFXD3D9Shader::~GFXD3D9Shader()
{
   // The shader owns its handles, so a pointer from getShaderConstHandle must not be used after
   // the shader is gone.
   for (auto& entry : mHandles)
      delete entry.second;
   mHandles.clear();
   delete mVertexConstBufferLayoutF;
   delete mPixelConstBufferLayoutF;
   delete mVertexConstBufferLayoutI;
   delete mPixelConstBufferLayoutI;
   releaseStages();
}

void GFXD3D9Shader::releaseStages()
{
   release(mVertShader);
   release(mPixShader);
}

StrongRefPtr<GFXShaderConstBuffer> GFXD3D9Shader::allocConstBuffer()
{
   // The layouts are first made by _init, so a shader that has not got that far has no buffer to
   // give.
   if (!mVertexConstBufferLayoutF || !mPixelConstBufferLayoutF)
      return nullptr;
   GFXD3D9ShaderConstBuffer* buffer =
      new GFXD3D9ShaderConstBuffer(this, mVertexConstBufferLayoutF, mVertexConstBufferLayoutI,
                                   mPixelConstBufferLayoutF, mPixelConstBufferLayoutI);
   // Listed so that a later _init can tell the buffer about the reload; removeConstBuffer takes it
   // off the list.
   mActiveBuffers.push_back(buffer);
   buffer->registerResourceWithDevice(mDevice);
   return StrongRefPtr<GFXShaderConstBuffer>(buffer);
}

void GFXD3D9Shader::removeConstBuffer(GFXD3D9ShaderConstBuffer* buffer)
{
   // Removes the first match and returns at once, as erasing shifts the entries behind it. A
   // buffer that is not listed is ignored.
   for (U32 i = 0; i < mActiveBuffers.size(); ++i)
      if (mActiveBuffers[i] == buffer)
      {
         mActiveBuffers.erase(i);
         return;
      }
}

GFXD3D9ShaderConstHandle* GFXD3D9Shader::findOrCreateHandle(const String& name)
{
   // One handle per name for the shader's whole life: both stages and later reloads write into the
   // same object.
   auto found = mHandles.find(name);
   if (found != mHandles.end())
      return found->second;
   GFXD3D9ShaderConstHandle* handle = new GFXD3D9ShaderConstHandle(this);
   mHandles[name] = handle;
   return handle;
}

GFXShaderConstHandle* GFXD3D9Shader::getShaderConstHandle(const String& name)
{
   // Not a plain lookup: a name the shader lacks gets a handle as well, which a later reload can
   // fill in. Callers must therefore test the handle's validity, not compare it with null.
   return findOrCreateHandle(name);
}

U32 GFXD3D9Shader::getAlignmentValue(GFXShaderConstType constType) const
{
   return alignmentOf(constType);
}

U32 GFXD3D9Shader::alignmentOf(GFXShaderConstType constType)
{
   // Bytes taken by one array element, in whole 16-byte registers: two for a 2x2 matrix, three for
   // a 3x3, four for a 4x4, and one for a scalar or vector. The matrix sizes must agree with the
   // element sizes in setMatrix. Samplers use no constant register, hence 0.
   switch (constType)
   {
   case GFXSCT_Float2x2: return 32;
   case GFXSCT_Float3x3: return 48;
   case GFXSCT_Float4x4: return 64;
   case GFXSCT_Sampler:
   case GFXSCT_SamplerCube: return 0;
   default: return 16;
   }
}

bool GFXD3D9Shader::getDisassembly(String& outText) const
{
   // Each compiled stage overwrites this text, so when both stages are compiled it belongs to the
   // pixel shader. Loading a precompiled file does not set it.
   outText = mDissasembly;
   return !outText.isEmpty();
}

bool GFXD3D9Shader::createStage(const String& target, const void* code, U32 size)
{
   IDirect3DDevice9* device = mDevice ? mDevice->getDevice() : nullptr;
   if (!device || !code || size == 0)
      return false;
   if (isPixelTarget(target))
   {
      // The old shader must go first, because the create call overwrites the pointer and its
      // reference would be lost.
      release(mPixShader);
      return SUCCEEDED(device->CreatePixelShader(static_cast<const DWORD*>(code), size, &mPixShader)) && mPixShader;
   }
   release(mVertShader);
   return SUCCEEDED(device->CreateVertexShader(static_cast<const DWORD*>(code), size, &mVertShader)) && mVertShader;
}

bool GFXD3D9Shader::_init()
{
   PROFILE_SCOPE(GFXD3D9Shader_Init);

   if (mDevice->getPixelShaderVersion() < mPixVersion)
   {
      if (logErrors)
         Con::errorf("GFXD3D9Shader::init - Bad pixel shader version!");
      return false;
   }
   // A version below 1 means no pixel shader at all, so a vertex file alone is accepted here but a
   // pixel file is refused.
   if (mPixVersion < 1.0f && !mPixelFile.isEmpty())
   {
      if (logErrors)
         Con::errorf("GFXD3D9Shader::init - Pixel shaders not supported on SM %.1f!", mPixVersion);
      return false;
   }

   // Done after the version checks, so a refusal there leaves the previous stages in place. A
   // failure further down does not bring them back.
   releaseStages();

   const S32 major = S32(std::floor(mPixVersion));
   // The factor is slightly above 10 to make up for float rounding. For 1.4 the fraction is
   // 0.39999998, which times 10 would be cut down to 3; times 10.01 it is about 4.004 and gives 4.
   const S32 minor = S32((mPixVersion - F32(major)) * 10.01f);
   mVertexTarget = String::ToString("vs_%d_%d", major, minor);
   mPixelTarget = String::ToString("ps_%d_%d", major, minor);
   // Pixel targets exist for 1.2 to 1.4 but vertex targets do not, so these versions pair with
   // vs_1_1. The bound sits just above 1.1, whose own target is already vs_1_1.
   if (mPixVersion > 1.101f && mPixVersion < 2.0f)
      mVertexTarget = "vs_1_1";

   // The global macros, the shader's own, then the platform and the shader model.
   mCompileMacros = GFXShader::getGlobalMacros();
   for (const GFXShaderMacro& macro : mMacros)
      mCompileMacros.push_back(macro);
   mCompileMacros.push_back(GFXShaderMacro("VARNOK_OS_XENON", "0"));
   // The shader model as one number that source code can compare: 1.4 gives 14 and 3.0 gives 30.
   mCompileMacros.push_back(GFXShaderMacro("VARNOK_SM", String::ToString("%d", major * 10 + minor)));

   FrameAllocatorMarker marker;
   D3DXMACRO* defines = static_cast<D3DXMACRO*>(marker.alloc(U32(sizeof(D3DXMACRO) * (mCompileMacros.size() + 1))));
   // The entries point into the strings of mCompileMacros, so that list must not change until both
   // stages are compiled.
   for (U32 i = 0; i < mCompileMacros.size(); ++i)
   {
      defines[i].Name = mCompileMacros[i].name.utf8();
      defines[i].Definition = mCompileMacros[i].value.utf8();
   }
   // D3DX takes no count and reads up to a pair of nulls, which is why one entry more was
   // allocated.
   defines[mCompileMacros.size()] = D3DXMACRO{nullptr, nullptr};

   GFXD3D9ShaderBufferLayout** layouts[] = {&mVertexConstBufferLayoutF, &mPixelConstBufferLayoutF,
                                            &mVertexConstBufferLayoutI, &mPixelConstBufferLayoutI};
   // Existing layouts are cleared in place because constant buffers were given these pointers by
   // allocConstBuffer. Deleting them here would leave those buffers with dangling pointers.
   for (GFXD3D9ShaderBufferLayout** layout : layouts)
   {
      if (*layout)
         (*layout)->clear();
      else
         *layout = new GFXD3D9ShaderBufferLayout;
   }
   // Both stages append to these lists, so they are emptied once here and not per stage.
   mSamplerDescriptions.clear();
   mShaderConsts.clear();

   // Without D3DX nothing can be compiled, so the precompiled files are the one source left. The
   // console variable forces the same route when D3DX is present.
   if (!D3DXLoader::isLoaded() || Con::getBoolVariable(ForceLoadCSFVariable, false))
   {
      // An empty file name means that the stage is not wanted and is not an error.
      if (!mVertexFile.isEmpty() &&
          !_loadCompiledOutput(mVertexFile, mVertexTarget, mVertexConstBufferLayoutF, mVertexConstBufferLayoutI,
                               mSamplerDescriptions))
      {
         if (logErrors)
            Con::errorf("GFXD3D9Shader::init - Unable to load precompiled vertex shader for '%s'.",
                        mVertexFile.getFullPath().utf8());
         return false;
      }
      if (!mPixelFile.isEmpty() &&
          !_loadCompiledOutput(mPixelFile, mPixelTarget, mPixelConstBufferLayoutF, mPixelConstBufferLayoutI,
                               mSamplerDescriptions))
      {
         if (logErrors)
            Con::errorf("GFXD3D9Shader::init - Unable to load precompiled pixel shader for '%s'.",
                        mPixelFile.getFullPath().utf8());
         return false;
      }
   }
   else
   {
      if (!mVertexFile.isEmpty() &&
          !_compileShader(mVertexFile, mVertexTarget, defines, mVertexConstBufferLayoutF, mVertexConstBufferLayoutI,
                          mSamplerDescriptions))
         return false;
      if (!mPixelFile.isEmpty() &&
          !_compileShader(mPixelFile, mPixelTarget, defines, mPixelConstBufferLayoutF, mPixelConstBufferLayoutI,
                          mSamplerDescriptions))
         return false;
   }

   // All handles are invalidated before any is rebuilt, so a constant that vanished from the
   // source ends up invalid while its handle object lives on. Invalidating later would undo what
   // the build calls set.
   for (auto& entry : mHandles)
      entry.second->invalidate();
   buildConstHandles(mVertexConstBufferLayoutF, true);
   buildConstHandles(mVertexConstBufferLayoutI, true);
   buildConstHandles(mPixelConstBufferLayoutF, false);
   buildConstHandles(mPixelConstBufferLayoutI, false);
   buildSamplerHandles(mSamplerDescriptions);
   // The buffers are told last, when the layouts and handles already describe the new shader.
   for (GFXShaderConstBuffer* buffer : mActiveBuffers)
      static_cast<GFXD3D9ShaderConstBuffer*>(buffer)->onShaderReload(this);
   return true;
}

bool GFXD3D9Shader::_compileShader(const Varnok::Path& filePath, const String& target, const D3DXMACRO* defines,
                                   GenericConstBufferLayout* bufferLayoutF, GenericConstBufferLayout* bufferLayoutI,
                                   Vector<GFXShaderConstDesc>& samplerDescriptions)
{
   PROFILE_SCOPE(GFXD3D9Shader_CompileShader);

   DWORD flags = 0;
   // The 1.x targets are handed to the older compiler, because later D3DX compilers dropped the
   // 1.x pixel targets.
   if (startsWith(target, "vs1") || startsWith(target, "vs_1") || startsWith(target, "ps1") ||
       startsWith(target, "ps_1"))
      flags |= D3DXSHADER_USE_LEGACY_D3DX9_31_DLL;

   const String path = filePath.getFullPath();
   // Lower-cased so that the comparisons below also accept an extension written in capitals.
   const String extension = String::ToLower(filePath.getExtension());
   // The first message is logged whatever logErrors says; the second depends on it.
   auto openFailed = [&]() {
      Con::errorf("GFXD3D9Shader::initShader - failed to open shader '%s'.", path.utf8());
      if (logErrors)
         Con::errorf("GFXD3D9Shader::_compileShader - Failed to open shader file '%s'.", path.utf8());
      return false;
   };

   ID3DXBuffer* code = nullptr;
   ID3DXBuffer* errorBuffer = nullptr;
   ID3DXConstantTable* table = nullptr;
   // Starts as a failure, so a D3DX function that could not be found counts as a failed compile
   // without a case of its own.
   HRESULT res = E_FAIL;
   FrameAllocatorMarker marker;

   if (extension == "hlsl")
   {
      _gfxD3DXInclude::get()->setPath(filePath);
      FileBuffer file;
      if (!readWholeFile(filePath, file.data, file.size))
         return openFailed();
      // The directive makes the compiler's messages name this file and number the line after it as
      // 1, so the added header does not shift the reported lines.
      const String header = String::ToString("#line 1 \"%s\"\r\n", path.utf8());
      const U32 length = header.length() + file.size;
      char* source = static_cast<char*>(marker.alloc(length + 1));
      std::memcpy(source, header.utf8(), header.length());
      dMemcpy(source + header.length(), file.data, file.size);
      // Ends the text for readers that expect a terminator; it is not counted in the length given
      // to the compiler.
      source[length] = 0;
      auto compile = reinterpret_cast<D3DXCompileShaderFunction>(D3DXLoader::getFunction(D3DXLoader::CompileShader));
      if (compile)
         res = compile(source, length, defines, _gfxD3DXInclude::get(), "main", target.utf8(), flags, &code,
                       &errorBuffer, &table);
   }
   else if (extension == "obj")
   {
      FileBuffer file;
      if (!readWholeFile(filePath, file.data, file.size))
         return openFailed();
      auto createBuffer = reinterpret_cast<D3DXCreateBufferFunction>(D3DXLoader::getFunction(D3DXLoader::CreateBuffer));
      auto getTable = reinterpret_cast<D3DXGetShaderConstantTableFunction>(
         D3DXLoader::getFunction(D3DXLoader::GetShaderConstantTable));
      // An object file is already compiled. Its bytes go into a D3DX buffer so that the steps
      // below can treat them just like the compiler's output.
      const bool made = createBuffer && SUCCEEDED(createBuffer(file.size, &code)) && code;
      AssertISV(made, "Unable to create buffer!");
      if (made)
      {
         dMemcpy(code->GetBufferPointer(), file.data, file.size);
         // Here reading the constant table decides success: without the function, or when it
         // fails, res stays a failure and the code is not used.
         if (getTable)
            res = getTable(static_cast<const DWORD*>(code->GetBufferPointer()), code->GetBufferSize(), &table);
      }
   }
   else
   {
      if (logErrors)
         Con::errorf("GFXD3D9Shader::_compileShader - Unsupported shader file type '%s'.", path.utf8());
      return false;
   }

   // The include buffers are needed during compilation only, so they are dropped before the result
   // is looked at.
   _gfxD3DXInclude::get()->freeBuffers();

   if (FAILED(res) && logErrors)
      Con::errorf("GFXD3D9Shader::_compileShader - Error compiling shader: %s: %s (%x)", D3D9Names::result(res),
                  D3D9Names::description(res), U32(res));

   const char* messages = errorBuffer ? static_cast<const char*>(errorBuffer->GetBufferPointer()) : nullptr;
   if (messages && *messages)
   {
      String text(messages);
      // The text has at least one character here, as an empty message was ruled out above, so the
      // length cannot go below zero.
      text = text.substr(0, text.length() - 1); // the compiler ends its messages with a line break
      if (FAILED(res))
      {
         if (logErrors)
            Con::errorf("   %s", text.utf8());
      }
      else if (logWarnings)
         Con::warnf("%s", text.utf8());
   }
   else if (!code)
   {
      // Reached when the compiler gave neither a message nor code. Since code is null, only the
      // other two objects need releasing.
      if (logErrors)
         Con::errorf("GFXD3D9Shader::_compileShader - no compiled code produced; possibly missing file '%s'.",
                     path.utf8());
      release(table);
      release(errorBuffer);
      return false;
   }

   bool result = false;
   // Code whose constants cannot be read is not used: its handles would not match what it reads.
   if (code && SUCCEEDED(res))
   {
      // Disassembly is optional: without the function the text stays empty and the shader is still
      // created.
      auto disassemble = reinterpret_cast<D3DXDisassembleShaderFunction>(
         D3DXLoader::findFunction("D3DXDisassembleShader"));
      ID3DXBuffer* text = nullptr;
      // Cleared first, so a failed disassembly does not leave the text of an earlier stage or
      // load.
      mDissasembly = String();
      if (disassemble && SUCCEEDED(disassemble(static_cast<const DWORD*>(code->GetBufferPointer()),
                                               code->GetBufferSize(), false, nullptr, &text)) && text)
         mDissasembly = static_cast<const char*>(text->GetBufferPointer());
      release(text);
      if (GFXDevice::smDisassembleAllShaders)
      {
         // Beside the source, named after it; never over the source itself.
         Varnok::Path disPath = filePath;
         // For example, water.hlsl gives water_dis.txt in the same folder.
         disPath.setFileName(filePath.getFileName() + "_dis");
         disPath.setExtension("txt");
         if (!Varnok::FS::ReplaceFile(disPath.getFullPath(), mDissasembly.utf8(), mDissasembly.length()))
            Con::warnf("GFXD3D9Shader::_compileShader - could not write '%s'.", disPath.getFullPath().utf8());
      }

      if (createStage(target, code->GetBufferPointer(), code->GetBufferSize()))
      {
         // A missing table is accepted: the stage works but adds no constants and so no handles.
         if (table)
            _getShaderConstants(table, bufferLayoutF, bufferLayoutI, samplerDescriptions);
         result = true;
      }
      else if (logErrors)
         Con::errorf("GFXD3D9Shader::_compileShader - Unable to create shader for '%s'.", path.utf8());
   }

   // Direct3D keeps its own copy of the byte code, so the buffers can go even when the stage was
   // created.
   release(table);
   release(code);
   release(errorBuffer);
   return result;
}

void GFXD3D9Shader::_getShaderConstants(ID3DXConstantTable* table, GenericConstBufferLayout* bufferLayoutF,
                                        GenericConstBufferLayout* bufferLayoutI,
                                        Vector<GFXShaderConstDesc>& samplerDescriptions)
{
   readConstantTable(table, bufferLayoutF, bufferLayoutI, samplerDescriptions, mShaderConsts);
}

void GFXD3D9Shader::readConstantTable(ID3DXConstantTable* table, GenericConstBufferLayout* bufferLayoutF,
                                      GenericConstBufferLayout* bufferLayoutI,
                                      Vector<GFXShaderConstDesc>& samplerDescriptions,
                                      Vector<GFXShaderConstDesc>& constDescs)
{
   PROFILE_SCOPE(GFXD3D9Shader_GetShaderConstants);

   D3DXCONSTANTTABLE_DESC tableDesc = {};
   // A table that cannot be described adds nothing, and the caller is not told.
   if (FAILED(table->GetDesc(&tableDesc)))
      return;
   for (UINT i = 0; i < tableDesc.Constants; ++i)
   {
      D3DXHANDLE handle = table->GetConstant(nullptr, i);
      D3DXCONSTANT_DESC constant = {};
      UINT count = 1;
      if (!handle || FAILED(table->GetConstantDesc(handle, &constant, &count)) || count == 0 || !constant.Name)
         continue;

      GFXShaderConstDesc desc;
      // Names are stored with a leading dollar sign, so a constant written as color in the source
      // must be looked up as $color. A name that already has the sign keeps it as it is.
      desc.name = constant.Name[0] == '$' ? String(constant.Name) : String("$") + constant.Name;
      desc.arraySize = constant.Elements;
      GenericConstBufferLayout* layout = nullptr;
      switch (constant.RegisterSet)
      {
      // Constants in integer registers become Int4 whatever their declared shape, and go to the
      // integer layout. Boolean registers match no case and are skipped.
      case D3DXRS_INT4:
         desc.constType = GFXSCT_Int4;
         layout = bufferLayoutI;
         break;
      case D3DXRS_FLOAT4:
         switch (constant.Class)
         {
         case D3DXPC_SCALAR: desc.constType = GFXSCT_Float; break;
         case D3DXPC_VECTOR:
            if (constant.Columns < 1 || constant.Columns > 4)
               continue;
            // Relies on the four float types being consecutive in the engine's enum: three columns
            // give the type two places after the scalar.
            desc.constType = GFXShaderConstType(GFXSCT_Float + (constant.Columns - 1));
            break;
         // The column count alone picks the type; the number of rows is not looked at. The
         // continue statements leave the whole constant out, not just this switch.
         case D3DXPC_MATRIX_ROWS:
         case D3DXPC_MATRIX_COLUMNS:
            // Two columns have no Direct3D 9 engine type of their own; the 2x2 type holds them.
            if (constant.Columns == 2)
               desc.constType = GFXSCT_Float2x2;
            else if (constant.Columns == 3)
               desc.constType = GFXSCT_Float3x3;
            else if (constant.Columns == 4)
               desc.constType = GFXSCT_Float4x4;
            else
               continue;
            break;
         default: continue;
         }
         layout = bufferLayoutF;
         break;
      case D3DXRS_SAMPLER:
         desc.constType = constant.Type == D3DXPT_SAMPLERCUBE ? GFXSCT_SamplerCube : GFXSCT_Sampler;
         if (constant.Type != D3DXPT_SAMPLER && constant.Type != D3DXPT_SAMPLER1D &&
             constant.Type != D3DXPT_SAMPLER2D && constant.Type != D3DXPT_SAMPLER3D &&
             constant.Type != D3DXPT_SAMPLERCUBE)
            continue;
         // For a sampler this field carries the register index instead of an element count, and
         // buildSamplerHandles reads it back as such.
         desc.arraySize = constant.RegisterIndex;
         samplerDescriptions.push_back(desc);
         // A sampler takes no space in a constant layout, so it must not reach addParameter below.
         continue;
      default: continue;
      }

      constDescs.push_back(desc);
      const U32 alignment = alignmentOf(desc.constType);
      // The offset is the byte position of the constant's first register, so the layout mirrors
      // the register file. Two 3x3 matrices starting at register 4 have offset 64 and size 96, and
      // end at byte 160, where register 10 begins.
      layout->addParameter(desc.name, desc.constType, constant.RegisterIndex * RegisterSize,
                           alignment * desc.arraySize, desc.arraySize, alignment);
   }
}

bool GFXD3D9Shader::_loadCompiledOutput(const Varnok::Path& filePath, const String& target,
                                        GenericConstBufferLayout* bufferLayoutF,
                                        GenericConstBufferLayout* bufferLayoutI,
                                        Vector<GFXShaderConstDesc>& samplerDescriptions)
{
   // The precompiled file lies beside the source under the same name: water.hlsl is looked up as
   // water.csf.
   Varnok::Path csfPath = filePath;
   csfPath.setExtension("csf");
   FileBuffer file;
   if (!readWholeFile(csfPath, file.data, file.size))
      return false;
   const U8* code = nullptr;
   U32 codeSize = 0;
   if (!GFXD3D9ShaderFile::read(file.data, file.size, bufferLayoutF, bufferLayoutI, samplerDescriptions, &code,
                                &codeSize))
      return false;
   // The stage is made while file still holds the bytes; its destructor frees them on return.
   return createStage(target, code, codeSize);
}

void GFXD3D9Shader::buildConstHandles(GenericConstBufferLayout* layout, bool vertexConst)
{
   // Integer or float is told by comparing pointers, so this works only for the shader's own
   // layout members, not for copies of them.
   const bool integer = layout == mVertexConstBufferLayoutI || layout == mPixelConstBufferLayoutI;
   for (U32 i = 0; i < layout->getParameterCount(); ++i)
   {
      GenericConstBufferLayout::ParamDesc desc;
      layout->getDesc(i, desc);
      // A constant used by both stages finds the same handle twice. Each call fills its own half,
      // as the two stages may place the constant in different registers.
      GFXD3D9ShaderConstHandle* handle = findOrCreateHandle(desc.name);
      handle->mShader = this;
      handle->setValid(true);
      if (vertexConst)
      {
         handle->mVertexConstant = true;
         handle->mVertexInteger = integer;
         handle->mVertexHandle = desc;
      }
      else
      {
         handle->mPixelConstant = true;
         handle->mPixelInteger = integer;
         handle->mPixelHandle = desc;
      }
   }
}

void GFXD3D9Shader::buildSamplerHandles(Vector<GFXShaderConstDesc>& samplerDescriptions)
{
   for (const GFXShaderConstDesc& desc : samplerDescriptions)
   {
      GFXD3D9ShaderConstHandle* handle = findOrCreateHandle(desc.name);
      handle->mShader = this;
      handle->setValid(true);
      handle->mPixelConstant = true;
      handle->mPixelInteger = false;
      handle->mPixelHandle.name = desc.name;
      handle->mPixelHandle.constType = desc.constType;
      // Moves the register index from arraySize, where the sampler list carries it, to the offset
      // that getSamplerRegister returns. A sampler in register 3 thus ends with offset 3, size 0
      // and an array size of 1.
      handle->mPixelHandle.offset = desc.arraySize;
      handle->mPixelHandle.size = 0;
      handle->mPixelHandle.arraySize = 1;
   }
}
