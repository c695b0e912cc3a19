// Running a file or folder dialog over the modal stand-in, and taking its answer into the fields.
#include "platform/nativeDialogs/fileDialog.h"

#include "platform/nativeDialogs/msgBox.h"
#include "platform/platformFileIO.h"
#include "platform/platformPaths.h"
#include "platform/platformString.h"
#include "platformWin32/winModalStandIn.h"
#include "platformWin32/winModalWindowState.h"

#include <string>
#include <vector>

namespace
{
   std::string withForwardSlashes(std::string path)
   {
      for (char& c : path)
         if (c == '\\')
            c = '/';
      return path;
   }

   std::string joinPath(const std::string& directory, const std::string& name)
   {
      if (directory.empty() || Platform::isFullPath(name.c_str()))
         return name;
      const size_t size = directory.size() + name.size() + 1024;
      std::vector<char> buffer(size);
      Platform::expandToFullPath(name.c_str(), buffer.data(), U32(size), directory.c_str());
      return buffer.data();
   }

   std::string directoryOf(const std::string& path)
   {
      const size_t slash = path.rfind('/');
      if (slash == std::string::npos)
         return std::string();
      return slash == 0 ? "/" : path.substr(0, slash);
   }

   // The answer as the dialog gives it back: one path, or a directory followed by the names chosen in it.
   // Empty when the dialog was cancelled or could not accept what was chosen.
   std::vector<std::string> chosenPaths(const FileDialogData& data, const ModalStandIn::Answer& answer,
                                        const char* fileMustExist)
   {
      const bool folderMode = data.mStyle & FileDialogData::FDS_BROWSEFOLDER;
      const bool multiple = (data.mStyle & FileDialogData::FDS_OPEN) && (data.mStyle & FileDialogData::FDS_MULTIPLEFILES);

      std::vector<std::string> paths;
      if (answer.type == ModalStandIn::Answer::Files)
         for (const std::string& file : answer.files)
            paths.push_back(withForwardSlashes(file));
      else if (answer.type == ModalStandIn::Answer::Accept)
      {
         // Accepting as shown: the default file, or in folder mode the folder shown.
         if (folderMode)
            paths.push_back(data.mDefaultPath);
         else if (*data.mDefaultFile)
            paths.push_back(joinPath(data.mDefaultPath, data.mDefaultFile));
      }
      if (paths.empty())
         return paths;
      if (paths.size() > 1 && (!multiple || folderMode))
         paths = {joinPath(paths[0], paths[1])}; // one pick is all such a dialog can return
      paths[0] = joinPath(data.mDefaultPath, paths[0]);

      if (folderMode)
      {
         // The folder's OK only ends the dialog on a directory holding the required file.
         if (!Platform::isDirectory(paths[0].c_str()))
            return {};
         if (*fileMustExist && !Platform::isFile((paths[0] + "/" + fileMustExist).c_str()))
            return {};
         return paths;
      }

      std::vector<std::string> files;
      if (paths.size() == 1)
         files = paths;
      else
         for (size_t i = 1; i < paths.size(); ++i)
            files.push_back(joinPath(paths[0], paths[i]));
      if (data.mStyle & FileDialogData::FDS_MUSTEXIST)
         for (const std::string& file : files)
            if (!Platform::isFile(file.c_str()))
               return {}; // the dialog does not accept a file that is missing
      if ((data.mStyle & FileDialogData::FDS_OVERWRITEPROMPT) && !(data.mStyle & FileDialogData::FDS_OPEN) &&
          Platform::isFile(files[0].c_str()))
      {
         const std::string question = files[0] + " already exists.\nDo you want to replace it?";
         if (Platform::messageBox(*data.mTitle ? data.mTitle : "Confirm Save As", question.c_str(), MBSaveDontSave,
                                  MIWarning) != MROk)
            return {};
      }
      return paths;
   }
}

bool FileDialog::Execute()
{
   ModalStandIn::Request request;
   if (mData.mStyle & FileDialogData::FDS_OPEN)
      request.kind = ModalStandIn::Kind::OpenFileDialog;
   else if (mData.mStyle & FileDialogData::FDS_SAVE)
      request.kind = ModalStandIn::Kind::SaveFileDialog;
   else
      return false; // neither an open nor a save dialog: nothing runs
   request.title = mData.mTitle;
   request.filters = mData.mFilters;
   request.defaultPath = mData.mDefaultPath;
   request.defaultFile = mData.mDefaultFile;
   request.flags = mData.mStyle;

   std::vector<std::string> paths;
   {
      ModalWindowState modal;
      const std::string workingDirectory = Platform::getCurrentDirectory();
      paths = chosenPaths(mData, ModalStandIn::answer(request), getFileMustExist());
      // A dialog allowed to change the working directory does so; it is set back all the same.
      if (!paths.empty() && (mData.mStyle & FileDialogData::FDS_CHANGEPATH))
      {
         const std::string chosenDirectory =
            (mData.mStyle & FileDialogData::FDS_BROWSEFOLDER) || paths.size() > 1 ? paths[0] : directoryOf(paths[0]);
         Platform::setCurrentDirectory(chosenDirectory.c_str());
      }
      Platform::setCurrentDirectory(workingDirectory.c_str());
   }
   if (paths.empty())
      return false;

   const bool folderMode = mData.mStyle & FileDialogData::FDS_BROWSEFOLDER;
   const bool multiple = (mData.mStyle & FileDialogData::FDS_OPEN) && (mData.mStyle & FileDialogData::FDS_MULTIPLEFILES);
   char index[16];
   if (!folderMode && paths.size() > 1)
   {
      for (size_t i = 1; i < paths.size(); ++i)
      {
         dSprintf(index, sizeof(index), "%d", S32(i - 1));
         setDataField(StringTable::insert("files"), index, joinPath(paths[0], paths[i]).c_str());
      }
      dSprintf(index, sizeof(index), "%d", S32(paths.size() - 1));
      setDataField(StringTable::insert("fileCount"), nullptr, index);
   }
   else if (!folderMode && multiple)
   {
      setDataField(StringTable::insert("files"), "0", paths[0].c_str());
      setDataField(StringTable::insert("fileCount"), nullptr, "1");
   }
   else
      mData.mFile = StringTable::insert(paths[0].c_str());
   return true;
}
