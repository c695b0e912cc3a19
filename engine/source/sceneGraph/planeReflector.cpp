// The plane reflector: the mirrored camera, the oblique near plane and the render into the reflection
// texture.
#include "sceneGraph/planeReflector.h"

#include "V3D/gameFrameworkHooks.h"
#include "gfx/gfxDevice.h"
#include "gui/3d/cameraQuery.h"
#include "lighting/lightManager.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "platform/profiler.h"
#include "sceneGraph/reflectionManager.h"
#include "sceneGraph/reflectorDesc.h"
#include "sceneGraph/reflectorRender.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneState.h"
#include "ts/tsShapeInstance.h"

#include <cfloat>

namespace
{
   // Zero stays zero, so a plane component of 0 contributes nothing to the corner that
   // obliqueProjection picks.
   F32 signOf(F32 value)
   {
      return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
   }

   // Treats the vector as a direction: only the plane's normal counts, not its distance. With
   // normal (0,0,1), (1,0,-2) becomes (1,0,2). The normal must have unit length.
   Point3F reflectVector(const PlaneF& plane, const Point3F& v)
   {
      return v - plane * (2.0f * mDot(v, plane));
   }
}

void PlaneReflector::registerReflector(SceneObject* object, ReflectorDesc* desc)
{
   // Far from any camera and facing nowhere, so the first update scores high.
   mLastDir.set(1.0f, 1.0f, 1.0f);
   // The squared distance from here overflows to infinity, so with a positive priority the score
   // stays infinite until updateReflection stores a real position.
   mLastPos.set(FLT_MAX, FLT_MAX, FLT_MAX);
   _register(object, desc);
}

// Adds the view change since the last update to the base score; a base of 0 or a missing query
// adds nothing. At priority 1, a quarter turn adds 1000 and a move of 10 units adds 100. Both
// terms are measured from what updateReflection last stored.
F32 PlaneReflector::calcScore(const ReflectUpdateParams& params)
{
   if (_calcBaseScore(params) > 0.0f && params.query)
   {
      const MatrixF& camera = params.query->cameraMatrix;
      const Point3F dir = camera.getForwardVector();
      const Point3F pos = camera.getPosition();
      score += (1.0f - mDot(mLastDir, dir)) * 1000.0f * mDesc->priority;
      score += (pos - mLastPos).lenSquared() * mDesc->priority;
   }
   return score;
}

// Mirroring all three axes flips the handedness of the matrix. The position moves by twice its
// signed distance: for the plane z = 5 (normal up, d = -5), a camera at z = 8 is 3 above and lands
// at z = 2.
MatrixF PlaneReflector::reflectCamera(const PlaneF& plane, const MatrixF& camera)
{
   MatrixF reflected = camera;
   for (S32 axis = 0; axis < 3; ++axis)
      reflected.setColumn(axis, reflectVector(plane, camera.getColumn3F(axis)));
   const Point3F position = camera.getPosition();
   const F32 distance = plane.distToPlane(position);
   reflected.setPosition(position - plane * (2.0f * distance));
   return reflected;
}

MatrixF PlaneReflector::obliqueProjection(const MatrixF& view, const PlaneF& plane, const MatrixF& projection,
                                          bool minusOneDepth)
{
   static const MatrixF rotatePlus(Point3F(M_HALFPI_F, 0.0f, 0.0f));
   static const MatrixF rotateMinus(Point3F(-M_HALFPI_F, 0.0f, 0.0f));

   // The mirror plane in the projection's own view space.
   MatrixF toView = rotatePlus;
   // The view applies first, then the quarter turn about x. The projection is turned the opposite
   // way below, so both meet in a space that looks down negative z.
   toView.mul(view);
   Point3F normal;
   toView.mulV(plane, &normal);
   normal.normalize();
   Point3F onPlane = plane * -plane.d;
   toView.mulP(onPlane);
   const Point4F clipPlane(normal.x, normal.y, normal.z, -mDot(normal, onPlane));

   // The transpose lets the code below reach the depth row as elements 2, 6, 10 and 14; the second
   // transpose and rotatePlus undo the change at the end.
   MatrixF t = projection;
   t.mul(rotateMinus);
   t.transpose();
   F32* m = t;
   // The corner of the view volume opposite the plane.
   const Point4F corner(signOf(clipPlane.x) / m[0], signOf(clipPlane.y) / m[5], -1.0f, (1.0f - m[10]) / m[14]);
   // Scales the plane so that the far corner evaluates to 1, while points on the plane evaluate to
   // 0 and so become the near limit.
   const F32 scale = 1.0f / (clipPlane.x * corner.x + clipPlane.y * corner.y + clipPlane.z * corner.z +
                             clipPlane.w * corner.w);
   m[2] = clipPlane.x * scale;
   m[6] = clipPlane.y * scale;
   // Where depth starts at -1, the extra 1 adds view z, which is -w here, so a point on the plane
   // divides to -1 instead of 0.
   m[10] = clipPlane.z * scale + (minusOneDepth ? 1.0f : 0.0f);
   m[14] = clipPlane.w * scale;

   t.transpose();
   t.mul(rotatePlus);
   return t;
}

