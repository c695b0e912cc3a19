// The cube reflector: six 90-degree views from the owner's position into a cube texture.
#include "sceneGraph/cubeReflector.h"

#include "gfx/gfxDevice.h"
#include "gui/3d/cameraQuery.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "sceneGraph/reflectionManager.h"
#include "sceneGraph/reflectorDesc.h"
#include "sceneGraph/reflectorRender.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"

#include <algorithm>

// Renders the scene around an object into a cube texture, either all six faces at once or one face
// at a time through the CubeFaceReflector members. Both ways meet in _renderFaces, which makes
// sure of the texture, depth buffer and render target, changes the graph's visible distance for
// the duration and calls _updateFace for each face asked for. The faces hold a plain pointer back
// to the cube and draw with its resources, so they depend on it staying at its address.
CubeReflector::CubeReflector()
{
   for (U32 face = 0; face < 6; ++face)
   {
      mFaces[face].faceIndex = face;
      mFaces[face].cube = this;
   }
}

void CubeReflector::registerReflector(SceneObject* object, ReflectorDesc* desc)
{
   if (mEnabled)
      return;
   _register(object, desc);
}

F32 CubeReflector::calcFaceScore(const ReflectUpdateParams& params, U32 face)
{
   if (_calcBaseScore(params) > 0.0f && params.query)
   {
      const Point3F view = params.query->cameraMatrix.getForwardVector();
      // The factor falls as the face's direction nears the view's: a dot product of -1 gives 1, 0
      // gives 0.5, and 1 gives 0, raised to 0.1 so that the face's score does not vanish.
      score *= std::max(0.5f * (1.0f - mDot(GFXCubemap::faceDirection(face), view)), 0.1f);
   }
   return score;
}

F32 CubeReflector::CubeFaceReflector::calcScore(const ReflectUpdateParams& params)
{
   score = cube ? cube->calcFaceScore(params, faceIndex) : 0.0f;
   mOccluded = cube && cube->isOccluded();
   return score;
}

void CubeReflector::CubeFaceReflector::updateReflection(const ReflectUpdateParams& params)
{
   if (!cube)
      return;
   mIsRendering = true;
   // The end is exclusive, so this range holds just the one face.
   cube->_renderFaces(params, faceIndex, faceIndex + 1);
   mIsRendering = false;
}

bool CubeReflector::_allocCubemap(U32 texSize)
{
   GFXDevice* device = GFX;
   const GFXFormat format = REFLECTMGR->getReflectFormat();
   // The null test comes before getFormat, which needs a texture. It also makes a later call try
   // again after a failed creation, although mLastTexSize already holds the new size.
   if (texSize != mLastTexSize || mCubemap.isNull() || mCubemap->getFormat() != format)
   {
      mCubemap = device->createCubemap();
      if (mCubemap)
         mCubemap->initDynamic(texSize, format);
   }
   mLastTexSize = texSize;
   return !mCubemap.isNull();
}

void CubeReflector::updateReflection(const ReflectUpdateParams& params)
{
   if (!GFX)
      return;
   GFX->enterDebugEvent(ColorI(255, 255, 255, 255), "CubeReflector_UpdateReflection");
   mIsRendering = true;
   _renderFaces(params, 0, 6);
   mIsRendering = false;
   GFX->leaveDebugEvent();
}

void CubeReflector::_renderFaces(const ReflectUpdateParams& params, U32 first, U32 end)
{
   GFXDevice* device = GFX;
   SceneGraph* graph = gClientSceneGraph;
   if (!device || !graph || !mDesc || !params.query)
      return;
   const U32 texSize = U32(mDesc->validateTexSize());
   if (!_allocCubemap(texSize))
      return;
   const GFXTexHandle depth = LightShadowMap::_getDepthTarget(texSize, texSize);
   if (!mRenderTarget)
      mRenderTarget = device->allocRenderToTextureTarget();
   if (!mRenderTarget)
      return;

   // Every early return lies above this push, so it is matched by the pop at the end.
   device->pushActiveRenderTarget();
   mRenderTarget->attachTexture(GFXTextureTarget::DepthStencil, depth);
   // Everything within the cube's own reach, not the view's.
   const F32 visibleDistance = graph->getVisibleDistance();
   // The graph is the client's shared one; without putting the old distance back, later views
   // would be drawn with the reflector's reach.
   graph->setVisibleDistance(mDesc->farDist);
   for (U32 face = first; face < end; ++face)
      _updateFace(params, face);
   graph->setVisibleDistance(visibleDistance);
   device->popActiveRenderTarget();
}

void CubeReflector::_updateFace(const ReflectUpdateParams& params, U32 face)
{
   GFXDevice* device = GFX;
   SceneGraph* graph = gClientSceneGraph;
   device->enterDebugEvent(ColorI(255, 255, 255, 255), "CubeReflector_UpdateFace");
   ReflectorRender::SavedMatrices saved;
   ReflectorRender::saveMatrices(saved);
   // A square view of 90 degrees spans exactly one cube face, so the six views meet at their edges
   // without gaps or overlap.
   device->setFrustum(90.0f, 1.0f, mDesc->nearDist, mDesc->farDist);
   graph->setViewProjection(device->getProjectionMatrix());

   MatrixF view = GFXCubemap::faceCamera(face, mObject ? mObject->getPosition() : Point3F(0.0f, 0.0f, 0.0f));
   // faceCamera places the camera in the world; its inverse takes world points into the camera's
   // space, as drawing needs.
   view.inverse();
   device->setWorldMatrix(view);

   // The face must be attached before the target is made active and cleared, or the clear and the
   // drawing would miss it.
   mRenderTarget->attachTexture(GFXTextureTarget::Color0, mCubemap, face);
   device->setActiveRenderTarget(mRenderTarget);
   ReflectorRender::clearTarget();
   ReflectorRender::renderReflectPass(graph, params.query->cameraMatrix, U32(mDesc->objectTypeMask));
   mRenderTarget->resolve();

   ReflectorRender::restoreMatrices(saved);
   device->leaveDebugEvent();
}
