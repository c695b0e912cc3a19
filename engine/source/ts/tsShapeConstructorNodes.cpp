// Shape constructor console methods, first part: the undo stack's trimming, dumping and saving the shape,
// and the node hierarchy.
#include "ts/tsShapeConstructorCalls.h"

#include "core/replaceFile.h"
#include "core/stream/memStream.h"
#include "math/mAngAxis.h"
#include "ts/tsShapeInstance.h"

#include <cstdio>

using namespace ShapeConstructorCalls;

namespace
{
   /// "px py pz" or "px py pz ax ay az angle" (axis and angle in radians); false, with a console line,
   /// for any other text.
   bool parseNodeTransform(const char* text, Point3F& position, QuatF& rotation)
   {
      // Both outputs are set before parsing, so a caller that gets false still holds the origin
      // and no rotation, and a three-number text leaves the rotation at identity.
      position = Point3F(0, 0, 0);
      rotation.identity();
      F32 v[7] = {};
      // The scan stops at the first piece that is not a number, and only a count of 3 or 7 passes.
      // "1 2 3" gives a position alone, "1 2 3 0 0 1 1.57" adds a turn about z, and "1 2 3 4" or
      // an empty text is refused. Text after the seventh number is not looked at.
      const int count = std::sscanf(text, "%g %g %g %g %g %g %g", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
      if (count != 3 && count != 7)
      {
         Con::printf("Failed to parse pos and rot \"p.x p.y p.z aa.x aa.y aa.z aa.a\" from '%s'", text);
         return false;
      }
      position = Point3F(v[0], v[1], v[2]);
      if (count == 7)
         rotation.set(AngAxisF(Point3F(v[3], v[4], v[5]), v[6]));
      return true;
   }

   /// A transform given in shape space, made relative to the parent's default world transform.
   void makeLocal(const TSShape* shape, S32 parent, Point3F& position, QuatF& rotation)
   {
      // A node at the root level has no parent frame, so its shape-space transform is already its
      // local one.
      if (parent < 0)
         return;
      MatrixF toParent;
      // The inverse of the parent's world matrix, applied on the left, takes shape space into the
      // parent's space. With an unrotated parent at (0, 0, 2), a position of (0, 0, 5) becomes (0,
      // 0, 3).
      shape->getNodeWorldTransform(parent, &toParent);
      toParent.inverse();
      const MatrixF local = toParent * transformOf(rotation, position);
      // Both outputs are also inputs, so they are overwritten only after the matrix has been built
      // from the two of them.
      rotation.set(local);
      position = local.getPosition();
   }

   /// The file name relative to the running script; empty (after the console said why) when it cannot be
   /// formed.
   bool expandScriptName(const char* name, char (&buffer)[1024])
   {
      // The buffer is passed as a reference to an array, which makes sizeof give 1024 here. With a
      // plain pointer it would give the size of the pointer.
      return Con::expandScriptFilename(buffer, sizeof(buffer), name);
   }
}

ConsoleMethod(TSShapeConstructor, popChangeCommands, void, 3, 3,
              "(int count) - only used by ShapeEditor for managing the undo stack")
{
   object->changeCommands.popCommands(toInt(argv[2]));
}

// The same dump goes either to the console, when no file name is given, or to a file. The instance
// exists only for this call, and the file writer borrows it by reference.
ConsoleMethod(TSShapeConstructor, dumpShape, void, 2, 3, "([string dump_filename])")
{
   TSShape* shape = boundShape(object, "dumpShape");
   if (!shape)
      return;
   TSShapeInstance instance(shape, false);
   if (argc < 3)
   {
      // Line by line to the console.
      MemStream text(8192);
      instance.dump(text);
      // The end of the text has to be taken before rewinding, because the loop below compares its
      // reading position with it.
      const U32 written = text.getPosition();
      text.setPosition(0);
      char line[1024];
      while (text.getPosition() < written)
      {
         text.readLine(reinterpret_cast<U8*>(line), sizeof(line));
         // The line is passed as an argument and not as the format, so a percent sign in a node or
         // material name prints as it stands.
         Con::printf("%s", line);
      }
      return;
   }
   char path[1024];
   expandScriptName(argv[2], path);
   // An empty path means the name could not be expanded. It short-circuits the write and ends in
   // the same error as a failed one. The writer reports the stream's status, since dump itself
   // returns nothing.
   if (!path[0] || !Varnok::FS::ReplaceFile(String(path), [&instance](Stream& stream) {
          instance.dump(stream);
          return stream.getStatus() == Stream::Ok;
       }))
      Con::errorf("dumpShape failed: Could not open file '%s' for writing", path);
}

ConsoleMethod(TSShapeConstructor, saveShape, void, 3, 3, "(string filename)")
{
   TSShape* shape = boundShape(object, "saveShape");
   if (!shape)
      return;
   char path[1024];
   expandScriptName(argv[2], path);
   // Here the shape's own write gives the success value. As in dumpShape, an empty path skips the
   // write and goes straight to the error.
   if (!path[0] || !Varnok::FS::ReplaceFile(String(path), [shape](Stream& stream) { return shape->write(stream); }))
      Con::errorf("saveShape failed: Could not open '%s' for writing", path);
}

// Without a bound shape the answer is 0, the same as for a shape that has no nodes.
ConsoleMethod(TSShapeConstructor, getNodeCount, S32, 2, 2, "()")
{
   TSShape* shape = boundShape(object, "getNodeCount");
   return shape ? S32(shape->nodes.size()) : 0;
}

ConsoleMethod(TSShapeConstructor, getNodeIndex, S32, 3, 3, "(string node_name)")
{
   TSShape* shape = boundShape(object, "getNodeIndex");
   return shape ? shape->findNode(argv[2]) : -1;
}

ConsoleMethod(TSShapeConstructor, getNodeName, const char*, 3, 3, "(int index)")
{
   TSShape* shape = boundShape(object, "getNodeName");
   if (!shape)
      return "";
   const S32 index = toInt(argv[2]);
   // The negative test comes first so that the cast to unsigned is only made on values it keeps.
   // With 5 nodes the valid indices are 0 to 4, and 5 is refused with the range "0-4".
   if (index < 0 || U32(index) >= shape->nodes.size())
   {
      Con::errorf("getNodeName: index out of range (0-%d)", S32(shape->nodes.size()) - 1);
      return "";
   }
   return Con::getReturnBuffer(shape->getNodeName(index).utf8());
}

ConsoleMethod(TSShapeConstructor, getNodeParentName, const char*, 3, 3, "(string node_name)")
{
   TSShape* shape = boundShape(object, "getNodeParentName");
   if (!shape)
      return "";
   const S32 node = findNode(shape, argv[0], argv[2]);
   if (node < 0)
      return "";
   const S32 parent = shape->nodes[node].parentIndex;
   // A root node has no parent and gives "", which is also the answer for an unknown node or no
   // shape, so the result alone does not tell these apart.
   return parent < 0 ? "" : Con::getReturnBuffer(shape->getNodeName(parent).utf8());
}

// An empty parent name moves the node to the root level, while a name that matches no node fails
// instead of being treated as the root. The shape makes the change, and the call is recorded only
// once that has succeeded.
ConsoleMethod(TSShapeConstructor, setNodeParent, bool, 4, 4, "(string node_name, string parent_name)")
{
   TSShape* shape = boundShape(object, "setNodeParent");
   if (!shape)
      return false;
   const S32 node = findNode(shape, argv[0], argv[2]);
   if (node < 0)
      return false;
   S32 parent = -1;
   if (argv[3][0])
   {
      parent = findNode(shape, argv[0], argv[3]);
      if (parent < 0)
         return false;
   }
   if (!shape->setNodeParent(node, parent))
      return false;
   record(object, argc, argv);
   return true;
}

namespace
{
   /// The node named so, or -1 for "" (the root level); false after an error when there is none.
   bool nodeOrRoot(const TSShape* shape, const char* called, const char* name, S32& node)
   {
      // The output is -1 both for the root level and after a failed lookup, so callers must test
      // the returned bool and not the node.
      node = -1;
      if (!name[0])
         return true;
      node = findNode(shape, called, name);
      return node >= 0;
   }
}

ConsoleMethod(TSShapeConstructor, getNodeChildCount, S32, 3, 3, "(string node_name)")
{
   TSShape* shape = boundShape(object, "getNodeChildCount");
   S32 node = -1;
   if (!shape || !nodeOrRoot(shape, argv[0], argv[2], node))
      return 0;
   Vector<S32> children;
   shape->getNodeChildren(node, children);
   return S32(children.size());
}

// The index counts within the list of children that getNodeChildren fills, not within the shape's
// nodes. The list entry is the node index that the name is then looked up with.
ConsoleMethod(TSShapeConstructor, getNodeChildName, const char*, 4, 4, "(string node_name, int index)")
{
   TSShape* shape = boundShape(object, "getNodeChildName");
   S32 node = -1;
   if (!shape || !nodeOrRoot(shape, argv[0], argv[2], node))
      return "";
   Vector<S32> children;
   shape->getNodeChildren(node, children);
   const S32 index = toInt(argv[3]);
   if (index < 0 || U32(index) >= children.size())
   {
      Con::errorf("getNodeChildName: Index out of range (0-%d)", S32(children.size()) - 1);
      return "";
   }
   return Con::getReturnBuffer(shape->getNodeName(children[index]).utf8());
}

ConsoleMethod(TSShapeConstructor, getNodeObjectCount, S32, 3, 3, "(string node_name)")
{
   TSShape* shape = boundShape(object, "getNodeObjectCount");
   S32 node = -1;
   if (!shape || !nodeOrRoot(shape, argv[0], argv[2], node))
      return 0;
   Vector<S32> objects;
   shape->getNodeObjects(node, objects);
   return S32(objects.size());
}

// As with getNodeChildName, the index is a place in the node's own list, and the entry found there
// is the object's index in the shape.
ConsoleMethod(TSShapeConstructor, getNodeObjectName, const char*, 4, 4, "(string node_name, int object_index)")
{
   TSShape* shape = boundShape(object, "getNodeObjectName");
   S32 node = -1;
   if (!shape || !nodeOrRoot(shape, argv[0], argv[2], node))
      return "";
   Vector<S32> objects;
   shape->getNodeObjects(node, objects);
   const S32 index = toInt(argv[3]);
   if (index < 0 || U32(index) >= objects.size())
   {
      Con::errorf("getNodeObjectName: Index out of range (0-%d)", S32(objects.size()) - 1);
      return "";
   }
   return Con::getReturnBuffer(shape->getObjectName(objects[index]).utf8());
}

ConsoleMethod(TSShapeConstructor, getNodeTransform, const char*, 3, 4, "(string node_name, [boolean isworld])")
{
   TSShape* shape = boundShape(object, "getNodeTransform");
   if (!shape)
      return "";
   const S32 node = findNode(shape, argv[0], argv[2]);
   // An unknown node gives a zero position and a zero angle about z, so a script still reads seven
   // numbers. Only a missing shape gives "".
   if (node < 0)
      return "0 0 0 0 0 1 0";
   Point3F position;
   AngAxisF rotation;
   if (argc > 3 && stringToBool(argv[3]))
   {
      MatrixF world;
      shape->getNodeWorldTransform(node, &world);
      position = world.getPosition();
      rotation.set(world);
   }
   else
   {
      // The stored defaults are already relative to the parent. The rotation is kept in a packed
      // form and has to be turned into a float quaternion first.
      position = shape->defaultTranslations[node];
      rotation.set(shape->defaultRotations[node].toFloatQuat());
   }
   char* buffer = Con::getReturnBuffer(256);
   // These are the seven numbers, in the order, that parseNodeTransform reads, so the text can go
   // back into setNodeTransform with the same isworld flag. %g keeps six significant digits, so
   // such a round trip can round the values.
   dSprintf(buffer, 256, "%g %g %g %g %g %g %g", position.x, position.y, position.z, rotation.axis.x,
            rotation.axis.y, rotation.axis.z, rotation.angle);
   return buffer;
}

ConsoleMethod(TSShapeConstructor, setNodeTransform, bool, 3, 5,
              "(string node_name, string px py pz [rx ry rz ra], [boolean isworld])")
{
   TSShape* shape = boundShape(object, "setNodeTransform");
   if (!shape)
      return false;
   const S32 node = findNode(shape, argv[0], argv[2]);
   if (node < 0)
      return false;
   Point3F position(0, 0, 0);
   QuatF rotation;
   if (argc > 3 && !parseNodeTransform(argv[3], position, rotation))
      return false;
   // The parent used for the conversion is the one the node has now. Without the flag the numbers
   // are taken as relative to the parent already.
   if (argc > 4 && stringToBool(argv[4]))
      makeLocal(shape, shape->nodes[node].parentIndex, position, rotation);
   if (!shape->setNodeTransform(argv[2], position, rotation))
      return false;
   // The arguments are recorded as the script gave them, so a world-space call keeps its
   // world-space numbers and its flag, not the converted local values.
   record(object, argc, argv);
   return true;
}

ConsoleMethod(TSShapeConstructor, renameNode, bool, 4, 4, "(string old_name, string new_name)")
{
   TSShape* shape = boundShape(object, "renameNode");
   // The lookup only checks that the old name exists; its index is not needed, because the shape
   // renames by name.
   if (!shape || findNode(shape, argv[0], argv[2]) < 0)
      return false;
   if (!shape->renameNode(argv[2], argv[3]))
      return false;
   record(object, argc, argv);
   return true;
}

ConsoleMethod(TSShapeConstructor, addNode, bool, 4, 6,
              "(string node_name, string parent_name, [string px py pz [rx ry rz ra]], [isworld])")
{
   TSShape* shape = boundShape(object, "addNode");
   if (!shape)
      return false;
   Point3F position(0, 0, 0);
   QuatF rotation;
   if (argc > 4 && !parseNodeTransform(argv[4], position, rotation))
      return false;
   // An empty parent name gives -1, and makeLocal then leaves the transform alone. A parent name
   // that is not found also gives -1 here, and whether the node can be added is left to addNode
   // below.
   if (argc > 5 && stringToBool(argv[5]))
      makeLocal(shape, argv[3][0] ? shape->findNode(argv[3]) : -1, position, rotation);
   if (!shape->addNode(argv[2], argv[3], position, rotation))
      return false;
   record(object, argc, argv);
   return true;
}

ConsoleMethod(TSShapeConstructor, removeNode, bool, 3, 3, "(string node_name)")
{
   TSShape* shape = boundShape(object, "removeNode");
   // The null test must stay first, since findNode is handed the shape. Its result serves only as
   // a check that the node exists, as removal goes by name.
   if (!shape || findNode(shape, argv[0], argv[2]) < 0)
      return false;
   if (!shape->removeNode(argv[2]))
      return false;
   record(object, argc, argv);
   return true;
}
