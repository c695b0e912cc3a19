// Custom materials: their fields, the ShaderData they name and their texture mapping.
#include "materials/customMaterialDefinition.h"

#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "materials/materialManager.h"

// Declares the console object for materials drawn by a named ShaderData. Field writes go through
// onStaticModified, which keeps the watch list in step with the two raw object pointers, fallback
// and stateBlock; onDeleteNotify clears whichever of them points at a dying object. Registration
// in onAdd turns the shader name into an object, so a wrong name fails there and not at draw time.
IMPLEMENT_CONOBJECT(CustomMaterial);

namespace
{
   /// The object of that name when it is a ShaderData (or of a class derived from it), else null.
   SimObject* findShaderData(const String& name)
   {
      SimObject* object = Sim::findObject(name.utf8());
      const AbstractClassRep* shaderClass = AbstractClassRep::findClassRep("ShaderData");
      // The class is looked up by name at run time, so an unregistered ShaderData class gives null
      // just as a missing object does.
      if (!object || !shaderClass || !object->getClassRep() || !object->getClassRep()->isClass(shaderClass))
         return nullptr;
      return object;
   }
}

CustomMaterial::CustomMaterial()
{
   mVersion = 1.1f;
   mFallback = nullptr;
   mStateBlockData = nullptr;
}

void CustomMaterial::initPersistFields()
{
   typedef CustomMaterial T;
   // One field with eight elements, texture[0] to texture[7], stored in mTexFilename.
   addField("texture", TypeStringFilename, Offset(mTexFilename, T), MAX_TEX_PER_PASS);
   addField("version", TypeF32, Offset(mVersion, T));
   addField("fallback", TypeSimObjectPtr, Offset(mFallback, T));
   addField("shader", TypeRealString, Offset(mShaderDataName, T));
   addField("stateBlock", TypeSimObjectPtr, Offset(mStateBlockData, T));
   addField("target", TypeRealString, Offset(mOutputTarget, T));
   Parent::initPersistFields();
}

bool CustomMaterial::onAdd()
{
   if (!Parent::onAdd())
      return false;

   // Cleared first so that a failed lookup or an empty name can't leave the object of an earlier
   // registration behind.
   mShaderData = nullptr;
   if (mShaderDataName.isEmpty())
      return true;
   mShaderData = findShaderData(mShaderDataName);
   if (!mShaderData)
   {
      logError(this, "Failed to find ShaderData %s", mShaderDataName.utf8());
      return false;
   }
   return true;
}

void CustomMaterial::onRemove()
{
   releaseNormalizeCubemap();
   Parent::onRemove();
}

void CustomMaterial::mapMaterial()
{
   if (!getName())
   {
      Con::warnf("Unnamed Material!  Could not map to: %s", mMapTo.utf8());
      return;
   }
   if (!mMapTo.isEmpty())
      MaterialManager::get()->mapMaterial(mMapTo, getName());
}

void CustomMaterial::onStaticModified(const char* slotName, const char* newValue)
{
   Parent::onStaticModified(slotName, newValue);
   // Field names are compared without regard to case. The parent has already stored the new value,
   // so the list is built from the current pointers.
   if (slotName && (dStricmp(slotName, "fallback") == 0 || dStricmp(slotName, "stateBlock") == 0))
   {
      SimObject* const named[] = {mFallback, mStateBlockData};
      mWatched.update(this, named, 2);
   }
}

void CustomMaterial::onDeleteNotify(SimObject* object)
{
   // A field that still named the deleted object would be read (and drawn with) later.
   if (mFallback == object)
      mFallback = nullptr;
   if (mStateBlockData == object)
      mStateBlockData = nullptr;
   mWatched.forget(object);
   Parent::onDeleteNotify(object);
}
