// The OpenGL back end's device.
#include "gfx/D3D9/opengl/glDevice.h"

#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
   // Direct3D passes float states through DWORD parameters as their bit pattern: 0x3F800000 is
   // 1.0. Copying the bytes reads that pattern; a cast would convert the integer's value instead.
   // floatBits is the way back.
   F32 asFloat(DWORD bits)
   {
      F32 value;
      std::memcpy(&value, &bits, sizeof(value));
      return value;
   }

   DWORD floatBits(F32 value)
   {
      DWORD bits;
      std::memcpy(&bits, &value, sizeof(bits));
      return bits;
   }

   // Unpacks a colour stored as 0xAARRGGBB into red, green, blue, alpha from 0 to 1. For example
   // 0x80FF0000 gives 1, 0, 0 and about 0.502.
   void colourOf(D3DCOLOR colour, F32 out[4])
   {
      out[0] = F32((colour >> 16) & 0xFF) / 255.0f;
      out[1] = F32((colour >> 8) & 0xFF) / 255.0f;
      out[2] = F32(colour & 0xFF) / 255.0f;
      out[3] = F32((colour >> 24) & 0xFF) / 255.0f;
   }

   void copyColour(const D3DCOLORVALUE& c, F32 out[4])
   {
      out[0] = c.r;
      out[1] = c.g;
      out[2] = c.b;
      out[3] = c.a;
   }

   /// a then b, for row vectors (v * a * b).
   D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b)
   {
      D3DMATRIX r = {};
      for (U32 i = 0; i < 4; ++i)
         for (U32 j = 0; j < 4; ++j)
            for (U32 k = 0; k < 4; ++k)
               r.m[i][j] += a.m[i][k] * b.m[k][j];
      return r;
   }

   // Pass w as 1 for a position and 0 for a direction: the last row of the matrix holds the
   // translation, so 0 leaves it out. The fourth component is set back to w, which is right for a
   // view matrix, as it does not project.
   void transformPoint(const D3DMATRIX& m, const D3DVECTOR& v, F32 w, F32 out[4])
   {
      for (U32 j = 0; j < 4; ++j)
         out[j] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j] + w * m.m[3][j];
      out[3] = w;
   }

   // The offset from the first function carries over: D3DCMP_LESSEQUAL is the fourth in Direct3D's
   // order and GL_NEVER + 3 is GL_LEQUAL. A value outside the range, 0 included, lets everything
   // pass.
   GLenum compareFunction(DWORD func)
   {
      // D3DCMP_NEVER ... D3DCMP_ALWAYS run in GL's order.
      return func >= D3DCMP_NEVER && func <= D3DCMP_ALWAYS ? GLenum(GL_NEVER + (func - D3DCMP_NEVER)) : GL_ALWAYS;
   }

   // Factors 14 and 15 refer to the constant colour that applyRenderStates sets with glBlendColor.
   // Anything not listed counts as one.
   GLenum blendFactor(DWORD blend)
   {
      switch (blend)
      {
         case D3DBLEND_ZERO: return GL_ZERO;
         case D3DBLEND_ONE: return GL_ONE;
         case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
         case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
         case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
         case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
         case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
         case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
         case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
         case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
         case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
         case 14: return GL_CONSTANT_COLOR;           // the blend factor
         case 15: return GL_ONE_MINUS_CONSTANT_COLOR; // its complement
         default: return GL_ONE;
      }
   }

   GLenum blendEquation(DWORD op)
   {
      switch (op)
      {
         case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
         case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
         case D3DBLENDOP_MIN: return GL_MIN;
         case D3DBLENDOP_MAX: return GL_MAX;
         default: return GL_FUNC_ADD;
      }
   }

   // The names cross over: Direct3D's INCRSAT, which stops at the largest value, is GL_INCR, and
   // its plain INCR, which wraps round, is GL_INCR_WRAP. The decrements go the same way.
   GLenum stencilOp(DWORD op)
   {
      switch (op)
      {
         case D3DSTENCILOP_ZERO: return GL_ZERO;
         case D3DSTENCILOP_REPLACE: return GL_REPLACE;
         case D3DSTENCILOP_INCRSAT: return GL_INCR;
         case D3DSTENCILOP_DECRSAT: return GL_DECR;
         case D3DSTENCILOP_INVERT: return GL_INVERT;
         case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
         case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
         default: return GL_KEEP;
      }
   }

   GLint addressMode(DWORD mode)
   {
      switch (mode)
      {
         case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
         case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
         case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
         case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
         default: return GL_REPEAT;
      }
   }

   // Direct3D counts primitives and GL counts vertices or indices: 10 triangles are 30 vertices as
   // a list and 12 as a strip or fan.
   GLenum primitiveMode(D3DPRIMITIVETYPE type, UINT primitives, GLsizei* vertices)
   {
      switch (type)
      {
         case D3DPT_POINTLIST: *vertices = GLsizei(primitives); return GL_POINTS;
         case D3DPT_LINELIST: *vertices = GLsizei(primitives * 2); return GL_LINES;
         case D3DPT_LINESTRIP: *vertices = GLsizei(primitives + 1); return GL_LINE_STRIP;
         case D3DPT_TRIANGLELIST: *vertices = GLsizei(primitives * 3); return GL_TRIANGLES;
         case D3DPT_TRIANGLESTRIP: *vertices = GLsizei(primitives + 2); return GL_TRIANGLE_STRIP;
         case D3DPT_TRIANGLEFAN: *vertices = GLsizei(primitives + 2); return GL_TRIANGLE_FAN;
         default: *vertices = 0; return 0;
      }
   }

   /// Where a declaration element goes: the fixed-function locations (-1: not read).
   S32 attributeLocation(const D3DVERTEXELEMENT9& element)
   {
      using namespace GLFixedFunction;
      switch (element.Usage)
      {
         case D3DDECLUSAGE_POSITION:
         case D3DDECLUSAGE_POSITIONT: return element.UsageIndex == 0 ? PositionLocation : -1;
         case D3DDECLUSAGE_NORMAL: return element.UsageIndex == 0 ? NormalLocation : -1;
         case D3DDECLUSAGE_COLOR:
            return element.UsageIndex == 0 ? DiffuseLocation : (element.UsageIndex == 1 ? SpecularLocation : -1);
         case D3DDECLUSAGE_TEXCOORD:
            // Texture coordinate set n goes to location TexCoordLocation + n. A set past
            // TexCoordSets gives -1, and applyVertexInput then leaves the element out.
            return element.UsageIndex < TexCoordSets ? S32(TexCoordLocation + element.UsageIndex) : -1;
         case D3DDECLUSAGE_BLENDWEIGHT: return 12;
         case D3DDECLUSAGE_BLENDINDICES: return 13;
         case D3DDECLUSAGE_TANGENT: return 14;
         case D3DDECLUSAGE_BINORMAL: return 15;
         default: return -1;
      }
   }

   // Numbers the shader stages as they are made. The table of linked programs is keyed by these
   // numbers, since GL can give the name of a deleted shader to a new one and an old program would
   // then be found for it.
   U32 sNextShaderSerial = 1;

   // Ends the create methods. A resource's constructor reports failure through an HRESULT, so the
   // object exists either way: on failure it is deleted here and the caller's pointer is set to
   // null, on success the pointer goes to the caller.
   template <class I, class T>
   HRESULT handOut(T* object, HRESULT result, I** out)
   {
      if (result != D3D_OK)
      {
         delete object;
         *out = nullptr;
         return result;
      }
      *out = object;
      return D3D_OK;
   }

   // Gives null for a null surface and for one that is not of this back end. Callers that must
   // tell the two apart test the original pointer as well.
   GLSurface9* surfaceOf(IDirect3DSurface9* surface)
   {
      return dynamic_cast<GLSurface9*>(surface);
   }
}

// Takes over the translated GL shader, which the destructor deletes. The shared core keeps the
// context reachable until then, even if the stage outlives the device.
GLShaderStage::GLShaderStage(GLCoreRef core, GLTranslatedShader shader)
   : GLObject(std::move(core)), translated(std::move(shader)), serial(sNextShaderSerial++)
{
}

GLShaderStage::~GLShaderStage()
{
   if (!translated.shader)
      return;
   // Shader names belong to a context, and another device's may be current, so this one's is bound
   // before the delete.
   mCore->makeCurrent();
   glDeleteShader(translated.shader);
}

