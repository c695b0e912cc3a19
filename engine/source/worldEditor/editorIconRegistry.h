// EditorIconRegistry: the icons the editors show for objects by class. Script fills it (usually from one
// folder with an image per class name); a look-up walks up the class hierarchy, so a class without an
// icon shows its nearest ancestor's, and anything else the default icon. One registry for the process.
#pragma once

#include "gfx/gfxTextureHandle.h"

#include <string>
#include <unordered_map>

class AbstractClassRep;
class SimObject;

class EditorIconRegistry
{
public:
   static EditorIconRegistry& get();

   /// Loads the image as the class's icon; a failed load changes nothing, an existing icon stays unless
   /// overwrite is set.
   void add(const String& className, const String& imageFile, bool overwrite = true);
   /// An icon for every console class from the folder (the path followed by the class name), then the
   /// default icon from the path followed by "default".
   void loadFromPath(const String& imagePath, bool overwrite = true);
   /// Every icon and the default icon go.
   void clear();

   /// The icon of the class or of its nearest ancestor with one, else the default icon.
   GFXTexHandle findIcon(const AbstractClassRep* classRep) const;
   /// The icon registered under the name (any case), else that of the class of that name; a name that is
   /// no class prints an error and gives the default icon.
   GFXTexHandle findIcon(const char* className) const;

   /// The icon of the object's class; the default icon for no object.
   static GFXTexHandle findIconForObject(SimObject* object);

private:
   static std::string key(const char* className);

   std::unordered_map<std::string, GFXTexHandle> mIcons;
   GFXTexHandle mDefaultIcon;
};
