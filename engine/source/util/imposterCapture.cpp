// ImposterCapture: the off-screen pictures of a shape, their separation into colour and alpha, the filter
// at the silhouette, and the reduced capture materials.
#include "util/imposterCapture.h"

#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "materials/customMaterialDefinition.h"
#include "materials/materialDefinition.h"
#include "math/mFrustum.h"
#include "math/mRandom.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderMeshMgr.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "shaderGen/HLSL/normalsOutHLSL.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <vector>

namespace
{
   // A plain function, so that the mesh bin's override delegate can point at it. The first time an
   // instance is drawn, its hook and both reduced materials are made here, in the middle of the
   // capture.
   BaseMatInstance* diffuseOverride(BaseMatInstance* inst)
   {
      return ImposterCaptureMaterialHook::getDiffuseInst(inst);
   }

   BaseMatInstance* normalsOverride(BaseMatInstance* inst)
   {
      return ImposterCaptureMaterialHook::getNormalsInst(inst);
   }

   /// Every stage of the normals material writes the normal.
   void addNormalsOut(ProcessedMaterial*, U32, FeatureData& fd, const FeatureSet&)
   {
      fd.features.addFeature(MFT_NormalsOut);
   }

   // Builds the description handed to each texture; the number is simply the one the caller
   // passes, so it tells begin's four textures apart.
   String lineDescription(U32 line)
   {
      return String::ToString("%s() - (line %d)", "ImposterCapture::begin", line);
   }
}

ImposterCapture::~ImposterCapture()
{
   // An inactive capture has no device state to undo, because begin calls end itself when its
   // setup fails.
   if (mActive)
      end();
   releaseTargets();
}

const MatrixF& ImposterCapture::getCaptureView()
{
   // Rows: the camera's right is world +y, its up world +z, and it looks along world -x.
   static const MatrixF view = []
   {
      // Each row picks one world axis: world point (-10, 2, 3) becomes camera point (2, 3, -10).
      // The shape therefore lies at negative camera z, which is the viewing direction.
      MatrixF m(false);
      m(0, 1) = 1.0f;
      m(1, 2) = 1.0f;
      m(2, 0) = 1.0f;
      m(3, 3) = 1.0f;
      return m;
   }();
   return view;
}

void ImposterCapture::releaseTargets()
{
   mBlackTex = nullptr;
   mWhiteTex = nullptr;
   mNormalTex = nullptr;
   mDepthTex = nullptr;
}

// --- begin and end ----------------------------------------------------------------------------------------