// Builds the GL objects that last as long as the device, then the default states, then the
// implicit swap chain and depth buffer. A constructor returns nothing, so the outcome goes to
// result, and the creator must release the device if that is not D3D_OK. The core is shared with
// each resource the device makes.
GLDevice9::GLDevice9(std::unique_ptr<GLContext> context, const D3DCAPS9& caps, const D3DPRESENT_PARAMETERS& params,
                     HRESULT* result)
   : GLObject(std::make_shared<GLCore>()), mCaps(caps), mParams(params)
{
   // The context moves into the core and becomes current before the first GL call below, as all of
   // them act on the current context.
   mCore->context = std::move(context);
   mCore->makeCurrent();
   // Direct3D's window conventions: the first row is the top one and depth runs from 0 to 1.
   glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
   // One framebuffer object and one vertex array serve all draws. bindTargets and applyVertexInput
   // change what is attached to them when a dirty flag asks for it.
   glCreateFramebuffers(1, &mFramebuffer);
   glCreateVertexArrays(1, &mVertexArray);
   glBindVertexArray(mVertexArray);
   glCreateSamplers(SamplerCount, mSamplers);
   glCreateBuffers(1, &mUniformBuffer);
   // The storage is allocated once at its full size; applyProgram later overwrites the contents
   // without allocating again.
   glNamedBufferData(mUniformBuffer, sizeof(GLFixedFunction::Uniforms), nullptr, GL_DYNAMIC_DRAW);
   glBindBufferBase(GL_UNIFORM_BUFFER, GLFixedFunction::UniformBinding, mUniformBuffer);
   glCreateBuffers(2, mConstantBuffers);
   // A float register is four 4-byte floats, hence 16 bytes each. Buffer 0 is for vertex constants
   // and buffer 1 for pixel constants, the same order as mConstantsDirty.
   glNamedBufferData(mConstantBuffers[0], VertexConstants * 16, nullptr, GL_DYNAMIC_DRAW);
   glNamedBufferData(mConstantBuffers[1], PixelConstants * 16, nullptr, GL_DYNAMIC_DRAW);
   // Sampler objects are bound to their units once. applySamplers then changes only their
   // parameters, which take effect without another bind.
   for (U32 i = 0; i < SamplerCount; ++i)
      glBindSampler(i, mSamplers[i]);
   // The default states come first, as makeImplicitTargets afterwards sets the viewport and marks
   // the targets to be attached.
   setDefaultStates();
   *result = makeImplicitTargets();
}

GLDevice9::~GLDevice9()
{
   // The references to bound resources and targets are dropped before the GL objects go, while the
   // core is certainly alive.
   unbindAll();
   dropTargets();
   // Dropping resources can run code that leaves another context current, so the device's own is
   // made sure of before its names are deleted.
   mCore->makeCurrent();
   mPrograms.clear();
   // A pair of shaders that did not link is kept in the table with the name 0, and has no program
   // to delete.
   for (auto& entry : mShaderPrograms)
      if (entry.second)
         glDeleteProgram(entry.second);
   glDeleteBuffers(2, mConstantBuffers);
   glDeleteFramebuffers(1, &mFramebuffer);
   glDeleteVertexArrays(1, &mVertexArray);
   glDeleteSamplers(SamplerCount, mSamplers);
   glDeleteBuffers(1, &mUniformBuffer);
}

// Puts the states back to their Direct3D defaults, for a new device and for Reset. clearStates
// runs first, and the assignments then cover the states given a value here. mParams must already
// be the new ones, because the depth test starts out enabled only if an automatic depth buffer was
// asked for.
void GLDevice9::setDefaultStates()
{
   clearStates();
   DWORD* rs = mRenderStates;
   rs[D3DRS_ZENABLE] = mParams.EnableAutoDepthStencil ? 1 : 0;
   rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
   rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
   rs[D3DRS_ZWRITEENABLE] = 1;
   rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
   rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
   rs[D3DRS_CULLMODE] = D3DCULL_CCW;
   rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
   rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
   // Float states are stored as bits, the form in which SetRenderState receives them; a plain 1
   // would be read back by asFloat as a number close to zero.
   rs[D3DRS_FOGEND] = floatBits(1.0f);
   rs[D3DRS_FOGDENSITY] = floatBits(1.0f);
   rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
   rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
   rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
   rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
   rs[D3DRS_CLIPPING] = 1;
   rs[D3DRS_LIGHTING] = 1;
   rs[D3DRS_COLORVERTEX] = 1;
   rs[D3DRS_LOCALVIEWER] = 1;
   rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
   rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
   rs[D3DRS_POINTSIZE] = floatBits(1.0f);
   rs[D3DRS_POINTSIZE_MIN] = floatBits(1.0f);
   rs[D3DRS_POINTSCALE_A] = floatBits(1.0f);
   rs[D3DRS_MULTISAMPLEANTIALIAS] = 1;
   rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
   rs[D3DRS_POINTSIZE_MAX] = floatBits(64.0f);
   rs[D3DRS_COLORWRITEENABLE] = rs[D3DRS_COLORWRITEENABLE1] = rs[D3DRS_COLORWRITEENABLE2] =
      rs[D3DRS_COLORWRITEENABLE3] = 0xF;
   rs[D3DRS_BLENDOP] = rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
   rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
   rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
   rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
   rs[D3DRS_STENCILFAIL] = rs[D3DRS_CCW_STENCILFAIL] = rs[D3DRS_CCW_STENCILZFAIL] = rs[D3DRS_CCW_STENCILPASS] =
      D3DSTENCILOP_KEEP;
   rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
   for (U32 s = 0; s < StageCount; ++s)
   {
      DWORD* ts = mStageStates[s];
      // Stage 0 alone starts enabled. fixedFunctionKey stops at the first stage whose colour
      // operation is D3DTOP_DISABLE, so by default the others do not enter the program.
      ts[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
      ts[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
      ts[D3DTSS_COLORARG1] = ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
      ts[D3DTSS_COLORARG2] = ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
      ts[D3DTSS_COLORARG0] = ts[D3DTSS_ALPHAARG0] = ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
      ts[D3DTSS_TEXCOORDINDEX] = s;
   }
   for (U32 s = 0; s < SamplerCount; ++s)
   {
      DWORD* ss = mSamplerStates[s];
      ss[D3DSAMP_ADDRESSU] = ss[D3DSAMP_ADDRESSV] = ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
      ss[D3DSAMP_MAGFILTER] = ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
      ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
      ss[D3DSAMP_MAXANISOTROPY] = 1;
      // The GL sampler objects still hold their earlier parameters, so each has to be sent again
      // at the next draw.
      mSamplerDirty[s] = true;
   }
   mMaterial = D3DMATERIAL9();
   mStatesDirty = mUniformsDirty = true;
}

// Makes the swap chain and, if asked for, the depth buffer, and binds both as the current targets.
// The constructor and Reset share it. On an error it returns at once, with what was made so far
// still held by the device.
HRESULT GLDevice9::makeImplicitTargets()
{
   HRESULT hr = D3D_OK;
   GLSwapChain9* chain = new GLSwapChain9(mCore, mParams, &hr);
   chain->keepForDevice();
   // The device takes its hold on the chain before dropInternal gives up the maker's; the other
   // way round the chain could be gone before it is stored. The depth surface below follows the
   // same order.
   mImplicitSwapChain.set(chain);
   chain->dropInternal();
   if (hr != D3D_OK)
      return hr;
   // The chain's own parameters replace the ones asked for, so that the depth surface and the
   // viewport below match the real back buffer.
   mParams = chain->params;
   mRenderTargets[0].set(chain->backBuffer);
   mImplicitDepth.set(nullptr);
   if (mParams.EnableAutoDepthStencil)
   {
      GLSurface9* depth = new GLSurface9(mCore, mParams.AutoDepthStencilFormat, mParams.BackBufferWidth,
                                         mParams.BackBufferHeight, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                                         mParams.MultiSampleType, mParams.MultiSampleQuality, &hr);
      depth->keepForDevice();
      mImplicitDepth.set(depth);
      depth->dropInternal();
      if (hr != D3D_OK)
         return hr;
   }
   mDepthStencil.set(mImplicitDepth);
   mViewport = {0, 0, mParams.BackBufferWidth, mParams.BackBufferHeight, 0.0f, 1.0f};
   mTargetsDirty = mUniformsDirty = true;
   return D3D_OK;
}

void GLDevice9::unbindAll()
{
   dropBindings();
   // The value ~0 stands for a unit whose binding is unknown. 0 would not do, since it is the name
   // for no texture, and applySamplers would take an empty stage as already bound and leave the
   // old texture there.
   for (GLuint& bound : mBoundTextures)
      bound = ~GLuint(0);
   mTargetsDirty = mVertexInputDirty = mFixedProgramDirty = true;
}

// --- the device and its swap chains ------------------------------------------------------------------------

HRESULT GLDevice9::GetDeviceCaps(D3DCAPS9* caps)
{
   if (!caps)
      return D3DERR_INVALIDCALL;
   *caps = mCaps;
   return D3D_OK;
}

HRESULT GLDevice9::Reset(D3DPRESENT_PARAMETERS* params)
{
   if (!params)
      return D3DERR_INVALIDCALL;
   D3DPRESENT_PARAMETERS next = *params;
   // A reset without a window keeps the one the device already presents to.
   if (!next.hDeviceWindow)
      next.hDeviceWindow = mParams.hDeviceWindow;
   // Stored before setDefaultStates and makeImplicitTargets run, as both read mParams.
   mParams = next;
   // Everything bound is let go, and the old targets with it, before new ones are made. The
   // implicit depth buffer is held twice, as the current one and as the device's own, so both
   // holds are cleared.
   unbindAll();
   mRenderTargets[0].set(nullptr);
   mDepthStencil.set(nullptr);
   mImplicitDepth.set(nullptr);
   mImplicitSwapChain.set(nullptr);
   setDefaultStates();
   // A scene left open by the caller ends with the reset; drawing needs a new BeginScene.
   mInScene = false;
   const HRESULT hr = makeImplicitTargets();
   if (hr == D3D_OK)
   {
      params->BackBufferWidth = mParams.BackBufferWidth;
      params->BackBufferHeight = mParams.BackBufferHeight;
      params->BackBufferFormat = mParams.BackBufferFormat;
   }
   return hr;
}

HRESULT GLDevice9::Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion)
{
   if (!mImplicitSwapChain)
      return D3DERR_INVALIDCALL;
   return mImplicitSwapChain->Present(source, dest, destWindow, dirtyRegion, 0);
}

HRESULT GLDevice9::GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain)
{
   if (index != 0 || !swapChain || !mImplicitSwapChain)
      return D3DERR_INVALIDCALL;
   // The caller receives a reference of its own and owes a Release, as CreateDevice of the
   // creation object shows.
   mImplicitSwapChain->addExternal();
   *swapChain = mImplicitSwapChain;
   return D3D_OK;
}

