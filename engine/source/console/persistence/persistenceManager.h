// PersistenceManager: writes changed objects back into the script files that declared them, editing the
// files in place. It keeps a list of dirty objects; saving reads each target file into a buffer of lines,
// finds every object declaration in it ("new", "singleton" and "datablock" blocks) with the line and
// column of each name, field and brace, matches the declarations to live objects, and then patches the
// lines: changed values are replaced token by token, new fields get lines of their own, removed fields
// and objects disappear and objects the file lacks are inserted. Comments, formatting and unrelated code
// survive. The level and material editors use it through its console methods.
//
// A file counts as open only inside one save or removal. Main thread only.
#pragma once

#include "console/objects/simObject.h"
#include "core/util/str.h"
#include "core/util/tVector.h"

#include <unordered_map>

class PersistenceManager : public SimObject
{
   typedef SimObject Parent;

public:
   struct DirtyObject
   {
      SimObjectPtr<SimObject> object;
      StringTableEntry fileName = nullptr;
   };

   struct RemoveFieldEntry
   {
      SimObjectPtr<SimObject> object;
      StringTableEntry fieldName = nullptr;
      U32 arrayPos = 0;
   };

   /// One field assignment inside a declaration block. Lines are indices into the line buffer, positions
   /// character offsets within a line.
   struct ParsedProperty
   {
      StringTableEntry name = nullptr; ///< the text before any "[", interned case-sensitively
      String value;                    ///< the value as the script sees it (quotes and escapes removed)
      String rawValue;                 ///< the value's text in the file (inside the quotes when quoted)
      U32 arrayPos = 0;                ///< the number between the square brackets, 0 when none
      bool hasArrayPos = false;        ///< the name carried square brackets
      bool quoted = false;
      bool wellFormed = true;          ///< the value was followed by ";"
      bool removed = false;
      S32 startLine = -1;
      S32 startPosition = -1;
      S32 endLine = -1;
      S32 endPosition = -1;
      S32 valueLine = -1;
      S32 valuePosition = -1;
   };

   /// One declaration found in the file.
   struct ParsedObject
   {
      StringTableEntry name = nullptr; ///< "" for an unnamed declaration
      String nameRaw;                  ///< the name token's text in the file (inside the quotes when quoted)
      bool nameQuoted = false;
      StringTableEntry className = nullptr;
      ParsedObject* parentObject = nullptr;
      SimObjectPtr<SimObject> simObject;
      S32 nameLine = -1;               ///< the name token, or the ")" of an unnamed declaration
      S32 namePosition = -1;
      S32 startLine = -1;              ///< the keyword, or the variable a declaration is assigned to
      S32 startPosition = -1;
      S32 endLine = -1;                ///< the ";" ending the declaration (the "}" when none follows)
      S32 endPosition = -1;
      S32 closeLine = -1;              ///< the "}" closing the block
      S32 closePosition = -1;
      bool hasBraces = true;
      bool updated = false;
      bool removed = false;
      Vector<ParsedProperty> properties;
   };

   PersistenceManager();
   ~PersistenceManager() override;

   /// Puts the object on the dirty list to be saved into fileName, or into the file that declared it.
   /// False, with an error, when neither names a file.
   bool setDirty(SimObject* object, const char* fileName = nullptr);
   /// Schedules a field's removal from the object's declaration ("name" or "name[n]").
   void addRemoveField(SimObject* object, const char* fieldName);
   /// Forgets the object and its pending field removals.
   void removeDirty(SimObject* object);
   bool isDirty(SimObject* object) const;
   bool hasDirty() const { return !mDirtyObjects.empty(); }
   U32 getDirtyObjectCount() const { return mDirtyObjects.size(); }
   const Vector<DirtyObject>& getDirtyList() const { return mDirtyObjects; }

   /// Saves every dirty object into its file, each file read and written once, then forgets them all.
   bool saveDirty();
   /// Saves one dirty object, then forgets it.
   bool saveDirtyObject(SimObject* object);
   /// Deletes the object's declaration from fileName (or from its declaring file); forgets everything.
   void removeObjectFromFile(SimObject* object, const char* fileName = nullptr);
   /// Deletes every live object that the file declares; forgets everything.
   void deleteObjectsFromFile(const char* fileName);
   /// Forgets the open file, every dirty object and every pending field removal.
   void clearAll();
   void listDirty() const;

