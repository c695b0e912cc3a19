// The free camera's script methods: modes, the orbit and track setters with their optional arguments,
// the edit orbit, and the Newton parameters.
#include "V3D/camera.h"

#include "console/console.h"
#include "console/objects/sim.h"

#include <cstdio>

namespace
{
   // The text goes into a buffer obtained from the console rather than a local array, so the
   // pointer is still usable after the return. Three %g floats of at most 12 characters each, two
   // spaces and the terminator need 39 bytes, well inside 100. %g keeps six significant digits:
   // 1234.5678 comes back as 1234.57, so reading a value and setting it again can shift it
   // slightly.
   const char* formatPoint(const Point3F& p)
   {
      char* text = Con::getReturnBuffer(100);
      std::snprintf(text, 100, "%g %g %g", p.x, p.y, p.z);
      return text;
   }

   // Fields that sscanf cannot read keep the zero they start with, so "1 2" gives (1, 2, 0) and an
   // empty or non-numeric text gives the origin. Callers get no sign that the text was short.
   Point3F parsePoint(const char* text)
   {
      Point3F p(0.0f, 0.0f, 0.0f);
      std::sscanf(text, "%g %g %g", &p.x, &p.y, &p.z);
      return p;
   }

   /// "true" in any case or a non-zero number.
   bool parseBool(const char* text)
   {
      // dStricmp returns 0 on a match, hence the negation. Text that is neither "true" nor a
      // number converts to 0 and counts as false: "0.5" is true, "yes" is false.
      return !dStricmp(text, "true") || dAtof(text) != 0.0f;
   }

   /// Position x, y, z then rotation x, y, z.
   void parseSixFloats(const char* text, Point3F* pos, Point3F* rot)
   {
      // Both points are cleared first because sscanf stops at the first field it cannot read. With
      // "5 6 7" the position is filled and the rotation stays zero.
      pos->set(0.0f, 0.0f, 0.0f);
      rot->set(0.0f, 0.0f, 0.0f);
      std::sscanf(text, "%g %g %g %g %g %g", &pos->x, &pos->y, &pos->z, &rot->x, &rot->y, &rot->z);
   }

   GameBase* findGameBase(const char* name)
   {
      // Starts as null so that a lookup that finds nothing leaves null to return; callers test for
      // that before they use the object.
      GameBase* object = nullptr;
      Sim::findObject(name, object);
      return object;
   }

   /// The optional ownClientObject, offset and locked arguments from index first on, each read once the
   /// argument count reaches it.
   struct OrbitOptions
   {
      bool ownClientObject = false;
      Point3F offset = Point3F(0.0f, 0.0f, 0.0f);
      bool locked = false;
   };

   // Reads optional arguments by position. With first = 7 and withOwnClientObject set, argv[7] is
   // the flag, argv[8] the offset and argv[9] the lock. With first = 6 and it clear, argv[6] is
   // the offset and argv[7] the lock. Whatever argc does not reach keeps the default from
   // OrbitOptions.
   OrbitOptions readOrbitOptions(S32 argc, const char** argv, S32 first, bool withOwnClientObject)
   {
      OrbitOptions options;
      S32 i = first;
      if (withOwnClientObject && argc > i)
         options.ownClientObject = parseBool(argv[i]);
      // The index moves past the flag's slot even when the argument was not given, so the two
      // checks below keep testing fixed positions.
      if (withOwnClientObject)
         ++i;
      if (argc > i)
         options.offset = parsePoint(argv[i]);
      if (argc > i + 1)
         options.locked = parseBool(argv[i + 1]);
      return options;
   }
}

// The two numbers after the return type bound argc, which also counts the method name and the
// object. 2, 2 therefore means no script arguments, and the first script argument of any method
// here is argv[2].
ConsoleMethod(Camera, getMode, const char*, 2, 2, "() - Returns the current camera control mode.\n\n")
{
   return Camera::getModeName(object->getMode());
}

ConsoleMethod(Camera, getPosition, const char*, 2, 2,
              "() - Get the position of the camera.\n\n@returns A string of form \"x y z\".")
{
   // In the orbit modes processTick leaves the transform at the eye behind the target, so this is
   // the place the camera looks from and not the point it circles.
   return formatPoint(object->getPosition());
}