HRESULT GLDevice9::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params, IDirect3DSwapChain9** swapChain)
{
   // Additional chains are for windowed use only. When one is made, the caller's parameters are
   // overwritten with those the chain settled on.
   if (!params || !swapChain || !params->Windowed)
      return D3DERR_INVALIDCALL;
   HRESULT hr = D3D_OK;
   GLSwapChain9* chain = new GLSwapChain9(mCore, *params, &hr);
   if (hr == D3D_OK)
      *params = chain->params;
   return handOut(chain, hr, swapChain);
}

HRESULT GLDevice9::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface)
{
   if (swapChain != 0 || !mImplicitSwapChain)
      return D3DERR_INVALIDCALL;
   return mImplicitSwapChain->GetBackBuffer(index, type, surface);
}

// Scenes do not nest: a second BeginScene without EndScene is refused, as is an EndScene without a
// beginning. The draw calls test the same flag.
HRESULT GLDevice9::BeginScene()
{
   if (mInScene)
      return D3DERR_INVALIDCALL;
   mInScene = true;
   return D3D_OK;
}

HRESULT GLDevice9::EndScene()
{
   if (!mInScene)
      return D3DERR_INVALIDCALL;
   mInScene = false;
   mCore->makeCurrent();
   // The commands are handed to the driver without waiting for them to finish.
   glFlush();
   return D3D_OK;
}

// Clears the bound targets by way of glClear, which obeys write masks and the scissor. The masks
// are therefore opened for what is cleared, the area is set through the scissor, and mStatesDirty
// makes the next draw restore the application's states.
HRESULT GLDevice9::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, F32 z, DWORD stencil)
{
   if (count > 0 && !rects)
      return D3DERR_INVALIDCALL;
   // Asking for depth or stencil without a depth surface refuses the whole call, colour included.
   if (((flags & D3DCLEAR_ZBUFFER) || (flags & D3DCLEAR_STENCIL)) && !mDepthStencil)
      return D3DERR_INVALIDCALL;
   mCore->makeCurrent();
   if (!bindTargets())
      return D3DERR_INVALIDCALL;
   GLbitfield mask = 0;
   if (flags & D3DCLEAR_TARGET)
   {
      F32 c[4];
      colourOf(color, c);
      glClearColor(c[0], c[1], c[2], c[3]);
      // The draw states may have closed some colour channels, and glClear would then leave those
      // channels as they were.
      for (U32 i = 0; i < RenderTargetCount; ++i)
         glColorMaski(i, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      mask |= GL_COLOR_BUFFER_BIT;
   }
   if ((flags & D3DCLEAR_ZBUFFER) && mDepthStencil)
   {
      glClearDepthf(std::clamp(z, 0.0f, 1.0f));
      glDepthMask(GL_TRUE);
      mask |= GL_DEPTH_BUFFER_BIT;
   }
   // A depth format without stencil bits drops the stencil request silently, and the rest of the
   // clear goes on.
   if ((flags & D3DCLEAR_STENCIL) && mDepthStencil && mDepthStencil->info.stencil)
   {
      glClearStencil(GLint(stencil & 0xFF));
      glStencilMask(0xFF);
      mask |= GL_STENCIL_BUFFER_BIT;
   }
   // Each GL state changed above also set a bit in the mask, so an empty mask means nothing was
   // touched and nothing has to be restored.
   if (mask == 0)
      return D3D_OK;
   // A clear fills the viewport, or the parts of the given rectangles inside it.
   glEnable(GL_SCISSOR_TEST);
   const S32 vx0 = S32(mViewport.X), vy0 = S32(mViewport.Y);
   const S32 vx1 = vx0 + S32(mViewport.Width), vy1 = vy0 + S32(mViewport.Height);
   const DWORD pieces = count == 0 ? 1 : count;
   for (DWORD i = 0; i < pieces; ++i)
   {
      S32 x0 = vx0, y0 = vy0, x1 = vx1, y1 = vy1;
      if (count > 0)
      {
         // The rectangle is cut to the viewport: with a viewport from x 100 to 300, a rectangle
         // from 250 to 400 clears 250 to 300, a scissor 50 wide.
         x0 = std::max(x0, rects[i].left);
         y0 = std::max(y0, rects[i].top);
         x1 = std::min(x1, rects[i].right);
         y1 = std::min(y1, rects[i].bottom);
      }
      // A rectangle wholly outside the viewport gives no area. It is skipped, since glScissor
      // refuses a negative width or height.
      if (x1 <= x0 || y1 <= y0)
         continue;
      glScissor(x0, y0, x1 - x0, y1 - y0);
      glClear(mask);
   }
   // Drawing, blits and resolves here expect the scissor to be off.
   glDisable(GL_SCISSOR_TEST);
   mStatesDirty = true;
   return D3D_OK;
}

// --- resources --------------------------------------------------------------------------------------------

HRESULT GLDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                 IDirect3DTexture9** texture, HANDLE*)
{
   if (!texture)
      return D3DERR_INVALIDCALL;
   // The managed pool does not go with render targets, depth buffers or dynamic textures. This and
   // a size above the reported limit are refused before a texture object is made.
   if (width > mCaps.MaxTextureWidth || height > mCaps.MaxTextureHeight ||
       ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DYNAMIC)) && pool == D3DPOOL_MANAGED))
   {
      *texture = nullptr;
      return D3DERR_INVALIDCALL;
   }
   HRESULT hr = D3D_OK;
   GLTexture9* made = new GLTexture9(mCore, width, height, levels, usage, format, pool, &hr);
   return handOut(made, hr, texture);
}

HRESULT GLDevice9::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                       D3DPOOL pool, IDirect3DVolumeTexture9** texture, HANDLE*)
{
   if (!texture)
      return D3DERR_INVALIDCALL;
   HRESULT hr = D3D_OK;
   GLVolumeTexture9* made = new GLVolumeTexture9(mCore, width, height, depth, levels, usage, format, pool, &hr);
   return handOut(made, hr, texture);
}

HRESULT GLDevice9::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                     IDirect3DCubeTexture9** texture, HANDLE*)
{
   if (!texture)
      return D3DERR_INVALIDCALL;
   if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT)
   {
      *texture = nullptr;
      return D3DERR_INVALIDCALL;
   }
   HRESULT hr = D3D_OK;
   GLCubeTexture9* made = new GLCubeTexture9(mCore, edge, levels, usage, format, pool, &hr);
   return handOut(made, hr, texture);
}

HRESULT GLDevice9::CreateVertexBuffer(UINT length, DWORD usage, DWORD, D3DPOOL, IDirect3DVertexBuffer9** buffer,
                                      HANDLE*)
{
   if (!buffer)
      return D3DERR_INVALIDCALL;
   HRESULT hr = D3D_OK;
   GLVertexBuffer9* made = new GLVertexBuffer9(mCore, length, usage, &hr);
   return handOut(made, hr, buffer);
}

HRESULT GLDevice9::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL,
                                     IDirect3DIndexBuffer9** buffer, HANDLE*)
{
   if (!buffer)
      return D3DERR_INVALIDCALL;
   if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)
   {
      *buffer = nullptr;
      return D3DERR_INVALIDCALL;
   }
   HRESULT hr = D3D_OK;
   GLIndexBuffer9* made = new GLIndexBuffer9(mCore, length, usage, format, &hr);
   return handOut(made, hr, buffer);
}

HRESULT GLDevice9::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD quality, BOOL, IDirect3DSurface9** surface, HANDLE*)
{
   if (!surface)
      return D3DERR_INVALIDCALL;
   GLFormatInfo info;
   // Only formats GL can draw to are let through, so an unsuitable one fails here with a null
   // surface instead of at the first draw. CreateDepthStencilSurface tests for a depth format in
   // the same way.
   if (!GLFormats::lookup(format, &info) || !info.renderable)
   {
      *surface = nullptr;
      return D3DERR_INVALIDCALL;
   }
   HRESULT hr = D3D_OK;
   GLSurface9* made =
      new GLSurface9(mCore, format, width, height, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, multiSample, quality, &hr);
   return handOut(made, hr, surface);
}

HRESULT GLDevice9::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                             DWORD quality, BOOL, IDirect3DSurface9** surface, HANDLE*)
{
   if (!surface)
      return D3DERR_INVALIDCALL;
   GLFormatInfo info;
   if (!GLFormats::lookup(format, &info) || !info.depth)
   {
      *surface = nullptr;
      return D3DERR_INVALIDCALL;
   }
   HRESULT hr = D3D_OK;
   GLSurface9* made =
      new GLSurface9(mCore, format, width, height, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, multiSample, quality, &hr);
   return handOut(made, hr, surface);
}

