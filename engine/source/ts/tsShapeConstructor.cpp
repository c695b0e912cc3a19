// Shape constructors: registration and fields, finding the constructor of a shape file, binding to the shape
// through the shape resource's signals, and the script text a constructor is saved as.
#include "ts/tsShapeConstructor.h"

#include "console/consoleTypes.h"
#include "console/dynamicTypes.h"
#include "console/objects/simSet.h"
#include "core/resourceManager.h"
#include "core/stream/stream.h"

// Ties a script object to one shape file and to the copy of it that is in memory. Adding the
// object rejects a second one for the same path, puts it in the shared group and then looks the
// shape up; afterwards two signal handlers find it by path and bind or unbind it. Each binding
// rebuilds the change list and the sequence records. Saving turns the change list into a script
// onLoad function, and the next binding runs that function, so the edits are made again and
// recorded again.
IMPLEMENT_CONOBJECT(TSShapeConstructor);

namespace
{
   const char* const gGroupName = "TSShapeConstructorGroup";

   const EnumTable::Enums gUpAxisEnums[] = {
      {ColladaUtils::ImportOptions::XAxis, "X_AXIS"},
      {ColladaUtils::ImportOptions::YAxis, "Y_AXIS"},
      {ColladaUtils::ImportOptions::ZAxis, "Z_AXIS"},
      {ColladaUtils::ImportOptions::DefaultAxis, "DEFAULT"},
   };
   // The count must match the entries listed above, and the names are the words scripts use for
   // the values.
   const EnumTable gUpAxisTable(4, gUpAxisEnums);

   const EnumTable::Enums gLodTypeEnums[] = {
      {ColladaUtils::ImportOptions::DetectDTS, "DetectDTS"},
      {ColladaUtils::ImportOptions::SingleSize, "SingleSize"},
      {ColladaUtils::ImportOptions::TrailingNumber, "TrailingNumber"},
   };
   const EnumTable gLodTypeTable(3, gLodTypeEnums);

   /// The first piece of text before a space or tab, and the rest after its leading white space.
   void splitAtFirstBlank(const char* text, String* first, String* rest)
   {
      // "run.dae  fast" splits into "run.dae" and "fast"; text without a blank gives an empty
      // rest, and blanks after the rest begins are kept in it.
      const char* blank = text;
      while (*blank && *blank != ' ' && *blank != '\t')
         ++blank;
      *first = String(text, U32(blank - text));
      while (*blank == ' ' || *blank == '\t')
         ++blank;
      *rest = String(blank);
   }
}

/// The constructors hear every shape resource that loads and unloads.
struct TSShapeConstructorListeners
{
   TSShapeConstructorListeners()
   {
      Resource<TSShape>::getPostLoadSignal().notify(&TSShapeConstructor::onShapeResourceLoaded, 0.5f);
      TSShapeResource::getUnloadSignal().notify(&TSShapeConstructor::onShapeResourceUnloaded, 0.5f);
   }
};
// Constructed during static initialization, so the handlers are connected before main runs. That
// is why they check that the Sim is initialized before looking for a group.
static TSShapeConstructorListeners gListeners;

TSShapeConstructor::TSShapeConstructor() = default;

TSShapeConstructor::~TSShapeConstructor() = default;

