// The editors' class icons and their console functions.
#include "worldEditor/editorIconRegistry.h"

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/objects/sim.h"
#include "console/objects/simObject.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"

#include <cctype>

// Keeps one texture per class name in a process-wide map and answers look-ups by climbing from a
// class to its parents. The map is filled by add, which loadFromPath calls for each console class;
// names go through key(), so every access ignores case. The script functions at the end forward to
// the one instance that get() creates on its first call.
EditorIconRegistry& EditorIconRegistry::get()
{
   static EditorIconRegistry registry;
   return registry;
}

// A null name becomes the empty key. The cast to unsigned char is needed because tolower has
// undefined behaviour for negative char values.
std::string EditorIconRegistry::key(const char* className)
{
   std::string lowered(className ? className : "");
   for (char& c : lowered)
      c = char(std::tolower(static_cast<unsigned char>(c)));
   return lowered;
}

void EditorIconRegistry::add(const String& className, const String& imageFile, bool overwrite)
{
   // Loading before touching the map means a failed image leaves an earlier icon in place.
   GFXTexHandle icon(imageFile, &GFXDefaultPersistentProfile,
                     String::ToString("%s() - mIcons[] (line %d)", "EditorIconRegistry::add", 47));
   if (icon.isNull())
      return;
   auto found = mIcons.find(key(className.utf8()));
   if (found == mIcons.end())
      mIcons.emplace(key(className.utf8()), icon);
   else if (overwrite)
      found->second = icon;
}

void EditorIconRegistry::loadFromPath(const String& imagePath, bool overwrite)
{
   // Path and name are joined without a separator, so the path must end in one: "icons/" gives
   // "icons/SimObject", while "icons" would give "iconsSimObject".
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      add(rep->getClassName(), imagePath + rep->getClassName(), overwrite);
   // overwrite has no say here: the default icon is replaced on every call.
   mDefaultIcon = GFXTexHandle(imagePath + "default", &GFXDefaultPersistentProfile,
                               String::ToString("%s() - mIcons[] (line %d)", "EditorIconRegistry::loadFromPath", 40));
}

void EditorIconRegistry::clear()
{
   mIcons.clear();
   mDefaultIcon = GFXTexHandle();
}

GFXTexHandle EditorIconRegistry::findIcon(const AbstractClassRep* classRep) const
{
   for (; classRep; classRep = classRep->getParentClass())
   {
      auto found = mIcons.find(key(classRep->getClassName()));
      if (found != mIcons.end())
         return found->second;
   }
   return mDefaultIcon;
}

GFXTexHandle EditorIconRegistry::findIcon(const char* className) const
{
   // The name itself is tried first, so an icon added under a name that is no class is still
   // found. Only a miss pays for the scan of the class list, after which the parents are climbed.
   auto found = mIcons.find(key(className));
   if (found != mIcons.end())
      return found->second;
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      if (dStricmp(rep->getClassName(), className) == 0)
         return findIcon(rep);
   Con::errorf("EditorIconRegistry::findIcon, passed className %s was not an AbstractClassRep!", className);
   return mDefaultIcon;
}

GFXTexHandle EditorIconRegistry::findIconForObject(SimObject* object)
{
   if (!object)
      return get().mDefaultIcon;
   return get().findIcon(object->getClassRep());
}

// --- console functions ----------------------------------------------------------------------------------

namespace
{
   bool overwriteArgument(S32 argc, const char** argv, S32 index)
   {
      // An omitted argument counts as true. Otherwise only "true" in any case or a non-zero
      // integer does: "1" gives true, "0" and "yes" give false, since dAtoi reads "yes" as 0.
      if (argc <= index)
         return true;
      return dStricmp(argv[index], "true") == 0 || dAtoi(argv[index]) != 0;
   }

   const char* iconPath(const GFXTexHandle& icon)
   {
      if (icon.isNull())
         return "";
      const String& path = icon.getPointer()->mPath;
      // The path is copied to a console buffer, with one extra byte for the terminator, so the
      // result does not point into the texture object.
      char* text = Con::getReturnBuffer(path.length() + 1);
      dStrcpy(text, path.utf8(), path.length() + 1);
      return text;
   }
}

ConsoleStaticMethod(EditorIconRegistry, add, void, 3, 4,
                    "( String className, String imageFile [, bool overwrite = true] )")
{
   EditorIconRegistry::get().add(argv[1], argv[2], overwriteArgument(argc, argv, 3));
}

ConsoleStaticMethod(EditorIconRegistry, loadFromPath, void, 2, 3, "( String imagePath [, bool overwrite = true] )")
{
   EditorIconRegistry::get().loadFromPath(argv[1], overwriteArgument(argc, argv, 2));
}

ConsoleStaticMethod(EditorIconRegistry, clear, void, 1, 1, "")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   EditorIconRegistry::get().clear();
}

ConsoleStaticMethod(EditorIconRegistry, findIconByClassName, const char*, 2, 2,
                    "( String className )\nReturns the file path to the icon file if found.")
{
   return iconPath(EditorIconRegistry::get().findIcon(argv[1]));
}

ConsoleStaticMethod(EditorIconRegistry, findIconBySimObject, const char*, 2, 2,
                    "( SimObject )\nReturns the file path to the icon file if found.")
{
   SimObject* object = Sim::findObject(argv[1]);
   // An unknown object yields an empty path, not the default icon's.
   if (!object)
   {
      Con::warnf("EditorIconRegistry::findIcon, parameter %d was not a SimObject!", dAtoi(argv[1]));
      return "";
   }
   return iconPath(EditorIconRegistry::findIconForObject(object));
}
