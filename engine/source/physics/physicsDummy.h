// PhysicsDummy: the back end of games without physics. Its shapes, soft shapes and joints keep what they
// are given and nothing moves.
#pragma once

#include "physics/physics.h"

class PhysicsDummy : public Physics
{
public:
   void simulate() override {}
   StrongRefPtr<PhysShape> createMeshShape(const F32* vertices, U32 vertexCount, U32 vertexStride,
                                           const S32* indices, U32 indexCount, U32 indexStride) override;
   StrongRefPtr<PhysShape> createShape(const PhysShapeDesc& desc) override;
   StrongRefPtr<PhysShapeSoft> createSoftShape(PhysShapeSoftDesc desc) override;
   StrongRefPtr<PhysJoint> createJoint(const PhysJointDesc& desc) override;
   void setDebugColor(const ColorF&) override {}
   void drawWorld() override {}
};
