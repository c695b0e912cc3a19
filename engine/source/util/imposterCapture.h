// ImposterCapture: takes the pictures an imposter is made of. For one shape instance at one detail level it
// renders the shape, turned by a rotation the caller chooses, into square off-screen textures and makes two
// images of them: colour with alpha (from a picture over black and one over white) and surface normals.
// The shape draws with reduced materials (ImposterCaptureMaterialHook) so that lighting and effects stay
// out of the pictures.
//
// Use: begin, one capture per direction, end. The pictures are taken by a camera at the origin looking
// along -x with z up, the shape placed 10 radii in front of it; a rotation R shows the shape's side that R
// turns towards +x.
#pragma once

#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "materials/baseMatInstance.h"
#include "math/mMatrix.h"
#include "ts/tsRenderState.h"

class GBitmap;
class RenderMeshMgr;
class RenderPassManager;
class SceneState;
class TSShapeInstance;

class ImposterCapture
{
public:
   /// Alpha at or above which a separated pixel counts as drawn.
   static constexpr U32 OpaqueAlpha = 85;

   ImposterCapture() = default;
   ~ImposterCapture();
   ImposterCapture(const ImposterCapture&) = delete;
   ImposterCapture& operator=(const ImposterCapture&) = delete;

   /// Prepares dimension x dimension off-screen pictures of the instance's detail, framed by the radius
   /// around the centre, and makes the render target current until end.
   void begin(TSShapeInstance* shapeInstance, S32 detailLevel, S32 dimension, F32 radius, const Point3F& center);
   /// The instance turned by the rotation: a new colour bitmap (R8G8B8A8) and a new normal bitmap (R8G8B8),
   /// which the caller owns. Outside begin and end both come back clear.
   void capture(const MatrixF& rotation, GBitmap** imposterOut, GBitmap** normalMapOut);
   void end();

   /// The camera the pictures are taken with (world to camera).
   static const MatrixF& getCaptureView();

   /// Colour and alpha from a picture over black and the same over white (R8G8B8, same size) into out
   /// (R8G8B8A8): drawn pixels get an alpha from 85 to 255 drawn by a generator seeded with the pixel
   /// count, so that edges are dithered the same way every time.
   static void separate(const GBitmap& black, const GBitmap& white, GBitmap& out);
   /// Pixels below the opaque alpha become clear and take the average colour of the opaque pixels within
   /// six rows and columns (the last row and column left out), so that filtering at the silhouette does not
   /// bleed black in.
   static void filter(const GBitmap& separated, GBitmap& out);

private:
   /// Draws the instance into the texture over the clear colour and copies the picture into the bitmap.
   void renderToTexture(GFXTexHandle& texture, GBitmap* bitmap, const ColorI& clear);
   void releaseTargets();

   S32 mDL = 0;
   S32 mDim = 0;
   F32 mRadius = 0.0f;
   Point3F mCenter = Point3F(0, 0, 0);
   GBitmap* mBlackBmp = nullptr;
   GBitmap* mWhiteBmp = nullptr;
   GFXTexHandle mBlackTex;
   GFXTexHandle mWhiteTex;
   GFXTexHandle mNormalTex;
   /// The depth buffer of the pictures: the window's may be smaller than they are.
   GFXTexHandle mDepthTex;
   SceneState* mState = nullptr;
   TSShapeInstance* mShapeInstance = nullptr;
   TSRenderParams mRData;
   GFXTextureTargetRef mRenderTarget;
   RenderPassManager* mRenderPass = nullptr;
   RenderMeshMgr* mMeshRenderBin = nullptr;
   bool mActive = false;
   /// begin started the device's frame, which end ends.
   bool mBeganScene = false;
};

/// The two reduced materials the capture draws a material instance with, made once per instance and hung
/// on it: a diffuse one (textures, colours and alpha, no lighting) and one that writes the view-space
/// normal. Custom materials get neither.
class ImposterCaptureMaterialHook : public MatInstanceHook
{
public:
   ImposterCaptureMaterialHook() = default;
   ~ImposterCaptureMaterialHook() override;
   ImposterCaptureMaterialHook(const ImposterCaptureMaterialHook&) = delete;
   ImposterCaptureMaterialHook& operator=(const ImposterCaptureMaterialHook&) = delete;

   /// The "ImposterCapture" kind.
   static const MatInstanceHookType& Type();
   const MatInstanceHookType& getType() const override { return Type(); }

   /// The capture materials of an instance, its hook made and added on first request; null for custom
   /// materials and for no instance.
   static BaseMatInstance* getDiffuseInst(BaseMatInstance* inst);
   static BaseMatInstance* getNormalsInst(BaseMatInstance* inst);

private:
   static ImposterCaptureMaterialHook* hookOf(BaseMatInstance* inst);
   void init(BaseMatInstance* inst);

   BaseMatInstance* mDiffuseMatInst = nullptr;
   BaseMatInstance* mNormalsMatInst = nullptr;
};
