// Settings: named values kept in nested groups and stored in an XML file named by the object's "file"
// field. Each value is a dynamic field of the object named by its group path and its name joined by
// slashes ("Video/Display/width"); a default may sit beside it (the same name + "_default"). The file
// holds one root element named after the object, "Group" elements with a "name" attribute, and "Setting"
// elements whose text is the value; defaults are not stored.
#pragma once

#include "console/objects/simObject.h"
#include "core/util/str.h"
#include "core/util/tVector.h"

class SimXMLDocument;

class Settings : public SimObject
{
   typedef SimObject Parent;

public:
   Settings();
   ~Settings() override;

   /// The full field name of a setting under the open groups ("g1/g2/name"; "name" with no group open).
   String buildSettingName(const char* settingName) const;

   /// Sets the setting under the open groups; the empty text removes it.
   void setValue(const char* settingName, const char* value);
   /// Sets the setting's default and forgets its "_type" field.
   void setDefaultValue(const char* settingName, const char* value);
   /// The setting, else its default, else fallback (each only when not empty).
   const char* value(const char* settingName, const char* fallback) const;
   /// Removes the setting with its default and type fields and everything in the group of that name;
   /// the empty name under no group removes every dynamic field.
   void remove(const char* settingName);

   /// Writes every setting (not the defaults) to the file; false when there is nothing or saving fails.
   bool write();
   /// Replaces every dynamic field by the settings of the file; false, with nothing changed, when the
   /// file cannot be loaded or its root element does not carry the object's name.
   bool read();

   void beginGroup(const char* groupName, bool fromStart = false);
   void endGroup();
   void clearGroups();
   /// The open groups joined by "/" (interned), "" when none.
   const char* getCurrentGroups() const;

   /// Removes every dynamic field of the object.
   void clearAllFields();

   const String& getFile() const { return mFile; }
   /// The root element's tag: the object's name, or "Settings" for an unnamed object.
   const char* getRootName() const;

   static void initPersistFields();

   DECLARE_CONOBJECT(Settings);

private:
   /// Dynamic-field access with the declared fields masked, so that a setting named like a declared
   /// field ("file") is still a setting.
   void setSettingField(const char* fieldName, const char* text);
   const char* getSettingField(const char* fieldName) const;
   void readLayer(SimXMLDocument* document, const String& path);

   String mFile;
   Vector<String> mGroupStack;
};