// Copies between surfaces by a framebuffer blit, with scaling if the rectangles differ. Both
// surfaces need a GL attachment and must both be colour or both be depth. A missing rectangle
// means the whole surface.
HRESULT GLDevice9::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                               const RECT* destRect, D3DTEXTUREFILTERTYPE filter)
{
   GLSurface9* from = surfaceOf(source);
   GLSurface9* to = surfaceOf(dest);
   if (!from || !to || from->attachment.isEmpty() || to->attachment.isEmpty() || from->info.depth != to->info.depth)
      return D3DERR_INVALIDCALL;
   const RECT whole = {0, 0, S32(from->width), S32(from->height)};
   const RECT wholeDest = {0, 0, S32(to->width), S32(to->height)};
   const RECT& s = sourceRect ? *sourceRect : whole;
   const RECT& d = destRect ? *destRect : wholeDest;
   // The rectangles must lie inside their surfaces and run from left to right and top to bottom.
   // GL would take reversed edges as a request to mirror the image.
   if (s.left < 0 || s.top < 0 || s.right > S32(from->width) || s.bottom > S32(from->height) || s.left >= s.right ||
       s.top >= s.bottom || d.left < 0 || d.top < 0 || d.right > S32(to->width) || d.bottom > S32(to->height) ||
       d.left >= d.right || d.top >= d.bottom)
      return D3DERR_INVALIDCALL;
   // A multisampled source resolves only into a rectangle of its own size.
   if (from->multiSample != D3DMULTISAMPLE_NONE &&
       (s.right - s.left != d.right - d.left || s.bottom - s.top != d.bottom - d.top))
      return D3DERR_INVALIDCALL;
   mCore->makeCurrent();
   // Two temporary framebuffers carry the blit, so the attachments of the device's own one, and
   // mTargetsDirty, stay as they are.
   GLuint framebuffers[2];
   glCreateFramebuffers(2, framebuffers);
   const GLenum attachment = from->info.depth ? (from->info.stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT)
                                              : GL_COLOR_ATTACHMENT0;
   glAttach(framebuffers[0], attachment, from->attachment);
   glAttach(framebuffers[1], attachment, to->attachment);
   if (!from->info.depth)
   {
      glNamedFramebufferReadBuffer(framebuffers[0], GL_COLOR_ATTACHMENT0);
      glNamedFramebufferDrawBuffer(framebuffers[1], GL_COLOR_ATTACHMENT0);
   }
   const GLbitfield mask =
      from->info.depth ? (GL_DEPTH_BUFFER_BIT | (from->info.stencil ? GL_STENCIL_BUFFER_BIT : 0)) : GL_COLOR_BUFFER_BIT;
   // GL refuses linear filtering when depth or stencil is copied. With rectangles of equal size
   // nothing is scaled, so nearest copies each pixel exactly.
   const bool linear = filter == D3DTEXF_LINEAR && !from->info.depth &&
                       (s.right - s.left != d.right - d.left || s.bottom - s.top != d.bottom - d.top);
   // The scissor also limits a blit's destination, so it has to be off.
   glDisable(GL_SCISSOR_TEST);
   glBlitNamedFramebuffer(framebuffers[0], framebuffers[1], s.left, s.top, s.right, s.bottom, d.left, d.top, d.right,
                          d.bottom, mask, linear ? GL_LINEAR : GL_NEAREST);
   glDeleteFramebuffers(2, framebuffers);
   mStatesDirty = true;
   return D3D_OK;
}

// Reads a colour target back into the memory of a surface of the same size and format;
// GFXD3D9TextureObject::lock uses it for its snapshot. The destination must have a memory copy,
// and that copy must not be locked, as its bytes are overwritten here.
HRESULT GLDevice9::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest)
{
   GLSurface9* from = surfaceOf(renderTarget);
   GLSurface9* to = surfaceOf(dest);
   if (!from || !to || !to->data || to->data->locked || from->attachment.isEmpty() || from->info.depth ||
       from->width != to->width || from->height != to->height || from->format != to->format)
      return D3DERR_INVALIDCALL;
   mCore->makeCurrent();
   GLuint framebuffer = 0, resolved = 0, resolvedTexture = 0;
   glCreateFramebuffers(1, &framebuffer);
   glAttach(framebuffer, GL_COLOR_ATTACHMENT0, from->attachment);
   glNamedFramebufferReadBuffer(framebuffer, GL_COLOR_ATTACHMENT0);
   // Reading is done from the target itself, unless it is multisampled and the resolved copy takes
   // its place.
   GLuint readFrom = framebuffer;
   if (from->multiSample != D3DMULTISAMPLE_NONE)
   {
      // Multisampled pixels are resolved before they can be read.
      glCreateTextures(GL_TEXTURE_2D, 1, &resolvedTexture);
      glTextureStorage2D(resolvedTexture, 1, from->info.internalFormat, GLsizei(from->width), GLsizei(from->height));
      glCreateFramebuffers(1, &resolved);
      glNamedFramebufferTexture(resolved, GL_COLOR_ATTACHMENT0, resolvedTexture, 0);
      glNamedFramebufferDrawBuffer(resolved, GL_COLOR_ATTACHMENT0);
      glNamedFramebufferReadBuffer(resolved, GL_COLOR_ATTACHMENT0);
      glDisable(GL_SCISSOR_TEST);
      glBlitNamedFramebuffer(framebuffer, resolved, 0, 0, GLint(from->width), GLint(from->height), 0, 0,
                             GLint(from->width), GLint(from->height), GL_COLOR_BUFFER_BIT, GL_NEAREST);
      readFrom = resolved;
      mStatesDirty = true;
   }
   // The read binding is noted and put back afterwards, so that this call does not change what
   // other code reads from.
   GLint previous = 0;
   glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
   glBindFramebuffer(GL_READ_FRAMEBUFFER, readFrom);
   // The size of the buffer goes along so that GL does not write past its end. Rows arrive without
   // padding because GLContext::describe set the pack alignment to 1.
   glReadnPixels(0, 0, GLsizei(from->width), GLsizei(from->height), from->info.format, from->info.type,
                 GLsizei(to->data->bytes.size()), to->data->bytes.data());
   glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
   glDeleteFramebuffers(1, &framebuffer);
   if (resolved)
   {
      glDeleteFramebuffers(1, &resolved);
      glDeleteTextures(1, &resolvedTexture);
   }
   // The destination's memory copy is what it holds now; a GL copy of it follows.
   to->upload();
   return D3D_OK;
}

HRESULT GLDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** decl)
{
   if (!elements || !decl)
      return D3DERR_INVALIDCALL;
   std::vector<D3DVERTEXELEMENT9> list;
   // The list ends at an element whose stream is 0xFF. If that mark is missing among the first 64
   // elements, the list is refused at index 64 instead of being read further.
   for (U32 i = 0; elements[i].Stream != 0xFF; ++i)
   {
      // Only one to four floats and D3DCOLOR are accepted. applyVertexInput and fixedFunctionKey
      // rely on it when they work out the number of components from the type.
      if (i >= 64 || elements[i].Type > D3DDECLTYPE_D3DCOLOR)
      {
         *decl = nullptr;
         return D3DERR_INVALIDCALL;
      }
      list.push_back(elements[i]);
   }
   *decl = new GLVertexDeclaration9(mCore, std::move(list));
   return D3D_OK;
}

namespace
{
   /// Translates byte code for a stage; a shader that cannot be used is refused here, with the reason.
   bool translateStage(GLCore& core, const DWORD* function, UINT sizeInBytes, bool vertex, GLTranslatedShader* out)
   {
      // Translation yields a GL shader, which has to be made in this device's context.
      core.makeCurrent();
      std::string error;
      if (GLShaders::translate(function, sizeInBytes, vertex, out, &error))
         return true;
      Con::errorf("OpenGL device: the %s shader cannot be used: %s", vertex ? "vertex" : "pixel", error.c_str());
      return false;
   }
}

HRESULT GLDevice9::CreateVertexShader(const DWORD* function, UINT sizeInBytes, IDirect3DVertexShader9** shader)
{
   if (!shader)
      return D3DERR_INVALIDCALL;
   *shader = nullptr;
   // The output was set to null beforehand, so each failure from here on leaves the caller with a
   // null shader.
   GLTranslatedShader translated;
   if (!function || sizeInBytes == 0 || !translateStage(*mCore, function, sizeInBytes, true, &translated))
      return D3DERR_INVALIDCALL;
   *shader = new GLVertexShader9(mCore, std::move(translated));
   return D3D_OK;
}

HRESULT GLDevice9::CreatePixelShader(const DWORD* function, UINT sizeInBytes, IDirect3DPixelShader9** shader)
{
   if (!shader)
      return D3DERR_INVALIDCALL;
   *shader = nullptr;
   GLTranslatedShader translated;
   if (!function || sizeInBytes == 0 || !translateStage(*mCore, function, sizeInBytes, false, &translated))
      return D3DERR_INVALIDCALL;
   *shader = new GLPixelShader9(mCore, std::move(translated));
   return D3D_OK;
}

HRESULT GLDevice9::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query)
{
   // The type is tested before the pointer: a caller may pass null just to ask whether a kind of
   // query exists, and gets D3D_OK without an object being made.
   if (type != D3DQUERYTYPE_EVENT && type != D3DQUERYTYPE_OCCLUSION)
      return D3DERR_NOTAVAILABLE;
   if (!query)
      return D3D_OK;
   *query = new GLQuery9(mCore, type);
   return D3D_OK;
}

// --- targets ----------------------------------------------------------------------------------------------

