// Imposters: their life in the live list, the layout of their views, their render instance, and the
// console function that brings them all up to date.
#include "ts/tsLastDetail.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "math/mQuat.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"
#include "ts/tsRenderState.h"
#include "ts/tsShape.h"

#include <algorithm>

// Registers every living imposter, lays out the views it is captured from and queues it for
// drawing. Both constructors add the object to liveList and the destructor takes it out, so
// updateImposterImages can reach them all; the list holds plain pointers and owns nothing.
// getViewRotations must produce as many views as viewCount reports for the same settings. render
// only fills an instance for the render pass.
Vector<TSLastDetail*> TSLastDetail::liveList;

namespace
{
   // Keys start at 1 and differ per imposter; render passes them on as primaryKey, so instances of
   // one imposter share a key.
   U32 nextSortKey()
   {
      static U32 last = 0;
      return ++last;
   }

   // The step angles, as single-precision constants.
   constexpr F32 TwoPi = 6.2831854820251465f;
   constexpr F32 HalfPi = 1.5707963705062866f;
}

TSLastDetail::TSLastDetail(TSShape* shape, const String& cachePath, U32 equatorSteps, U32 polarSteps, F32 polarAngle,
                           bool includePoles, S32 detailLevel, S32 dimension)
   : shape(shape), cachePath(cachePath), detailLevel(detailLevel), radius(shape ? shape->radius : 0.0f),
     dimension(dimension), equatorSteps(equatorSteps), polarSteps(polarSteps), polarAngle(polarAngle),
     includePoles(includePoles), mSortKey(nextSortKey())
{
   liveList.push_back(this);
}

TSLastDetail::TSLastDetail() : mSortKey(nextSortKey())
{
   liveList.push_back(this);
}

TSLastDetail::~TSLastDetail()
{
   diffuseTexture = nullptr;
   normalTexture = nullptr;
   for (U32 i = 0; i < liveList.size(); ++i)
      if (liveList[i] == this)
      {
         liveList.erase(i);
         break;
      }
}

// --- layout -----------------------------------------------------------------------------------------------

U32 TSLastDetail::viewCount(U32 equatorSteps, U32 polarSteps, bool includePoles)
{
   // One ring at the equator plus polarSteps rings on either side: 8 equator steps, 1 polar step
   // and poles give 3 * 8 + 2 = 26. The result is capped at the U32 maximum instead of being
   // truncated.
   const U64 count = (2 * U64(polarSteps) + 1) * U64(equatorSteps) + (includePoles ? 2 : 0);
   return count > 0xFFFFFFFFull ? 0xFFFFFFFFu : U32(count);
}

S32 TSLastDetail::fitDimension(U32 views, S32 dimension)
{
   // Halves the view size until a square grid in the largest atlas holds the views. If that atlas
   // were 2048 wide, 26 views of 512 would not fit (16 cells), but at 256 they would (64 cells).
   // Stopping at 1 also keeps the divisor above zero.
   while (dimension > 1 && U64(views) > U64(MaxAtlasSize / dimension) * U64(MaxAtlasSize / dimension))
      dimension /= 2;
   return dimension;
}

void TSLastDetail::atlasSize(U32 views, S32 dimension, U32& width, U32& height)
{
   U32 w = MaxAtlasSize;
   const U32 d = dimension > 0 ? U32(dimension) : 1;
   const U64 n = views > 0 ? views : 1;
   // Shrinks the square while half its width still holds the views, then tries half the height.
   // From 2048, 26 views of 128 pixels stop at width 1024, since 512 has only 16 cells; 1024 by
   // 512 has 32, so the height becomes 512.
   while (w > 1 && U64((w / 2) / d) * U64((w / 2) / d) >= n)
      w /= 2;
   width = w;
   height = U64((w / 2) / d) * U64(w / d) >= n ? w / 2 : w;
}

