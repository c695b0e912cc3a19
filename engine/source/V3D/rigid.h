// Rigid: the state of one rigid body (mass properties, position, orientation, momenta, velocities and the
// forces gathered for the next step) with an explicit integrator and an impulse response with restitution
// and friction. Rigid shapes and vehicles each hold one and drive it every tick.
#pragma once

#include "math/mMatrix.h"
#include "math/mQuat.h"

class Rigid
{
public:
   Rigid();

   /// Forces and angular forces gathered so far become 0.
   void clearForces();
   /// One explicit step of dt seconds: turn about the centre of mass, then move, then take the forces.
   void integrate(F32 dt);

   /// invWorldInertia from the orientation and invObjectInertia.
   void updateInertialTensor();
   /// The velocities from the momenta.
   void updateVelocity();
   /// worldCenterOfMass from the orientation, the position and centerOfMass.
   void updateCenterOfMass();

   /// Clears atRest; r is the point of application relative to the centre of mass.
   void applyImpulse(const Point3F& r, const Point3F& impulse);
   /// A bounce off a contact whose normal points away from the other body; false (and nothing changed
   /// but atRest) when the point moves away from the contact.
   bool resolveCollision(const Point3F& point, const Point3F& normal);
   /// The impulse per unit of speed change along normal at offset r from the centre of mass.
   F32 getZeroImpulse(const Point3F& r, const Point3F& normal) const;
   F32 getKineticEnergy() const;
   /// r = point - worldCenterOfMass.
   void getOriginVector(const Point3F& point, Point3F* r) const;
   void setCenterOfMass(const Point3F& point);
   /// The velocity of the point at offset r from the centre of mass.
   void getVelocity(const Point3F& r, Point3F* velocity) const;
   void getTransform(MatrixF* mat) const;
   void setTransform(const MatrixF& mat);
   /// Sets atRest and stops the body: momenta and velocities 0.
   void setAtRest();
   /// The inertia of a solid box of the given size.
   void setObjectInertia(const Point3F& boxSize);
   /// The inertia of a solid unit sphere.
   void setObjectInertia();

   MatrixF objectInertia = MatrixF(true);
   MatrixF invObjectInertia = MatrixF(true);
   MatrixF invWorldInertia = MatrixF(true);

   Point3F force = Point3F(0.0f, 0.0f, 0.0f);
   Point3F angularForce = Point3F(0.0f, 0.0f, 0.0f);

   Point3F linVelocity = Point3F(0.0f, 0.0f, 0.0f);
   Point3F linPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F linMomentum = Point3F(0.0f, 0.0f, 0.0f);
   Point3F angVelocity = Point3F(0.0f, 0.0f, 0.0f);
   QuatF angPosition = QuatF(0.0f, 0.0f, 0.0f, 1.0f);
   Point3F angMomentum = Point3F(0.0f, 0.0f, 0.0f);

   Point3F centerOfMass = Point3F(0.0f, 0.0f, 0.0f);
   Point3F worldCenterOfMass = Point3F(0.0f, 0.0f, 0.0f);

   F32 mass = 1.0f;
   F32 oneOverMass = 1.0f;
   F32 restitution = 0.3f;
   F32 friction = 0.5f;
   bool atRest = false;

private:
   /// invObjectInertia from the diagonal objectInertia, then the world tensor.
   void takeObjectInertia();
};