void TSShapeConstructor::initPersistFields()
{
   addGroup("Media");
   addField("baseShape", TypeStringFilename, Offset(baseShape, TSShapeConstructor));
   endGroup("Media");

   addGroup("Collada");
   addField("upAxis", TypeEnum, Offset(importOptions.upAxis, TSShapeConstructor), 1, &gUpAxisTable,
            "Override for the COLLADA <up_axis> element");
   addField("unit", TypeF32, Offset(importOptions.unit, TSShapeConstructor), "Override for the COLLADA <unit> element");
   addField("lodType", TypeEnum, Offset(importOptions.lodType, TSShapeConstructor), 1, &gLodTypeTable,
            "Controls how LOD sizes are determined");
   addField("singleDetailSize", TypeS32, Offset(importOptions.singleDetailSize, TSShapeConstructor),
            "Detail size for all meshes in the model");
   addField("matNamePrefix", TypeRealString, Offset(importOptions.matNamePrefix, TSShapeConstructor),
            "Prefix to apply to COLLADA material names");
   addField("alwaysImport", TypeRealString, Offset(importOptions.alwaysImport, TSShapeConstructor),
            "TAB separated patterns of nodes to import even if in neverImport list");
   addField("neverImport", TypeRealString, Offset(importOptions.neverImport, TSShapeConstructor),
            "TAB separated patterns of nodes to ignore on loading");
   addField("ignoreNodeScale", TypeBool, Offset(importOptions.ignoreNodeScale, TSShapeConstructor),
            "Ignore <scale> elements inside <node>s");
   addField("adjustCenter", TypeBool, Offset(importOptions.adjustCenter, TSShapeConstructor),
            "Translate model so origin is at the center");
   addField("adjustFloor", TypeBool, Offset(importOptions.adjustFloor, TSShapeConstructor),
            "Translate model so origin is at the bottom");
   addField("forceUpdateMaterials", TypeBool, Offset(importOptions.forceUpdateMaterials, TSShapeConstructor),
            "Force update of materials.cs, even if Materials already exist");
   endGroup("Collada");

   addGroup("Sequences");
   // The setter and getter stand in for plain storage, so a script body can assign this field many
   // times and each non-empty value becomes its own entry in sequenceFieldList.
   addProtectedField("sequence", TypeStringFilename, Offset(mSequenceField, TSShapeConstructor),
                     &addSequenceFieldValue, &getSequenceFieldValue, 1, nullptr, "");
   endGroup("Sequences");

   Parent::initPersistFields();
}

bool TSShapeConstructor::addSequenceFieldValue(ConsoleObject* object, const char* data)
{
   // Every assignment adds one entry; nothing is stored in the field itself.
   if (data && data[0])
      static_cast<TSShapeConstructor*>(object)->sequenceFieldList.push_back(String(data));
   // False keeps the console from writing the value into mSequenceField after this call.
   return false;
}

const char* TSShapeConstructor::getSequenceFieldValue(ConsoleObject*, const char*)
{
   return "";
}

// Scans the group in order and compares whole strings, so the path has to be in the same full form
// as baseShape. Before the first constructor is added there is no group, and the result is null.
TSShapeConstructor* TSShapeConstructor::findByShapePath(const String& path)
{
   SimGroup* group = dynamic_cast<SimGroup*>(Sim::findObject(gGroupName));
   if (!group)
      return nullptr;
   for (U32 i = 0; i < group->size(); ++i)
   {
      TSShapeConstructor* constructor = dynamic_cast<TSShapeConstructor*>(group->at(i));
      if (constructor && constructor->baseShape.equal(path, String::NoCase))
         return constructor;
   }
   return nullptr;
}