ConsoleMethod(Camera, getRotation, const char*, 2, 2,
              "() - Get the euler rotation of the camera.\n\n@returns A string of form \"x y z\".")
{
   return formatPoint(object->getRotation());
}

ConsoleMethod(Camera, getOffset, const char*, 2, 2,
              "() - Get the offset for the camera.\n\n@returns A string of form \"x y z\".")
{
   return formatPoint(object->getOffset());
}

ConsoleMethod(Camera, setOffset, void, 3, 3, "(Point3F offset) - Set the offset for the camera.")
{
   // In the orbit modes the offset shifts the centre being circled: movementInput and
   // interpolateTick add it to the target position before the eye is pulled back.
   object->setOffset(parsePoint(argv[2]));
}

ConsoleMethod(Camera, setOrbitMode, void, 7, 10,
              "(GameBase orbitObject, transform mat, float minDistance, float maxDistance, float curDistance, "
              "[bool ownClientObject = false], [Point3F offset], [bool locked = false])\n"
              "Set the camera to orbit around some given object.  If object is 0, orbit a point.\n\n"
              "@param   orbitObject  Object we want to orbit.\n"
              "@param   mat          A set of fields: posX posY posZ rotX rotY rotZ\n"
              "@param   minDistance  Minimum distance to keep from object.\n"
              "@param   maxDistance  Maximum distance to keep from object.\n"
              "@param   curDistance  Distance to set initially from object.\n"
              "@param   ownClientObj Are we observing an object owned by us?\n"
              "@param   offset       An offset to add to our position\n"
              "@param   locked       Camera doesn't receive inputs from player")
{
   GameBase* orbitObject = nullptr;
   // Both compare functions return 0 on a match, so the block runs only when the argument is
   // neither "NULL" in any case nor exactly "0". Those two spellings ask for a point orbit and
   // leave orbitObject null; any other text has to name an existing object.
   if (dStricmp(argv[2], "NULL") && dStrcmp(argv[2], "0"))
   {
      orbitObject = findGameBase(argv[2]);
      if (!orbitObject)
      {
         Con::warnf("Cannot orbit non-existing object.");
         // A wrong name does not leave the camera in its former mode: it drops to free flight, and
         // the remaining arguments are not read.
         object->setFlyMode();
         return;
      }
   }
   Point3F pos, rot;
   parseSixFloats(argv[3], &pos, &rot);
   // The five required arguments fill argv[2] to argv[6], so the optional ones start at 7.
   const OrbitOptions options = readOrbitOptions(argc, argv, 7, true);
   object->setOrbit(orbitObject, pos, rot, options.offset, dAtof(argv[4]), dAtof(argv[5]), dAtof(argv[6]),
                    options.ownClientObject, options.locked);
}

ConsoleMethod(Camera, setOrbitObject, bool, 6, 10,
              "(GameBase orbitObject, vector rotation, float minDistance, float maxDistance, "
              "[float curDistance], [bool ownClientObject = false], [Point3F offset], [bool locked = false])\n"
              "Set the camera to orbit around some given object.\n\n"
              "@param   orbitObject  Object we want to orbit.\n"
              "@param   rotation     Initial camera rotation about the object, in radians.\n"
              "@param   minDistance  Minimum distance to keep from object.\n"
              "@param   maxDistance  Maximum distance to keep from object.\n"
              "@param   curDistance  Distance to set initially from object. Defaults to maxDist.\n"
              "@param   ownClientObj Are we observing an object owned by us?\n"
              "@param   offset       An offset to add to our position\n"
              "@param   locked       Camera doesn't receive inputs from player")
{
   // Unlike setOrbitMode, this method has no spelling for "no object": "0" is looked up like any
   // name, and a failed lookup returns false after switching to fly mode.
   GameBase* orbitObject = findGameBase(argv[2]);
   if (!orbitObject)
   {
      Con::warnf("Cannot orbit non-existing object.");
      object->setFlyMode();
      return false;
   }
   const Point3F rot = parsePoint(argv[3]);
   const F32 maxDistance = dAtof(argv[5]);
   // The distance is optional but comes before the other optional arguments, so a script that
   // wants to pass an offset or lock has to pass it too. With only "5" and "20" given for the
   // limits, the starting distance is 20.
   const F32 curDistance = argc > 6 ? dAtof(argv[6]) : maxDistance;
   const OrbitOptions options = readOrbitOptions(argc, argv, 7, true);
   // The origin stands in for the orbit position, since movementInput takes the centre from the
   // object itself on each tick in object orbit.
   object->setOrbit(orbitObject, Point3F(0.0f, 0.0f, 0.0f), rot, options.offset, dAtof(argv[4]), maxDistance,
                    curDistance, options.ownClientObject, options.locked);
   return true;
}

