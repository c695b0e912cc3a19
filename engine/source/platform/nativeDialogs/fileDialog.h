// The file and folder dialogs scripts open (mostly the editors): FileDialog and its open, save and folder
// variants. Execute shows the dialog modally and leaves the choice in fileName, or, for a multiple
// selection, in the dynamic fields files[0 …] and fileCount.
#pragma once

#include "console/objects/simObject.h"

class FileDialogData
{
public:
   enum Style
   {
      FDS_OPEN = 0x1,
      FDS_SAVE = 0x2,
      FDS_OVERWRITEPROMPT = 0x4,
      FDS_MUSTEXIST = 0x8,
      FDS_MULTIPLEFILES = 0x10,
      FDS_CHANGEPATH = 0x20,
      FDS_BROWSEFOLDER = 0x40,
   };

   FileDialogData();

   U8 mStyle = 0;
   StringTableEntry mFilters;
   StringTableEntry mFile;
   StringTableEntry mDefaultPath;
   StringTableEntry mDefaultFile;
   StringTableEntry mTitle;
};

class FileDialog : public SimObject
{
   typedef SimObject Parent;

public:
   FileDialog();
   DECLARE_CONOBJECT(FileDialog);
   static void initPersistFields();

   /// Shows the dialog; false when it was cancelled, which changes no field.
   virtual bool Execute();

   FileDialogData& getData() { return mData; }

protected:
   static bool setDefaultPath(ConsoleObject* object, const char* data);
   static bool setDefaultFile(ConsoleObject* object, const char* data);
   static bool setFile(ConsoleObject* object, const char* data);

   /// The flag fields: set and read one style bit, read back as "true" or "false".
   template <U8 Flag>
   static bool setFlag(ConsoleObject* object, const char* data);
   template <U8 Flag>
   static const char* getFlag(ConsoleObject* object, const char* data);

   /// Folder mode: the file that must be in the chosen folder ("" for none).
   virtual const char* getFileMustExist() const { return ""; }

   FileDialogData mData;
   /// What the flag fields point at for the field system; their values live in the style bits.
   bool mFlagFieldStorage = false;
};

class OpenFileDialog : public FileDialog
{
   typedef FileDialog Parent;

public:
   OpenFileDialog();
   DECLARE_CONOBJECT(OpenFileDialog);
   static void initPersistFields();
};

class SaveFileDialog : public FileDialog
{
   typedef FileDialog Parent;

public:
   SaveFileDialog();
   DECLARE_CONOBJECT(SaveFileDialog);
   static void initPersistFields();
};

class OpenFolderDialog : public OpenFileDialog
{
   typedef OpenFileDialog Parent;

public:
   OpenFolderDialog();
   DECLARE_CONOBJECT(OpenFolderDialog);
   static void initPersistFields();

   StringTableEntry mMustExistInDir;

protected:
   const char* getFileMustExist() const override { return mMustExistInDir; }
};
