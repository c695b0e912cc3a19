// FileObject: a script object that reads a text file line by line (the whole file is loaded at once and
// lines are handed out from that buffer) or writes one line by line, and writes objects in their script
// text form. It holds at most one file, open for reading or for writing.
//
// A written file that does not take what is written to it (a full disk, say) is reported twice as an
// error line: at the first write that fails, and when the file is closed.
#pragma once

#include "console/objects/simObject.h"
#include "core/util/str.h"

class FileStream;

class FileObject : public SimObject
{
   typedef SimObject Parent;

public:
   FileObject() = default;
   /// Closes.
   ~FileObject() override;
   FileObject(const FileObject&) = delete;
   FileObject& operator=(const FileObject&) = delete;

   /// Closes, then loads the whole file (a script name); false, and closed, when it is missing,
   /// unreadable or empty.
   bool readMemory(const char* fileName);
   /// Closes, then opens the file (a script name) for writing, emptied or with writes going after what
   /// it holds; missing directories are created. False, and closed, when it cannot be opened.
   bool openForWrite(const char* fileName, bool append = false);

   /// The next line without its end (CR LF, CR or LF), or "" when nothing is open for reading. The text
   /// lives in the read buffer until close.
   const char* readLine();
   /// The next line, at most size - 1 characters of it, without moving on.
   void peekLine(char* line, U32 size);
   /// True at the end of what was read, and when nothing is open for reading.
   bool isEOF() const;

   /// The text and CR LF; nothing when no file is open for writing.
   void writeLine(const char* text);
   /// The prefix as it stands (CR LF without one), then the object's text form.
   void writeObject(SimObject* object, const char* prefix = nullptr);

   /// Frees the read buffer, flushes and closes the written file. False, with an error line, when the
   /// written file did not take everything written to it.
   bool close();

   DECLARE_CONOBJECT(FileObject);

private:
   char* mFileBuffer = nullptr;
   U32 mBufferSize = 0;
   U32 mCurPos = 0;
   FileStream* mStream = nullptr;
   String mWriteName;        ///< the file open for writing, for messages
   bool mWriteFailed = false; ///< a write failed and was reported

   /// Reports the first failed write of the file open for writing.
   void checkWrite(bool written, const char* method);
};