HRESULT GLDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
   // surfaceOf turns both null and a foreign surface into null. The test below therefore looks at
   // the original pointer too: null is a valid way to empty targets other than 0, a foreign
   // surface is not.
   GLSurface9* target = surfaceOf(surface);
   // Target 0 can never be empty, and every target must be a render target.
   if (index >= std::min<DWORD>(RenderTargetCount, mCaps.NumSimultaneousRTs) || (index == 0 && !target) ||
       (surface && (!target || !(target->usage & D3DUSAGE_RENDERTARGET) || target->attachment.isEmpty())))
      return D3DERR_INVALIDCALL;
   mRenderTargets[index].set(target);
   if (index == 0)
   {
      // Binding target 0 resets the viewport to the whole of the new surface. A caller that wants
      // a smaller one must call SetViewport after SetRenderTarget, not before.
      mViewport = {0, 0, target->width, target->height, 0.0f, 1.0f};
      mUniformsDirty = true;
   }
   mTargetsDirty = true;
   return D3D_OK;
}

HRESULT GLDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
   // An empty slot gives D3DERR_NOTAVAILABLE and, if possible, a null pointer, so the caller never
   // keeps a stale one. On success it owes a Release.
   if (index >= RenderTargetCount || !surface || !mRenderTargets[index])
   {
      if (surface)
         *surface = nullptr;
      return D3DERR_NOTAVAILABLE;
   }
   mRenderTargets[index]->addExternal();
   *surface = mRenderTargets[index];
   return D3D_OK;
}

HRESULT GLDevice9::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
   GLSurface9* depth = surfaceOf(surface);
   // Null is allowed and means drawing without a depth buffer. Any other surface has to be a depth
   // surface of this back end with something to attach.
   if (surface && (!depth || !(depth->usage & D3DUSAGE_DEPTHSTENCIL) || depth->attachment.isEmpty()))
      return D3DERR_INVALIDCALL;
   mDepthStencil.set(depth);
   mTargetsDirty = true;
   return D3D_OK;
}

HRESULT GLDevice9::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
   if (!surface || !mDepthStencil)
   {
      if (surface)
         *surface = nullptr;
      return D3DERR_NOTAVAILABLE;
   }
   mDepthStencil->addExternal();
   *surface = mDepthStencil;
   return D3D_OK;
}

HRESULT GLDevice9::SetViewport(const D3DVIEWPORT9* viewport)
{
   if (!viewport)
      return D3DERR_INVALIDCALL;
   mViewport = *viewport;
   // mStatesDirty is not needed, as applyRenderStates sends the viewport at each draw. The
   // fixed-function uniforms hold a copy, and that one does have to be refreshed.
   mUniformsDirty = true;
   return D3D_OK;
}

// --- states -----------------------------------------------------------------------------------------------

HRESULT GLDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
   if (!isRenderState(state))
      return D3DERR_INVALIDCALL;
   // Setting a state to the value it already has marks nothing, so repeated settings do not cause
   // GL work at the next draw.
   if (mRenderStates[state] != value)
   {
      mRenderStates[state] = value;
      // A render state can feed the GL states, the uniforms or the program key, and no attempt is
      // made to tell which. Marking too much costs a rebuild, while marking too little would draw
      // with old values.
      mStatesDirty = mUniformsDirty = mFixedProgramDirty = true;
   }
   return D3D_OK;
}

HRESULT GLDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
   if (!isStageState(stage, type))
      return D3DERR_INVALIDCALL;
   if (mStageStates[stage][type] == value)
      return D3D_OK;
   mStageStates[stage][type] = value;
   // The stage constant is held in the uniforms, so they are refreshed for it. Operations and
   // arguments shape the generated program and go through the key.
   if (type == D3DTSS_CONSTANT || type == D3DTSS_TEXTURETRANSFORMFLAGS)
      mUniformsDirty = true;
   mFixedProgramDirty = true;
   return D3D_OK;
}

HRESULT GLDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
   if (!isSamplerState(sampler, type))
      return D3DERR_INVALIDCALL;
   if (mSamplerStates[sampler][type] != value)
   {
      mSamplerStates[sampler][type] = value;
      // The flag belongs to one sampler, so the next draw sends the parameters of the changed
      // samplers alone.
      mSamplerDirty[sampler] = true;
   }
   return D3D_OK;
}

HRESULT GLDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
   if (!matrix)
      return D3DERR_INVALIDCALL;
   mTransforms[state] = *matrix;
   mUniformsDirty = true;
   return D3D_OK;
}

HRESULT GLDevice9::SetLight(DWORD index, const D3DLIGHT9* light)
{
   if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
      return D3DERR_INVALIDCALL;
   mLights[index] = *light;
   // The position and colours of a light are uniforms, but its type is part of the program key, so
   // both are marked.
   mUniformsDirty = mFixedProgramDirty = true;
   return D3D_OK;
}

HRESULT GLDevice9::LightEnable(DWORD index, BOOL enable)
{
   // Enabling a light never set gives the default light: a white directional one shining along +z.
   if (enable && !mLights.count(index))
   {
      D3DLIGHT9 light = {};
      light.Type = D3DLIGHT_DIRECTIONAL;
      light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
      light.Direction = {0.0f, 0.0f, 1.0f};
      mLights[index] = light;
   }
   // fixedFunctionKey and fillUniforms fetch enabled lights with at(), which throws for a missing
   // index. The default light above makes sure an enabled one has an entry.
   mLightEnabled[index] = enable != 0;
   mUniformsDirty = mFixedProgramDirty = true;
   return D3D_OK;
}

HRESULT GLDevice9::SetMaterial(const D3DMATERIAL9* material)
{
   if (!material)
      return D3DERR_INVALIDCALL;
   mMaterial = *material;
   mUniformsDirty = true;
   return D3D_OK;
}

HRESULT GLDevice9::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
   GLObject* object = dynamic_cast<GLObject*>(texture);
   if (stage >= SamplerCount || (texture && (!object || !glTextureOf(texture))))
      return D3DERR_INVALIDCALL;
   // The program depends only on the kind of texture at a stage, not on which.
   const bool sameKind = (texture ? texture->GetType() : D3DRESOURCETYPE(0)) ==
                         (mTextures[stage] ? mTextures[stage]->GetType() : D3DRESOURCETYPE(0));
   bindTexture(stage, object, texture);
   // The texture that was bound may go now, and GL may hand its name to the next one: bind afresh.
   mBoundTextures[stage] = ~GLuint(0);
   if (!sameKind)
      mFixedProgramDirty = true;
   return D3D_OK;
}

// --- geometry and programs ----------------------------------------------------------------------------------

HRESULT GLDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* decl)
{
   GLVertexDeclaration9* declaration = dynamic_cast<GLVertexDeclaration9*>(decl);
   if (decl && !declaration)
      return D3DERR_INVALIDCALL;
   // The pointers are compared first: binding the same declaration again keeps the vertex array
   // and the program key as they are.
   if (declaration != mDecl.get())
   {
      mDecl.set(declaration);
      mVertexInputDirty = mFixedProgramDirty = true;
   }
   return D3D_OK;
}

HRESULT GLDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
   GLVertexBuffer9* vb = dynamic_cast<GLVertexBuffer9*>(buffer);
   // Vertices come from stream 0 alone. Null is accepted and unbinds the buffer, after which
   // applyVertexInput refuses to draw.
   if (stream != 0 || (buffer && !vb))
      return D3DERR_INVALIDCALL;
   if (vb != mStream.get() || offset != mStreamOffset || stride != mStreamStride)
   {
      bindStream(vb, offset, stride);
      mVertexInputDirty = true;
   }
   return D3D_OK;
}

HRESULT GLDevice9::SetIndices(IDirect3DIndexBuffer9* buffer)
{
   GLIndexBuffer9* ib = dynamic_cast<GLIndexBuffer9*>(buffer);
   if (buffer && !ib)
      return D3DERR_INVALIDCALL;
   if (ib != mIndices.get())
   {
      mIndices.set(ib);
      mVertexInputDirty = true;
   }
   return D3D_OK;
}

HRESULT GLDevice9::SetVertexShader(IDirect3DVertexShader9* shader)
{
   GLVertexShader9* vs = dynamic_cast<GLVertexShader9*>(shader);
   if (shader && !vs)
      return D3DERR_INVALIDCALL;
   if (vs != mVertexShader.get())
   {
      mVertexShader.set(vs);
      // The attribute locations come from the inputs of the vertex shader, so another shader can
      // need another layout of the same buffer.
      mVertexInputDirty = true;
   }
   return D3D_OK;
}

HRESULT GLDevice9::SetPixelShader(IDirect3DPixelShader9* shader)
{
   GLPixelShader9* ps = dynamic_cast<GLPixelShader9*>(shader);
   if (shader && !ps)
      return D3DERR_INVALIDCALL;
   // No flag is set: applyShaderProgram looks up the pair of bound shaders at each draw, and a
   // pixel shader has no part in the vertex layout.
   mPixelShader.set(ps);
   return D3D_OK;
}

HRESULT GLDevice9::SetVertexShaderConstantF(UINT startRegister, const F32* data, UINT count)
{
   mConstantsDirty[0] = true;
   // The limit is the smaller of what the uniform buffer was allocated for and what the
   // capabilities promise.
   return storeConstants(mVertexConstantsF, std::min<UINT>(VertexConstants, mCaps.MaxVertexShaderConst), startRegister,
                         data, count);
}

HRESULT GLDevice9::SetVertexShaderConstantI(UINT startRegister, const S32* data, UINT count)
{
   return storeConstants(mVertexConstantsI, 16, startRegister, data, count);
}

HRESULT GLDevice9::SetPixelShaderConstantF(UINT startRegister, const F32* data, UINT count)
{
   mConstantsDirty[1] = true;
   return storeConstants(mPixelConstantsF, PixelConstants, startRegister, data, count);
}

