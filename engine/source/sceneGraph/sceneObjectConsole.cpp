// The script methods of scene objects, and the fixed-answer functions registered beside them.
#include "console/console.h"
#include "math/mAngAxis.h"
#include "math/mMathFn.h"
#include "sceneGraph/sceneObject.h"

namespace
{
   // The longest reply, the seven numbers of getTransform, fits easily: a float printed with %g
   // takes at most 12 characters ("-1.23457e-38"), so 7 * 12 plus six spaces and the terminator is
   // 91 bytes.
   const U32 kReturnSize = 256;

   // Declared apart from its body to carry the attribute, which has the compiler check the
   // arguments from the second on against the format.
   char* formatReturn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
   char* formatReturn(const char* fmt, ...)
   {
      // The callers hand this pointer on to the console, so the text must outlive the call; a
      // local array would not.
      char* buffer = Con::getReturnBuffer(kReturnSize);
      va_list args;
      va_start(args, fmt);
      dVsprintf(buffer, kReturnSize, fmt, args);
      va_end(args);
      return buffer;
   }

   // %g keeps six significant digits: 1234.567 reads "1234.57", so a position read and set again
   // can shift slightly.
   char* formatPoint(const Point3F& p)
   {
      return formatReturn("%g %g %g", p.x, p.y, p.z);
   }

   char* formatBox(const Box3F& b)
   {
      return formatReturn("%g %g %g %g %g %g", b.minExtents.x, b.minExtents.y, b.minExtents.z, b.maxExtents.x,
                          b.maxExtents.y, b.maxExtents.z);
   }
}

ConsoleMethod(SceneObject, getTransform, const char*, 2, 2, "Get transform of object.")
{
   // Position, axis, angle is the order setTransform parses, so the reply can be passed straight
   // back. The angle stays in the unit AngAxisF uses, unlike the degrees of getEulerRotation.
   const MatrixF& mat = object->getTransform();
   const Point3F pos = mat.getPosition();
   const AngAxisF aa(mat);
   return formatReturn("%g %g %g %g %g %g %g", pos.x, pos.y, pos.z, aa.axis.x, aa.axis.y, aa.axis.z, aa.angle);
}

ConsoleMethod(SceneObject, getPosition, const char*, 2, 2, "Get position of object.")
{
   return formatPoint(object->getPosition());
}

ConsoleMethod(SceneObject, getEulerRotation, const char*, 2, 2, "Get Euler rotation of this object.")
{
   // toEuler answers in radians: a quarter turn, 1.5707964, prints as 90.
   Point3F euler = object->getTransform().toEuler();
   // Degrees with the constant the engine has always used, so printed angles stay as they were.
   euler *= 180.0f / 3.1415927f;
   // Adding 0 turns a negative zero angle into 0, so that an unturned object reads "0 0 0".
   euler += Point3F(0.0f, 0.0f, 0.0f);
   return formatPoint(euler);
}

ConsoleMethod(SceneObject, getForwardVector, const char*, 2, 2, "Returns a vector indicating the direction this "
                                                                  "object is facing.")
{
   return formatPoint(object->getTransform().getForwardVector());
}

ConsoleMethod(SceneObject, setTransform, void, 3, 3, "(Transform T)")
{
   // Numbers missing from the text keep the current position, axis and angle.
   const MatrixF& current = object->getTransform();
   Point3F pos = current.getPosition();
   AngAxisF aa(current);
   // Parsing stops at the first field that is not a number: "5 6" moves x and y and leaves z and
   // the rotation alone.
   dSscanf(argv[2], "%g %g %g %g %g %g %g", &pos.x, &pos.y, &pos.z, &aa.axis.x, &aa.axis.y, &aa.axis.z,
           &aa.angle);
   MatrixF mat;
   aa.setMatrix(&mat);
   // The position goes in after the rotation, so whatever setMatrix leaves in the translation is
   // replaced.
   mat.setPosition(pos);
   object->setTransform(mat);
}

ConsoleMethod(SceneObject, getScale, const char*, 2, 2, "Get scaling as a Point3F.")
{
   return formatPoint(object->getScale());
}

ConsoleMethod(SceneObject, setScale, void, 3, 3, "(Point3F scale)")
{
   // Unlike in setTransform, a missing number does not keep the current value: "2" asks for the
   // scale 2 0 0.
   Point3F scale(0.0f, 0.0f, 0.0f);
   dSscanf(argv[2], "%g %g %g", &scale.x, &scale.y, &scale.z);
   object->setScale(scale);
}