ConsoleMethod(Camera, setOrbitPoint, void, 5, 8,
              "(transform xform, float minDistance, float maxDistance, [float curDistance], [Point3F offset], "
              "[bool locked = false])\n"
              "Set the camera to orbit around some given point.\n\n"
              "@param   xform        A set of fields: posX posY posZ rotX rotY rotZ\n"
              "@param   minDistance  Minimum distance to keep from point.\n"
              "@param   maxDistance  Maximum distance to keep from point.\n"
              "@param   curDistance  Distance to set initially from point. Defaults to maxDist.\n"
              "@param   offset       An offset to add to our position\n"
              "@param   locked       Camera doesn't receive inputs from player")
{
   Point3F pos, rot;
   // One argument carries all six numbers, so the distances begin at argv[3], one place earlier
   // than in setOrbitObject.
   parseSixFloats(argv[2], &pos, &rot);
   const F32 maxDistance = dAtof(argv[4]);
   const F32 curDistance = argc > 5 ? dAtof(argv[5]) : maxDistance;
   // There is no owner flag for a point, so passing false keeps the reader from skipping a slot:
   // the offset is argv[6] and the lock argv[7]. setOrbit below gets a fixed false in the flag's
   // place.
   const OrbitOptions options = readOrbitOptions(argc, argv, 6, false);
   object->setOrbit(nullptr, pos, rot, options.offset, dAtof(argv[3]), maxDistance, curDistance, false,
                    options.locked);
}

ConsoleMethod(Camera, setTrackObject, bool, 3, 4,
              "(GameBase object, [Point3F offset])\n - Set the camera to track some given object.\n\n"
              "@param   object       Object we want to track\n"
              "@param   offset       An offset to add to our object\n")
{
   // The check comes before any change to the tracked object; on failure the camera goes to fly
   // mode and the script gets false.
   GameBase* trackObject = findGameBase(argv[2]);
   if (!trackObject)
   {
      Con::warnf("Cannot track non-existing object.");
      object->setFlyMode();
      return false;
   }
   object->setTrackObject(trackObject, argc > 3 ? parsePoint(argv[3]) : Point3F(0.0f, 0.0f, 0.0f));
   return true;
}

ConsoleMethod(Camera, setEditOrbitMode, void, 2, 2, "() - Set the editor camera to orbit around some point.\n\n")
{
   object->setEditOrbitMode();
}

ConsoleMethod(Camera, setFlyMode, void, 2, 2, "() - Set the camera to be able to fly freely.")
{
   object->setFlyMode();
}

ConsoleMethod(Camera, setNewtonFlyMode, void, 2, 2,
              "() - Set the camera to be able to fly freely, but with ease-in and ease-out.")
{
   object->setNewtonFlyMode();
}

ConsoleMethod(Camera, isRotationDamped, bool, 2, 2, "() - Is this a Newton Fly Mode camera with damped rotation?")
{
   return object->isNewtonRotation();
}

ConsoleMethod(Camera, getAngularVelocity, const char*, 2, 2,
              "() - Get the angular velocity of the camera.\n\n@returns A string of form \"x y z\".")
{
   return formatPoint(object->getAngularVelocity());
}

ConsoleMethod(Camera, setAngularVelocity, void, 3, 3,
              "(VectorF velocity) - Set the angular velocity for the camera.\n\n"
              "@param velocity   Angular velocity in the form of: velX, velY, velZ")
{
   // processTick turns the camera by this velocity only while Newton rotation is on, and clears it
   // on each tick spent orbiting a valid edit point.
   object->setAngularVelocity(parsePoint(argv[2]));
}

