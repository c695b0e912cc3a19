// The vehicle's class record and type bit.
#include "V3D/vehicles/vehicle.h"

#include "sceneGraph/objectTypes.h"

IMPLEMENT_CO_NETOBJECT_V1(Vehicle);

Vehicle::Vehicle()
{
   mTypeMask |= VehicleObjectType;
}
