// A system library that only some scripts need (the database client, the video decoder, the DXT
// compressor), loaded at its first use instead of with the engine, so that a start-up that never needs it
// does not pay for loading it.
//
// Bind a library's entries into a table of its users' own with bindTable, which hands out the table only
// when every entry was found. A library that cannot be loaded, or lacks an entry, is
// reported once as a console error in the host loader's own words (what a missing library used to stop
// the whole program with), and every later use finds it unusable. The library stays loaded for the rest
// of the process, as a linked one would.
#pragma once

#include "platform/platformDlibrary.h"

class LazyLibrary
{
public:
   /// Loads the library by its host file name ("libmariadb.so.3").
   explicit LazyLibrary(const char* fileName);
   LazyLibrary(const LazyLibrary&) = delete;
   LazyLibrary& operator=(const LazyLibrary&) = delete;

   /// Binds one entry point into its slot (null when missing).
   template <class Function> void bind(Function& slot, const char* symbolName)
   {
      slot = reinterpret_cast<Function>(bindAddress(symbolName));
   }

   /// True when the library loaded and every entry bound so far was found.
   bool isUsable() const { return mUsable; }

   /// A table of entry points bound once, at the first call from this call site: bindAll(library, table)
   /// binds each. Null (reported once) when the library or an entry is missing.
   template <class Table, class BindAll> static const Table* bindTable(const char* fileName, BindAll bindAll)
   {
      static const Table* bound = [&]() -> const Table* {
         static LazyLibrary library(fileName);
         static Table table;
         bindAll(library, table);
         return library.isUsable() ? &table : nullptr;
      }();
      return bound;
   }

private:
   void* bindAddress(const char* symbolName);

   void* mHandle = nullptr;
   bool mUsable = false;
};