ConsoleMethod(Camera, setAngularForce, void, 3, 3, "(F32) - Angular force for Newton camera")
{
   // The tick multiplies rotation input by force / mass * 0.032. With force 100 and mass 10, each
   // unit of input adds 0.32 to the angular velocity.
   object->setAngularForce(dAtof(argv[2]));
}

ConsoleMethod(Camera, setAngularDrag, void, 3, 3, "(F32) - Angular drag for Newton camera")
{
   // Each tick takes away drag * 0.032 of the angular velocity, so a drag of 2 removes 6.4 percent
   // a tick.
   object->setAngularDrag(dAtof(argv[2]));
}

ConsoleMethod(Camera, setMass, void, 3, 3, "(F32) - Mass of Newton camera")
{
   // The mass divides both the fly force and the angular force. Drag is not divided by it, so a
   // heavier camera gains speed more slowly but loses the same share of it each tick.
   object->setMass(dAtof(argv[2]));
}

ConsoleMethod(Camera, getVelocity, const char*, 2, 2,
              "() - Get the velocity of the camera.\n\n@returns A string of form \"x y z\".")
{
   return formatPoint(object->getVelocity());
}

ConsoleMethod(Camera, setVelocity, void, 3, 3,
              "(VectorF velocity) - Set the velocity for the camera.\n\n"
              "@param velocity   Velocity in the form of: 'x y z'")
{
   // The velocity moves the camera only in Newton mode, where drag wears it down again. A valid
   // edit orbit resets it to zero each tick.
   object->setVelocity(parsePoint(argv[2]));
}

ConsoleMethod(Camera, setDrag, void, 3, 3, "(F32) - Drag of Newton camera")
{
   object->setDrag(dAtof(argv[2]));
}

ConsoleMethod(Camera, setFlyForce, void, 3, 3, "(F32) - Force of Newton camera")
{
   // processTick scales this by smMovementSpeed / 40, so the force applies as given at a movement
   // speed of 40 and is halved at 20.
   object->setFlyForce(dAtof(argv[2]));
}

ConsoleMethod(Camera, setSpeedMultiplier, void, 3, 3,
              "(F32) - Newton camera speed multiplier when trigger[0] is active")
{
   // This comes on top of the doubled step that movementInput already gives for trigger[0]: a
   // multiplier of 2 makes the push four times as strong.
   object->setSpeedMultiplier(dAtof(argv[2]));
}

ConsoleMethod(Camera, setBrakeMultiplier, void, 3, 3,
              "(F32) - Newton camera brake multiplier when trigger[1] is active")
{
   // The factor applies to the linear drag alone; the angular drag does not change with
   // trigger[1].
   object->setBrakeMultiplier(dAtof(argv[2]));
}

ConsoleMethod(Camera, isEditOrbitMode, bool, 2, 2, "() - Is the camera in edit orbit mode")
{
   // This reports the chosen mode, not how the camera is moving: without a valid orbit point the
   // mode stays EditOrbitMode while processTick flies the camera freely.
   return object->getMode() == Camera::EditOrbitMode;
}

ConsoleMethod(Camera, setValidEditOrbitPoint, void, 3, 3,
              "(bool) - Indicate if there is a valid editor camera orbit point")
{
   // Clearing this makes an edit orbit camera move as in fly mode, and setting it again resumes
   // the orbit, because the mode itself is left unchanged.
   object->setValidEditOrbitPoint(parseBool(argv[2]));
}

ConsoleMethod(Camera, setEditOrbitPoint, void, 3, 3,
              "(Point3F point) - Set the editor camera's orbit point.\n\n"
              "@param point   Orbit point in the form of: 'x y z'")
{
   object->setEditOrbitPoint(parsePoint(argv[2]));
}

ConsoleMethod(Camera, autoFitRadius, void, 3, 3,
              "(F32 radius) - Orient the camera to view the given radius.\n\n"
              "@param radius   Selection radius to view")
{
   object->autoFitRadius(dAtof(argv[2]));
}

ConsoleMethod(Camera, lookAt, void, 3, 3,
              "(point p) - Point the camera at the specified location. (does not work in Orbit or Track modes)")
{
   object->lookAt(parsePoint(argv[2]));
}