bool TSShapeConstructor::onAdd()
{
   if (!Parent::onAdd())
      return false;

   // This has to come before the object joins the group, or the search would find the object
   // itself and reject it.
   if (TSShapeConstructor* other = findByShapePath(baseShape))
   {
      Con::errorf("TSShapeConstructor::onAdd failed: %s is already referenced by another TSShapeConstructor object "
                  "(%s - %d)",
                  baseShape.utf8(), other->getName() ? other->getName() : "", S32(other->getId()));
      return false;
   }

   SimGroup* group = dynamic_cast<SimGroup*>(Sim::findObject(gGroupName));
   if (!group)
   {
      // The first constructor creates the group. Until the root group takes it, it belongs to this
      // method, which deletes it when registration fails.
      group = new SimGroup;
      if (!group->registerObjectNamed(gGroupName))
      {
         delete group;
         Con::errorf("TSShapeConstructor::onAdd failed: Could not register %s", gGroupName);
         return false;
      }
      Sim::getRootGroup()->addObject(group);
   }
   // From here on findByShapePath can find this object. The lookup of the shape further down
   // relies on it, because a load it starts reaches the object through the post-load signal.
   group->addObject(this);

   // Sequences given the old way, as numbered dynamic fields.
   if (sequenceFieldList.empty())
      for (S32 i = 0; i < 512; ++i)
      {
         // Numbering starts at 0 and the first missing or empty field ends it: with sequence0,
         // sequence1 and sequence3 set, only the first two are taken.
         const char* value = getDataField(StringTable::insert(String::ToString("sequence%d", i).utf8()), nullptr);
         if (!value || !value[0])
            break;
         String expanded;
         // Dynamic fields hold plain text, so the value is passed through the filename type here,
         // the type the declared "sequence" field has.
         Con::setData(TypeStringFilename, &expanded, 0, 1, &value);
         addSequenceFieldValue(this, expanded.utf8());
      }

   // A shape that is loaded already is edited now. Taking the handle loads a known shape that is not
   // loaded yet (whose post-load signal binds it); one being created right now (this may be its companion
   // script) is bound by that signal once it exists.
   Resource<TSShape> loaded = ResourceManager::get().find(Varnok::Path(baseShape));
   // The lookup may already have bound the shape through the signal. Without the pointer
   // comparison the shape would then get its sequences added and its onLoad run twice.
   if (loaded.getPointer() && loaded.getPointer() != shape)
      onShapeLoad(loaded.getPointer());
   return true;
}

void TSShapeConstructor::onShapeLoad(TSShape* loaded)
{
   shape = loaded;
   // Recording starts over for each binding, since the sequence entries and the script onLoad
   // below record their edits again. Keeping the old list would double them on every reload.
   changeCommands.clear();

   sequenceInfos.clear();
   for (const TSShape::Sequence& seq : shape->sequences)
   {
      // The shape's own sequences get their records before anything is added, which keeps
      // sequenceInfos in the same order as shape->sequences. A sequence of 30 keyframes gets start
      // 0, end 29 and total 30.
      SequenceSourceInfo info;
      info.source = (seq.nameIndex >= 0 ? shape->getName(seq.nameIndex) : String()) + "\t";
      info.total = seq.keyframeCount;
      info.end = info.total - 1;
      sequenceInfos.push_back(info);
   }

   for (const String& entry : sequenceFieldList)
   {
      if (entry.isEmpty())
         continue;
      // The entry as a 256-byte buffer holds it.
      const String text = entry.substr(0, getMin(entry.length(), String::SizeType(255)));
      String file, name;
      splitAtFirstBlank(text.utf8(), &file, &name);
      // One file can add several sequences; the count taken before the call tells addSequenceInfos
      // where the new ones begin.
      const U32 before = shape->sequences.size();
      if (!shape->addSequence(Varnok::Path(file), "", name, 0, -1))
         continue;
      const char* argv[] = {file.utf8(), name.utf8()};
      // Recorded like a script call, because writeField leaves the sequence fields out of a save
      // and this command is what brings the sequence back. An entry that failed to load is skipped
      // and not recorded.
      changeCommands.add("addSequence", 2, argv);
      SequenceSourceInfo info;
      info.source = file + "\t";
      info.total = shape->sequences.last().keyframeCount;
      info.end = info.total - 1;
      addSequenceInfos(before, info);
   }

   // Runs last, so the script sees the added sequences and their records are already in place.
   if (isMethod("onLoad"))
      Con::executef3(this, "onLoad", getIdString());
}