void ImposterCapture::begin(TSShapeInstance* shapeInstance, S32 detailLevel, S32 dimension, F32 radius,
                            const Point3F& center)
{
   if (mActive)
      end();
   // Stored before the checks below, because capture sizes its blank bitmaps from mDim even when
   // begin gives up.
   mDL = detailLevel;
   mDim = dimension;
   mRadius = radius;
   mCenter = center;
   mShapeInstance = shapeInstance;
   GFXDevice* device = GFX;
   // Written as a negated comparison so that a NaN radius is turned away too. Nothing has been
   // allocated at this point, and mActive is still false.
   if (!device || !gClientSceneGraph || !shapeInstance || dimension <= 0 || !(radius > 0.0f))
      return;

   const U32 d = U32(dimension);
   mBlackTex.set(d, d, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, lineDescription(328), 1, 0);
   mWhiteTex.set(d, d, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, lineDescription(329), 1, 0);
   mNormalTex.set(d, d, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, lineDescription(330), 1, 0);
   mDepthTex.set(d, d, GFXFormatD24S8, &GFXDefaultZTargetProfile, lineDescription(331), 1, 0);
   mBlackBmp = new GBitmap(d, d, false, GFXFormatR8G8B8);
   mWhiteBmp = new GBitmap(d, d, false, GFXFormatR8G8B8);

   // The shape's centre lies 10 radii from the camera, so its sphere covers depths of 9 to 11
   // radii: for radius 2 that is 18 to 22, between the planes at 1 and 40. The later steps read
   // this projection back from the device, so it has to stay current until end.
   device->setOrtho(-radius, radius, -radius, radius, 1.0f, 20.0f * radius, false);
   F32 left, right, bottom, top, nearPlane, farPlane;
   bool ortho = true;
   device->getFrustum(&left, &right, &bottom, &top, &nearPlane, &farPlane, &ortho);
   // Frustum takes top before bottom, the reverse of the order in which getFrustum returns them.
   const Frustum frustum(ortho, left, right, top, bottom, nearPlane, farPlane, MatrixF(true));
   mState = new SceneState(nullptr, gClientSceneGraph, SceneState::DiffusePass, 0, frustum, RectI(0, 0, dimension, dimension),
                           true, false);
   // Rebuilt on each begin because it points at the scene state, which end deletes.
   mRData = TSRenderParams();
   mRData.sceneState = mState;
   mRData.fade = 1.0f;

   // Paired with the pop in end. renderToTexture replaces the active target between the two, and
   // the pop brings back the one that was current here.
   device->pushActiveRenderTarget();
   mRenderTarget = device->allocRenderToTextureTarget();
   // Imposters are made when a shape's first instance is, which may be outside a frame: the device draws
   // only inside one.
   mBeganScene = !device->isInsideScene() && device->beginScene();

   // The pass is a registered object, so end disposes of it with deleteObject and not with delete.
   // The bin is handed to the pass; mMeshRenderBin is kept only to switch the material override,
   // and end merely clears it.
   mRenderPass = new RenderPassManager;
   mRenderPass->registerObject();
   mRenderPass->setInternalName("DiffuseRenderPass");
   mMeshRenderBin = new RenderMeshMgr;
   mRenderPass->addManager(mMeshRenderBin);
   // The depth texture is not required, since renderToTexture falls back to the device's own depth
   // buffer. If anything else is missing, end undoes the setup and later captures return blank
   // images.
   mActive = mRenderTarget && !mBlackTex.isNull() && !mWhiteTex.isNull() && !mNormalTex.isNull();
   if (!mActive)
      end();
}

// Every handle and flag is cleared as it is released, so a second call finds nothing to do. mDim
// is kept, so a capture after end still returns blank images of the last size.
void ImposterCapture::end()
{
   if (GFX && (mActive || mRenderTarget))
      GFX->popActiveRenderTarget();
   if (GFX && mBeganScene)
      GFX->endScene();
   mBeganScene = false;
   mActive = false;
   releaseTargets();
   mShapeInstance = nullptr;
   mRenderTarget = nullptr;
   mMeshRenderBin = nullptr;
   delete mState;
   mState = nullptr;
   if (mRenderPass)
      mRenderPass->deleteObject();
   mRenderPass = nullptr;
   delete mBlackBmp;
   delete mWhiteBmp;
   mBlackBmp = nullptr;
   mWhiteBmp = nullptr;
}

// --- one capture ------------------------------------------------------------------------------------------