HRESULT GLDevice9::SetPixelShaderConstantI(UINT startRegister, const S32* data, UINT count)
{
   return storeConstants(mPixelConstantsI, 16, startRegister, data, count);
}

// --- drawing ----------------------------------------------------------------------------------------------

bool GLDevice9::bindTargets()
{
   // Binds the framebuffer each time, but rebuilds its attachments only after a target has
   // changed. Otherwise the remembered completeness is the answer, so an unusable combination is
   // reported once and not at each draw.
   glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mFramebuffer);
   if (!mTargetsDirty)
      return mFramebufferComplete;
   GLenum drawBuffers[RenderTargetCount];
   for (U32 i = 0; i < RenderTargetCount; ++i)
   {
      const GLAttachment wanted = mRenderTargets[i] ? mRenderTargets[i]->attachment : GLAttachment();
      // Attached afresh whenever the targets change: GL hands a deleted target's name to the next object
      // made, so an equal name says nothing.
      glAttach(mFramebuffer, GL_COLOR_ATTACHMENT0 + i, wanted);
      // An empty slot is given GL_NONE and the others keep their own index, so shader output i
      // always belongs to target i, even with a gap in between.
      drawBuffers[i] = wanted.isEmpty() ? GL_NONE : GLenum(GL_COLOR_ATTACHMENT0 + i);
   }
   glNamedFramebufferDrawBuffers(mFramebuffer, RenderTargetCount, drawBuffers);
   const GLAttachment depth = mDepthStencil ? mDepthStencil->attachment : GLAttachment();
   // Whatever was attached before goes from both points.
   glNamedFramebufferRenderbuffer(mFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
   if (mDepthStencil)
      glAttach(mFramebuffer, mDepthStencil->info.stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, depth);
   mTargetsDirty = false;
   // GL decides whether the sizes, formats and sample counts fit together. If they do not, Clear
   // and the draws are refused until a target changes.
   mFramebufferComplete = glCheckNamedFramebufferStatus(mFramebuffer, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
   if (!mFramebufferComplete)
      Con::errorf("OpenGL device: the render targets and depth buffer cannot be drawn to together");
   return mFramebufferComplete;
}

void GLDevice9::applyRenderStates()
{
   // Direct3D 9 puts pixel centres on whole coordinates, OpenGL half a pixel further on: moving the viewport
   // by half a pixel makes every pixel sample where Direct3D's would. A hair less than half keeps a centre
   // that lies exactly on an edge on the inside for top and left edges and outside for bottom and right
   // ones, Direct3D's fill rule, whatever rule the rasteriser has; it also keeps the first row and column
   // inside the viewport, so a quad clipped at the viewport's edges covers them.
   const GLfloat shift = 0.5f - 1.0f / 256.0f;
   // The viewport and depth range are sent at each draw, ahead of the test of the dirty flag,
   // because SetViewport and SetRenderTarget do not set that flag.
   glViewportIndexedf(0, GLfloat(mViewport.X) + shift, GLfloat(mViewport.Y) + shift, GLfloat(mViewport.Width),
                      GLfloat(mViewport.Height));
   glDepthRangef(mViewport.MinZ, mViewport.MaxZ);
   if (!mStatesDirty)
      return;
   mStatesDirty = false;
   const DWORD* rs = mRenderStates;

   if (rs[D3DRS_ZENABLE] && mDepthStencil)
      glEnable(GL_DEPTH_TEST);
   else
      glDisable(GL_DEPTH_TEST);
   glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
   glDepthFunc(compareFunction(rs[D3DRS_ZFUNC]));

   if (rs[D3DRS_ALPHABLENDENABLE])
   {
      glEnable(GL_BLEND);
      // Without the separate alpha setting, alpha is blended with the factors and the operation of
      // the colour.
      if (rs[D3DRS_SEPARATEALPHABLENDENABLE])
      {
         glBlendFuncSeparate(blendFactor(rs[D3DRS_SRCBLEND]), blendFactor(rs[D3DRS_DESTBLEND]),
                             blendFactor(rs[D3DRS_SRCBLENDALPHA]), blendFactor(rs[D3DRS_DESTBLENDALPHA]));
         glBlendEquationSeparate(blendEquation(rs[D3DRS_BLENDOP]), blendEquation(rs[D3DRS_BLENDOPALPHA]));
      }
      else
      {
         glBlendFunc(blendFactor(rs[D3DRS_SRCBLEND]), blendFactor(rs[D3DRS_DESTBLEND]));
         glBlendEquation(blendEquation(rs[D3DRS_BLENDOP]));
      }
      // The constant colour is set along with the factors because blendFactor may have chosen one
      // that reads it.
      F32 factor[4];
      colourOf(rs[D3DRS_BLENDFACTOR], factor);
      glBlendColor(factor[0], factor[1], factor[2], factor[3]);
   }
   else
      glDisable(GL_BLEND);

   // With the upper-left origin GL judges the winding as it shows on the screen: a counter-clockwise
   // triangle is a front face to GL, and the one Direct3D's D3DCULL_CCW drops.
   glFrontFace(GL_CCW);
   switch (rs[D3DRS_CULLMODE])
   {
      case D3DCULL_CW:
         glEnable(GL_CULL_FACE);
         glCullFace(GL_BACK);
         break;
      case D3DCULL_CCW:
         glEnable(GL_CULL_FACE);
         glCullFace(GL_FRONT);
         break;
      default: glDisable(GL_CULL_FACE); break;
   }
   glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                                    : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                              : GL_FILL);

   if (rs[D3DRS_STENCILENABLE] && mDepthStencil && mDepthStencil->info.stencil)
   {
      glEnable(GL_STENCIL_TEST);
      const GLint ref = GLint(rs[D3DRS_STENCILREF] & 0xFF);
      glStencilFuncSeparate(GL_FRONT, compareFunction(rs[D3DRS_STENCILFUNC]), ref, rs[D3DRS_STENCILMASK]);
      glStencilOpSeparate(GL_FRONT, stencilOp(rs[D3DRS_STENCILFAIL]), stencilOp(rs[D3DRS_STENCILZFAIL]),
                          stencilOp(rs[D3DRS_STENCILPASS]));
      if (rs[D3DRS_TWOSIDEDSTENCILMODE])
      {
         glStencilFuncSeparate(GL_BACK, compareFunction(rs[D3DRS_CCW_STENCILFUNC]), ref, rs[D3DRS_STENCILMASK]);
         glStencilOpSeparate(GL_BACK, stencilOp(rs[D3DRS_CCW_STENCILFAIL]), stencilOp(rs[D3DRS_CCW_STENCILZFAIL]),
                             stencilOp(rs[D3DRS_CCW_STENCILPASS]));
      }
      else
      {
         glStencilFuncSeparate(GL_BACK, compareFunction(rs[D3DRS_STENCILFUNC]), ref, rs[D3DRS_STENCILMASK]);
         glStencilOpSeparate(GL_BACK, stencilOp(rs[D3DRS_STENCILFAIL]), stencilOp(rs[D3DRS_STENCILZFAIL]),
                             stencilOp(rs[D3DRS_STENCILPASS]));
      }
      glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
   }
   else
      glDisable(GL_STENCIL_TEST);

   const DWORD masks[RenderTargetCount] = {rs[D3DRS_COLORWRITEENABLE], rs[D3DRS_COLORWRITEENABLE1],
                                           rs[D3DRS_COLORWRITEENABLE2], rs[D3DRS_COLORWRITEENABLE3]};
   // The bits of a mask are red 1, green 2, blue 4 and alpha 8: a value of 7 writes colour and
   // leaves alpha alone. Each target has its own mask.
   for (U32 i = 0; i < RenderTargetCount; ++i)
      glColorMaski(i, (masks[i] & 1) != 0, (masks[i] & 2) != 0, (masks[i] & 4) != 0, (masks[i] & 8) != 0);

   // Both values are floats stored as bits. A bias of 0.0001 becomes an offset of about 1678 steps
   // on the line below, and the slope factor is passed on unchanged.
   const F32 bias = asFloat(rs[D3DRS_DEPTHBIAS]), slope = asFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
   if (bias != 0.0f || slope != 0.0f)
   {
      glEnable(GL_POLYGON_OFFSET_FILL);
      // Direct3D's bias is in depth units; GL's in steps of a 24-bit buffer.
      glPolygonOffset(slope, bias * 16777215.0f);
   }
   else
      glDisable(GL_POLYGON_OFFSET_FILL);

   if (rs[D3DRS_MULTISAMPLEANTIALIAS])
      glEnable(GL_MULTISAMPLE);
   else
      glDisable(GL_MULTISAMPLE);
   if (rs[D3DRS_DITHERENABLE])
      glEnable(GL_DITHER);
   else
      glDisable(GL_DITHER);
   glDisable(GL_SCISSOR_TEST);
}

