// TSShapeConstructor: the script object that belongs to one shape file. It holds the COLLADA import options
// for the file, adds extra sequences to the shape on every load, runs its script "onLoad" on the loaded
// shape (whose edits, made through its console methods, it records), and saves those edits as a script
// that replays them.
//
// A constructor is bound to its shape from the shape resource's post-load signal until its unload signal.
// Constructors live in the group "TSShapeConstructorGroup"; one per shape file.
#pragma once

#include "console/objects/simObject.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "ts/collada/colladaUtils.h"
#include "ts/tsShape.h"
#include "ts/tsShapeResource.h"

#include <array>

class TSShapeConstructor : public SimObject
{
   typedef SimObject Parent;

public:

   /// One recorded edit: a console method call to replay.
   struct ChangeCommand
   {
      enum Kind
      {
         AddNode = 0,
         RemoveNode,
         RenameNode,
         SetNodeTransform,
         SetNodeParent,
         AddSequence,
         RemoveSequence,
         RenameSequence,
         SetSequenceCyclic,
         SetSequenceBlend,
         SetSequencePriority,
         SetSequenceGroundSpeed,
         AddTrigger,
         RemoveTrigger,
         NoCommand,
      };
      static constexpr S32 MaxArgs = 8;

      S32 kind = NoCommand;
      StringTableEntry name = nullptr; ///< the method, as scripts call it
      std::array<String, MaxArgs> args;
      S32 argCount = 0;
   };

   /// The recorded edits, oldest first. Successive edits of one thing fold into one command where the
   /// result is the same.
   class ChangeCommandList : public Vector<ChangeCommand>
   {
   public:
      /// The kind a console method's calls record; NoCommand for one that is not recorded.
      static S32 kindFromName(const char* name);
      /// Records a successful call of the method name with its script arguments.
      void add(const char* name, S32 argc, const char* const* argv);
      /// Drops the last count commands; all of them when there are no more (or count is negative).
      void popCommands(S32 count);
      /// The commands as a save writes them: renames to "__deleted_" names become removes.
      void copyForSave(ChangeCommandList& out) const;
      /// Each command as a script line calling it on %this.
      void writeCommands(Stream& stream) const;
   };

   /// Where a sequence of the bound shape came from.
   struct SequenceSourceInfo
   {
      /// The sequence's name and a tab for a sequence the shape had; the file, a tab and the source
      /// sequence's name for one added later.
      String source = "\t";
      S32 start = 0;
      S32 end = -1;
      S32 total = 0;
      String blendSequence;
      S32 blendFrame = 0;
   };

   TSShapeConstructor();
   ~TSShapeConstructor() override;

   /// The constructor of a shape file (compared without regard to case), or null.
   static TSShapeConstructor* findByShapePath(const String& path);

   bool onAdd() override;
   bool writeField(StringTableEntry fieldName, const char* value) override;
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;

   /// Binds the loaded shape, adds the sequence field's sequences and runs the script "onLoad".
   virtual void onShapeLoad(TSShape* loaded);
   /// Runs the script "onUnload" and unbinds the shape.
   virtual void onShapeUnload();
   /// Source records for the sequences from firstNew on, last for the last of them.
   void addSequenceInfos(U32 firstNew, const SequenceSourceInfo& last);

   static void initPersistFields();

   DECLARE_CONOBJECT(TSShapeConstructor);

private:
   static bool addSequenceFieldValue(ConsoleObject* object, const char* data);
   static const char* getSequenceFieldValue(ConsoleObject* object, const char* data);
   static void onShapeResourceLoaded(Resource<TSShape>& resource);
   static void onShapeResourceUnloaded(const Varnok::Path& path, TSShape* shape);
   friend struct TSShapeConstructorListeners;

   /// The storage the "sequence" field names; its hooks never store into it.
   String mSequenceField;

public:
   /// The shape file, a full path.
   String baseShape;
   /// The values given to the "sequence" field, in order: a file, optionally followed by white space and
   /// the new sequence's name.
   Vector<String> sequenceFieldList;
   ChangeCommandList changeCommands;
   /// The bound shape (not owned); null while it is not loaded.
   TSShape* shape = nullptr;
   /// One per sequence of the bound shape, in its order.
   Vector<SequenceSourceInfo> sequenceInfos;
   ColladaUtils::ImportOptions importOptions;
};
