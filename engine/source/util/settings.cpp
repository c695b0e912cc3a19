// Settings: values as dynamic fields under group paths, and their XML file.
#include "util/settings.h"

#include "console/consoleTypes.h"
#include "console/objects/simFieldDictionary.h"
#include "console/scriptLibrary/simXMLDocument.h"

// Stores settings as dynamic fields whose names are full paths such as "a/b/c", and saves them to
// XML as nested groups. beginGroup and endGroup keep a stack of prefixes that buildSettingName
// puts before each name given to setValue, setDefaultValue, value and remove. write sorts the flat
// fields into a temporary tree and writes that out; read walks the XML and joins the names back
// into paths. The group stack has no part in either, so files hold full paths whatever group is
// open.
IMPLEMENT_CONOBJECT(Settings);

namespace
{
   // One node of the tree built while writing: a group with its settings and groups, or a setting.
   struct SettingSaveNode
   {
      Vector<SettingSaveNode*> groupNodes;
      Vector<SettingSaveNode*> settingNodes;
      String name;
      String value;
      bool isGroup = false;

      // A node owns its children, so the root on write's stack frees the whole tree when it goes
      // out of scope.
      ~SettingSaveNode()
      {
         for (SettingSaveNode* node : groupNodes)
            delete node;
         for (SettingSaveNode* node : settingNodes)
            delete node;
      }

      /// Files the setting of full name fullName under the groups its path names (created when missing).
      void addSetting(const char* fullName, const char* settingValue)
      {
         SettingSaveNode* node = this;
         const char* part = fullName;
         while (const char* slash = dStrchr(part, '/'))
         {
            // Empty path parts make no group: "a//b" becomes setting "b" in group "a", just like
            // "a/b".
            if (slash > part)
               node = node->findOrAddGroup(String(part, U32(slash - part)));
            part = slash + 1;
         }
         SettingSaveNode* setting = new SettingSaveNode;
         setting->name = part;
         setting->value = settingValue;
         node->settingNodes.push_back(setting);
      }

      // Reusing a group by name gathers its settings in one element, even when the field iterator
      // delivers them far apart.
      SettingSaveNode* findOrAddGroup(const String& groupName)
      {
         for (SettingSaveNode* group : groupNodes)
            if (group->name == groupName)
               return group;
         SettingSaveNode* group = new SettingSaveNode;
         group->name = groupName;
         group->isGroup = true;
         groupNodes.push_back(group);
         return group;
      }

      /// This node's settings, then its groups, below the document's top element.
      void writeChildren(SimXMLDocument* document) const
      {
         for (const SettingSaveNode* setting : settingNodes)
            setting->write(document);
         for (const SettingSaveNode* group : groupNodes)
            group->write(document);
      }

      void write(SimXMLDocument* document) const
      {
         // Each push is matched by the pop at the end, so after a whole subtree the document is
         // back at the parent, ready for the next sibling.
         document->pushNewElement(isGroup ? "Group" : "Setting");
         document->setAttribute("name", name.utf8());
         if (isGroup)
            writeChildren(document);
         else
            document->addText(value.utf8());
         document->popElement();
      }
   };

   bool isDefaultOrType(const char* fieldName)
   {
      return dStrstr(fieldName, "_default") || dStrstr(fieldName, "_type");
   }

   // A registered document, or null.
   SimXMLDocument* newDocument()
   {
      SimXMLDocument* document = new SimXMLDocument;
      if (!document->registerObject())
      {
         // Registration failed, so the object is deleted directly; a document that is returned
         // must be released by the caller with deleteObject.
         delete document;
         return nullptr;
      }
      return document;
   }
}

Settings::Settings() = default;
Settings::~Settings() = default;

void Settings::initPersistFields()
{
   addField("file", TypeStringFilename, Offset(mFile, Settings), "The file path and name to be saved to and loaded from.");
   Parent::initPersistFields();
}

// The name doubles as the file's top element, so a file written under one object name is refused
// by read after the object is renamed.
const char* Settings::getRootName() const
{
   return getName() && getName()[0] ? getName() : "Settings";
}

// With groups "a" and "b" open, "c" gives "a/b/c". An empty or null name gives "a/b/", whose
// trailing slash remove takes to mean the group's contents.
String Settings::buildSettingName(const char* settingName) const
{
   String name;
   for (const String& group : mGroupStack)
   {
      name += group;
      name += "/";
   }
   name += settingName ? settingName : "";
   return name;
}

