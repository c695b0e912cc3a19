// GFXD3D9Shader: a GFXShader compiled into Direct3D 9 vertex and pixel shaders. Each stage comes from HLSL
// compiled through the helper library (with the engine's macros and an include handler), from a
// compiled object file (".obj"), or from a precompiled shader file (".csf") when the helper library is
// missing or the console asks for it. The stages' constant tables become the constant-buffer layouts and
// the named handles ("$name") through which GFXD3D9ShaderConstBuffer takes values.
#pragma once

#include "gfx/D3D9/d3dx9.h"
#include "gfx/genericConstBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxShaderConstBuffer.h"

#include <map>

class GFXD3D9Device;
class GFXD3D9Shader;
class GFXD3D9ShaderConstBuffer;

/// A constant-buffer layout whose matrices are stored as Direct3D 9 registers hold them: a 3x3 or 2x2
/// matrix takes the first three or two rows of each transposed 4x4 value.
class GFXD3D9ShaderBufferLayout : public GenericConstBufferLayout
{
public:
   bool setMatrix(const ParamDesc& param, U32 constType, U32 size, const void* data, U8* buffer) override;
};

class GFXD3D9ShaderConstHandle : public GFXShaderConstHandle
{
public:
   explicit GFXD3D9ShaderConstHandle(GFXD3D9Shader* shader) : mShader(shader) {}

   const String& getName() const override { return mVertexConstant ? mVertexHandle.name : mPixelHandle.name; }
   GFXShaderConstType getType() const override;
   U32 getArraySize() const override { return mVertexConstant ? mVertexHandle.arraySize : mPixelHandle.arraySize; }
   S32 getSamplerRegister() const override;

   /// Whether either record is a sampler: values set through it are ignored.
   bool isSampler() const;
   /// Forgets both stages (the shader is being rebuilt).
   void invalidate();

   WeakRefPtr<GFXD3D9Shader> mShader;
   bool mVertexConstant = false;
   bool mVertexInteger = false; ///< the vertex record belongs to the integer layout
   GenericConstBufferLayout::ParamDesc mVertexHandle;
   bool mPixelConstant = false;
   bool mPixelInteger = false;
   GenericConstBufferLayout::ParamDesc mPixelHandle;
};

class GFXD3D9Shader : public GFXShader
{
public:
   explicit GFXD3D9Shader(GFXD3D9Device* device);
   ~GFXD3D9Shader() override;

   StrongRefPtr<GFXShaderConstBuffer> allocConstBuffer() override;
   const Vector<GFXShaderConstDesc>& getShaderConstDesc() const override { return mShaderConsts; }
   /// The handle of a constant by name (with its "$"); an unknown name gets an invalid handle of its own.
   GFXShaderConstHandle* getShaderConstHandle(const String& name) override;
   U32 getAlignmentValue(GFXShaderConstType constType) const override;
   bool getDisassembly(String& outText) const override;

   IDirect3DVertexShader9* getVertexShader() const { return mVertShader; }
   IDirect3DPixelShader9* getPixelShader() const { return mPixShader; }
   const Vector<GFXShaderConstDesc>& getSamplerDescriptions() const { return mSamplerDescriptions; }

   GFXD3D9ShaderBufferLayout* getVertexConstBufferLayoutF() const { return mVertexConstBufferLayoutF; }
   GFXD3D9ShaderBufferLayout* getPixelConstBufferLayoutF() const { return mPixelConstBufferLayoutF; }
   GFXD3D9ShaderBufferLayout* getVertexConstBufferLayoutI() const { return mVertexConstBufferLayoutI; }
   GFXD3D9ShaderBufferLayout* getPixelConstBufferLayoutI() const { return mPixelConstBufferLayoutI; }

   /// A constant buffer made from this shader goes away.
   void removeConstBuffer(GFXD3D9ShaderConstBuffer* buffer);

   /// The texts of the compile step: the targets and the macros handed to the compiler, for tests and
   /// tools ("vs_1_1", "ps_1_4"; "VARNOK_SM" = "14" ...).
   const String& getVertexTarget() const { return mVertexTarget; }
   const String& getPixelTarget() const { return mPixelTarget; }
   const Vector<GFXShaderMacro>& getCompileMacros() const { return mCompileMacros; }

   /// The float and integer constants of a constant table as layout parameters (offset = register x 16),
   /// its samplers as descriptions whose array size is the register; each float or integer constant is
   /// also appended to constDescs. The shader tool lays out precompiled files with it.
   static void readConstantTable(ID3DXConstantTable* table, GenericConstBufferLayout* bufferLayoutF,
                                 GenericConstBufferLayout* bufferLayoutI, Vector<GFXShaderConstDesc>& samplerDescriptions,
                                 Vector<GFXShaderConstDesc>& constDescs);
   static U32 alignmentOf(GFXShaderConstType constType);

   /// The console variable that makes every shader load its precompiled files.
   static const char* const ForceLoadCSFVariable;

protected:
   bool _init() override;
   virtual bool _compileShader(const Varnok::Path& filePath, const String& target, const D3DXMACRO* defines,
                               GenericConstBufferLayout* bufferLayoutF, GenericConstBufferLayout* bufferLayoutI,
                               Vector<GFXShaderConstDesc>& samplerDescriptions);
   virtual void buildConstHandles(GenericConstBufferLayout* layout, bool vertexConst);
   virtual void buildSamplerHandles(Vector<GFXShaderConstDesc>& samplerDescriptions);

   /// The constant table's float and integer constants into the layouts, its samplers into the list.
   void _getShaderConstants(ID3DXConstantTable* table, GenericConstBufferLayout* bufferLayoutF,
                            GenericConstBufferLayout* bufferLayoutI, Vector<GFXShaderConstDesc>& samplerDescriptions);
   /// Reads a stage's precompiled file (the path with the extension "csf") and creates the stage.
   bool _loadCompiledOutput(const Varnok::Path& filePath, const String& target, GenericConstBufferLayout* bufferLayoutF,
                            GenericConstBufferLayout* bufferLayoutI, Vector<GFXShaderConstDesc>& samplerDescriptions);
   /// Creates the pixel shader for a "ps_" target, else the vertex shader; false when the device refuses.
   bool createStage(const String& target, const void* code, U32 size);
   void releaseStages();
   /// The handle of a name, made (invalid) when it is new.
   GFXD3D9ShaderConstHandle* findOrCreateHandle(const String& name);

   GFXD3D9Device* mDevice;
   IDirect3DVertexShader9* mVertShader = nullptr;
   IDirect3DPixelShader9* mPixShader = nullptr;

   GFXD3D9ShaderBufferLayout* mVertexConstBufferLayoutF = nullptr;
   GFXD3D9ShaderBufferLayout* mPixelConstBufferLayoutF = nullptr;
   GFXD3D9ShaderBufferLayout* mVertexConstBufferLayoutI = nullptr;
   GFXD3D9ShaderBufferLayout* mPixelConstBufferLayoutI = nullptr;

   std::map<String, GFXD3D9ShaderConstHandle*> mHandles;
   String mDissasembly;
   Vector<GFXShaderConstDesc> mSamplerDescriptions;
   Vector<GFXShaderConstDesc> mShaderConsts;

   String mVertexTarget;
   String mPixelTarget;
   Vector<GFXShaderMacro> mCompileMacros;
};