void GLDevice9::applySamplers()
{
   for (U32 s = 0; s < SamplerCount; ++s)
   {
      GLTextureBase* texture = mTextures[s] ? glTextureOf(mTextures[s]) : nullptr;
      const GLuint name = texture ? texture->texture : 0;
      // Textures are compared by GL name with what the unit held last, so an unchanged stage needs
      // no bind. unbindAll and SetTexture store ~0 to force one.
      if (name != mBoundTextures[s])
      {
         glBindTextureUnit(s, name);
         mBoundTextures[s] = name;
      }
      if (!mSamplerDirty[s])
         continue;
      mSamplerDirty[s] = false;
      const DWORD* ss = mSamplerStates[s];
      const GLuint sampler = mSamplers[s];
      glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, addressMode(ss[D3DSAMP_ADDRESSU]));
      glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, addressMode(ss[D3DSAMP_ADDRESSV]));
      glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, addressMode(ss[D3DSAMP_ADDRESSW]));
      glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                          ss[D3DSAMP_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
      // The anisotropic filter ranks above the linear one and so counts as linear here; its extra
      // samples come from the anisotropy parameter further down.
      const bool minLinear = ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
      GLint minFilter;
      // GL joins the filter within a level and the one between levels in a single value. Point
      // between levels with linear inside gives GL_LINEAR_MIPMAP_NEAREST, and no mip filter keeps
      // sampling on the base level.
      switch (ss[D3DSAMP_MIPFILTER])
      {
         case D3DTEXF_POINT: minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST; break;
         case D3DTEXF_LINEAR: minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR; break;
         default: minFilter = minLinear ? GL_LINEAR : GL_NEAREST; break;
      }
      glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
      const bool anisotropic =
         ss[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || ss[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
      // A maximum of 1 means no anisotropy. It is also sent when neither filter asks for it, so an
      // earlier setting does not linger in the sampler object.
      glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY,
                          anisotropic ? F32(std::clamp<DWORD>(ss[D3DSAMP_MAXANISOTROPY], 1, 16)) : 1.0f);
      F32 border[4];
      colourOf(ss[D3DSAMP_BORDERCOLOR], border);
      glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
      glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, asFloat(ss[D3DSAMP_MIPMAPLODBIAS]));
      // Direct3D names the most detailed level that may be used, which is GL's smallest level of
      // detail: 2 leaves out levels 0 and 1.
      glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, F32(ss[D3DSAMP_MAXMIPLEVEL]));
   }
}

// Describes the bound vertex buffer to GL according to the declaration. It fails without a
// declaration or a buffer; after it has succeeded, mDecl is certain to be set, which
// fixedFunctionKey needs.
bool GLDevice9::applyVertexInput()
{
   if (!mDecl || !mStream)
      return false;
   // A vertex shader reads its inputs at attributes of its own; the fixed-function programs at theirs.
   const bool shaderInputs = mVertexShader.get() != nullptr;
   // The second test catches a switch between shaders and fixed function, where the same
   // declaration goes to different locations.
   if (!mVertexInputDirty && shaderInputs == mShaderInputs)
      return true;
   mVertexInputDirty = false;
   mShaderInputs = shaderInputs;
   U32 enabled = 0;
   for (const D3DVERTEXELEMENT9& element : mDecl->elements)
   {
      S32 location = -1;
      if (element.Stream == 0 && shaderInputs)
      {
         // Declaration and shader are matched by usage and usage index. An element the shader does
         // not read keeps -1 and is left out.
         for (const GLShaderInput& input : mVertexShader->translated.inputs)
            if (input.usage == element.Usage && input.usageIndex == element.UsageIndex)
               location = S32(input.location);
      }
      else if (element.Stream == 0)
         location = attributeLocation(element);
      if (location < 0)
         continue;
      const GLuint loc = GLuint(location);
      // A D3DCOLOR lies in memory as blue, green, red, alpha. GL_BGRA puts the channels in order,
      // and normalising turns bytes 0 to 255 into 0 to 1.
      if (element.Type == D3DDECLTYPE_D3DCOLOR)
         glVertexArrayAttribFormat(mVertexArray, loc, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, element.Offset);
      else
         glVertexArrayAttribFormat(mVertexArray, loc, GLint(element.Type - D3DDECLTYPE_FLOAT1 + 1), GL_FLOAT, GL_FALSE,
                                   element.Offset);
      glVertexArrayAttribBinding(mVertexArray, loc, 0);
      enabled |= 1u << loc;
   }
   // Only attributes that differ from the last layout are switched. With 0 and 1 enabled before
   // and 0 and 2 wanted now, 2 is turned on and 1 off. An attribute left on would go on reading
   // from the buffer.
   for (U32 loc = 0; loc < 16; ++loc)
   {
      const bool want = (enabled >> loc) & 1, have = (mEnabledAttributes >> loc) & 1;
      if (want && !have)
         glEnableVertexArrayAttrib(mVertexArray, loc);
      else if (!want && have)
         glDisableVertexArrayAttrib(mVertexArray, loc);
   }
   mEnabledAttributes = enabled;
   // All attributes read from binding point 0, so the buffer, its start and its stride are set
   // once for the lot.
   glVertexArrayVertexBuffer(mVertexArray, 0, mStream->store.buffer, GLintptr(mStreamOffset), GLsizei(mStreamStride));
   glVertexArrayElementBuffer(mVertexArray, mIndices ? mIndices->store.buffer : 0);
   return true;
}

// Sums up the states that shape the generated fixed-function program, so that mPrograms can find
// the one belonging to it. Values that only feed uniforms, such as colours and matrices, stay out
// and do not multiply the programs. It needs a declaration, which applyVertexInput has checked by
// then.
GLFixedFunction::Key GLDevice9::fixedFunctionKey() const
{
   using namespace GLFixedFunction;
   Key key;
   // Fields not set below must be zero, so that equal states give equal keys.
   std::memset(&key, 0, sizeof(key));
   for (const D3DVERTEXELEMENT9& element : mDecl->elements)
   {
      if (element.Stream != 0)
         continue;
      const U8 size = element.Type == D3DDECLTYPE_D3DCOLOR ? 4 : U8(element.Type - D3DDECLTYPE_FLOAT1 + 1);
      switch (element.Usage)
      {
         case D3DDECLUSAGE_POSITIONT: key.positionT = 1; break;
         case D3DDECLUSAGE_NORMAL: key.hasNormal = 1; break;
         case D3DDECLUSAGE_COLOR:
            if (element.UsageIndex == 0)
               key.hasDiffuse = 1;
            else if (element.UsageIndex == 1)
               key.hasSpecular = 1;
            break;
         case D3DDECLUSAGE_TEXCOORD:
            if (element.UsageIndex < TexCoordSets)
               key.texCoordSize[element.UsageIndex] = size;
            break;
         default: break;
      }
   }
   const DWORD* rs = mRenderStates;
   key.lighting = rs[D3DRS_LIGHTING] ? 1 : 0;
   // With lighting off its settings stay zero, so states that differ only in unused lighting
   // values share a program.
   if (key.lighting)
   {
      U32 n = 0;
      // Enabled lights fill the slots in the order of this walk, up to LightCount. fillUniforms
      // walks the same container under the same condition, so slot n means the same light in the
      // program and in the uniforms; the two loops must change together.
      for (const auto& entry : mLightEnabled)
         if (entry.second && n < LightCount)
            key.lightTypes[n++] = U8(mLights.at(entry.first).Type);
      key.colorVertex = rs[D3DRS_COLORVERTEX] ? 1 : 0;
      key.diffuseSource = U8(rs[D3DRS_DIFFUSEMATERIALSOURCE]);
      key.ambientSource = U8(rs[D3DRS_AMBIENTMATERIALSOURCE]);
      key.specularSource = U8(rs[D3DRS_SPECULARMATERIALSOURCE]);
      key.emissiveSource = U8(rs[D3DRS_EMISSIVEMATERIALSOURCE]);
      key.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] ? 1 : 0;
      key.localViewer = rs[D3DRS_LOCALVIEWER] ? 1 : 0;
   }
   key.specularEnable = rs[D3DRS_SPECULARENABLE] ? 1 : 0;
   // 0 stands for no alpha test. A function is forced into 1 to 8 and so cannot be mistaken for
   // it.
   key.alphaFunc = rs[D3DRS_ALPHATESTENABLE] ? U8(std::clamp<DWORD>(rs[D3DRS_ALPHAFUNC], 1, 8)) : 0;
   for (U32 s = 0; s < StageCount; ++s)
   {
      const DWORD* ts = mStageStates[s];
      // The first disabled stage ends the cascade, and whatever later stages hold has no effect on
      // the program.
      if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE)
         break;
      Stage& stage = key.stages[s];
      stage.colorOp = U8(ts[D3DTSS_COLOROP]);
      stage.colorArg0 = U8(ts[D3DTSS_COLORARG0]);
      stage.colorArg1 = U8(ts[D3DTSS_COLORARG1]);
      stage.colorArg2 = U8(ts[D3DTSS_COLORARG2]);
      stage.alphaOp = U8(ts[D3DTSS_ALPHAOP]);
      stage.alphaArg0 = U8(ts[D3DTSS_ALPHAARG0]);
      stage.alphaArg1 = U8(ts[D3DTSS_ALPHAARG1]);
      stage.alphaArg2 = U8(ts[D3DTSS_ALPHAARG2]);
      stage.resultArg = U8(ts[D3DTSS_RESULTARG]);
      stage.texCoordIndex = U8(ts[D3DTSS_TEXCOORDINDEX] & 0xFFFF);
      // The flags combine a count in the low byte with a separate bit for projection: a count of 3
      // with projection is 259, which gives transformCount 3 and projected 1.
      stage.transformCount = U8(ts[D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF);
      stage.projected = (ts[D3DTSS_TEXTURETRANSFORMFLAGS] & D3DTTFF_PROJECTED) ? 1 : 0;
      // A stage whose texture has no GL name is treated as having none, and the kind in the key
      // stays 0.
      if (mTextures[s] && glTextureOf(mTextures[s])->texture)
      {
         switch (mTextures[s]->GetType())
         {
            case D3DRTYPE_CUBETEXTURE: stage.texture = TextureCube; break;
            case D3DRTYPE_VOLUMETEXTURE: stage.texture = TextureVolume; break;
            default: stage.texture = Texture2D; break;
         }
      }
   }
   return key;
}

