// ShapeBase's force-hidden meshes: one bit per object of the shape, set by the server and applied to the
// shape instance on every side, with their script methods.
#include "V3D/shapeBase.h"

#include "console/console.h"
#include "ts/tsShapeInstance.h"

// Sizes the bits to the current shape, one per object, all of them visible. With no shape there
// are no bits, so setMeshHidden then refuses every index. Neither the instance's flags nor the
// dirty mask is touched here.
void ShapeBase::resetHiddenMeshes()
{
   const TSShape* shape = getShape();
   mMeshHidden.setSize(shape ? U32(shape->objects.size()) : 0, false);
   mMeshHidden.clear();
}

void ShapeBase::setMeshHidden(S32 index, bool hidden)
{
   // The script method passes -1 for a mesh it cannot find, and such a call ends here with nothing
   // marked to send.
   if (index < 0 || U32(index) >= mMeshHidden.getSize())
      return;
   mMeshHidden.set(U32(index), hidden);
   // The bit is kept even while there is no instance; applyHiddenMeshes can copy it over later.
   if (mShapeInstance && index < S32(mShapeInstance->meshObjects.size()))
      mShapeInstance->meshObjects[index].forceHidden = hidden;
   setMaskBits(MeshHiddenMask);
}

void ShapeBase::setAllMeshesHidden(bool hidden)
{
   if (hidden)
      mMeshHidden.set();
   else
      mMeshHidden.clear();
   applyHiddenMeshes();
   setMaskBits(MeshHiddenMask);
}

// Copies bit i to mesh object i, so both lists must follow the same object order.
// setAllMeshesHidden and unpackUpdate call it after changing the bits in bulk.
void ShapeBase::applyHiddenMeshes()
{
   if (!mShapeInstance)
      return;
   for (S32 i = 0; i < S32(mShapeInstance->meshObjects.size()); i++)
      mShapeInstance->meshObjects[i].forceHidden = mMeshHidden.test(U32(i));
}

ConsoleMethod(ShapeBase, setAllMeshesHidden, void, 3, 3,
              "( bool forceHidden )\nSet the hidden state on all the shape meshes.")
{
   // "TRUE" and "0.5" hide the meshes; "0" and a word such as "yes" show them, because dAtof gives
   // 0 for text that is not a number.
   object->setAllMeshesHidden(dStricmp(argv[2], "true") == 0 || dAtof(argv[2]) != 0.0f);
}

ConsoleMethod(ShapeBase, setMeshHidden, void, 4, 4,
              "( string meshName, bool forceHidden )\nSet the force hidden state on the named mesh.")
{
   const TSShape* shape = object->getShape();
   const S32 index = shape ? shape->findObject(String(argv[2])) : -1;
   object->setMeshHidden(index, dStricmp(argv[3], "true") == 0 || dAtof(argv[3]) != 0.0f);
}

ConsoleMethod(ShapeBase, dumpMeshVisibility, void, 2, 2,
              "Prints list of visible and hidden meshes to the console for debugging purposes.")
{
   TSShapeInstance* instance = object->getShapeInstance();
   if (!instance)
      return;
   const TSShape* shape = instance->getShape();
   for (S32 i = 0; i < S32(instance->meshObjects.size()); i++)
   {
      const TSShapeInstance::MeshObjectInstance& mesh = instance->meshObjects[i];
      // A name index outside the shape's table is printed as an empty name.
      const S32 name = i < S32(shape->objects.size()) ? shape->objects[i].nameIndex : -1;
      Con::printf("%d - %s - forceHidden = %s, visibility = %f", i,
                  name >= 0 && name < S32(shape->names.size()) ? shape->getName(name).utf8() : "",
                  mesh.forceHidden ? "true" : "false", mesh.visibility);
   }
}