PlaneF PlaneReflector::_worldPlane() const
{
   if (!objectSpace || !mObject)
      return refplane;
   const MatrixF& toWorld = mObject->getTransform();
   // The plane's point nearest the origin: normal (0,0,1) with d = -5 gives (0,0,5). Transforming
   // a point and the normal separately lets the constructor derive the new d.
   Point3F point = refplane * -refplane.d;
   Point3F normal;
   toWorld.mulP(point);
   toWorld.mulV(refplane, &normal);
   normal.normalize();
   return PlaneF(point, normal);
}

void PlaneReflector::updateReflection(const ReflectUpdateParams& params)
{
   GFXDevice* device = GFX;
   SceneGraph* graph = gClientSceneGraph;
   // Leaves before the debug event opens or any state changes, so there is nothing to undo.
   if (!device || !graph || !mDesc || !params.query)
      return;
   PROFILE_SCOPE(PlaneReflector_updateReflection);
   device->enterDebugEvent(ColorI(255, 255, 255, 255), "PlaneReflector_updateReflection");
   mIsRendering = true;

   const U32 texSize = U32(mDesc->validateTexSize());
   const Point2I size{S32(texSize), S32(texSize)};
   ReflectionManager* manager = REFLECTMGR;
   if (texSize != mLastTexSize || reflectTex.isNull() || reflectTex.getFormat() != manager->getReflectFormat())
      reflectTex = manager->allocRenderTarget(size);
   mLastTexSize = texSize;
   const GFXTexHandle depth = LightShadowMap::_getDepthTarget(texSize, texSize);

   const CameraQuery& query = *params.query;
   ReflectorRender::SavedMatrices saved;
   ReflectorRender::saveMatrices(saved);
   const F32 aspect = params.viewportExtent.y != 0 ? F32(params.viewportExtent.x) / F32(params.viewportExtent.y)
                                                    : 1.0f;
   device->setFrustum(mRadToDeg(query.fov), aspect, query.nearPlane, query.farPlane);
   const Point3F cameraPos = query.cameraMatrix.getPosition();
   graph->setCameraPosition(cameraPos);
   mLastDir = query.cameraMatrix.getForwardVector();
   mLastPos = cameraPos;

   MatrixF reflected;
   if (objectSpace && mObject)
   {
      // For an object-space plane the camera is taken into the object's space, mirrored there and
      // brought back to world space.
      MatrixF inObject = mObject->getTransform();
      inObject.inverse();
      inObject.mul(query.cameraMatrix);
      reflected = mObject->getTransform();
      reflected.mul(reflectCamera(refplane, inObject));
   }
   else
      reflected = reflectCamera(refplane, query.cameraMatrix);
   MatrixF view = reflected;
   view.inverse();
   device->setWorldMatrix(view);
   // The graph gets the plain projection, so this must come before the oblique one replaces it on
   // the device.
   graph->setViewProjection(device->getProjectionMatrix());
   device->setProjectionMatrix(obliqueProjection(view, _worldPlane(), device->getProjectionMatrix(),
                                                 device->getAdapterType() == OpenGL));

   const F32 detailAdjust = TSShapeInstance::smDetailAdjust;
   // A global shared by all shapes, hence the saved value put back after the pass.
   TSShapeInstance::smDetailAdjust *= mDesc->detailAdjust;

   if (!mRenderTarget)
      mRenderTarget = device->allocRenderToTextureTarget();
   if (mRenderTarget && !reflectTex.isNull())
   {
      mRenderTarget->attachTexture(GFXTextureTarget::Color0, reflectTex);
      mRenderTarget->attachTexture(GFXTextureTarget::DepthStencil, depth);
      device->pushActiveRenderTarget();
      device->setActiveRenderTarget(mRenderTarget);
      ReflectorRender::clearTarget();
      ReflectorRender::renderReflectPass(graph, query.cameraMatrix, 0xFFFFFFFF);
      mRenderTarget->resolve();
      device->popActiveRenderTarget();
   }

   ReflectorRender::restoreMatrices(saved);
   TSShapeInstance::smDetailAdjust = detailAdjust;
   mIsRendering = false;
   device->leaveDebugEvent();
}
