// ShapeBase's materials as script sees them: the shape's material targets, the model file, and a target
// pointed at another material while the game runs.
#include "V3D/shapeBase.h"

#include "console/console.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"

// Points the target named mapTo at another material, in the shape's list and in this object's own
// list if that is a separate one. Changing the shape's list reaches beyond this object to whatever
// else draws with that list. The lists stay untouched when the remap yields no material or no
// target has that name.
void ShapeBase::changeMaterial(const String& mapTo, const String& fromMaterial, const String& toMaterial)
{
   MaterialManager* manager = MaterialManager::get();
   Material* to = manager->remapMaterial(mapTo, fromMaterial, toMaterial);
   if (!to)
      return;

   TSShape* shape = getShape();
   if (!shape || !shape->materialList)
      return;
   // The search stops at the first match; a later entry with the same name is left as it is.
   S32 target = -1;
   for (U32 i = 0; i < shape->materialList->size() && target < 0; i++)
      if (shape->materialList->getMaterialName(i) == mapTo)
         target = S32(i);
   if (target < 0)
      return;

   // The instance may draw with the shape's own list; then that one list changes once.
   MaterialList* instanceList = mShapeInstance->getMaterialList();
   for (MaterialList* list : {static_cast<MaterialList*>(shape->materialList),
                              instanceList != shape->materialList ? instanceList : nullptr})
   {
      // The index was found in the shape's list, so it is checked again for the instance's list,
      // which may be shorter. Null stands for a list that is the same as the first.
      if (!list || U32(target) >= list->size())
         continue;
      // Each list gets a material instance of its own, set up for the shape's vertex layout, so
      // the two never hold the same one.
      BaseMatInstance* instance = to->createMatInstance();
      if (instance)
         instance->init(manager->getDefaultFeatures(), &shape->vertexLayout);
      list->setMaterialInst(instance, U32(target));
   }
}

ConsoleMethod(ShapeBase, changeMaterial, void, 5, 5, "(mapTo, fromMaterial, ToMaterial)")
{
   object->changeMaterial(String(argv[2]), String(argv[3]), String(argv[4]));
}

// Returns an empty string for an index out of range or when there is no list. Text that is not a
// number parses as 0 and so names the first target.
ConsoleMethod(ShapeBase, getTargetName, const char*, 3, 3, "")
{
   const TSShapeInstance* instance = object->getShapeInstance();
   const MaterialList* list = instance ? instance->getMaterialList() : nullptr;
   const S32 index = dAtoi(argv[2]);
   if (!list || index < 0 || U32(index) >= list->size())
      return "";
   return Con::getReturnBuffer(list->getMaterialName(U32(index)).utf8());
}

// Returns -1 without a shape instance but 0 when the instance has no material list, so a script
// can tell the two apart. Valid indexes for getTargetName run from 0 to one below the count.
ConsoleMethod(ShapeBase, getTargetCount, S32, 2, 2, "")
{
   const TSShapeInstance* instance = object->getShapeInstance();
   if (!instance)
      return -1;
   const MaterialList* list = instance->getMaterialList();
   return list ? S32(list->size()) : 0;
}

// The path comes from the shared datablock, so every object using that datablock gives the same
// answer; without a datablock or shape file the result is an empty string.
ConsoleMethod(ShapeBase, getModelFile, const char*, 2, 2, "getModelFile( String )")
{
   const ShapeBaseData* data = object->getShapeData();
   return data && data->shapeFile ? data->shapeFile : "";
}