// Must be called after the shape has grown. With firstNew 4 and 7 sequences now, indices 4 and 5
// get records built here and index 6 gets the one passed in.
void TSShapeConstructor::addSequenceInfos(U32 firstNew, const SequenceSourceInfo& last)
{
   // A sequence file brings all its sequences: the ones before the last came from the same file.
   for (U32 i = firstNew; i + 1 < shape->sequences.size(); ++i)
   {
      SequenceSourceInfo info;
      // Keeps the file and the tab but drops the name: "walk.dae", tab, "run" becomes "walk.dae"
      // and a tab. Without a tab the file part is empty.
      info.source = last.source.substr(0, U32(getMax(last.source.find('\t'), 0))) + "\t";
      info.total = shape->sequences[i].keyframeCount;
      info.end = info.total - 1;
      sequenceInfos.push_back(info);
   }
   sequenceInfos.push_back(last);
}

void TSShapeConstructor::onShapeUnload()
{
   // The script runs while the shape is still bound, so the console methods it calls can still
   // reach it.
   if (isMethod("onUnload"))
      Con::executef3(this, "onUnload", getIdString());
   shape = nullptr;
   // The change list is left alone, so a save made after the unload still writes the recorded
   // edits; the next binding clears it.
   sequenceInfos.clear();
}

void TSShapeConstructor::onShapeResourceLoaded(Resource<TSShape>& resource)
{
   if (!Sim::isInitialized())
      return;
   TSShapeConstructor* constructor = findByShapePath(resource.getPath().getFullPath());
   // A shape this constructor is already bound to is not processed again, which would add its
   // sequences a second time.
   if (constructor && resource.getPointer() && constructor->shape != resource.getPointer())
      constructor->onShapeLoad(resource.getPointer());
}

void TSShapeConstructor::onShapeResourceUnloaded(const Varnok::Path& path, TSShape* unloaded)
{
   if (!Sim::isInitialized())
      return;
   // A constructor already bound to a newer copy of the file keeps it.
   TSShapeConstructor* constructor = findByShapePath(path.getFullPath());
   if (constructor && constructor->shape && constructor->shape == unloaded)
      constructor->onShapeUnload();
}

// --- saving -------------------------------------------------------------------------------------------

bool TSShapeConstructor::writeField(StringTableEntry fieldName, const char* value)
{
   // The sequences are saved as the "addSequence" lines of onLoad.
   if (fieldName && dStrnicmp(fieldName, "sequence", 8) == 0)
      return false;
   // The test above looks at the first eight letters only, ignoring case, so the numbered fields
   // such as sequence0 are left out too.
   return Parent::writeField(fieldName, value);
}

void TSShapeConstructor::write(Stream& stream, U32, U32 flags)
{
   if ((flags & SelectedOnly) && !isSelected())
      return;

   const char* name = getName() ? getName() : "";
   if (!changeCommands.empty())
   {
      ChangeCommandList commands;
      // Works on a copy, so the removals appended below go into the saved text without entering
      // the live record.
      changeCommands.copyForSave(commands);
      // Backups the editor left in the shape go with the save.
      if (shape)
         for (const TSShape::Sequence& seq : shape->sequences)
         {
            if (seq.nameIndex < 0)
               continue;
            const String& seqName = shape->getName(seq.nameIndex);
            // The prefix is exactly ten characters long, so any name that starts with it matches,
            // whatever follows.
            if (seqName.compare("__backup__", 10, String::NoCase) == 0)
            {
               const char* argv[] = {seqName.utf8()};
               commands.add("removeSequence", 1, argv);
            }
         }
      // The function goes ahead of the object, since creating the object can bind an already
      // loaded shape at once and call onLoad. The doubled percent sign comes out as a single one.
      stream.writeText(String::ToString("function %s::onLoad(%%this)\r\n{\r\n", name).utf8());
      commands.writeCommands(stream);
      stream.writeText("}\r\n\r\n");
   }

   stream.writeText(String::ToString("singleton %s(%s)\r\n{\r\n", getClassName(), name).utf8());
   writeFields(stream, 1);
   stream.writeText("};\r\n");
}