void ImposterCapture::capture(const MatrixF& rotation, GBitmap** imposterOut, GBitmap** normalMapOut)
{
   // At least 1 x 1, so the caller receives two valid bitmaps to own even if begin was not called
   // or got a dimension of 0.
   const U32 d = mDim > 0 ? U32(mDim) : 1;
   GBitmap* colour = new GBitmap(d, d, false, GFXFormatR8G8B8A8);
   GBitmap* normals = new GBitmap(d, d, false, GFXFormatR8G8B8);
   *imposterOut = colour;
   *normalMapOut = normals;
   if (!mActive)
   {
      // Four bytes a pixel for colour, three for normals: at dimension 64, 16384 and 12288 bytes.
      // The grey of 128 matches the clear colour of the normal picture below.
      std::fill(colour->getWritableBits(), colour->getWritableBits() + size_t(d) * d * 4, U8(0));
      std::fill(normals->getWritableBits(), normals->getWritableBits() + size_t(d) * d * 3, U8(128));
      return;
   }

   GFXDevice* device = GFX;
   // Put back at the end, so that the next capture reads the same projection that begin set.
   const MatrixF savedView = device->getViewMatrix();
   const MatrixF savedProjection = device->getProjectionMatrix();
   device->pushWorldMatrix();

   // Each mul appends on the right, so a point passes through the steps in reverse: centre to
   // origin, rotation, then 10 radii along -x. With centre (0, 0, 2), radius 3 and no rotation,
   // (1, 0, 2) becomes (1, 0, 0) and then (-29, 0, 0). Rotating before centring would swing an
   // off-centre shape out of the frame.
   MatrixF world(true);
   world.setPosition(Point3F(-10.0f * mRadius, 0.0f, 0.0f));
   world.mul(rotation);
   MatrixF toCenter(true);
   toCenter.setPosition(-mCenter);
   world.mul(toCenter);
   device->setWorldMatrix(world);

   // Makes this pass the one renderToTexture gets from the scene graph, so it must stay pushed
   // until all three pictures are drawn.
   gClientSceneGraph->pushRenderPass(mRenderPass);
   mRenderPass->clear();
   mRenderPass->setMatrix(false, getCaptureView());
   mRenderPass->setMatrix(true, device->getProjectionMatrix());
   // Both colour pictures use the same material and differ only in the clear colour; separate
   // depends on that to work out the coverage.
   mMeshRenderBin->getMatOverrideDelegate() = RenderBinManager::MaterialOverrideDelegate(&diffuseOverride);
   renderToTexture(mBlackTex, mBlackBmp, ColorI(0, 0, 0, 0));
   renderToTexture(mWhiteTex, mWhiteBmp, ColorI(255, 255, 255, 255));

   mRenderPass->clear();
   mMeshRenderBin->getMatOverrideDelegate() = RenderBinManager::MaterialOverrideDelegate(&normalsOverride);
   // Drawn straight into the caller's bitmap, as normals need neither separation nor filtering.
   renderToTexture(mNormalTex, normals, ColorI(128, 128, 128, 255));
   mMeshRenderBin->getMatOverrideDelegate() = RenderBinManager::MaterialOverrideDelegate();
   gClientSceneGraph->popRenderPass();

   GBitmap separated(d, d, false, GFXFormatR8G8B8A8);
   separate(*mBlackBmp, *mWhiteBmp, separated);
   // Writes every pixel of the result, so the new colour bitmap needs no clearing first.
   filter(separated, *colour);

   device->popWorldMatrix();
   device->setViewMatrix(savedView);
   device->setProjectionMatrix(savedProjection);
}

void ImposterCapture::renderToTexture(GFXTexHandle& texture, GBitmap* bitmap, const ColorI& clear)
{
   PROFILE_SCOPE(ImposterCapture_RenderToTexture);
   GFXDevice* device = GFX;
   mRenderTarget->attachTexture(GFXTextureTarget::Color0, texture);
   mRenderTarget->attachTexture(GFXTextureTarget::DepthStencil, mDepthTex.isNull()
                                                                   ? GFXTextureTarget::sDeviceDepthStencil
                                                                   : mDepthTex.getPointer());
   device->setActiveRenderTarget(mRenderTarget);
   device->setViewport(RectI(0, 0, mDim, mDim));
   // The three pictures share one depth buffer, so each starts again from the far value 1.0 and
   // not from the depths the previous one left.
   device->clear(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, clear, 1.0f, 0);
   // The pass's matrices stand for the camera: drawing adds the shape's instances to it, then it draws.
   const MatrixF view = getCaptureView();
   mRenderPass->setMatrix(false, view);
   mRenderPass->setMatrix(true, device->getProjectionMatrix());
   mShapeInstance->renderDetail(mRData, mDL, 1.0f);
   if (RenderPassManager* pass = gClientSceneGraph->getRenderPass())
      pass->renderPass(mState);
   // Resolving comes before the copy, because the copy reads the texture and not the render
   // target. The colour bitmaps have no alpha channel; separate derives alpha from the two
   // pictures instead.
   mRenderTarget->resolve();
   if (GFXTextureObject* object = texture.getPointer())
      object->copyToBmp(bitmap);
}

// --- separation and filter --------------------------------------------------------------------------------