void TSLastDetail::getViewRotations(Vector<MatrixF>& out) const
{
   out.clear();
   const F32 equatorStep = equatorSteps ? TwoPi / F32(equatorSteps) : 0.0f;
   // Chosen so that the middle ring lands on the equator. With 2 polar steps and a polarAngle of
   // 30 degrees, the rings lie at -60, -30, 0, 30 and 60 degrees.
   const F32 polarStep = polarSteps ? (HalfPi - polarAngle) / F32(polarSteps) : 0.0f;
   F32 polar = polarSteps ? polarAngle - HalfPi : 0.0f;
   for (U32 ring = 0; ring <= 2 * polarSteps; ++ring)
   {
      const MatrixF tilt(Point3F(0.0f, polar, 0.0f));
      F32 turn = 0.0f;
      for (U32 step = 0; step < equatorSteps; ++step)
      {
         MatrixF view;
         view.mul(tilt, MatrixF(Point3F(0.0f, 0.0f, turn)));
         out.push_back(view);
         turn += equatorStep;
      }
      polar += polarStep;
   }
   // Poles go last, so a ring view's index stays ring * equatorSteps + step with or without them.
   if (includePoles)
   {
      out.push_back(MatrixF(Point3F(0.0f, -HalfPi, 0.0f)));
      out.push_back(MatrixF(Point3F(0.0f, HalfPi, 0.0f)));
   }
}

bool TSLastDetail::checkSettings(const String& cachePath, U32 equatorSteps, U32 polarSteps, bool includePoles,
                                 S32 dimension, U32 maxViews)
{
   const U32 views = viewCount(equatorSteps, polarSteps, includePoles);
   // Stays null when the settings pass; otherwise it names only the first test that fails.
   const char* problem = nullptr;
   if (dimension <= 0)
      problem = "a view size of 0 or less";
   else if (equatorSteps == 0)
      problem = "no views around the equator";
   else if (views > maxViews)
      problem = "more views than the imposter shaders address";
   if (!problem)
      return true;
   Con::warnf("TSLastDetail: the billboard detail of '%s' has %s (%u views, %d pixels a view, at most %u views); "
              "it gets no imposter",
              cachePath.utf8(), problem, views, dimension, maxViews);
   return false;
}

// --- drawing ----------------------------------------------------------------------------------------------

void TSLastDetail::render(const TSRenderParams& params, F32 alpha)
{
   GFXDevice* device = GFX;
   const SceneState* state = params.sceneState;
   RenderPassManager* pass = state ? state->getRenderPass() : nullptr;
   if (diffuseTexture.isNull() || !device || !pass)
      return;

   const MatrixF& world = device->getWorldMatrix();
   ImposterRenderInst* ri = pass->allocInst<ImposterRenderInst>();
   ri->type = RenderPassManager::RIT_Imposter.getHashCaseInsensitive();
   ri->primaryKey = mSortKey;
   ri->detail = this;
   ri->alpha = alpha;
   // The length of the first axis stands for the scale of the whole matrix: scale 2 and radius 3
   // give a halfSize of 6.
   ri->scale = world.getColumn3F(0).len();
   ri->halfSize = ri->scale * radius;
   Point3F center = shape ? shape->bounds.getCenter() : Point3F(0, 0, 0);
   world.mulP(center);
   ri->center = center;
   // The rotation of a scaled world matrix: its axes brought to unit length first.
   MatrixF rotation(true);
   for (S32 axis = 0; axis < 3; ++axis)
   {
      Point3F column = world.getColumn3F(axis);
      const F32 length = column.len();
      // A collapsed axis is left at zero length rather than divided by zero.
      if (length > 0.0f)
         column *= 1.0f / length;
      rotation.setColumn(axis, column);
   }
   ri->orientation.set(rotation);
   pass->addInst(ri);
}

void TSLastDetail::updateImposterImages(bool forceUpdate)
{
   GFXDevice* device = GFX;
   if (!device)
      return;
   // True only if the scene was opened here, so a scene the caller already had open is not ended
   // below.
   const bool began = !device->isInsideScene() && device->beginScene();
   // Updates can make and drop imposters of their own (capture instances): walk a copy.
   const Vector<TSLastDetail*> live = liveList;
   // An earlier update may have deleted an imposter still in the copy, so its pointer is looked up
   // in the current list before it is used. Imposters created during the walk are not visited.
   for (TSLastDetail* detail : live)
      if (std::find(liveList.begin(), liveList.end(), detail) != liveList.end())
         detail->update(forceUpdate);
   if (began)
      device->endScene();
}

ConsoleFunction(tsUpdateImposterImages, void, 1, 2, "tsUpdateImposterImages( bool forceupdate )")
{
   // argv[0] is the function's name, so a call without an argument means no forced update.
   TSLastDetail::updateImposterImages(argc > 1 && stringToBool(argv[1]));
}