void Settings::setSettingField(const char* fieldName, const char* text)
{
   // With static fields switched off, a setting called "file" becomes a dynamic field instead of
   // overwriting mFile. The former flag is put back afterwards.
   const bool staticFields = isModStaticFields();
   setModStaticFields(false);
   setDataField(StringTable::insert(fieldName), nullptr, text ? text : "");
   setModStaticFields(staticFields);
}

const char* Settings::getSettingField(const char* fieldName) const
{
   // The lookup has to switch the same flag as setSettingField, hence the cast; the flag is
   // restored, so the object is unchanged for the caller.
   Settings* self = const_cast<Settings*>(this);
   const bool staticFields = self->isModStaticFields();
   self->setModStaticFields(false);
   const char* text = self->getDataField(StringTable::insert(fieldName), nullptr);
   self->setModStaticFields(staticFields);
   return text ? text : "";
}

void Settings::setValue(const char* settingName, const char* value)
{
   setSettingField(buildSettingName(settingName).utf8(), value);
}

void Settings::setDefaultValue(const char* settingName, const char* value)
{
   const String name = buildSettingName(settingName);
   setSettingField((name + "_default").utf8(), value);
   setSettingField((name + "_type").utf8(), "");
}

// Tries the setting, then its default, then the fallback. Empty text counts as not set, so a
// setting stored as "" yields its default.
const char* Settings::value(const char* settingName, const char* fallback) const
{
   const String name = buildSettingName(settingName);
   const char* current = getSettingField(name.utf8());
   if (current[0])
      return current;
   const char* byDefault = getSettingField((name + "_default").utf8());
   if (byDefault[0])
      return byDefault;
   return fallback ? fallback : "";
}

void Settings::remove(const char* settingName)
{
   SimFieldDictionary* fields = getFieldDictionary();
   if (!fields)
      return;
   const String name = buildSettingName(settingName);
   // Only possible with an empty name and no group prefix; this also ensures that the index length
   // - 1 below is valid.
   if (name.isEmpty())
   {
      clearAllFields();
      return;
   }

   // The setting itself, its default and type, and everything below it as a group; a name that merely
   // begins with the same letters belongs to another setting.
   const bool nameIsGroup = name.utf8()[name.length() - 1] == '/';
   const String defaultName = name + "_default";
   const String typeName = name + "_type";
   // Removing "a/b" also takes "a/b/c" but leaves "a/bc", because the prefix compared ends in a
   // slash. Names are compared without case.
   const String groupPrefix = nameIsGroup ? name : name + "/";

   // Names are collected first so that the dictionary is not changed while the iterator walks it.
   // They are string table entries and stay valid when the fields go.
   Vector<StringTableEntry> doomed;
   for (SimFieldDictionaryIterator it(fields); *it; ++it)
   {
      StringTableEntry field = (*it)->slotName;
      if (dStricmp(field, name.utf8()) == 0 || dStricmp(field, defaultName.utf8()) == 0 ||
          dStricmp(field, typeName.utf8()) == 0 || dStrnicmp(field, groupPrefix.utf8(), groupPrefix.length()) == 0)
         doomed.push_back(field);
   }
   for (StringTableEntry field : doomed)
      fields->setFieldValue(field, "");
}

void Settings::clearAllFields()
{
   SimFieldDictionary* fields = getFieldDictionary();
   if (!fields)
      return;
   Vector<StringTableEntry> names;
   for (SimFieldDictionaryIterator it(fields); *it; ++it)
      names.push_back((*it)->slotName);
   for (StringTableEntry name : names)
      fields->setFieldValue(name, "");
}

bool Settings::write()
{
   SimFieldDictionary* fields = getFieldDictionary();
   if (!fields)
      return false;
   SimXMLDocument* document = newDocument();
   if (!document)
      return false;

   document->addHeader();
   document->pushNewElement(getRootName());

   SettingSaveNode root;
   for (SimFieldDictionaryIterator it(fields); *it; ++it)
   {
      SimFieldDictionary::Entry* entry = *it;
      // Defaults stay out of the file, and read clears them with everything else, so they have to
      // be set again after a read.
      if (isDefaultOrType(entry->slotName))
         continue;
      root.addSetting(entry->slotName, entry->value ? entry->value : "");
   }
   // Only the children are written: the root node stands for the top element already pushed above.
   root.writeChildren(document);

   const bool saved = document->saveFile(mFile.utf8());
   document->deleteObject();
   return saved;
}

