// Language files and tables: loading, lookup with fallback, and selection of the default and current
// languages.
#include "util/langTable.h"

#include "console/console.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"

IMPLEMENT_CONOBJECT(LangTable);

SimObjectPtr<LangTable> coreLangTable;

namespace
{
   // Null stays null, which keeps an unset name or file distinct from an empty one.
   char* copyOf(const char* text)
   {
      return text ? dStrdup(text) : nullptr;
   }

   const char* orEmpty(const char* text)
   {
      return text ? text : "";
   }

   // One record; false when the stream ends inside it (or before it).
   bool readRecord(Stream* stream, char buffer[256])
   {
      // A length byte reaches at most 255, so the text and its terminator fit the 256-byte buffer.
      // Length 0 is a valid record: it yields an empty string and takes up an id.
      U8 length = 0;
      if (!stream->read(&length))
         return false;
      if (length && !stream->readBytes(length, buffer))
         return false;
      buffer[length] = 0;
      return true;
   }
}

// --- LangFile --------------------------------------------------------------------------------------------------

LangFile::LangFile(const char* langName) : mLangName(copyOf(langName))
{
}

LangFile::~LangFile()
{
   freeTable();
   dFree(mLangName);
   dFree(mLangFile);
}

bool LangFile::load(Stream* stream)
{
   // Emptying the table first makes the ids start at 0 again.
   freeTable();
   char buffer[256];
   // The bytes 2 'H' 'i' 0 1 'A' give id 0 "Hi", id 1 "" and id 2 "A".
   while (stream->getStatus() != Stream::EOS && readRecord(stream, buffer))
      addString(buffer);
   // True even for a stream without records, after which isLoaded still answers false.
   return true;
}

bool LangFile::load(const char* fileName)
{
   // If the file cannot be opened, the strings already held stay, because only the stream overload
   // empties the table.
   FileStream* stream = fileName ? FileStream::createAndOpen(String(fileName), FileStream::Read) : nullptr;
   if (!stream)
      return false;
   load(stream);
   delete stream;
   return true;
}

S32 LangFile::addString(const char* text)
{
   // Null is stored as an empty string, so a null from getString means just one thing: an id
   // outside the table.
   mStringTable.push_back(dStrdup(text ? text : ""));
   return S32(mStringTable.size()) - 1;
}

const char* LangFile::getString(U32 id) const
{
   return id < mStringTable.size() ? mStringTable[id] : nullptr;
}

void LangFile::freeTable()
{
   for (char* text : mStringTable)
      dFree(text);
   mStringTable.clear();
}

void LangFile::deactivate()
{
   // Strings added by hand to a language without a file could not be brought back, so they are
   // kept.
   if (mLangFile && isLoaded())
      freeTable();
}

bool LangFile::activate()
{
   return mLangFile && load(mLangFile);
}

void LangFile::setLangName(const char* langName)
{
   dFree(mLangName);
   mLangName = copyOf(langName);
}

void LangFile::setLangFile(const char* langFile)
{
   dFree(mLangFile);
   mLangFile = copyOf(langFile);
}

// --- LangTable -------------------------------------------------------------------------------------------------

LangTable::LangTable() = default;

LangTable::~LangTable()
{
   for (LangFile* lang : mLangTable)
      delete lang;
   mLangTable.clear();
}

S32 LangTable::addLanguage(LangFile* lang, const char* langName)
{
   if (!lang)
      return -1;
   // A null name leaves the file's own name alone; addLanguageFile relies on this, having already
   // passed the name to the constructor.
   if (langName)
      lang->setLangName(langName);
   mLangTable.push_back(lang);
   const S32 id = S32(mLangTable.size()) - 1;
   // Tested against -1 and not against the table size: if the first language cannot be loaded, the
   // next one added gets its turn. The default is chosen first, so selecting the same language as
   // current normally finds it loaded.
   if (mDefaultLang == -1)
      setDefaultLanguage(id);
   if (mCurrentLang == -1)
      setCurrentLanguage(id);
   return id;
}

S32 LangTable::addLanguageFile(const char* fileName, const char* langName)
{
   LangFile* lang = new LangFile(langName);
   if (!fileName || !Varnok::FS::IsFile(fileName))
   {
      delete lang;
      return -1;
   }
   lang->setLangFile(fileName);
   // Ownership passes to the table. The file's strings are read now only if the language becomes
   // default or current; otherwise they wait until it is selected.
   return addLanguage(lang);
}

const char* LangTable::getString(U32 id) const
{
   if (id == U32(-1))
      return nullptr;
   // Only a null falls through to the default language. An empty string in the current language
   // counts as found and is returned.
   if (mCurrentLang != -1)
      if (const char* text = mLangTable[mCurrentLang]->getString(id))
         return text;
   if (mDefaultLang != -1 && mDefaultLang != mCurrentLang)
      return mLangTable[mDefaultLang]->getString(id);
   return nullptr;
}

void LangTable::setDefaultLanguage(S32 langId)
{
   if (!isValidId(langId) || langId == mDefaultLang)
      return;
   LangFile* lang = mLangTable[langId];
   // The new language is loaded before the old one is released, so a failed load leaves the
   // previous selection working.
   if (!lang->isLoaded() && !lang->activate())
      return;

   // The old default keeps its strings while it is still the current language.
   if (mDefaultLang != -1 && mDefaultLang != mCurrentLang)
   {
      // The old default is no longer in use in either role. As in deactivate, its strings go only
      // if a file can supply them again.
      LangFile* old = mLangTable[mDefaultLang];
      if (old->isLoaded() && old->getLangFile())
         old->freeTable();
   }
   mDefaultLang = langId;
}

