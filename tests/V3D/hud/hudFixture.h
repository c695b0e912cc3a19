// What the HUD tests share: a 640 x 480 canvas on the OpenGL back end (black where nothing is drawn) whose
// content is the play view, a client connection to a server, and shapes the test places in that
// connection's group, one of them the control object, whose camera looks from a transform the test sets.
// Frames are read back by hudPixels.py.
#pragma once

#include "../../gui/canvasTestFixture.h"
#include "../gameLink.h"

#include "V3D/shapeBase.h"
#include "V3D/vehicles/vehicle.h"

#include <string>
#include <type_traits>
#include <vector>

namespace hudtest
{
   /// A shape seen from a camera transform of the test's, whose eye is its render position.
   template <class Base>
   class CameraShape : public Base
   {
   public:
      void getCameraTransform(F32* pos, MatrixF* mat) override
      {
         VARNOK_UNUSED(pos);
         *mat = camera;
      }
      void getRenderEyeTransform(MatrixF* mat) override { *mat = this->getRenderTransform(); }
      void addTypeMask(U32 bits) { this->mTypeMask |= bits; }
      MatrixF camera = MatrixF(true);
   };

   class HudShape : public CameraShape<ShapeBase>
   {
      typedef CameraShape<ShapeBase> Parent;

   public:
      DECLARE_CONOBJECT(HudShape);
   };

   class HudVehicle : public CameraShape<Vehicle>
   {
      typedef CameraShape<Vehicle> Parent;

   public:
      /// The speed the speedometer reads, as if the body moved so.
      void setVelocity(const Point3F& velocity) override { mRigid.linVelocity = velocity; }
      DECLARE_CONOBJECT(HudVehicle);
   };

   class HudTest : public guitest::CanvasTest
   {
   protected:
      const char* backend() const override { return "opengl"; }
      void SetUp() override;
      void TearDown() override;

      /// A shape on the crate datablock (the car's for a vehicle) at a position, of a team, with type bits
      /// added; in the client's group, so that HUDs visit it.
      template <class T = HudShape>
      T* place(const Point3F& at, F32 team = 0.0f, U32 types = 0)
      {
         auto* shape = new T;
         EXPECT_TRUE(shape->setDataBlock(std::is_base_of_v<Vehicle, T> ? mCar : mCrate));
         MatrixF transform(true);
         transform.setPosition(at);
         shape->setTransform(transform);
         shape->setRenderTransform(transform);
         shape->addTypeMask(types);
         EXPECT_TRUE(shape->registerObject());
         shape->setTeamId(team);
         shape->setInvincible(false);
         shape->setMaxDamage(1.0f);
         client->addObject(shape);
         mShapes.push_back(shape);
         return shape;
      }
      /// The client connection controls the shape.
      void control(ShapeBase* shape) { client->setControlObject(shape); }

      /// Adds a control by script to the view (the canvas content) and draws one frame.
      void add(const std::string& script);
      /// The next frame, saved; what hudPixels.py prints for it with the request words.
      std::string pixels(const std::vector<std::string>& request);

      SimObjectPtr<GameLink> client;
      SimObjectPtr<GameLink> server;
      ShapeBaseData* mCrate = nullptr;
      VehicleData* mCar = nullptr;
      std::vector<SimObjectPtr<SimObject>> mShapes;
   };
}