bool Settings::read()
{
   SimXMLDocument* document = newDocument();
   if (!document)
      return false;
   if (!document->loadFile(mFile.utf8()) || !document->pushFirstChildElement(getRootName()))
   {
      // A file that is not this object's leaves the settings as they were.
      document->deleteObject();
      return false;
   }

   // Cleared only after the file has loaded and its top element matched. The fields are then
   // replaced, not merged: a setting absent from the file is gone.
   clearAllFields();
   // readLayer calls setDataField directly, so the flag that setSettingField handles per call is
   // switched once around the whole walk.
   const bool staticFields = isModStaticFields();
   setModStaticFields(false);
   readLayer(document, String());
   setModStaticFields(staticFields);

   document->deleteObject();
   return true;
}

void Settings::readLayer(SimXMLDocument* document, const String& path)
{
   for (S32 index = 0; document->pushChildElement(index); ++index)
   {
      // Taken as copies before the recursion moves the document on to other elements.
      const String tag(document->elementValue());
      const String name(document->attribute("name"));
      const String text(document->getText());
      // At the top the path is empty and group "a" stays "a"; inside it, setting "b" becomes "a/b"
      // without a leading slash.
      const String fullName = path.isEmpty() ? name : path + "/" + name;
      if (tag == "Group")
         readLayer(document, fullName);
      else if (tag == "Setting")
         setDataField(StringTable::insert(fullName.utf8()), nullptr, text.utf8());
      document->popElement();
   }
}

void Settings::beginGroup(const char* groupName, bool fromStart)
{
   if (fromStart)
      mGroupStack.clear();
   // The name is pushed as one entry even if it contains slashes, so after beginGroup("a/b") a
   // single endGroup leaves both levels.
   mGroupStack.push_back(String(groupName ? groupName : ""));
}

void Settings::endGroup()
{
   if (!mGroupStack.empty())
      mGroupStack.pop_back();
}

void Settings::clearGroups()
{
   mGroupStack.clear();
}

const char* Settings::getCurrentGroups() const
{
   String groups;
   for (U32 i = 0; i < mGroupStack.size(); ++i)
   {
      if (i > 0)
         groups += "/";
      groups += mGroupStack[i];
   }
   // The string table keeps the text alive after the local String is gone, so the console method
   // can return the pointer as it is.
   return StringTable::insert(groups.utf8());
}

// --- console methods -----------------------------------------------------------------------------------------

ConsoleMethod(Settings, setValue, void, 3, 4, "settingObj.setValue(settingName, value);")
{
   // Script arguments start at argv[2], after the method name and the object. A missing value is
   // stored as empty text, which value treats as not set.
   object->setValue(argv[2], argc > 3 ? argv[3] : "");
}

ConsoleMethod(Settings, setDefaultValue, void, 4, 4, "settingObj.setDefaultValue(settingName, value);")
{
   object->setDefaultValue(argv[2], argv[3]);
}

ConsoleMethod(Settings, value, const char*, 3, 4, "settingObj.value(settingName, defaultValue);")
{
   // Copied because the result may point into a field's storage or at the script's own argument.
   return Con::getReturnBuffer(object->value(argv[2], argc > 3 ? argv[3] : ""));
}

ConsoleMethod(Settings, remove, void, 3, 3, "settingObj.remove(settingName);")
{
   object->remove(argv[2]);
}

ConsoleMethod(Settings, write, bool, 2, 2, "%success = settingObj.write();")
{
   return object->write();
}

ConsoleMethod(Settings, read, bool, 2, 2, "%success = settingObj.read();")
{
   return object->read();
}

ConsoleMethod(Settings, beginGroup, void, 3, 4, "settingObj.beginGroup(groupName, fromStart = false);")
{
   object->beginGroup(argv[2], argc > 3 && stringToBool(argv[3]));
}

ConsoleMethod(Settings, endGroup, void, 2, 2, "settingObj.endGroup();")
{
   object->endGroup();
}

ConsoleMethod(Settings, clearGroups, void, 2, 2, "settingObj.clearGroups();")
{
   object->clearGroups();
}

ConsoleMethod(Settings, getCurrentGroups, const char*, 2, 2, "settingObj.getCurrentGroups();")
{
   return object->getCurrentGroups();
}
