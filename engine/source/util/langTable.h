// Language tables: localised strings looked up by number. A LangFile is one language (a numbered list of
// strings, loaded from a language file on demand); a LangTable groups the languages of one module and
// knows the default and the current one. A string missing in the current language comes from the
// default. GUI controls find their module's table through the console variable "I18N::<module>".
//
// Language file: records to the end of the file, each one length byte N and N bytes of text; record n is
// the string with id n. No header, count or checksum.
#pragma once

#include "console/objects/simObject.h"
#include "core/util/tVector.h"

class Stream;

class LangFile
{
public:
   explicit LangFile(const char* langName = nullptr);
   virtual ~LangFile();
   LangFile(const LangFile&) = delete;
   LangFile& operator=(const LangFile&) = delete;

   /// Replaces the strings by the records of the stream, up to its end; a record cut short adds nothing.
   bool load(Stream* stream);
   /// Loads the named file; false when it cannot be opened.
   bool load(const char* fileName);

   /// Appends a copy; the new string's id.
   S32 addString(const char* text);
   /// The string of an id, or null.
   const char* getString(U32 id) const;
   U32 getStringCount() const { return mStringTable.size(); }

   /// Frees every string (the language counts as not loaded afterwards).
   void freeTable();
   /// Frees the strings of a language that can be loaded again from its file.
   void deactivate();
   /// Loads the language from its file; false without a file name or when loading fails.
   bool activate();
   bool isLoaded() const { return mStringTable.size() > 0; }

   void setLangName(const char* langName);
   void setLangFile(const char* langFile);
   const char* getLangName() const { return mLangName; }
   const char* getLangFile() const { return mLangFile; }

private:
   Vector<char*> mStringTable;
   char* mLangName = nullptr;
   char* mLangFile = nullptr;
};

class LangTable : public SimObject
{
   typedef SimObject Parent;

public:
   LangTable();
   ~LangTable() override;

   /// Takes ownership of lang (named langName when given); the first language becomes default and
   /// current. The new language's id.
   S32 addLanguage(LangFile* lang, const char* langName = nullptr);
   /// Adds the language of an existing file; -1 (nothing added) when there is no such file.
   S32 addLanguageFile(const char* fileName, const char* langName = nullptr);

   /// The string of an id in the current language, else in the default language, else null.
   const char* getString(U32 id) const;
   /// The default and current languages: loaded when selected, unloaded when no longer needed.
   /// Out-of-range ids and languages that cannot be loaded change nothing.
   void setDefaultLanguage(S32 langId);
   void setCurrentLanguage(S32 langId);

   S32 getDefaultLanguage() const { return mDefaultLang; }
   S32 getCurrentLanguage() const { return mCurrentLang; }
   S32 getNumLang() const { return S32(mLangTable.size()); }
   /// The language's name, "" for an unknown id or an unnamed language.
   const char* getLangName(S32 langId) const;
   LangFile* getLanguage(S32 langId) const;

   DECLARE_CONOBJECT(LangTable);

private:
   bool isValidId(S32 langId) const { return langId >= 0 && langId < S32(mLangTable.size()); }

   Vector<LangFile*> mLangTable;
   S32 mDefaultLang = -1;
   S32 mCurrentLang = -1;
};

/// The engine-wide language table (not owned; null at start, and again once that table is deleted).
extern SimObjectPtr<LangTable> coreLangTable;

/// The console variable name of a module's table: "I18N::" and the name with every run of characters
/// other than ASCII letters and digits made one '_'. Null (buffer emptied) for a null name or a buffer of
/// 9 characters or less.
const char* makeLangTableVarName(const char* moduleName, char* buffer, U32 bufferSize);
/// The table whose id the module's variable holds, or null.
LangTable* getModLangTable(const char* moduleName);