// Collects the values the fixed-function programs read. It is the counterpart of fixedFunctionKey:
// the key decides which code runs, this block what numbers it runs on.
void GLDevice9::fillUniforms(GLFixedFunction::Uniforms& u) const
{
   using namespace GLFixedFunction;
   std::memset(&u, 0, sizeof(u));
   const D3DMATRIX view = transform(D3DTS_VIEW);
   // Vectors stand on the left in Direct3D, so the matrices are multiplied in the order in which
   // they apply: world, view, projection.
   const D3DMATRIX worldView = multiply(transform(D3DTS_WORLD), view);
   const D3DMATRIX wvp = multiply(worldView, transform(D3DTS_PROJECTION));
   // Row-major Direct3D matrices read as column-major GLSL ones are their transposes: GLSL multiplies them
   // with the vector on the right.
   std::memcpy(u.worldViewProjection, &wvp, sizeof(wvp));
   std::memcpy(u.worldView, &worldView, sizeof(worldView));
   for (U32 s = 0; s < StageCount; ++s)
   {
      const D3DMATRIX t = transform(D3DTS_TEXTURE0 + s);
      std::memcpy(u.textureMatrix[s], &t, sizeof(t));
      colourOf(mStageStates[s][D3DTSS_CONSTANT], u.stageConstant[s]);
   }
   u.viewport[0] = F32(mViewport.X);
   u.viewport[1] = F32(mViewport.Y);
   // A width or height of 0 is raised to 1, so the shader is not handed a zero size.
   u.viewport[2] = F32(std::max<DWORD>(mViewport.Width, 1));
   u.viewport[3] = F32(std::max<DWORD>(mViewport.Height, 1));
   colourOf(mRenderStates[D3DRS_TEXTUREFACTOR], u.textureFactor);
   colourOf(mRenderStates[D3DRS_AMBIENT], u.ambient);
   copyColour(mMaterial.Diffuse, u.materialDiffuse);
   copyColour(mMaterial.Ambient, u.materialAmbient);
   copyColour(mMaterial.Specular, u.materialSpecular);
   copyColour(mMaterial.Emissive, u.materialEmissive);
   u.misc[0] = mMaterial.Power;
   // The reference stays on the scale of 0 to 255, unlike the colours, which are brought to 0 to
   // 1.
   u.misc[1] = F32(mRenderStates[D3DRS_ALPHAREF] & 0xFF);
   U32 n = 0;
   // Same walk and same limit as in fixedFunctionKey, so that each light lands in the slot the
   // program expects.
   for (const auto& entry : mLightEnabled)
   {
      if (!entry.second || n >= LightCount)
         continue;
      const D3DLIGHT9& light = mLights.at(entry.first);
      Light& out = u.lights[n++];
      // Lighting runs in view space.
      transformPoint(view, light.Position, 1.0f, out.position);
      transformPoint(view, light.Direction, 0.0f, out.direction);
      copyColour(light.Diffuse, out.diffuse);
      copyColour(light.Specular, out.specular);
      copyColour(light.Ambient, out.ambient);
      out.range[0] = light.Range;
      out.range[1] = light.Falloff;
      out.range[2] = light.Attenuation0;
      out.range[3] = light.Attenuation1;
      out.spot[0] = light.Attenuation2;
      // Theta and Phi are the full angles of the inner and outer cone, while a spot test compares
      // against the angle from the axis, hence the half. A Theta of 90 degrees gives cos 45, about
      // 0.707.
      out.spot[1] = std::cos(light.Theta * 0.5f);
      out.spot[2] = std::cos(light.Phi * 0.5f);
   }
}

// Binds the program linked from the current pair of shaders, linking it the first time the pair is
// drawn with, and sends changed constants. False means the draw cannot take place.
bool GLDevice9::applyShaderProgram()
{
   if (!mVertexShader || !mPixelShader)
   {
      // A shader stage beside the fixed-function other one: the engine never draws so.
      if (!mShaderWarningGiven)
         Con::errorf("OpenGL device: a draw with only one shader stage is skipped");
      mShaderWarningGiven = true;
      return false;
   }
   // The key is made of serial numbers, which do not come back after a shader is deleted, as GL
   // names may.
   const auto key = std::make_pair(mVertexShader->serial, mPixelShader->serial);
   auto found = mShaderPrograms.find(key);
   if (found == mShaderPrograms.end())
   {
      std::string log;
      const GLuint program = GLShaders::link(mVertexShader->translated.shader, mPixelShader->translated.shader, &log);
      if (!program)
         Con::errorf("OpenGL device: the vertex and pixel shaders do not link: %s", log.c_str());
      // A pair that does not link is remembered too, and reported once.
      found = mShaderPrograms.emplace(key, program).first;
   }
   if (!found->second)
      return false;
   glUseProgram(found->second);
   const std::vector<F32>* constants[2] = {&mVertexConstantsF, &mPixelConstantsF};
   // The constants are sent from the start of the array, and only after a change. An empty array
   // has nothing to send, and its flag can be cleared because the next setter raises it again.
   for (U32 stage = 0; stage < 2; ++stage)
   {
      if (mConstantsDirty[stage] && !constants[stage]->empty())
         glNamedBufferSubData(mConstantBuffers[stage], 0, GLsizeiptr(constants[stage]->size() * sizeof(F32)),
                              constants[stage]->data());
      mConstantsDirty[stage] = false;
      // Stage 0 reads binding 0 and stage 1 binding 1. The buffers are bound at each draw, as in
      // applyProgram, so a change between shaders and fixed function needs no flag.
      glBindBufferBase(GL_UNIFORM_BUFFER, stage, mConstantBuffers[stage]);
   }
   return true;
}

// A single bound shader is enough to take the shader path. Otherwise a fixed-function program is
// used, looked up again only when a state in its key may have changed.
bool GLDevice9::applyProgram()
{
   if (mVertexShader || mPixelShader)
      return applyShaderProgram();
   if (mFixedProgramDirty)
   {
      mFixedProgram = mPrograms.get(fixedFunctionKey());
      mFixedProgramDirty = false;
   }
   const GLuint program = mFixedProgram;
   // Without a program the draw is refused. As the flag is already cleared, the lookup is not
   // repeated until a state changes.
   if (!program)
      return false;
   glUseProgram(program);
   glBindBufferBase(GL_UNIFORM_BUFFER, GLFixedFunction::UniformBinding, mUniformBuffer);
   // Draws with shaders do not clear this flag, so changes made in the meantime are kept and sent
   // at the next fixed-function draw.
   if (mUniformsDirty)
   {
      GLFixedFunction::Uniforms uniforms;
      fillUniforms(uniforms);
      glNamedBufferSubData(mUniformBuffer, 0, sizeof(uniforms), &uniforms);
      mUniformsDirty = false;
   }
   return true;
}

// Brings GL in line with the device before a draw. The setters only record values and raise flags;
// the work is done here. The context comes first because all else acts on it, and the vertex input
// comes before the program because the key reads the declaration it checks. The first step that
// fails stops the draw.
bool GLDevice9::prepareDraw()
{
   if (!mInScene)
      return false;
   mCore->makeCurrent();
   if (!bindTargets())
      return false;
   glBindVertexArray(mVertexArray);
   if (!applyVertexInput())
      return false;
   applyRenderStates();
   applySamplers();
   return applyProgram();
}

HRESULT GLDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
   if (!mInScene)
      return D3DERR_INVALIDCALL;
   GLsizei vertices = 0;
   const GLenum mode = primitiveMode(type, primitiveCount, &vertices);
   if (!mode)
      return D3DERR_INVALIDCALL;
   // Nothing to draw is not an error, and it is settled before any state is applied.
   if (primitiveCount == 0)
      return D3D_OK;
   if (!prepareDraw())
      return D3DERR_INVALIDCALL;
   glDrawArrays(mode, GLint(startVertex), vertices);
   return D3D_OK;
}

HRESULT GLDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, S32 baseVertex, UINT, UINT, UINT startIndex,
                                        UINT primitiveCount)
{
   if (!mInScene || !mIndices)
      return D3DERR_INVALIDCALL;
   GLsizei indices = 0;
   const GLenum mode = primitiveMode(type, primitiveCount, &indices);
   if (!mode)
      return D3DERR_INVALIDCALL;
   if (primitiveCount == 0)
      return D3D_OK;
   const bool wide = mIndices->format == D3DFMT_INDEX32;
   const size_t indexSize = wide ? 4 : 2;
   // The sum is taken in size_t so that a large start index cannot wrap round. A 16-bit buffer of
   // 600 bytes holds 300 indices: starting at 290, 4 listed triangles need 302, or 604 bytes, and
   // are refused.
   if ((size_t(startIndex) + size_t(indices)) * indexSize > mIndices->store.length)
      return D3DERR_INVALIDCALL;
   if (!prepareDraw())
      return D3DERR_INVALIDCALL;
   // With an element buffer bound, the pointer argument is an offset in bytes: start index 30 of a
   // 16-bit buffer becomes 60. GL adds the base vertex to each index it reads, and it may be
   // negative.
   glDrawElementsBaseVertex(mode, indices, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                            reinterpret_cast<const void*>(size_t(startIndex) * indexSize), baseVertex);
   return D3D_OK;
}
