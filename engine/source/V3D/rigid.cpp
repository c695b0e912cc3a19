// Rigid body state: integration and impulse response.
#include "V3D/rigid.h"

#include <initializer_list>

// Momenta are the primary motion state, and velocities are derived from them through oneOverMass
// and the world-space inverse inertia. Callers gather force and angularForce, may change the
// momenta through applyImpulse or resolveCollision, and then call integrate, which moves the body
// and refreshes the derived values. mass and oneOverMass are set from outside, and mass must be in
// place before either setObjectInertia, since both read it.
Rigid::Rigid() = default;

void Rigid::clearForces()
{
   force.set(0.0f, 0.0f, 0.0f);
   angularForce.set(0.0f, 0.0f, 0.0f);
}

void Rigid::integrate(F32 dt)
{
   // Orientation first: the body turns about its centre of mass, so the origin swings round it.
   const F32 speed = angVelocity.len();
   if (speed != 0.0f)
   {
      // The sine is divided by speed so that multiplying it by angVelocity gives the unit axis
      // times the sine; this is why zero speed is excluded.
      const F32 half = -0.5f * speed * dt;
      const F32 sinHalf = mSin(half) / speed;
      const QuatF dq(angVelocity.x * sinHalf, angVelocity.y * sinHalf, angVelocity.z * sinHalf, mCos(half));
      QuatF turned;
      turned.mul(angPosition, dq);
      angPosition = turned.normalize();

      Point3F arm = linPosition - worldCenterOfMass;
      dq.mulP(arm, &arm);
      linPosition = worldCenterOfMass + arm;
   }
   angMomentum += angularForce * dt;

   // The position moves with the velocity from before this step's force.
   linPosition += linVelocity * dt;
   linMomentum += force * dt;
   linVelocity = linMomentum * oneOverMass;

   // The tensor has to follow the new orientation before updateVelocity takes the angular velocity
   // from it.
   updateInertialTensor();
   updateVelocity();
   updateCenterOfMass();
}

void Rigid::updateInertialTensor()
{
   MatrixF rotation;
   angPosition.setMatrix(&rotation);
   MatrixF transposed = rotation;
   transposed.transpose();
   // The transpose brings the momentum into object space, where the tensor is diagonal, and the
   // rotation takes the result back to world space.
   invWorldInertia.mul(rotation, invObjectInertia);
   invWorldInertia.mul(transposed);
}

void Rigid::updateVelocity()
{
   linVelocity = linMomentum * oneOverMass;
   invWorldInertia.mulV(angMomentum, &angVelocity);
}

void Rigid::updateCenterOfMass()
{
   angPosition.mulP(centerOfMass, &worldCenterOfMass);
   worldCenterOfMass += linPosition;
}

void Rigid::applyImpulse(const Point3F& r, const Point3F& impulse)
{
   atRest = false;
   linMomentum += impulse;
   linVelocity = linMomentum * oneOverMass;
   angMomentum += mCross(r, impulse);
   invWorldInertia.mulV(angMomentum, &angVelocity);
}

bool Rigid::resolveCollision(const Point3F& point, const Point3F& normal)
{
   atRest = false;
   Point3F r, v;
   getOriginVector(point, &r);
   getVelocity(r, &v);
   const F32 approach = -mDot(normal, v);
   if (approach < 0.0f)
      return false;

   // With mass 2 and r along the normal, getZeroImpulse gives 2; an approach of 3 with restitution
   // 0.3 yields 2 * 3 * 1.3 = 7.8, which turns a normal speed of -3 into 0.9.
   Point3F impulse = normal * (getZeroImpulse(r, normal) * approach * (1.0f + restitution));

   const Point3F tangential = v + normal * approach;
   const F32 slide = tangential.len();
   if (slide != 0.0f)
   {
      const Point3F direction = -tangential / slide;
      const F32 stop = slide * getZeroImpulse(r, direction);
      // Friction at most stops the slide, and never exceeds friction times the normal impulse,
      // which is all that impulse holds at this point.
      impulse += direction * getMin(stop, impulse.len() * friction);
   }
   applyImpulse(r, impulse);
   return true;
}

F32 Rigid::getZeroImpulse(const Point3F& r, const Point3F& normal) const
{
   Point3F turn;
   invWorldInertia.mulV(mCross(r, normal), &turn);
   // The denominator is the speed gained along normal, at the point itself, from a unit impulse
   // there: the turning part plus the linear part. normal must have unit length.
   return 1.0f / (mDot(normal, mCross(turn, r)) + oneOverMass);
}

F32 Rigid::getKineticEnergy() const
{
   // The spin is taken into object space because only there do the three diagonal elements
   // describe the whole tensor.
   QuatF toObject = angPosition;
   toObject.inverse();
   Point3F w;
   toObject.mulP(angVelocity, &w);
   const F32* inv = invObjectInertia.m;
   return 0.5f * (mass * linVelocity.lenSquared() + w.x * w.x / inv[0] + w.y * w.y / inv[5] +
                  w.z * w.z / inv[10]);
}

void Rigid::getOriginVector(const Point3F& point, Point3F* r) const
{
   *r = point - worldCenterOfMass;
}

void Rigid::setCenterOfMass(const Point3F& point)
{
   centerOfMass = point;
   updateCenterOfMass();
}

void Rigid::getVelocity(const Point3F& r, Point3F* velocity) const
{
   *velocity = mCross(angVelocity, r) + linVelocity;
}

void Rigid::getTransform(MatrixF* mat) const
{
   angPosition.setMatrix(mat);
   mat->setPosition(linPosition);
}

void Rigid::setTransform(const MatrixF& mat)
{
   angPosition.set(mat);
   linPosition = mat.getPosition();
   updateCenterOfMass();
}

void Rigid::setAtRest()
{
   atRest = true;
   linVelocity.set(0.0f, 0.0f, 0.0f);
   linMomentum.set(0.0f, 0.0f, 0.0f);
   angVelocity.set(0.0f, 0.0f, 0.0f);
   angMomentum.set(0.0f, 0.0f, 0.0f);
}

void Rigid::setObjectInertia(const Point3F& boxSize)
{
   // For mass 12 and a 1 x 2 x 3 box, k is 1 and the diagonal becomes 13, 10, 5.
   const F32 k = mass / 12.0f;
   const Point3F sq(boxSize.x * boxSize.x, boxSize.y * boxSize.y, boxSize.z * boxSize.z);
   objectInertia.identity();
   objectInertia.m[0] = k * (sq.y + sq.z);
   objectInertia.m[5] = k * (sq.x + sq.z);
   objectInertia.m[10] = k * (sq.x + sq.y);
   takeObjectInertia();
}

void Rigid::setObjectInertia()
{
   objectInertia.identity();
   objectInertia.m[0] = objectInertia.m[5] = objectInertia.m[10] = 0.4f * mass;
   takeObjectInertia();
}

void Rigid::takeObjectInertia()
{
   // The tensor is diagonal, so its inverse is element by element (a general inverse gives up on the
   // small determinants of light bodies).
   invObjectInertia.identity();
   for (S32 i : {0, 5, 10})
      invObjectInertia.m[i] = 1.0f / objectInertia.m[i];
   updateInertialTensor();
}
