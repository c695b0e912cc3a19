// Varnok::Path: a file path of the virtual file system split into root (the mount name before ':'),
// directory, file name and extension, with the joined forms rebuilt lazily.
//
// Separators are always '/' inside the engine; backslashes are turned into '/' on the way in. The
// same family holds the text operations on paths: joining, normalising "." and "..", and making one
// path relative to another.
#pragma once

#include "core/util/str.h"

namespace Varnok
{
   class Path
   {
   public:
      Path() = default;
      Path(const char* text) { split(String(text)); }
      Path(const String& text) { split(text); }

      const String& getRoot() const { return mRoot; }
      const String& getPath() const { return mPath; }
      const String& getFileName() const { return mFile; }
      const String& getExtension() const { return mExt; }

      void setRoot(const String& root);
      /// Backslashes become '/'.
      void setPath(const String& path);
      void setFileName(const String& file);
      void setExtension(const String& ext);

      /// The file name, with '.' and the extension when there is one.
      const String& getFullFileName() const;
      /// root:path/file.ext, or path/file.ext without the root.
      String getFullPath(bool withRoot = true) const;

      /// The full path is empty.
      bool isEmpty() const { return getFullPath().isEmpty(); }
      /// No file name and no extension.
      bool isDirectory() const { return mFile.isEmpty() && mExt.isEmpty(); }
      bool isAbsolute() const { return !mPath.isEmpty() && mPath.utf8()[0] == '/'; }
      bool isRelative() const { return !isAbsolute(); }

      /// Directory names in the directory part ("/" alone has none).
      U32 getDirectoryCount() const;
      /// The index-th directory name of the directory part; empty when there is none.
      String getDirectory(U32 index) const;

      /// path = compress(path '/' other's path).
      bool appendPath(const Path& other);

      /// Equal full paths (with root), compared with case.
      bool operator==(const Path& other) const { return getFullPath() == other.getFullPath(); }
      bool operator!=(const Path& other) const { return !(*this == other); }

      bool hasFileNameChanged() const { return mIsFileNameDirty; }
      bool hasPathChanged() const { return mIsDirty; }

      /// Every '\' becomes '/'.
      static String cleanSeparators(String text);
      /// Every '/' becomes '\' (for the host's file calls where it needs them).
      static String toNativeSeparators(String text);
      /// Joins two texts with a delimiter (':', '/' or '.') without doubling or dropping separators.
      static String join(const String& first, String::StringChar delimiter, const String& second);
      /// Collapses "//", drops "." segments and resolves ".." against the segment before it; a ".."
      /// with nothing left to remove stays.
      static String compressPath(const String& text);
      /// makeRelative expressed relative to the directory relativeTo (given with a trailing '/').
      static Path MakeRelativePath(const Path& makeRelative, const Path& relativeTo, U32 mode = String::NoCase);

   private:
      void split(String text);

      String mRoot;
      String mPath;
      String mFile;
      String mExt;
      mutable String mFullFileName;
      mutable String mFullPath;
      mutable bool mIsFileNameDirty = true;
      mutable bool mIsDirty = true;
   };
}
