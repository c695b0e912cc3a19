// Scene objects for the scene tests: a box-shaped object whose type mask, box, net flags and mount links a
// test may set, whose ray test is an exact box or sphere test in object space and which hands its object
// box to polygon lists as six quads.
#pragma once

#include "console/console.h"
#include "console/objects/simObject.h"
#include "sceneGraph/sceneObject.h"

#include <string>
#include <vector>

class TestSceneObject : public SceneObject
{
public:
   enum Shape
   {
      BoxShape,    ///< castRay hits the object box
      SphereShape, ///< castRay hits the sphere inscribed in the object box (radius: half its smallest extent)
      FixedT,      ///< castRay hits every segment at fixedT with fixedDistance
   };

   Shape shape = BoxShape;
   F32 fixedT = 0.5f;
   F32 fixedDistance = 0.0f;
   U32 castRayCalls = 0;
   bool addsPolygons = true; ///< false: buildPolyList adds nothing

   TestSceneObject() = default;
   TestSceneObject(U32 typeMask, const Box3F& objectBox)
   {
      mTypeMask = typeMask;
      mObjBox = objectBox;
      resetWorldBox();
   }

   void setTypeMask(U32 mask) { mTypeMask = mask; }
   /// As objects that build their world box directly do.
   void setWorldBox(const Box3F& box) { mWorldBox = box; }
   void addNetFlags(U32 flags) { mNetFlags |= flags; }
   /// Hangs object from this one's mounted list (appended), as a mounting subclass would.
   void attach(TestSceneObject* object, S32 node)
   {
      object->mMount.object = this;
      object->mMount.node = node;
      object->mMount.link = nullptr;
      SceneObject** tail = &mMount.list;
      while (*tail)
         tail = &static_cast<TestSceneObject*>(*tail)->mMount.link;
      *tail = object;
   }
   /// Places the object and refiles it, as moving an object that is in its zones does.
   void moveTo(const MatrixF& transform)
   {
      setTransform(transform);
      if (getContainer())
         getContainer()->checkBins(this);
   }

   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
   bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
};

/// Test objects registered and placed in the server container, taken out and deleted when it goes.
class ServerTestObjects
{
public:
   ServerTestObjects() = default;
   ServerTestObjects(const ServerTestObjects&) = delete;
   ServerTestObjects& operator=(const ServerTestObjects&) = delete;
   ~ServerTestObjects();
   /// A registered object of the mask and object box at the position, added to the scene.
   TestSceneObject* add(U32 mask, const Box3F& box, const Point3F& position);

private:
   std::vector<SimObjectPtr<TestSceneObject>> mObjects;
};

/// Collects console lines for as long as it lives.
class ConsoleCapture
{
public:
   ConsoleCapture();
   ~ConsoleCapture();
   const std::vector<std::string>& lines() const;
   bool contains(const std::string& text) const;
   void clear();
};
