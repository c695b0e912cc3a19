// GLDevice9: the OpenGL back end's device. It keeps the Direct3D 9 states it is given and turns them into
// GL state at each draw: the bound targets become the attachments of one framebuffer object, the render
// states GL's blend, depth, stencil, cull and mask state, the sampler states one GL sampler per stage,
// the declaration and stream the attributes of one vertex array, and without shaders the fixed-function
// states pick a generated program.
//
// The device never loses its GL context, so it is never lost: TestCooperativeLevel always answers D3D_OK
// and Reset only makes the implicit targets anew for the new parameters.
#pragma once

#include "gfx/D3D9/d3d9DeviceState.h"
#include "gfx/D3D9/opengl/glFixedFunction.h"
#include "gfx/D3D9/opengl/glResources.h"
#include "gfx/D3D9/opengl/glShaders.h"

#include <map>
#include <string>
#include <vector>

/// A shader stage translated to GLSL and compiled; the serial names it in the device's program cache.
class GLShaderStage : public GLObject
{
public:
   GLShaderStage(GLCoreRef core, GLTranslatedShader translated);
   ~GLShaderStage() override;

   GLTranslatedShader translated;
   U32 serial;
};

class GLVertexShader9 : public IDirect3DVertexShader9, public GLShaderStage
{
public:
   using GLShaderStage::GLShaderStage;
   D3D9_REFCOUNT
};

class GLPixelShader9 : public IDirect3DPixelShader9, public GLShaderStage
{
public:
   using GLShaderStage::GLShaderStage;
   D3D9_REFCOUNT
};

/// The OpenGL back end's object classes, for the device state.
struct GLKinds
{
   using Object = GLObject;
   using SwapChain = GLSwapChain9;
   using Surface = GLSurface9;
   using VertexBuffer = GLVertexBuffer9;
   using IndexBuffer = GLIndexBuffer9;
   using Declaration = GLVertexDeclaration9;
   using VertexShader = GLVertexShader9;
   using PixelShader = GLPixelShader9;
};

class GLDevice9 : public D3D9DeviceState<GLKinds>, public GLObject
{
public:
   enum
   {
      VertexConstants = 256,
      PixelConstants = 224,
   };

   /// The device takes the context; *result says whether its implicit targets could be made.
   GLDevice9(std::unique_ptr<GLContext> context, const D3DCAPS9& caps, const D3DPRESENT_PARAMETERS& params,
             HRESULT* result);
   ~GLDevice9() override;
   D3D9_REFCOUNT

   HRESULT TestCooperativeLevel() override { return D3D_OK; }
   HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
   HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
   HRESULT Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion) override;
   HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain) override;
   HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params, IDirect3DSwapChain9** swapChain) override;
   HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
   HRESULT BeginScene() override;
   HRESULT EndScene() override;
   HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, F32 z, DWORD stencil) override;

   HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                         IDirect3DTexture9** texture, HANDLE* shared) override;
   HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                               D3DPOOL pool, IDirect3DVolumeTexture9** texture, HANDLE* shared) override;
   HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                             IDirect3DCubeTexture9** texture, HANDLE* shared) override;
   HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                              HANDLE* shared) override;
   HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                             HANDLE* shared) override;
   HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample, DWORD quality,
                              BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared) override;
   HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                     DWORD quality, BOOL discard, IDirect3DSurface9** surface, HANDLE* shared) override;
   HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest, const RECT* destRect,
                       D3DTEXTUREFILTERTYPE filter) override;
   HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) override;
   HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** decl) override;
   HRESULT CreateVertexShader(const DWORD* function, UINT sizeInBytes, IDirect3DVertexShader9** shader) override;
   HRESULT CreatePixelShader(const DWORD* function, UINT sizeInBytes, IDirect3DPixelShader9** shader) override;
   HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;

   HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
   HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
   HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
   HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
   HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;

   HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
   HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
   HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
   HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
   HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
   HRESULT LightEnable(DWORD index, BOOL enable) override;
   HRESULT SetMaterial(const D3DMATERIAL9* material) override;
   HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;

   HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* decl) override;
   HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
   HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
   HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
   HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
   HRESULT SetVertexShaderConstantF(UINT startRegister, const F32* data, UINT count) override;
   HRESULT SetVertexShaderConstantI(UINT startRegister, const S32* data, UINT count) override;
   HRESULT SetPixelShaderConstantF(UINT startRegister, const F32* data, UINT count) override;
   HRESULT SetPixelShaderConstantI(UINT startRegister, const S32* data, UINT count) override;
   HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
   HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, S32 baseVertex, UINT minIndex, UINT numVertices, UINT startIndex,
                                UINT primitiveCount) override;

   /// How many fixed-function programs were generated so far (one per state combination).
   size_t fixedFunctionProgramCount() const { return mPrograms.size(); }
   bool isHeadless() const { return mCore->context->isHeadless(); }

private:
   void setDefaultStates();
   /// The implicit swap chain and depth stencil for the parameters.
   HRESULT makeImplicitTargets();
   void unbindAll();
   /// Binds the framebuffer of the current targets; false when GL finds it incomplete.
   bool bindTargets();
   void applyRenderStates();
   void applySamplers();
   bool applyVertexInput();
   bool applyProgram();
   bool applyShaderProgram();
   GLFixedFunction::Key fixedFunctionKey() const;
   void fillUniforms(GLFixedFunction::Uniforms& uniforms) const;
   /// The shared start of both draws; false when nothing may be drawn.
   bool prepareDraw();

   D3DCAPS9 mCaps;
   D3DPRESENT_PARAMETERS mParams;
   bool mInScene = false;

   // GL objects and what is already in them.
   GLuint mFramebuffer = 0;
   GLuint mVertexArray = 0;
   GLuint mSamplers[SamplerCount] = {};
   GLuint mUniformBuffer = 0;
   /// The float registers of the vertex and pixel stages, as the shaders' uniform blocks read them.
   GLuint mConstantBuffers[2] = {};
   bool mConstantsDirty[2] = {true, true};
   /// Linked programs by the serials of their two stages.
   std::map<std::pair<U32, U32>, GLuint> mShaderPrograms;
   GLFixedFunction::Cache mPrograms;
   bool mTargetsDirty = true;
   bool mFramebufferComplete = false;
   bool mStatesDirty = true;
   bool mUniformsDirty = true;
   bool mVertexInputDirty = true;
   U32 mEnabledAttributes = 0;
   bool mSamplerDirty[SamplerCount] = {};
   bool mShaderWarningGiven = false;
   /// The fixed-function program of the last draw, kept until a state that shapes it changes.
   GLuint mFixedProgram = 0;
   bool mFixedProgramDirty = true;
   GLuint mBoundTextures[SamplerCount] = {};
   bool mShaderInputs = false; ///< the vertex input was set up for a vertex shader's attributes
};
