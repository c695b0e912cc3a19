// The two-pass blur: its shader, state and the half-texel quad it draws twice.
#include "lighting/shadowMap/blurOp.h"
#include <cstring>

#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexLayout.h"
#include "materials/shaderData.h"

namespace
{
   struct QuadVertex
   {
      F32 x, y, z;
      F32 u, v;
   };
   // The array is copied into the vertex buffer as raw bytes with this size as the stride, so it
   // has to stay three position floats plus two texture floats, 5 * 4 = 20, without padding.
   static_assert(sizeof(QuadVertex) == 20);

   // Built on the first call and kept in a static, because process hands the vertex buffer a
   // pointer to it on each blur.
   const GFXVertexLayout& quadLayout()
   {
      static const GFXVertexLayout layout = [] {
         GFXVertexLayout made;
         made.initPT();
         return made;
      }();
      return layout;
   }
}

BlurOp::~BlurOp()
{
   mRenderTarget = nullptr;
   mStateBlock = nullptr;
   mShaderConsts = nullptr;
   mShader = nullptr;
}

bool BlurOp::init(const String& shaderDataName, S32 width, S32 height)
{
   // The cast gives null both for a name that finds nothing and for an object of another class, so
   // one test covers both.
   ShaderData* shaderData = dynamic_cast<ShaderData*>(Sim::findObject(shaderDataName.utf8()));
   if (!shaderData)
   {
      Con::errorf("Couldn't find blur shader data!");
      return false;
   }
   GFXDevice* device = GFX;
   mShader = device ? shaderData->getShader() : nullptr;
   if (!mShader)
      return false;

   mShaderConsts = mShader->allocConstBuffer();
   mModelViewSC = mShader->getShaderConstHandle("$modelview");
   mTexSizeSC = mShader->getShaderConstHandle("$texSize");
   mBlurDimensionSC = mShader->getShaderConstHandle("$blurDimension");

   GFXStateBlockDesc desc;
   desc.samplersDefined = true;
   desc.samplers[0] = GFXSamplerStateDesc::getClampLinear();
   desc.setZReadWrite(false, false);
   mStateBlock = device->createStateBlock(desc);

   mWidth = width;
   mHeight = height;
   // Only the target object is made here; process attaches the textures to it, scratch first and
   // then source.
   mRenderTarget = device->allocRenderToTextureTarget();
   return true;
}

void BlurOp::process(GFXTextureObject* source, GFXTextureObject* scratch)
{
   GFXDevice* device = GFX;
   if (!mShader || !device || !mRenderTarget || !source || !scratch || mWidth <= 0 || mHeight <= 0)
      return;

   // Direct3D 9 samples at whole pixel coordinates: moving the quad half a texel up and to the left
   // (one texel in clip units spans two) puts every pixel on the centre of its texel.
   const F32 dx = 1.0f / F32(mWidth);
   // With a height of 128 a texel spans 2/128 in clip units, so dy = 1/128 is half of one and the
   // top edge lies at 1.0078125.
   const F32 dy = 1.0f / F32(mHeight);
   // The corners run bottom left, top left, top right, bottom right, so a fan from the first one
   // covers the quad with two triangles. v is 0 at the top and 1 at the bottom.
   const QuadVertex quad[4] = {
      {-1.0f - dx, dy - 1.0f, 0.0f, 0.0f, 1.0f},
      {-1.0f - dx, 1.0f + dy, 0.0f, 0.0f, 0.0f},
      {1.0f - dx, 1.0f + dy, 0.0f, 1.0f, 0.0f},
      {1.0f - dx, dy - 1.0f, 0.0f, 1.0f, 1.0f},
   };
   GFXVertexBufferHandleBase vertices;
   vertices.set(device, 4, &quadLayout(), sizeof(QuadVertex), GFXBufferTypeVolatile);
   void* locked = vertices ? vertices->lock(0, 4) : nullptr;
   if (!locked)
      return;
   std::memcpy(locked, quad, sizeof(quad));
   vertices->unlock();

   // Every early return lies above this push, so the pop and the matrix restores at the end always
   // match it.
   device->pushActiveRenderTarget();
   const MatrixF savedWorld = device->getWorldMatrix();
   const MatrixF savedView = device->getViewMatrix();
   const MatrixF savedProjection = device->getProjectionMatrix();
   const MatrixF identity(true);
   device->setWorldMatrix(identity);
   device->setProjectionMatrix(identity);

   // The corners are already in clip space, so the shader must leave them where they are.
   mShaderConsts->set(mModelViewSC, identity);
   // Both extents: a pass down a target that is not square steps by its own texel height.
   mShaderConsts->set(mTexSizeSC, Point2F(F32(mWidth), F32(mHeight)));
   device->setShader(mShader);
   device->setShaderConstBuffer(mShaderConsts);
   device->setStateBlock(mStateBlock);
   device->setVertexBuffer(vertices);

   // Horizontal: source into scratch.
   mRenderTarget->attachTexture(GFXTextureTarget::Color0, scratch);
   mShaderConsts->set(mBlurDimensionSC, Point2F(1.0f, 0.0f));
   device->setActiveRenderTarget(mRenderTarget);
   device->setTexture(0, source);
   device->drawPrimitive(GFXTriangleFan, 0, 2);
   // Scratch must hold the finished horizontal pass before the vertical pass samples it.
   mRenderTarget->resolve();

   // Vertical: scratch back into source.
   mRenderTarget->attachTexture(GFXTextureTarget::Color0, source);
   device->setActiveRenderTarget(mRenderTarget);
   mShaderConsts->set(mBlurDimensionSC, Point2F(0.0f, 1.0f));
   // Sampler 0 still holds source, which has just become the render target; it has to change to
   // scratch before the draw, or the pass would read the texture it writes.
   device->setTexture(0, scratch);
   device->drawPrimitive(GFXTriangleFan, 0, 2);
   mRenderTarget->resolve();

   // Unbinds scratch so that it does not stay on the sampler when a later blur renders into it.
   device->setTexture(0, nullptr);
   device->setShaderConstBuffer(nullptr);
   device->popActiveRenderTarget();
   device->setWorldMatrix(savedWorld);
   device->setViewMatrix(savedView);
   device->setProjectionMatrix(savedProjection);
}
