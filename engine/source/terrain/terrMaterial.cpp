// Terrain materials: their fields, their set, and the lookup that always finds one.
#include "terrain/terrMaterial.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "core/stringTable.h"
#include "gfx/bitmap/gBitmap.h"

// Registers terrain materials with the simulation and turns a layer name into one of them.
// Registration leads to onAdd(), which puts the object in the shared terrain material set. The
// lookup searches that set first, then tries the name as an image path, and last falls back to a
// warning material. What it makes is registered too, so a later lookup of the same name finds it
// there.
IMPLEMENT_CONOBJECT(TerrainMaterial);

namespace
{
   const char* const WarningMaterialName = "warning_material";
   const char* const WarningTexture = "core/art/warnMat.png";

   TerrainMaterial* findInSet(const char* internalName)
   {
      SimSet* set = Sim::getTerrainMaterialSet();
      if (!set)
         return nullptr;
      // A member of another class under that name also reads as not found, since the cast gives
      // null.
      return dynamic_cast<TerrainMaterial*>(set->findObjectByInternalName(StringTable::insert(internalName)));
   }
}

void TerrainMaterial::initPersistFields()
{
   addField("diffuseMap", TypeStringFilename, Offset(mDiffuseMap, TerrainMaterial));
   addField("diffuseSize", TypeF32, Offset(mDiffuseSize, TerrainMaterial));
   addField("normalMap", TypeStringFilename, Offset(mNormalMap, TerrainMaterial));
   addField("detailMap", TypeStringFilename, Offset(mDetailMap, TerrainMaterial));
   addField("detailSize", TypeF32, Offset(mDetailSize, TerrainMaterial));
   addField("detailStrength", TypeF32, Offset(mDetailStrength, TerrainMaterial));
   addField("detailDistance", TypeF32, Offset(mDetailDistance, TerrainMaterial));
   addField("useSideProjection", TypeBool, Offset(mSideProjection, TerrainMaterial));
   addField("parallaxScale", TypeF32, Offset(mParallaxScale, TerrainMaterial));
   Parent::initPersistFields();
}

bool TerrainMaterial::onAdd()
{
   if (!Parent::onAdd())
      return false;
   SimSet* set = Sim::getTerrainMaterialSet();
   const char* name = getInternalName();
   // The search runs before this object joins the set; afterwards it could find itself and report
   // a collision. Either warning still lets the object in.
   if (!name || !name[0])
      Con::warnf("TerrainMaterial::onAdd() - No internal name set!");
   else if (set && set->findObjectByInternalName(StringTable::insert(name)))
      Con::warnf("TerrainMaterial::onAdd() - Internal name collision; '%s' already exists!", name);
   if (set)
      set->addObject(this);
   return true;
}

TerrainMaterial* TerrainMaterial::lookupOrMake(const char* nameOrPath)
{
   // Null and empty both ask for the warning material, which is how getFallbackMaterial() gets it.
   const char* name = nameOrPath && nameOrPath[0] ? nameOrPath : WarningMaterialName;
   if (TerrainMaterial* found = findInSet(name))
      return found;

   if (GBitmap::findImageFile(Varnok::Path(name)))
   {
      TerrainMaterial* made = new TerrainMaterial;
      // The name has to be set before registration, because onAdd() reads it.
      made->setInternalName(name);
      made->mDiffuseMap = name;
      if (made->registerObject())
      {
         Sim::getRootGroup()->addObject(made);
         return made;
      }
      // A refused object belongs to no group, so it is freed here and the warning material answers
      // instead.
      delete made;
   }

   if (TerrainMaterial* warning = findInSet(WarningMaterialName))
      return warning;
   TerrainMaterial* warning = new TerrainMaterial;
   warning->setInternalName(WarningMaterialName);
   warning->mDiffuseMap = WarningTexture;
   warning->mDiffuseSize = 500.0f;
   warning->mDetailMap = WarningTexture;
   warning->mDetailSize = 5.0f;
   if (!warning->registerObject())
   {
      // Only a simulation that is not running refuses objects; the lookup still never answers null.
      static TerrainMaterial* sUnregistered = nullptr;
      // The first refused object is kept and later ones are deleted, so repeated calls return one
      // pointer.
      if (sUnregistered)
         delete warning;
      else
         sUnregistered = warning;
      return sUnregistered;
   }
   // The root group owns it, so that it is freed with the simulation.
   Sim::getRootGroup()->addObject(warning);
   return warning;
}

TerrainMaterial* TerrainMaterial::getFallbackMaterial()
{
   return lookupOrMake(nullptr);
}
