// The dialog classes' fields: the default path and file made full, the flag fields, the result field.
#include "platform/nativeDialogs/fileDialog.h"

#include "console/consoleTypes.h"
#include "platform/platformFileIO.h"
#include "platform/platformPaths.h"
#include "platform/platformString.h"

#include <string>
#include <vector>

// Scripts set these dialogs up through fields, and this code turns what they assign into the
// shared mData that Execute works from. Each constructor picks the style bits for its kind of
// dialog, while the field setters store full paths and switch single bits. The protected setters
// do their own storing and return false, so the field system does not write the raw text over the
// result. Field registration runs up the class chain, each class adding its own fields before
// calling its parent.
IMPLEMENT_CONOBJECT(FileDialog);
IMPLEMENT_CONOBJECT(OpenFileDialog);
IMPLEMENT_CONOBJECT(SaveFileDialog);
IMPLEMENT_CONOBJECT(OpenFolderDialog);

namespace
{
   // Accepts "true" in any letter case or text that parses to a non-zero number. "1" and "0.5"
   // count as true; "0", "yes", empty text and null count as false.
   bool isTrueText(const char* text)
   {
      return text && (dStricmp(text, "true") == 0 || dAtof(text) != 0.0f);
   }

   // The full form of a path, without a trailing '/' (the root keeps its own). The buffer is sized to
   // the path and the directory it may be resolved against, so no path is cut short.
   std::string fullPathOf(const char* path)
   {
      const size_t size = dStrlen(path) + dStrlen(Platform::getCurrentDirectory()) + 1024;
      std::vector<char> buffer(size);
      Platform::expandToFullPath(path, buffer.data(), U32(size));
      std::string full = buffer.data();
      // The size test also keeps back() off an empty string. Only one slash goes: "/data/art/"
      // becomes "/data/art".
      if (full.size() > 1 && full.back() == '/')
         full.pop_back();
      return full;
   }
}

FileDialogData::FileDialogData()
{
   // The remembered directory may have been removed since it was stored, so it is used only while
   // it still exists. It is taken as it stands, without the expansion that setDefaultPath applies.
   const char* lastPath = Con::getVariable("$Tools::FileDialogs::LastFilePath");
   mDefaultPath = StringTable::insert(lastPath && Platform::isDirectory(lastPath) ? lastPath
                                                                                   : Platform::getCurrentDirectory());
   // The text fields start as the empty table entry, so readers get a string and not an
   // uninitialised pointer.
   mFilters = mFile = mDefaultFile = mTitle = StringTable::EmptyString();
}

FileDialog::FileDialog()
{
   mData.mStyle = FileDialogData::FDS_OPEN | FileDialogData::FDS_MUSTEXIST;
}

void FileDialog::initPersistFields()
{
   addProtectedField("defaultPath", TypeString, Offset(mData.mDefaultPath, FileDialog), &setDefaultPath,
                     &defaultProtectedGetFn, 1, nullptr, "The default directory path when the dialog is shown.");
   addProtectedField("defaultFile", TypeString, Offset(mData.mDefaultFile, FileDialog), &setDefaultFile,
                     &defaultProtectedGetFn, 1, nullptr, "The default file path when the dialog is shown.");
   // Scripts can read this field, but setFile drops whatever they assign to it.
   addProtectedField("fileName", TypeString, Offset(mData.mFile, FileDialog), &setFile, &defaultProtectedGetFn, 1,
                     nullptr, "The default file name when the dialog is shown.");
   addField("filters", TypeString, Offset(mData.mFilters, FileDialog),
            "The filter string for limiting the types of files visible in the dialog.  For example:\n\n\t 'All "
            "Files|*.*'\n\t 'Image Files|*.png;*.jpg|Png Files|*.png|Jepg Files|*.jpg'");
   addField("title", TypeString, Offset(mData.mTitle, FileDialog), "The title for the dialog.");
   // The flag's own getter is needed here: setFlag never updates mFlagFieldStorage, so a read
   // through the offset would not show the style bit.
   addProtectedField("changePath", TypeBool, Offset(mFlagFieldStorage, FileDialog),
                     &setFlag<FileDialogData::FDS_CHANGEPATH>, &getFlag<FileDialogData::FDS_CHANGEPATH>, 1, nullptr,
                     "True/False whether to set the working directory to the directory returned by the dialog.");
   Parent::initPersistFields();
}

