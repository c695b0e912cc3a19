// The dummy back end's shapes and joints.
#include "physics/physicsDummy.h"

#include "physics/physJointDummy.h"
#include "physics/physShapeDummy.h"
#include "physics/physShapeSoftDummy.h"

StrongRefPtr<PhysShape> PhysicsDummy::createMeshShape(const F32*, U32, U32, const S32*, U32, U32)
{
   // The arrays are not read at all; the shape comes from a default description.
   return new PhysShapeDummy(PhysShapeDesc());
}

StrongRefPtr<PhysShape> PhysicsDummy::createShape(const PhysShapeDesc& desc)
{
   return new PhysShapeDummy(desc);
}

StrongRefPtr<PhysShapeSoft> PhysicsDummy::createSoftShape(PhysShapeSoftDesc desc)
{
   // The description arrived by value, so its polygon list, a unique_ptr that cannot be copied, is
   // moved on to the shape.
   return new PhysShapeSoftDummy(std::move(desc));
}

StrongRefPtr<PhysJoint> PhysicsDummy::createJoint(const PhysJointDesc& desc)
{
   return new PhysJointDummy(desc);
}