void ImposterCapture::separate(const GBitmap& black, const GBitmap& white, GBitmap& out)
{
   PROFILE_SCOPE(TSShapeInstance_snapshot_sb_separate);
   const U32 width = out.getWidth(), height = out.getHeight();
   // One number is drawn per opaque pixel in row order, so the scan order is part of the result:
   // another loop order would give another dither pattern.
   MRandomLCG random(S32(width * height));
   for (U32 y = 0; y < height; ++y)
      for (U32 x = 0; x < width; ++x)
      {
         const U8* b = black.getAddress(S32(x), S32(y));
         const U8* w = white.getAddress(S32(x), S32(y));
         U8* o = out.getAddress(S32(x), S32(y));
         // With coverage a, a channel is a*C over black and a*C + (1 - a)*255 over white, so black
         // - white + 255 is 255a, and the three channels together give 765a. Example: black (120,
         // 60, 24) and white (222, 162, 126) give 204 - 510 + 765 = 459, so a is 0.6. The sum
         // cannot be negative, as white adds up to at most 765.
         const S32 c = S32(b[0]) + b[1] + b[2] - (S32(w[0]) + w[1] + w[2]) + 765;
         // Zero needs pure black on black and pure white on white, so nothing was drawn here.
         // Leaving early also keeps the division below from dividing by zero.
         if (c == 0)
         {
            o[0] = o[1] = o[2] = o[3] = 0;
            continue;
         }
         // Dividing by a undoes the darkening by the black background: 120 / 0.6 is about 200.
         const F32 a = F32(c) / 765.0f;
         // The two pictures disagree where the colour comes out above 255: it is kept at 255.
         for (U32 k = 0; k < 3; ++k)
            o[k] = U8(getMin(S32(F32(b[k]) / a), 255));
         // The measured alpha only decides whether the pixel counts as drawn. In the example 459 /
         // 3 = 153 passes the threshold and is replaced by 85 plus 0 to 170. Values up to 84 are
         // stored as measured, so the result fits a byte in both cases.
         U32 alpha = U32(c) / 3;
         if (alpha >= OpaqueAlpha)
            alpha = OpaqueAlpha + random.randI() % 171;
         o[3] = U8(alpha);
      }
}

void ImposterCapture::filter(const GBitmap& separated, GBitmap& out)
{
   PROFILE_SCOPE(TSShapeInstance_snapshot_sb_filter);
   const S32 width = S32(out.getWidth()), height = S32(out.getHeight());
   // Sums of the opaque pixels (count, red, green, blue) over every rectangle from the origin, counting
   // only rows and columns 0 to size - 2, so that each 13 x 13 window is four lookups.
   const S32 sw = width + 1;
   // One extra row and column of zeros at the top and left lets windows that touch the border use
   // the same lookups. Unsigned wrap in large pictures does no harm: a window's own total is at
   // most 169 * 255 = 43095, and the differences come out right modulo 2^32.
   std::vector<U32> sums(size_t(sw) * size_t(height + 1) * 4, 0);
   auto at = [&](S32 x, S32 y) { return &sums[(size_t(y) * size_t(sw) + size_t(x)) * 4]; };
   for (S32 y = 0; y < height; ++y)
      for (S32 x = 0; x < width; ++x)
      {
         const U8* p = separated.getAddress(x, y);
         const bool counts = p[3] >= OpaqueAlpha && x <= width - 2 && y <= height - 2;
         // Entry (x + 1, y + 1) covers the pixels 0 to x by 0 to y. The left and upper sums both
         // contain the corner rectangle, so it is subtracted once.
         U32* s = at(x + 1, y + 1);
         const U32* left = at(x, y + 1);
         const U32* up = at(x + 1, y);
         const U32* corner = at(x, y);
         for (U32 k = 0; k < 4; ++k)
            s[k] = left[k] + up[k] - corner[k] + (counts ? (k == 0 ? 1u : U32(p[k - 1])) : 0u);
      }

   for (S32 y = 0; y < height; ++y)
      for (S32 x = 0; x < width; ++x)
      {
         const U8* p = separated.getAddress(x, y);
         U8* o = out.getAddress(x, y);
         if (p[3] >= OpaqueAlpha)
         {
            o[0] = p[0], o[1] = p[1], o[2] = p[2], o[3] = p[3];
            continue;
         }
         // The window is cut at the borders: with width 64, x = 2 gives columns 0 to 8, and x = 63
         // gives 57 to 63, of which column 63 adds nothing to the sums.
         const S32 x0 = std::max(x - 6, 0), x1 = std::min(x + 6, width - 1);
         const S32 y0 = std::max(y - 6, 0), y1 = std::min(y + 6, height - 1);
         U32 total[4];
         // The upper bounds are inclusive, hence the + 1. For x = 10 the entries at 17 and 4
         // enclose columns 4 to 16, which are 13.
         for (U32 k = 0; k < 4; ++k)
            total[k] = at(x1 + 1, y1 + 1)[k] - at(x0, y1 + 1)[k] - at(x1 + 1, y0)[k] + at(x0, y0)[k];
         // A window without opaque pixels gives black instead of a division by zero. The average
         // is cut to a whole number: reds of 200, 100 and 50 give 350 / 3 = 116.
         for (U32 k = 0; k < 3; ++k)
            o[k] = total[0] ? U8(total[k + 1] / total[0]) : 0;
         o[3] = 0;
      }
}