ConsoleMethod(SceneObject, getWorldBox, const char*, 2, 2, "Returns six fields, two Point3Fs, containing the min "
                                                             "and max points of the worldbox.")
{
   return formatBox(object->getWorldBox());
}

ConsoleMethod(SceneObject, getWorldBoxCenter, const char*, 2, 2, "Returns the center of the world bounding box.")
{
   // Taken through the virtual getWorldBox, so a subclass that overrides it is respected;
   // getBoxCenter reads the field directly.
   return formatPoint(object->getWorldBox().getCenter());
}

ConsoleMethod(SceneObject, getObjectBox, const char*, 2, 2, "Returns the bounding box relative to the object's "
                                                              "origin.")
{
   // The box as stored, without the object's scale. After setGlobalBounds it covers everything and
   // says nothing about the shape's size.
   return formatBox(object->getObjBox());
}

ConsoleMethod(SceneObject, isGlobalBounds, bool, 2, 2, "Returns true if the object has global bounds.")
{
   return object->isGlobalBounds();
}

ConsoleMethod(SceneObject, mountObject, bool, 4, 4, "( SceneObject object, int node )")
{
   SceneObject* mounted;
   if (!Sim::findObject(argv[2], mounted))
      return false;
   // Stays -1 when the text holds no number; the range is not checked here, and valid nodes are 0
   // to 31.
   S32 node = -1;
   dSscanf(argv[3], "%d", &node);
   object->mountObject(mounted, node);
   // True means that the object was found, not that mountObject accepted it.
   return true;
}

ConsoleMethod(SceneObject, unmountObject, bool, 3, 3, "( SceneObject object )")
{
   SceneObject* mounted;
   if (!Sim::findObject(argv[2], mounted))
      return false;
   object->unmountObject(mounted);
   return true;
}

ConsoleMethod(SceneObject, unmount, void, 2, 2, "Unmount from the object this one is mounted on.")
{
   object->unmount();
}

ConsoleMethod(SceneObject, isMounted, bool, 2, 2, "Returns true if mounted on another object.")
{
   return object->isMounted();
}

ConsoleMethod(SceneObject, getObjectMount, S32, 2, 2, "Returns the object this one is mounted on, else 0.")
{
   SceneObject* mount = object->getObjectMount();
   // 0 stands for no object, so a script can test the reply as a condition.
   return mount ? S32(mount->getId()) : 0;
}

ConsoleMethod(SceneObject, getMountedObjectCount, S32, 2, 2, "Returns the number of objects mounted on this one.")
{
   return object->getMountedObjectCount();
}

ConsoleMethod(SceneObject, getMountedObject, S32, 3, 3, "( int index ) Returns the mounted object at the index.")
{
   // dAtoi turns text without a number into 0, which asks for the first mounted object.
   SceneObject* mounted = object->getMountedObject(dAtoi(argv[2]));
   return mounted ? S32(mounted->getId()) : 0;
}

ConsoleMethod(SceneObject, getMountedObjectNode, S32, 3, 3, "( int index ) Returns the node the mounted object "
                                                               "at the index hangs from.")
{
   // None is -1 here rather than 0, because 0 is a valid node.
   return object->getMountedObjectNode(dAtoi(argv[2]));
}

ConsoleMethod(SceneObject, getMountNodeObject, S32, 3, 3, "( int node ) Returns the object mounted on the node.")
{
   // Looked up by node, not by place in the list: a lone object on node 5 has index 0 but is asked
   // for here with 5.
   SceneObject* mounted = object->getMountNodeObject(dAtoi(argv[2]));
   return mounted ? S32(mounted->getId()) : 0;
}

// Does no work; the answer is the same whatever the state of the physics.
ConsoleFunction(physicsDestroy, bool, 1, 1, "physicsDestroy()")
{
   return false;
}

ConsoleFunction(isShippingBuild, bool, 1, 1, "Returns true if this is a shipping build, false otherwise.")
{
   return false;
}

// A constant, like isShippingBuild: both answer false in every build, so a script cannot infer one
// from the other.
ConsoleFunction(isDebugBuild, bool, 1, 1, "Returns true if the script is running in a debug build.")
{
   return false;
}

ConsoleFunction(dumpNetStats, void, 1, 1, "Dumps network statistics.") {}