void LangTable::setCurrentLanguage(S32 langId)
{
   if (!isValidId(langId) || langId == mCurrentLang)
      return;
   LangFile* lang = mLangTable[langId];
   if (!lang->isLoaded() && !lang->activate())
      return;

   Con::printf("Language %s [%s] activated.", orEmpty(lang->getLangName()), orEmpty(lang->getLangFile()));

   // The mirror of the rule in setDefaultLanguage: with default 0 and current 1, selecting 2
   // unloads 1, but with 0 in both roles, selecting 1 keeps 0 loaded for the fallback.
   if (mCurrentLang != -1 && mCurrentLang != mDefaultLang)
   {
      LangFile* old = mLangTable[mCurrentLang];
      old->deactivate();
      Con::printf("Language %s [%s] deactivated.", orEmpty(old->getLangName()), orEmpty(old->getLangFile()));
   }
   mCurrentLang = langId;
}

const char* LangTable::getLangName(S32 langId) const
{
   return isValidId(langId) ? orEmpty(mLangTable[langId]->getLangName()) : "";
}

LangFile* LangTable::getLanguage(S32 langId) const
{
   return isValidId(langId) ? mLangTable[langId] : nullptr;
}

// --- module tables ---------------------------------------------------------------------------------------------

const char* makeLangTableVarName(const char* moduleName, char* buffer, U32 bufferSize)
{
   if (!buffer || bufferSize == 0)
      return nullptr;
   buffer[0] = 0;
   if (!moduleName || bufferSize <= 9)
      return nullptr;

   dStrcpy(buffer, "I18N::", bufferSize);
   U32 length = U32(dStrlen(buffer));
   // A long name is cut to leave room for the terminator: with a buffer of 10, "abcdef" becomes
   // "I18N::abc". The prefix guarantees that buffer[length - 1] exists from the first character
   // on.
   for (const char* p = moduleName; *p && length < bufferSize - 1; ++p)
   {
      const unsigned char c = static_cast<unsigned char>(*p);
      // Tested by ASCII range, so the outcome does not depend on the locale, and the bytes of an
      // accented UTF-8 letter collapse into one '_'. Different names can share a variable: "a-b"
      // and "a_b" both give "I18N::a_b".
      const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      if (alphanumeric)
         buffer[length++] = char(c);
      else if (buffer[length - 1] != '_')
         buffer[length++] = '_';
   }
   buffer[length] = 0;
   return buffer;
}

LangTable* getModLangTable(const char* moduleName)
{
   char varName[256];
   if (!makeLangTableVarName(moduleName, varName, sizeof(varName)))
      return nullptr;
   // An unset variable reads as id 0. The cast turns an object of another class into null, as it
   // does a failed lookup.
   const S32 id = Con::getIntVariable(varName, 0);
   return dynamic_cast<LangTable*>(Sim::findObject(SimObjectId(id)));
}

// --- console methods and functions ---------------------------------------------------------------------------

ConsoleMethod(LangTable, addLanguage, S32, 3, 4, "(string filename, [string languageName])")
{
   char fileName[1024];
   if (!Con::expandScriptFilename(fileName, sizeof(fileName), argv[2]))
      return -1;
   return object->addLanguageFile(fileName, argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(LangTable, getString, const char*, 3, 3, "(string filename)")
{
   // The argument is the numeric id of the string. Text that is not a number becomes 0, and -1
   // becomes the id that the table answers with null, which scripts see as "".
   const char* text = object->getString(U32(dAtoi(argv[2])));
   return text ? Con::getReturnBuffer(text) : "";
}

ConsoleMethod(LangTable, setDefaultLanguage, void, 3, 3, "(int language)")
{
   object->setDefaultLanguage(dAtoi(argv[2]));
}

ConsoleMethod(LangTable, setCurrentLanguage, void, 3, 3, "(int language)")
{
   object->setCurrentLanguage(dAtoi(argv[2]));
}

ConsoleMethod(LangTable, getCurrentLanguage, S32, 2, 2, "()")
{
   return object->getCurrentLanguage();
}

ConsoleMethod(LangTable, getLangName, const char*, 3, 3, "(int language)")
{
   return Con::getReturnBuffer(object->getLangName(dAtoi(argv[2])));
}

ConsoleMethod(LangTable, getNumLang, S32, 2, 2, "()")
{
   return object->getNumLang();
}

ConsoleFunction(getCoreLangTable, S32, 1, 1, "()")
{
   return coreLangTable ? S32(coreLangTable->getId()) : 0;
}

ConsoleFunction(setCoreLangTable, void, 2, 2, "(LangTable)")
{
   // The cast also rejects objects of other classes, and on failure the previous core table stays
   // selected.
   LangTable* table = dynamic_cast<LangTable*>(Sim::findObject(argv[1]));
   if (!table)
   {
      Con::errorf("setCoreLangTable - Unable to find LanTable '%s'", argv[1]);
      return;
   }
   coreLangTable = table;
}