// --- capture materials ------------------------------------------------------------------------------------

const MatInstanceHookType& ImposterCaptureMaterialHook::Type()
{
   // A single type object serves both as the key for getHook and as the answer of getType. No
   // other class may use it, since hookOf casts whatever it finds under this key without a check.
   static const MatInstanceHookType type("ImposterCapture");
   return type;
}

ImposterCaptureMaterialHook::~ImposterCaptureMaterialHook()
{
   // The hook owns both instances; either may be null.
   delete mDiffuseMatInst;
   delete mNormalsMatInst;
}

ImposterCaptureMaterialHook* ImposterCaptureMaterialHook::hookOf(BaseMatInstance* inst)
{
   if (!inst)
      return nullptr;
   if (MatInstanceHook* hook = inst->getHook(Type()))
      return static_cast<ImposterCaptureMaterialHook*>(hook);
   // The hook is added even when init made no materials, so a custom material is examined once and
   // later requests find the empty hook.
   ImposterCaptureMaterialHook* hook = new ImposterCaptureMaterialHook;
   hook->init(inst);
   inst->addHook(hook);
   return hook;
}

BaseMatInstance* ImposterCaptureMaterialHook::getDiffuseInst(BaseMatInstance* inst)
{
   ImposterCaptureMaterialHook* hook = hookOf(inst);
   return hook ? hook->mDiffuseMatInst : nullptr;
}

BaseMatInstance* ImposterCaptureMaterialHook::getNormalsInst(BaseMatInstance* inst)
{
   ImposterCaptureMaterialHook* hook = hookOf(inst);
   return hook ? hook->mNormalsMatInst : nullptr;
}

void ImposterCaptureMaterialHook::init(BaseMatInstance* inst)
{
   Material* material = inst->getMaterial();
   // Returning here leaves both pointers null, which is what the two getters then report.
   if (!material || dynamic_cast<CustomMaterial*>(material))
      return;

   FeatureSet features;
   for (const MaterialFeatureType* type : {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_OverlayMap, &MFT_DetailMap,
                                           &MFT_DiffuseColor, &MFT_ColorMultiply, &MFT_AlphaTest, &MFT_IsTranslucent})
      features.addFeature(*type);
   mDiffuseMatInst = material->createMatInstance();
   // The vertex format comes from the instance being replaced, because the same geometry is drawn
   // with the new one.
   if (mDiffuseMatInst)
      mDiffuseMatInst->init(features, inst->getVertexFormat());

   // The normals are written by a feature of their own, registered the first time a capture needs it.
   FeatureManager& registry = FeatureManager::instance();
   // The check keeps later hooks from registering the feature again.
   if (!registry.getByType(MFT_NormalsOut))
      registry.registerFeature(MFT_NormalsOut, new NormalsOutFeatHLSL);
   // The same set is extended only after the diffuse instance has been initialised from it; added
   // earlier, these features would reach the diffuse material as well.
   features.addFeature(MFT_IsDXTnm);
   features.addFeature(MFT_NormalMap);
   features.addFeature(MFT_NormalsOut);
   mNormalsMatInst = material->createMatInstance();
   if (mNormalsMatInst)
   {
      // Set before init, so that the delegate is already in place while init runs.
      mNormalsMatInst->getFeaturesDelegate() = BaseMatInstance::MatFeaturesDelegate(&addNormalsOut);
      mNormalsMatInst->init(features, inst->getVertexFormat());
   }
}