bool FileDialog::setDefaultPath(ConsoleObject* object, const char* data)
{
   FileDialog* dialog = static_cast<FileDialog*>(object);
   // Empty text clears the default directory, unlike a missing directory, which leaves it alone.
   if (!data || !*data)
   {
      dialog->mData.mDefaultPath = StringTable::EmptyString();
      return false;
   }
   const std::string full = fullPathOf(data);
   if (Platform::isDirectory(full.c_str())) // a missing directory keeps the previous value
      dialog->mData.mDefaultPath = StringTable::insert(full.c_str());
   return false;
}

bool FileDialog::setDefaultFile(ConsoleObject* object, const char* data)
{
   FileDialog* dialog = static_cast<FileDialog*>(object);
   // The file need not exist, so a save dialog can propose a new name.
   if (!data || !*data)
      dialog->mData.mDefaultFile = StringTable::EmptyString();
   else
      dialog->mData.mDefaultFile = StringTable::insert(fullPathOf(data).c_str());
   return false;
}

bool FileDialog::setFile(ConsoleObject*, const char*)
{
   return false; // the dialog's result: only Execute writes it
}

// The template bodies live in this source file, so the flag fields that use them are registered
// here too.
template <U8 Flag>
bool FileDialog::setFlag(ConsoleObject* object, const char* data)
{
   FileDialog* dialog = static_cast<FileDialog*>(object);
   // Only the one bit changes. Clearing FDS_CHANGEPATH (0x20) masks with 0xDF, so a style of 0x29
   // becomes 0x09; the cast brings the promoted complement back to eight bits.
   if (isTrueText(data))
      dialog->mData.mStyle |= Flag;
   else
      dialog->mData.mStyle &= U8(~Flag);
   return false;
}

template <U8 Flag>
const char* FileDialog::getFlag(ConsoleObject* object, const char*)
{
   return (static_cast<FileDialog*>(object)->mData.mStyle & Flag) ? "true" : "false";
}

OpenFileDialog::OpenFileDialog()
{
   mData.mStyle = FileDialogData::FDS_OPEN | FileDialogData::FDS_MUSTEXIST;
}

void OpenFileDialog::initPersistFields()
{
   addProtectedField("MustExist", TypeBool, Offset(mFlagFieldStorage, OpenFileDialog),
                     &setFlag<FileDialogData::FDS_MUSTEXIST>, &getFlag<FileDialogData::FDS_MUSTEXIST>, 1, nullptr,
                     "True/False whether the file returned must exist or not");
   addProtectedField("MultipleFiles", TypeBool, Offset(mFlagFieldStorage, OpenFileDialog),
                     &setFlag<FileDialogData::FDS_MULTIPLEFILES>, &getFlag<FileDialogData::FDS_MULTIPLEFILES>, 1,
                     nullptr, "True/False whether multiple files may be selected and returned or not");
   Parent::initPersistFields();
}

SaveFileDialog::SaveFileDialog()
{
   // This assignment replaces the style the base constructor set, so 0x9 becomes 0x6 and
   // FDS_MUSTEXIST does not carry over to saving.
   mData.mStyle = FileDialogData::FDS_SAVE | FileDialogData::FDS_OVERWRITEPROMPT;
}

void SaveFileDialog::initPersistFields()
{
   addProtectedField("OverwritePrompt", TypeBool, Offset(mFlagFieldStorage, SaveFileDialog),
                     &setFlag<FileDialogData::FDS_OVERWRITEPROMPT>, &getFlag<FileDialogData::FDS_OVERWRITEPROMPT>, 1,
                     nullptr, "True/False whether the dialog should prompt before accepting an existing file name");
   Parent::initPersistFields();
}

OpenFolderDialog::OpenFolderDialog()
{
   // The bits add up to 0x45 and replace the parent's style, so FDS_MUSTEXIST starts clear here.
   mData.mStyle = FileDialogData::FDS_OPEN | FileDialogData::FDS_OVERWRITEPROMPT | FileDialogData::FDS_BROWSEFOLDER;
   // The empty entry means no file is demanded, as getFileMustExist hands this text on.
   mMustExistInDir = StringTable::EmptyString();
}

void OpenFolderDialog::initPersistFields()
{
   addField("fileMustExist", TypeString, Offset(mMustExistInDir, OpenFolderDialog),
            "File that must in selected folder for it to be valid");
   // The parent is OpenFileDialog, so folder dialogs also get the MustExist and MultipleFiles
   // fields.
   Parent::initPersistFields();
}

ConsoleMethod(FileDialog, Execute, bool, 2, 2, "%fileDialog.Execute();")
{
   // Execute is virtual, so this one script method serves the derived dialogs as well.
   return object->Execute();
}