   // --- the steps of a save, public for the tests
   /// Reads the file into the line buffer (an empty buffer for a file that does not exist yet).
   bool readFile(const char* fileName);
   /// readFile, then finds every declaration.
   bool parseFile(const char* fileName);
   /// Writes one live object (and a set's members) into the line buffer.
   void updateObject(SimObject* object, ParsedObject* parentObject = nullptr);
   /// Replaces the open file with the line buffer (a sibling written, then renamed over it) and closes it.
   bool saveFile();
   void clearFileData();

   const Vector<String>& getLines() const { return mLineBuffer; }
   const Vector<ParsedObject*>& getParsedObjects() const { return mObjectBuffer; }
   const char* getCurrentFile() const { return mCurrentFile; }
   /// The declaration of a live object under parent (or under the declaration of the object's group when
   /// no parent is given): the one that made it, else the one of its name. The declaration that made it
   /// is found under any parent too.
   ParsedObject* findParsedObject(SimObject* object, ParsedObject* parentObject = nullptr) const;

   DECLARE_CONOBJECT(PersistenceManager);

private:
   struct Token;
   struct NewField;

   // --- parsing
   void tokenize(Vector<Token>& tokens) const;
   U32 parseObject(const Vector<Token>& tokens, U32 index, ParsedObject* parentObject);
   void closeObject(ParsedObject* parsed);
   /// Collects the live objects that the open file declared, by declaration line.
   void collectDeclaredObjects();
   /// Whether an object's declaring file is the file open for editing: the same name, or another name of
   /// the same host file (a relative name and a full path of one file). Answers are kept while it is open.
   bool namesOpenFile(StringTableEntry fileName);
   /// Links every declaration to the live object it made, outer declarations before inner ones.
   void linkDeclarations();

   // --- editing the line buffer
   void updateToken(S32 line, S32 position, const String& oldText, const String& newText);
   void updatePositions(S32 line, S32 count, ParsedObject* except = nullptr);
   void insertLine(S32 index, const String& text);
   void removeLine(S32 index);
   /// Which lines that a removal leaves without text go with it.
   enum class LeftoverLines
   {
      RemoveBlank,          ///< lines of blanks only
      RemoveBlankOrComment, ///< also lines that hold only a line comment
   };
   void removeTextBlock(S32 startLine, S32 endLine, S32 startPosition, S32 endPosition, LeftoverLines leftover);
   /// Moves the recorded positions at or after position on line to newLine, position - cut + offset.
   void moveTail(S32 line, S32 position, S32 newLine, S32 offset);
   void removeParsedObject(ParsedObject* parsed);
   void removeProperty(ParsedProperty& property);
   String getObjectIndent(const ParsedObject* parsed) const;
   /// Gives a declaration without a block one ("{" and "};" lines), so that lines can go inside it.
   void openBlock(ParsedObject* parsed);
   /// Moves a closing "}" that shares its line with other text onto a line of its own.
   void closeOnOwnLine(ParsedObject* parsed);
   /// Moves the text from position on onto a new line after line, behind indent; false when only
   /// blanks precede it.
   bool splitLine(S32 line, S32 position, const String& indent);
   /// Where new field lines go inside parsed's block: after its last field and before its first member
   /// (a block holds its fields before its members), splitting a line when one holds both.
   S32 newFieldIndex(ParsedObject* parsed);
   void replaceValue(ParsedProperty& property, const String& value);
   /// Inserts the field lines at index inside parsed's block, recording them as its properties.
   U32 writeNewFields(ParsedObject* parsed, const Vector<NewField>& fields, S32 index, const String& indent);
   ParsedObject* createNewObject(SimObject* object, const Vector<NewField>& fields, ParsedObject* parentObject);

   bool isRemoveField(SimObject* object, StringTableEntry fieldName, U32 arrayPos) const;
   S32 findDirty(SimObject* object) const;

   Vector<DirtyObject> mDirtyObjects;
   Vector<RemoveFieldEntry> mRemoveFields;

   char* mCurrentFile = nullptr;
   String mCurrentHostPath; ///< the open file's host path; empty when it is on no host directory
   std::unordered_map<StringTableEntry, bool> mNamesOpenFile;
   Vector<String> mLineBuffer;
   Vector<ParsedObject*> mObjectBuffer;

   /// While a file is parsed: the live objects it declared, sorted by declaration line, and whether a
   /// declaration has claimed each.
   struct DeclaredObject
   {
      S32 line;
      SimObject* object;
      bool claimed;
   };
   Vector<DeclaredObject> mDeclaredObjects;
};
