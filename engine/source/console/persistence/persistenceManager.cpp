// PersistenceManager: the dirty list, the declaration parser over a file's line buffer, the in-place
// edits with their position bookkeeping, and the console methods.
#include "console/persistence/persistenceManager.h"

#include "console/consoleTypes.h"
#include "console/objects/simDatablock.h"
#include "console/objects/simFieldDictionary.h"
#include "console/objects/simSet.h"
#include "core/replaceFile.h"
#include "core/strings/textLines.h"
#include "core/volume.h"
#include "platform/platformVolume.h"

#include <algorithm>
#include <unordered_set>

IMPLEMENT_CONOBJECT(PersistenceManager);

// One token of the line buffer. Quoted tokens start inside their quotes.
struct PersistenceManager::Token
{
   String text;  ///< the token as the script sees it (a quoted one without quotes, escapes collapsed)
   String raw;   ///< the token's characters in the file (inside the quotes when quoted)
   S32 line = 0;
   S32 position = 0;
   bool quoted = false;

   bool is(const char* single) const { return !quoted && text == single; }
   bool isKeyword() const
   {
      return !quoted && (dStricmp(text.utf8(), "new") == 0 || dStricmp(text.utf8(), "singleton") == 0 ||
                         dStricmp(text.utf8(), "datablock") == 0);
   }
   /// An unquoted token that is none of the single-character tokens.
   bool isWord() const
   {
      return !quoted && !text.isEmpty() && !(text.length() == 1 && dStrchr("(){};=:", text.utf8()[0]));
   }
};

// A field line to be written: name (with its index for an array element) and the value as the file holds it.
struct PersistenceManager::NewField
{
   StringTableEntry name = nullptr;
   U32 arrayPos = 0;
   bool isArray = false;
   String value;  ///< the value the script sees
};

namespace
{
   const char* const sSingleTokens = "(){};=";

   bool isBlank(char c)
   {
      return static_cast<unsigned char>(c) <= ' ';
   }

   bool isFileNameType(S32 type)
   {
      return type == TypeFilename || type == TypeStringFilename || type == TypeImageFilename;
   }

   // The value of a string literal's characters; the characters themselves when an escape is malformed.
   String collapsed(const String& raw)
   {
      char* buffer = static_cast<char*>(dMalloc(raw.length() + 1));
      dMemcpy(buffer, raw.utf8(), raw.length() + 1);
      String result = Con::collapseEscape(buffer) ? String(buffer) : raw;
      dFree(buffer);
      return result;
   }

   // The script-relative form of a file name.
   String collapsedFileName(const String& value)
   {
      const U32 size = U32(value.length()) + 1024;
      char* buffer = static_cast<char*>(dMalloc(size));
      Con::collapseScriptFilename(buffer, size, value.utf8());
      String result(buffer);
      dFree(buffer);
      return result;
   }

   // A number literal that may stand in a script without quotes.
   bool isPlainNumber(const String& text)
   {
      const char* p = text.utf8();
      if (*p == '-')
         ++p;
      if (!(*p >= '0' && *p <= '9'))
         return false;
      while (*p >= '0' && *p <= '9')
         ++p;
      if (*p == '.')
      {
         ++p;
         if (!(*p >= '0' && *p <= '9'))
            return false;
         while (*p >= '0' && *p <= '9')
            ++p;
      }
      return *p == 0;
   }

   bool isIdentifier(const char* text)
   {
      if (!((*text >= 'a' && *text <= 'z') || (*text >= 'A' && *text <= 'Z') || *text == '_'))
         return false;
      for (const char* p = text + 1; *p; ++p)
         if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_'))
            return false;
      return true;
   }

   // An object name as a declaration writes it: bare when it is an identifier (or empty), else quoted.
   String declaredName(const char* name)
   {
      if (!name[0] || isIdentifier(name))
         return String(name);
      return "\"" + Con::escapedText(name) + "\"";
   }

   bool equalNoCase(const String& a, const String& b)
   {
      return dStricmp(a.utf8(), b.utf8()) == 0;
   }

   const char* skipLineBlanks(const char* p, const char* end)
   {
      while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
         ++p;
      return p;
   }

   bool isBlankLine(const String& text)
   {
      return skipLineBlanks(text.utf8(), text.utf8() + text.length()) == text.utf8() + text.length();
   }

   // A line of blanks, or a line comment. A "//" line that holds "*/" may be closing a block comment
   // and counts as text.
   bool isEmptyLine(const String& text)
   {
      const char* end = text.utf8() + text.length();
      const char* p = skipLineBlanks(text.utf8(), end);
      if (p == end)
         return true;
      if (!(p + 1 < end && p[0] == '/' && p[1] == '/'))
         return false;
      for (const char* q = p; q + 1 < end; ++q)
         if (q[0] == '*' && q[1] == '/')
            return false;
      return true;
   }

   String rightTrimmed(const String& text)
   {
      U32 length = U32(text.length());
      while (length > 0 && isBlank(text.utf8()[length - 1]))
         --length;
      return text.substr(0, length);
   }

   // A field name as the file writes it: "name" or "name[index]", with the index cut off and returned.
   // False when the name ends in "]" without any "[".
   bool splitArrayName(const String& text, String& name, U32& arrayPos, bool& hasArrayPos)
   {
      name = text;
      arrayPos = 0;
      hasArrayPos = false;
      if (text.length() <= 3 || text.utf8()[text.length() - 1] != ']')
         return true;
      const char* open = dStrrchr(text.utf8(), '[');
      if (!open)
         return false;
      S32 index = 0;
      if (dSscanf(open, "[%d]", &index) == 1 && index >= 0)
         arrayPos = U32(index);
      name = String(text.utf8(), U32(open - text.utf8()));
      hasArrayPos = true;
      return true;
   }

   // The text of the i-th (0-based) element index of a field.
   String indexText(U32 index)
   {
      return String::ToString("%u", index);
   }

   bool isSingletonClass(SimObject* object)
   {
      static const char* const classes[] = {"Material", "CustomMaterial", "GuiControlProfile"};
      for (const char* name : classes)
         if (AbstractClassRep* rep = AbstractClassRep::findClassRep(name))
            if (object->getClassRep() && object->getClassRep()->isClass(rep))
               return true;
      return false;
   }

   const char* orEmpty(const char* text)
   {
      return text ? text : "";
   }
}

PersistenceManager::PersistenceManager()
{
   mLineBuffer.reserve(2048);
}

PersistenceManager::~PersistenceManager()
{
   clearAll();
}

// --- the dirty list ----------------------------------------------------------------------------------------

S32 PersistenceManager::findDirty(SimObject* object) const
{
   if (!object)
      return -1;
   for (U32 i = 0; i < mDirtyObjects.size(); ++i)
      if (mDirtyObjects[i].object.getObject() == object)
         return S32(i);
   return -1;
}

bool PersistenceManager::setDirty(SimObject* object, const char* fileName)
{
   if (!object)
      return false;

   char expanded[4096];
   expanded[0] = 0;
   if (fileName)
      Con::expandScriptFilename(expanded, sizeof(expanded), fileName);

   const S32 existing = findDirty(object);
   if (!fileName && existing >= 0)
      return true;

   const char* file = fileName ? expanded : object->getFilename();
   if (!file || !file[0])
   {
      if (object->getName())
         Con::errorf("PersistenceManager::setDirty() - SimObject %s has no file name associated with it - can not "
                     "save",
                     object->getName());
      else
         Con::errorf("PersistenceManager::setDirty() - SimObject %d has no file name associated with it - can not "
                     "save",
                     S32(object->getId()));
      return false;
   }

   StringTableEntry interned = StringTable::insert(file);
   if (existing >= 0)
      mDirtyObjects[existing].fileName = interned;
   else
   {
      DirtyObject entry;
      entry.object = object;
      entry.fileName = interned;
      mDirtyObjects.push_back(entry);
   }
   return true;
}

void PersistenceManager::addRemoveField(SimObject* object, const char* fieldName)
{
   if (!object || !fieldName)
      return;
   String name;
   U32 arrayPos = 0;
   bool hasArrayPos = false;
   if (!splitArrayName(String(fieldName), name, arrayPos, hasArrayPos))
      Con::errorf("PersistenceManager::addRemoveField() - error parsing array position -                       was "
                  "expecting a '[' character");

   StringTableEntry interned = StringTable::insert(name.utf8());
   for (const RemoveFieldEntry& entry : mRemoveFields)
      if (entry.object.getObject() == object && dStricmp(entry.fieldName, interned) == 0 && entry.arrayPos == arrayPos)
         return;

   RemoveFieldEntry entry;
   entry.object = object;
   entry.fieldName = interned;
   entry.arrayPos = arrayPos;
   mRemoveFields.push_back(entry);
}

void PersistenceManager::removeDirty(SimObject* object)
{
   const S32 index = findDirty(object);
   if (index >= 0)
      mDirtyObjects.erase(U32(index));
   for (U32 i = mRemoveFields.size(); i-- > 0;)
      if (mRemoveFields[i].object.getObject() == object)
         mRemoveFields.erase(i);
}

bool PersistenceManager::isDirty(SimObject* object) const
{
   return findDirty(object) >= 0;
}

bool PersistenceManager::isRemoveField(SimObject* object, StringTableEntry fieldName, U32 arrayPos) const
{
   for (const RemoveFieldEntry& entry : mRemoveFields)
      if (entry.object.getObject() == object && entry.arrayPos == arrayPos && dStricmp(entry.fieldName, fieldName) == 0)
         return true;
   return false;
}

void PersistenceManager::clearAll()
{
   clearFileData();
   mDirtyObjects.clear();
   mRemoveFields.clear();
}

void PersistenceManager::listDirty() const
{
   for (const DirtyObject& entry : mDirtyObjects)
   {
      SimObject* object = entry.object;
      if (!object)
         continue;
      const char* setMark = dynamic_cast<SimSet*>(object) ? "(g)" : "";
      if (object->getName())
         Con::printf("   %d,\"%s\": %s %s %s", S32(object->getId()), object->getName(), object->getClassName(),
                     orEmpty(entry.fileName), setMark);
      else
         Con::printf("   %d: %s %s, %s", S32(object->getId()), object->getClassName(), orEmpty(entry.fileName),
                     setMark);
   }
}

// --- reading and parsing a file ----------------------------------------------------------------------------

void PersistenceManager::clearFileData()
{
   dFree(mCurrentFile);
   mCurrentFile = nullptr;
   for (ParsedObject* parsed : mObjectBuffer)
      delete parsed;
   mObjectBuffer.clear();
   mLineBuffer.clear();
   mDeclaredObjects.clear();
   mCurrentHostPath = String();
   mNamesOpenFile.clear();
}

bool PersistenceManager::readFile(const char* fileName)
{
   clearFileData();
   if (!fileName || !fileName[0])
      return false;

   if (!Varnok::FS::IsFile(fileName))
   {
      mCurrentFile = dStrdup(fileName);
      mCurrentHostPath = Platform::FS::getHostPath(fileName);
      return true;
   }

   // The whole file at once, so that lines of any length come back intact.
   void* data = nullptr;
   U32 size = 0;
   if (!Varnok::FS::ReadFile(fileName, data, size, false))
   {
      Con::errorf("PersistenceManager::readFile() - Failed to open %s", fileName);
      return false;
   }
   TextLines::split(static_cast<const char*>(data), size, LineEnds::EitherPair, mLineBuffer);
   dFree(data);
   mCurrentFile = dStrdup(fileName);
   mCurrentHostPath = Platform::FS::getHostPath(fileName);
   return true;
}

bool PersistenceManager::namesOpenFile(StringTableEntry fileName)
{
   if (!mCurrentFile || !fileName || !fileName[0])
      return false;
   if (fileName == StringTable::insert(mCurrentFile))
      return true;
   if (mCurrentHostPath.isEmpty())
      return false;
   const auto known = mNamesOpenFile.find(fileName);
   if (known != mNamesOpenFile.end())
      return known->second;
   // The manager compares file names ignoring case, as the dirty list is sorted and grouped.
   const bool same = dStricmp(Platform::FS::getHostPath(fileName).utf8(), mCurrentHostPath.utf8()) == 0;
   mNamesOpenFile.emplace(fileName, same);
   return same;
}

void PersistenceManager::tokenize(Vector<Token>& tokens) const
{
   bool inBlockComment = false;
   for (S32 line = 0; line < S32(mLineBuffer.size()); ++line)
   {
      const char* text = mLineBuffer[line].utf8();
      const S32 length = S32(mLineBuffer[line].length());
      S32 i = 0;
      while (i < length)
      {
         if (inBlockComment)
         {
            const char* end = dStrstr(text + i, "*/");
            if (!end)
               break;
            inBlockComment = false;
            i = S32(end - text) + 2;
            continue;
         }

         const char c = text[i];
         if (isBlank(c))
         {
            ++i;
            continue;
         }
         if (c == '/' && i + 1 < length && text[i + 1] == '/')
            break;
         if (c == '/' && i + 1 < length && text[i + 1] == '*')
         {
            inBlockComment = true;
            i += 2;
            continue;
         }

         Token token;
         token.line = line;
         if (c == '"' || c == '\'')
         {
            // A string literal ends at the first unescaped quote of its kind.
            S32 j = i + 1;
            while (j < length && text[j] != c)
               j += (text[j] == '\\' && j + 1 < length) ? 2 : 1;
            token.quoted = true;
            token.position = i + 1;
            token.raw = String(text + i + 1, U32(std::min(j, length) - i - 1));
            token.text = collapsed(token.raw);
            tokens.push_back(token);
            i = j + 1;
            continue;
         }

         token.position = i;
         const bool loneColon = c == ':' && !(i + 1 < length && text[i + 1] == ':');
         if (dStrchr(sSingleTokens, c) || loneColon)
         {
            token.raw = token.text = String(&c, 1);
            tokens.push_back(token);
            ++i;
            continue;
         }

         // A word runs to a blank, a quote, a comment or a single-character token; "::" belongs to it.
         S32 j = i;
         while (j < length)
         {
            const char d = text[j];
            if (isBlank(d) || d == '"' || d == '\'' || dStrchr(sSingleTokens, d))
               break;
            if (d == '/' && j + 1 < length && (text[j + 1] == '/' || text[j + 1] == '*'))
               break;
            if (d == ':')
            {
               if (j + 1 < length && text[j + 1] == ':')
               {
                  j += 2;
                  continue;
               }
               break;
            }
            ++j;
         }
         token.raw = token.text = String(text + i, U32(j - i));
         tokens.push_back(token);
         i = j;
      }
   }
}

bool PersistenceManager::parseFile(const char* fileName)
{
   if (!readFile(fileName))
      return false;

   collectDeclaredObjects();
   Vector<Token> tokens;
   tokenize(tokens);
   U32 index = 0;
   while (index < tokens.size())
   {
      if (tokens[index].isKeyword())
         index = parseObject(tokens, index, nullptr);
      else
         ++index;
   }
   linkDeclarations();
   mDeclaredObjects.clear();
   return true;
}

void PersistenceManager::collectDeclaredObjects()
{
   mDeclaredObjects.clear();
   SimGroup* root = Sim::getRootGroup();
   if (!mCurrentFile || !root)
      return;
   // The walk meets an object once for its group and once for every set it is in; it is listed once.
   std::unordered_set<SimObject*> seen;
   for (SimSetIterator it(root); *it; ++it)
   {
      SimObject* object = *it;
      if (object->getDeclarationLine() > 0 && namesOpenFile(object->getFilename()) && seen.insert(object).second)
         mDeclaredObjects.push_back({object->getDeclarationLine(), object, false});
   }
   std::stable_sort(mDeclaredObjects.begin(), mDeclaredObjects.end(),
                    [](const DeclaredObject& a, const DeclaredObject& b) { return a.line < b.line; });
}

void PersistenceManager::closeObject(ParsedObject* parsed)
{
   mObjectBuffer.push_back(parsed);
}

void PersistenceManager::linkDeclarations()
{
   if (mDeclaredObjects.empty())
      return;

   // Outer declarations first (a declaration starts before those inside it), in file order, so that
   // each one can ask whether a candidate sits in the object of the block around it.
   // Objects that sit in a set (not a group) which this file declared: a declaration inside that set's
   // block made them, not one at the top of the file.
   std::unordered_set<SimObject*> inDeclaredSets;
   for (const DeclaredObject& d : mDeclaredObjects)
      if (SimSet* set = dynamic_cast<SimSet*>(d.object); set && !dynamic_cast<SimGroup*>(set))
         for (SimObject* member : *set)
            inDeclaredSets.insert(member);

   Vector<ParsedObject*> order = mObjectBuffer;
   std::stable_sort(order.begin(), order.end(), [](const ParsedObject* a, const ParsedObject* b) {
      return a->startLine != b->startLine ? a->startLine < b->startLine : a->startPosition < b->startPosition;
   });

   for (ParsedObject* parsed : order)
   {
      if (parsed->endLine < 0)
         continue;
      // Candidates: the unclaimed objects of the declared class that the file made at the closing line.
      // Several declarations can end on one line; the declared name and the enclosing object decide.
      const S32 line = parsed->endLine + 1;
      SimObject* enclosing = parsed->parentObject ? parsed->parentObject->simObject.getObject() : nullptr;
      DeclaredObject* best = nullptr;
      S32 bestScore = -1;
      DeclaredObject* first = std::lower_bound(mDeclaredObjects.begin(), mDeclaredObjects.end(), line,
                                               [](const DeclaredObject& d, S32 l) { return d.line < l; });
      for (DeclaredObject* d = first; d != mDeclaredObjects.end() && d->line == line; ++d)
      {
         SimObject* object = d->object;
         if (d->claimed || dStricmp(object->getClassName(), parsed->className) != 0)
            continue;
         StringTableEntry declared = object->getOriginalName() ? object->getOriginalName() : StringTable::insert("");
         bool placed;
         if (parsed->parentObject)
         {
            SimSet* set = dynamic_cast<SimSet*>(enclosing);
            placed = enclosing && (object->getGroup() == enclosing || (set && set->isMember(object)));
         }
         else
         {
            SimGroup* group = object->getGroup();
            placed = (!group || !namesOpenFile(group->getFilename()) || group->getDeclarationLine() <= 0) &&
                     !inDeclaredSets.count(object);
         }
         const S32 score = (declared == parsed->name ? 2 : 0) + (placed ? 1 : 0);
         if (score > bestScore)
         {
            best = d;
            bestScore = score;
         }
      }
      if (best)
      {
         best->claimed = true;
         parsed->simObject = best->object;
      }
   }
}

U32 PersistenceManager::parseObject(const Vector<Token>& tokens, U32 index, ParsedObject* parentObject)
{
   const U32 count = tokens.size();
   if (index >= count || !tokens[index].isKeyword())
   {
      Con::errorf("PersistenceManager::parseObject() - handed a position that doesn't point to an object          "
                  "creation keyword (new, singleton, datablock)");
      return index + 1;
   }

   ParsedObject* parsed = new ParsedObject;
   parsed->parentObject = parentObject;
   // "%x = new ..." starts at the variable.
   const Token& start = (index >= 2 && tokens[index - 1].is("=")) ? tokens[index - 2] : tokens[index];
   parsed->startLine = start.line;
   parsed->startPosition = start.position - (start.quoted ? 1 : 0);

   auto lineAt = [&](U32 i) { return i < count ? tokens[i].line : tokens[count - 1].line; };
   auto discard = [&](U32 i) {
      delete parsed;
      return i;
   };

   U32 i = index + 1;
   if (i >= count)
      return discard(i);
   parsed->className = StringTable::insert(tokens[i].text.utf8());
   ++i;

   if (i >= count || !tokens[i].is("("))
   {
      Con::errorf("PersistenceManager::parseObject() - badly formed object          declaration on line %d - was "
                  "expecting a '(' character",
                  lineAt(i));
      return discard(i);
   }
   ++i;

   if (i < count && tokens[i].is(")"))
   {
      parsed->name = StringTable::insert("");
      parsed->nameLine = tokens[i].line;
      parsed->namePosition = tokens[i].position;
   }
   else
   {
      if (i >= count)
         return discard(i);
      parsed->name = StringTable::insert(tokens[i].text.utf8());
      parsed->nameRaw = tokens[i].raw;
      parsed->nameQuoted = tokens[i].quoted;
      parsed->nameLine = tokens[i].line;
      parsed->namePosition = tokens[i].position;
      ++i;
      if (i < count && tokens[i].is(":"))
         i += 2;
      if (i >= count || !tokens[i].is(")"))
      {
         Con::errorf("PersistenceManager::parseObject() - badly formed object             declaration on line %d - "
                     "was expecting a ')' character",
                     lineAt(i));
         return discard(i);
      }
   }
   ++i;

   if (i < count && tokens[i].is(";"))
   {
      parsed->endLine = tokens[i].line;
      parsed->endPosition = tokens[i].position;
      parsed->hasBraces = false;
      closeObject(parsed);
      return i + 1;
   }
   if (i >= count || !tokens[i].is("{"))
   {
      Con::errorf("PersistenceManager::parseObject() - badly formed object          declaration on line %d - was "
                  "expecting a '{' character",
                  lineAt(i));
      return discard(i);
   }
   const U32 openBrace = i;
   ++i;

   while (i < count)
   {
      const Token& token = tokens[i];
      if (token.isKeyword())
      {
         i = parseObject(tokens, i, parsed);
         continue;
      }

      if (token.is("}"))
      {
         parsed->closeLine = token.line;
         parsed->closePosition = token.position;
         // A block that is an argument ("add(new X() {...})") has no ";" of its own.
         const bool semicolon = i + 1 < count && tokens[i + 1].is(";");
         const Token& end = semicolon ? tokens[i + 1] : token;
         parsed->endLine = end.line;
         parsed->endPosition = end.position;
         closeObject(parsed);
         return i + (semicolon ? 2 : 1);
      }

      if (!token.is("=") || i == openBrace + 1)
      {
         ++i;
         continue;
      }

      const Token& nameToken = tokens[i - 1];
      const char* nameText = nameToken.text.utf8();
      if (!nameToken.isWord() || nameText[0] == '%' || nameText[0] == '$' || dStrchr(nameText, '.'))
      {
         // A variable assignment, not a field.
         ++i;
         continue;
      }

      ParsedProperty property;
      String name;
      if (!splitArrayName(nameToken.text, name, property.arrayPos, property.hasArrayPos))
         Con::errorf("PersistenceManager::parseObject() - error parsing array position -                         "
                     "was expecting a '[' character");
      property.name = StringTable::insert(name.utf8(), true);
      property.startLine = nameToken.line;
      property.startPosition = nameToken.position;

      // The value: a token, or nothing at all before the ";".
      U32 v = i + 1;
      if (v >= count)
         break;
      const Token& value = tokens[v];
      if (value.is(";"))
      {
         property.valueLine = property.endLine = value.line;
         property.valuePosition = property.endPosition = value.position;
         parsed->properties.push_back(property);
         i = v + 1;
         continue;
      }
      property.value = value.text;
      property.rawValue = value.raw;
      property.quoted = value.quoted;
      property.valueLine = value.line;
      property.valuePosition = value.position;

      const U32 e = v + 1;
      if (e < count && tokens[e].is(";"))
      {
         property.endLine = tokens[e].line;
         property.endPosition = tokens[e].position;
         i = e + 1;
      }
      else
      {
         Con::errorf("PersistenceManager::parseObject() - badly formed variable                                   "
                     "assignment on line %d - was expecting a ';' character",
                     lineAt(e));
         // Such a value is an expression; it is left as it is, and ends with its first token.
         property.wellFormed = false;
         property.endLine = value.line;
         property.endPosition = value.position + S32(value.raw.length()) - (value.quoted ? 0 : 1);
         i = e;
      }
      parsed->properties.push_back(property);
   }

   // The file ended inside the block: the declaration is kept, without a known end.
   closeObject(parsed);
   return i;
}

PersistenceManager::ParsedObject* PersistenceManager::findParsedObject(SimObject* object,
                                                                        ParsedObject* parentObject) const
{
   if (!object)
      return nullptr;
   if (!parentObject && object->getGroup())
      parentObject = findParsedObject(object->getGroup(), nullptr);

   for (ParsedObject* parsed : mObjectBuffer)
      if (!parsed->removed && parsed->simObject.getObject() == object && parsed->parentObject == parentObject)
         return parsed;
   // The declaration that made the object, wherever it sits: a member declared inside a set's block
   // belongs to another group than the set.
   for (ParsedObject* parsed : mObjectBuffer)
      if (!parsed->removed && parsed->simObject.getObject() == object)
         return parsed;
   if (object->getName())
      for (ParsedObject* parsed : mObjectBuffer)
         if (!parsed->removed && parsed->name == object->getName() && parsed->parentObject == parentObject)
            return parsed;
   return nullptr;
}

// --- editing the line buffer -------------------------------------------------------------------------------

void PersistenceManager::updateToken(S32 line, S32 position, const String& oldText, const String& newText)
{
   if (line < 0 || line >= S32(mLineBuffer.size()) || position < 0)
      return;
   String& text = mLineBuffer[line];
   const S32 length = S32(text.length());
   const S32 oldLength = S32(oldText.length());
   if (position > length || (position == length && oldLength > 0) || position + oldLength > length)
      return;
   if (oldLength > 0 && text.substr(U32(position), U32(oldLength)) != oldText)
      return;

   text = text.substr(0, U32(position)) + newText + text.substr(U32(position + oldLength));

   const S32 delta = S32(newText.length()) - oldLength;
   if (delta == 0)
      return;
   // Positions after the replaced text move with it; those inside removed text collapse to its start.
   const S32 end = position + oldLength;
   auto shift = [&](S32 recordedLine, S32& recorded) {
      if (recordedLine != line)
         return;
      if (recorded >= end)
         recorded += delta;
      else if (recorded > position)
         recorded = position;
   };
   for (ParsedObject* parsed : mObjectBuffer)
   {
      if (parsed->removed)
         continue;
      shift(parsed->startLine, parsed->startPosition);
      shift(parsed->nameLine, parsed->namePosition);
      shift(parsed->endLine, parsed->endPosition);
      shift(parsed->closeLine, parsed->closePosition);
      for (ParsedProperty& property : parsed->properties)
      {
         shift(property.startLine, property.startPosition);
         shift(property.endLine, property.endPosition);
         shift(property.valueLine, property.valuePosition);
      }
   }
}

void PersistenceManager::updatePositions(S32 line, S32 count, ParsedObject* except)
{
   if (count == 0)
      return;
   // Inserted lines push everything from line on down; a removed line pulls everything after it up.
   auto shift = [&](S32& recorded) {
      if (count > 0 ? recorded >= line : recorded > line)
         recorded += count;
   };
   for (ParsedObject* parsed : mObjectBuffer)
   {
      if (parsed == except || parsed->removed || parsed->endLine < line)
         continue;
      shift(parsed->startLine);
      shift(parsed->nameLine);
      shift(parsed->endLine);
      shift(parsed->closeLine);
      for (ParsedProperty& property : parsed->properties)
      {
         shift(property.startLine);
         shift(property.endLine);
         shift(property.valueLine);
      }
   }
}

void PersistenceManager::insertLine(S32 index, const String& text)
{
   mLineBuffer.insert(U32(index), text);
   updatePositions(index, 1);
}

void PersistenceManager::removeLine(S32 index)
{
   if (index < 0 || index >= S32(mLineBuffer.size()))
      return;
   mLineBuffer.erase(U32(index));
   updatePositions(index, -1);
}

void PersistenceManager::moveTail(S32 line, S32 position, S32 newLine, S32 offset)
{
   auto move = [&](S32& recordedLine, S32& recorded) {
      if (recordedLine == line && recorded >= position)
      {
         recordedLine = newLine;
         recorded = recorded - position + offset;
      }
   };
   for (ParsedObject* parsed : mObjectBuffer)
   {
      if (parsed->removed)
         continue;
      move(parsed->startLine, parsed->startPosition);
      move(parsed->nameLine, parsed->namePosition);
      move(parsed->endLine, parsed->endPosition);
      move(parsed->closeLine, parsed->closePosition);
      for (ParsedProperty& property : parsed->properties)
      {
         move(property.startLine, property.startPosition);
         move(property.endLine, property.endPosition);
         move(property.valueLine, property.valuePosition);
      }
   }
}

void PersistenceManager::removeTextBlock(S32 startLine, S32 endLine, S32 startPosition, S32 endPosition,
                                         LeftoverLines leftover)
{
   const S32 lineCount = S32(mLineBuffer.size());
   if (startLine < 0 || endLine < startLine || endLine >= lineCount)
      return;
   if (startPosition < 0 || startPosition >= S32(mLineBuffer[startLine].length()))
      return;
   if (endPosition < 0 || endPosition >= S32(mLineBuffer[endLine].length()))
      return;

   auto leftEmpty = [&](S32 line) {
      switch (leftover)
      {
         case LeftoverLines::RemoveBlank: return isBlankLine(mLineBuffer[line]);
         case LeftoverLines::RemoveBlankOrComment: return isEmptyLine(mLineBuffer[line]);
      }
      return false;
   };

   if (startLine == endLine)
   {
      if (endPosition < startPosition)
         return;
      const String removed = mLineBuffer[startLine].substr(U32(startPosition), U32(endPosition - startPosition + 1));
      updateToken(startLine, startPosition, removed, String());
      if (leftEmpty(startLine))
         removeLine(startLine);
      return;
   }

   updateToken(endLine, 0, mLineBuffer[endLine].substr(0, U32(endPosition + 1)), String());
   if (leftEmpty(endLine))
      removeLine(endLine);
   for (S32 line = endLine - 1; line > startLine; --line)
      removeLine(line);
   mLineBuffer[startLine] = mLineBuffer[startLine].substr(0, U32(startPosition));
   if (leftEmpty(startLine))
      removeLine(startLine);
}

void PersistenceManager::removeProperty(ParsedProperty& property)
{
   // A value that is an expression has no known end; the parse reported it, and it is left in place.
   if (property.removed || !property.wellFormed)
      return;
   // A comment after the field on its line stays; a line left blank goes.
   removeTextBlock(property.startLine, property.endLine, property.startPosition, property.endPosition,
                   LeftoverLines::RemoveBlank);
   property.removed = true;
}

void PersistenceManager::removeParsedObject(ParsedObject* parsed)
{
   if (!parsed || parsed->removed)
      return;
   // Declarations nested inside go with it.
   for (ParsedObject* other : mObjectBuffer)
      for (ParsedObject* walk = other->parentObject; walk; walk = walk->parentObject)
         if (walk == parsed)
         {
            other->removed = true;
            break;
         }
   if (parsed->endLine >= 0)
      removeTextBlock(parsed->startLine, parsed->endLine, parsed->startPosition, parsed->endPosition,
                      LeftoverLines::RemoveBlankOrComment);
   // The live object is no longer declared there; its old line would now name another declaration.
   if (SimObject* live = parsed->simObject)
      if (namesOpenFile(live->getFilename()))
         live->setDeclarationLine(-1);
   parsed->removed = true;
   parsed->parentObject = nullptr;
   parsed->simObject = nullptr;
}

String PersistenceManager::getObjectIndent(const ParsedObject* parsed) const
{
   if (!parsed || parsed->startLine < 0 || parsed->startLine >= S32(mLineBuffer.size()))
      return String();
   const String& line = mLineBuffer[parsed->startLine];
   U32 spaces = 0;
   while (spaces < line.length() && line.utf8()[spaces] == ' ')
      ++spaces;
   return line.substr(0, spaces);
}

void PersistenceManager::openBlock(ParsedObject* parsed)
{
   if (parsed->hasBraces || parsed->endLine < 0 || parsed->endLine >= S32(mLineBuffer.size()))
      return;
   const S32 line = parsed->endLine;
   const S32 semicolon = parsed->endPosition;
   const String text = mLineBuffer[line];
   const String indent = getObjectIndent(parsed);

   // "new X(name); // note" becomes "new X(name)", "{", "}; // note": whatever followed the ";" stays
   // after the block.
   mLineBuffer[line] = rightTrimmed(text.substr(0, U32(semicolon)));
   insertLine(line + 1, indent + "{");
   insertLine(line + 2, indent + "};" + text.substr(U32(semicolon + 1)));
   moveTail(line, semicolon + 1, line + 2, S32(indent.length()) + 2);

   parsed->hasBraces = true;
   parsed->closeLine = line + 2;
   parsed->closePosition = S32(indent.length());
   parsed->endLine = line + 2;
   parsed->endPosition = S32(indent.length()) + 1;
}

bool PersistenceManager::splitLine(S32 line, S32 position, const String& indent)
{
   if (line < 0 || line >= S32(mLineBuffer.size()))
      return false;
   const String text = mLineBuffer[line];
   if (position <= 0 || position > S32(text.length()))
      return false;
   const String head = rightTrimmed(text.substr(0, U32(position)));
   if (head.isEmpty())
      return false;
   mLineBuffer[line] = head;
   insertLine(line + 1, indent + text.substr(U32(position)));
   moveTail(line, position, line + 1, S32(indent.length()));
   return true;
}

void PersistenceManager::closeOnOwnLine(ParsedObject* parsed)
{
   splitLine(parsed->closeLine, parsed->closePosition, getObjectIndent(parsed));
}

S32 PersistenceManager::newFieldIndex(ParsedObject* parsed)
{
   auto before = [](S32 lineA, S32 positionA, S32 lineB, S32 positionB) {
      return lineA != lineB ? lineA < lineB : positionA < positionB;
   };
   const ParsedProperty* last = nullptr;
   for (const ParsedProperty& property : parsed->properties)
      if (!property.removed)
         last = &property;
   ParsedObject* firstMember = nullptr;
   for (ParsedObject* other : mObjectBuffer)
      if (!other->removed && other->parentObject == parsed &&
          (!firstMember ||
           before(other->startLine, other->startPosition, firstMember->startLine, firstMember->startPosition)))
         firstMember = other;

   const bool lastBeforeMember =
      last && (!firstMember ||
               before(last->endLine, last->endPosition, firstMember->startLine, firstMember->startPosition));
   if (!firstMember)
      return last && last->endLine + 1 <= parsed->closeLine ? last->endLine + 1 : parsed->closeLine;
   if (lastBeforeMember && last->endLine < firstMember->startLine)
      return last->endLine + 1;
   // The first member shares its line with what comes before it: it moves onto a line of its own.
   splitLine(firstMember->startLine, firstMember->startPosition, getObjectIndent(parsed) + "   ");
   return firstMember->startLine;
}

void PersistenceManager::replaceValue(ParsedProperty& property, const String& value)
{
   const S32 line = property.valueLine;
   const S32 position = property.valuePosition;
   if (line < 0 || line >= S32(mLineBuffer.size()) || position < 0)
      return;
   // The old text must still stand where it was found.
   const String& text = mLineBuffer[line];
   const U32 oldLength = U32(property.rawValue.length());
   if (U32(position) + oldLength > text.length() || text.substr(U32(position), oldLength) != property.rawValue)
      return;

   // A bare value stays bare only when the new one is a plain number.
   const bool becomesQuoted = !property.quoted && !isPlainNumber(value);
   String fileText;
   if (property.quoted)
      fileText = Con::escapedText(value.utf8());
   else if (becomesQuoted)
      fileText = "\"" + Con::escapedText(value.utf8()) + "\"";
   else
      fileText = value;

   updateToken(line, position, property.rawValue, fileText);
   property.valuePosition = position + (becomesQuoted ? 1 : 0);
   property.quoted = property.quoted || becomesQuoted;
   property.rawValue = property.quoted ? Con::escapedText(value.utf8()) : value;
   property.value = value;
}

U32 PersistenceManager::writeNewFields(ParsedObject* parsed, const Vector<NewField>& fields, S32 index,
                                       const String& indent)
{
   if (fields.empty())
      return 0;
   const String prefix = indent + "   ";
   Vector<ParsedProperty> added;
   for (U32 k = 0; k < fields.size(); ++k)
   {
      const NewField& field = fields[k];
      const String name = field.isArray ? String::ToString("%s[%u]", field.name, field.arrayPos) : String(field.name);
      const String value = Con::escapedText(field.value.utf8());
      mLineBuffer.insert(U32(index) + k, prefix + name + " = \"" + value + "\";");

      ParsedProperty property;
      property.name = StringTable::insert(field.name, true);
      property.value = field.value;
      property.rawValue = value;
      property.arrayPos = field.arrayPos;
      property.hasArrayPos = field.isArray;
      property.quoted = true;
      property.startLine = property.valueLine = property.endLine = index + S32(k);
      property.startPosition = S32(prefix.length());
      property.valuePosition = property.startPosition + S32(name.length()) + 4;
      property.endPosition = property.valuePosition + S32(value.length()) + 1;
      added.push_back(property);
   }
   updatePositions(index, S32(fields.size()));
   if (parsed)
      for (const ParsedProperty& property : added)
         parsed->properties.push_back(property);
   return fields.size();
}

PersistenceManager::ParsedObject* PersistenceManager::createNewObject(SimObject* object, const Vector<NewField>& fields,
                                                                      ParsedObject* parentObject)
{
   if (!parentObject && object->getGroup())
      parentObject = findParsedObject(object->getGroup(), nullptr);

   S32 index = S32(mLineBuffer.size());
   String indent;
   if (parentObject && parentObject->endLine >= 0)
   {
      openBlock(parentObject);
      closeOnOwnLine(parentObject);
      if (parentObject->closeLine >= 0)
      {
         index = parentObject->closeLine;
         indent = getObjectIndent(parentObject) + "   ";
      }
   }

   const char* keyword = "new";
   if (isSingletonClass(object))
      keyword = "singleton";
   else if (dynamic_cast<SimDataBlock*>(object) && SimDataBlock::isDataBlockId(object->getId()))
      keyword = "datablock";
   const char* name = orEmpty(object->getName());

   ParsedObject* parsed = new ParsedObject;
   parsed->name = StringTable::insert(name);
   parsed->nameQuoted = name[0] && !isIdentifier(name);
   parsed->nameRaw = parsed->nameQuoted ? Con::escapedText(name) : String(name);
   parsed->className = StringTable::insert(object->getClassName());
   parsed->simObject = object;
   parsed->parentObject = parentObject;
   parsed->startLine = parsed->nameLine = index + 1;
   parsed->startPosition = S32(indent.length());
   parsed->namePosition =
      S32(indent.length() + dStrlen(keyword) + dStrlen(object->getClassName())) + 2 + (parsed->nameQuoted ? 1 : 0);
   parsed->closeLine = parsed->endLine = index + 3;
   parsed->closePosition = S32(indent.length());
   parsed->endPosition = S32(indent.length()) + 1;
   parsed->updated = true;

   mLineBuffer.insert(U32(index), String());
   mLineBuffer.insert(U32(index) + 1, indent + String::ToString("%s %s(%s)", keyword, object->getClassName(),
                                                                  declaredName(name).utf8()));
   mLineBuffer.insert(U32(index) + 2, indent + "{");
   mLineBuffer.insert(U32(index) + 3, indent + "};");
   updatePositions(index, 4);
   mObjectBuffer.push_back(parsed);
   writeNewFields(parsed, fields, parsed->closeLine, indent);

   object->setOriginalName(name);
   object->setDeclarationLine(parsed->endLine + 1);
   if (mCurrentFile)
      object->setFilename(mCurrentFile);
   return parsed;
}

// --- writing one object ------------------------------------------------------------------------------------

namespace
{
   // The old text of a property brought to the form the field's console type gives values, so that
   // "1" and "true" or "1.0" and "1" compare equal.
   String normalizedOldValue(const PersistenceManager::ParsedProperty& property, S32 type, const EnumTable* table,
                             U32 flag)
   {
      if (!property.quoted && property.value.utf8()[0] == '$')
      {
         const char* variable = Con::getVariable(property.value.utf8());
         if (variable && variable[0])
            return String(variable);
      }
      ConsoleBaseType* consoleType = ConsoleBaseType::getType(type);
      if (!consoleType || consoleType->isDatablock())
         return property.value;
      void* native = consoleType->getNativeVariable();
      if (!native)
         return property.value;
      const char* text = property.value.utf8();
      Con::setData(type, native, 0, 1, &text, table, flag);
      const String result(orEmpty(Con::getData(type, native, 0, table, flag)));
      consoleType->deleteNativeVariable(native);
      return result;
   }
}

void PersistenceManager::updateObject(SimObject* object, ParsedObject* parentObject)
{
   if (!object)
      return;
   ConsoleObject* created = ConsoleObject::create(object->getClassName());
   SimObject* defaultObject = dynamic_cast<SimObject*>(created);
   if (!defaultObject)
   {
      delete created;
      return;
   }

   ParsedObject* parsed = findParsedObject(object, parentObject);
   if (parsed && !parsed->simObject)
      parsed->simObject = object;

   auto findProperty = [&](StringTableEntry name, U32 arrayPos) -> ParsedProperty* {
      if (!parsed)
         return nullptr;
      for (ParsedProperty& property : parsed->properties)
         if (!property.removed && property.arrayPos == arrayPos && dStricmp(property.name, name) == 0)
            return &property;
      return nullptr;
   };
   // A dynamic field "foo3" comes from "foo[3]" in the file.
   auto findDynamicProperty = [&](StringTableEntry name) -> ParsedProperty* {
      if (!parsed)
         return nullptr;
      for (ParsedProperty& property : parsed->properties)
      {
         if (property.removed)
            continue;
         const String key = property.hasArrayPos ? String(property.name) + indexText(property.arrayPos)
                                                 : String(property.name);
         if (dStricmp(key.utf8(), name) == 0)
            return &property;
      }
      return nullptr;
   };

   Vector<NewField> newFields;

   for (const AbstractClassRep::Field& field : object->getFieldList())
   {
      if (AbstractClassRep::isMarkerType(field.type))
         continue;
      for (S32 element = 0; element < field.elementCount; ++element)
      {
         const String index = indexText(U32(element));
         const char* current = object->getDataField(field.pFieldname, index.utf8());
         if (!current)
            continue;
         const String value(current);
         if (!value.isEmpty() && !object->writeField(field.pFieldname, value.utf8()))
            continue;
         const String fileValue = isFileNameType(field.type) ? collapsedFileName(value) : value;

         ParsedProperty* property = findProperty(field.pFieldname, U32(element));
         if (!property)
         {
            if (isRemoveField(object, field.pFieldname, U32(element)))
               continue;
            const String defaultValue(orEmpty(defaultObject->getDataField(field.pFieldname, index.utf8())));
            if (equalNoCase(defaultValue, value))
               continue;
            NewField line;
            line.name = field.pFieldname;
            line.arrayPos = U32(element);
            line.isArray = field.elementCount > 1;
            line.value = fileValue;
            newFields.push_back(line);
            continue;
         }
         if (isRemoveField(object, field.pFieldname, U32(element)))
         {
            removeProperty(*property);
            continue;
         }
         if (!property->wellFormed)
            continue;
         const String oldValue = normalizedOldValue(*property, field.type, field.table, field.flag);
         if (!equalNoCase(oldValue, value))
            replaceValue(*property, fileValue);
      }
   }

   if (SimFieldDictionary* dynamicFields = object->getFieldDictionary())
   {
      for (SimFieldDictionaryIterator it(dynamicFields); *it; ++it)
      {
         SimFieldDictionary::Entry* entry = *it;
         if (!entry->value || object->findField(entry->slotName))
            continue;
         const String value(entry->value);
         ParsedProperty* property = findDynamicProperty(entry->slotName);
         if (!property)
         {
            if (isRemoveField(object, entry->slotName, 0))
               continue;
            NewField line;
            line.name = entry->slotName;
            line.value = value;
            newFields.push_back(line);
            continue;
         }
         if (isRemoveField(object, entry->slotName, 0))
         {
            removeProperty(*property);
            continue;
         }
         if (property->wellFormed && !equalNoCase(property->value, value))
            replaceValue(*property, value);
      }
   }

   if (parsed)
   {
      // Fields scheduled for removal go even when the object no longer has them.
      for (const RemoveFieldEntry& entry : mRemoveFields)
         if (entry.object.getObject() == object)
            if (ParsedProperty* property = findProperty(entry.fieldName, entry.arrayPos))
               removeProperty(*property);

      StringTableEntry currentName = StringTable::insert(orEmpty(object->getName()));
      if (currentName != parsed->name)
      {
         // A quoted name stays quoted; a bare one gets quotes when the new name is no identifier.
         const S32 position = parsed->namePosition;
         const bool becomesQuoted = !parsed->nameQuoted && currentName[0] && !isIdentifier(currentName);
         const String fileText = parsed->nameQuoted ? Con::escapedText(currentName) : declaredName(currentName);
         const U32 lengthBefore = parsed->nameLine >= 0 && parsed->nameLine < S32(mLineBuffer.size())
                                     ? U32(mLineBuffer[parsed->nameLine].length())
                                     : 0;
         updateToken(parsed->nameLine, position, parsed->nameRaw, fileText);
         const bool replaced = parsed->nameLine >= 0 && parsed->nameLine < S32(mLineBuffer.size()) &&
                               mLineBuffer[parsed->nameLine].length() + parsed->nameRaw.length() ==
                                  lengthBefore + fileText.length();
         if (replaced)
         {
            parsed->namePosition = position + (becomesQuoted ? 1 : 0);
            parsed->nameQuoted = parsed->nameQuoted || becomesQuoted;
            parsed->nameRaw = parsed->nameQuoted ? Con::escapedText(currentName) : String(currentName);
            parsed->name = currentName;
            object->setOriginalName(currentName);
         }
      }

      if (!newFields.empty())
      {
         openBlock(parsed);
         closeOnOwnLine(parsed);
         if (parsed->closeLine >= 0)
            writeNewFields(parsed, newFields, newFieldIndex(parsed), getObjectIndent(parsed));
      }
   }
   else
      parsed = createNewObject(object, newFields, parentObject);

   if (SimSet* set = dynamic_cast<SimSet*>(object))
   {
      // From a copy: a member's hooks may change the list.
      SimSet::ObjectList members;
      for (SimObject* member : *set)
         members.push_back(member);
      for (SimObject* member : members)
         updateObject(member, parsed);

      // Declared members that are no longer in the set leave the file. A declaration of a class this
      // program does not have made nothing that could have left, and stays.
      for (U32 i = 0; i < mObjectBuffer.size(); ++i)
      {
         ParsedObject* other = mObjectBuffer[i];
         if (!other->removed && other->parentObject == parsed && !other->updated &&
             AbstractClassRep::findClassRep(other->className))
            removeParsedObject(other);
      }
   }
   parsed->updated = true;

   delete defaultObject;
}

// --- saving ------------------------------------------------------------------------------------------------

bool PersistenceManager::saveFile()
{
   if (!mCurrentFile)
      return false;

   StringBuilder text;
   for (const String& line : mLineBuffer)
   {
      text.append(line);
      text.append("\r\n");
   }
   const String contents = text.end();
   if (!Varnok::FS::ReplaceFile(String(mCurrentFile), contents.utf8(), U32(contents.length())))
   {
      Con::errorf("PersistenceManager::saveFile() - Unable to write %s; it is left unchanged", mCurrentFile);
      clearFileData();
      return false;
   }

   // The objects written here now sit on these lines of this file.
   for (ParsedObject* parsed : mObjectBuffer)
   {
      SimObject* live = parsed->simObject;
      if (!parsed->removed && live && parsed->endLine >= 0 && namesOpenFile(live->getFilename()))
         live->setDeclarationLine(parsed->endLine + 1);
   }

   clearFileData();
   return true;
}

bool PersistenceManager::saveDirty()
{
   for (U32 i = mDirtyObjects.size(); i-- > 0;)
      if (!mDirtyObjects[i].object)
         mDirtyObjects.erase(i);

   std::stable_sort(mDirtyObjects.begin(), mDirtyObjects.end(), [](const DirtyObject& a, const DirtyObject& b) {
      const S32 byFile = dStricmp(orEmpty(a.fileName), orEmpty(b.fileName));
      if (byFile != 0)
         return byFile < 0;
      return a.object->getDeclarationLine() < b.object->getDeclarationLine();
   });

   // Entries are taken from a copy: saving runs hooks that may edit the list.
   const Vector<DirtyObject> entries = mDirtyObjects;
   for (const DirtyObject& entry : entries)
   {
      SimObject* object = entry.object;
      if (!object)
         continue;
      if (!mCurrentFile || dStricmp(mCurrentFile, entry.fileName) != 0)
      {
         if (mCurrentFile)
            saveFile();
         if (!parseFile(entry.fileName))
         {
            if (object->getName())
               Con::errorf("PersistenceManager::saveDirty(): Unable to open %s to save %s %s (%d)", entry.fileName,
                           object->getClassName(), object->getName(), S32(object->getId()));
            else
               Con::errorf("PersistenceManager::saveDirty(): Unable to open %s to save %s (%d)", entry.fileName,
                           object->getClassName(), S32(object->getId()));
            continue;
         }
      }
      updateObject(object, nullptr);
   }
   if (mCurrentFile)
      saveFile();
   clearAll();
   return true;
}

bool PersistenceManager::saveDirtyObject(SimObject* object)
{
   const S32 index = findDirty(object);
   if (index >= 0)
   {
      StringTableEntry file = mDirtyObjects[index].fileName;
      if (!parseFile(file))
      {
         if (object->getName())
            Con::errorf("PersistenceManager::saveDirtyObject(): Unable to open %s to save %s %s (%d)", file,
                        object->getClassName(), object->getName(), S32(object->getId()));
         else
            Con::errorf("PersistenceManager::saveDirtyObject(): Unable to open %s to save %s (%d)", file,
                        object->getClassName(), S32(object->getId()));
         return false;
      }
      updateObject(object, nullptr);
      saveFile();
   }
   removeDirty(object);
   return true;
}

void PersistenceManager::removeObjectFromFile(SimObject* object, const char* fileName)
{
   if (!object)
      return;
   if (mCurrentFile)
   {
      Con::errorf("PersistenceManager::removeObjectFromFile(): Can't remove an object from a                   file "
                  "while another is currently opened");
      return;
   }

   StringTableEntry file = object->getFilename();
   if (fileName)
   {
      char expanded[1024];
      Con::expandScriptFilename(expanded, sizeof(expanded), fileName);
      file = StringTable::insert(expanded);
   }

   if (file && file[0] && parseFile(file))
   {
      if (ParsedObject* parsed = findParsedObject(object, nullptr))
      {
         removeParsedObject(parsed);
         saveFile();
      }
      else if (object->getName())
         Con::errorf("PersistenceManager::removeObjectFromFile(): Unable to find %s %s (%d) in %s",
                     object->getClassName(), object->getName(), S32(object->getId()), file);
      else
         Con::errorf("PersistenceManager::removeObjectFromFile(): Unable to find %s (%d) in %s", object->getClassName(),
                     S32(object->getId()), file);
      clearAll();
      return;
   }

   const String description = object->getName() ? String::ToString("%s %s (%d)", object->getClassName(),
                                                                    object->getName(), S32(object->getId()))
                                                : String::ToString("%s (%d)", object->getClassName(),
                                                                   S32(object->getId()));
   if (file && file[0])
      Con::errorf("PersistenceManager::removeObjectFromFile(): Unable to open %s to save %s", file, description.utf8());
   else
      Con::errorf("PersistenceManager::removeObjectFromFile(): File was null trying to save %s", description.utf8());
   clearAll();
}

void PersistenceManager::deleteObjectsFromFile(const char* fileName)
{
   if (mCurrentFile)
   {
      Con::errorf("PersistenceManager::deleteObjectsFromFile(): Cannot process while file while another is currently "
                  "open.");
      return;
   }
   if (!fileName)
      return;
   char expanded[1024];
   Con::expandScriptFilename(expanded, sizeof(expanded), fileName);
   StringTableEntry file = StringTable::insert(expanded);
   if (!parseFile(file))
      return;

   // The object a declaration made, else the one of its name that this file declared: an object of the
   // same name from another file is not this file's to delete.
   Vector<SimObjectPtr<SimObject>> doomed;
   for (ParsedObject* parsed : mObjectBuffer)
   {
      SimObject* object = parsed->simObject;
      if (!object && parsed->name && parsed->name[0])
      {
         object = Sim::findObject(parsed->name);
         if (object && !namesOpenFile(object->getFilename()))
            object = nullptr;
      }
      if (object)
         doomed.push_back(SimObjectPtr<SimObject>(object));
   }
   for (SimObjectPtr<SimObject>& object : doomed)
      if (SimObject* live = object)
         live->deleteObject();
   clearAll();
}

// --- console methods ---------------------------------------------------------------------------------------

namespace
{
   // The object a method argument names; "" gives null silently, an unknown name prints.
   SimObject* methodObject(const char* methodName, const char* argument)
   {
      if (!argument || !argument[0])
         return nullptr;
      SimObject* object = Sim::findObject(argument);
      if (!object)
         Con::printf("%s(): Invalid SimObject: %s", methodName, argument);
      return object;
   }
}

ConsoleMethod(PersistenceManager, deleteObjectsFromFile, void, 3, 3,
              "( fileName )Delete all of the objects that are created from the given file.")
{
   object->deleteObjectsFromFile(argv[2]);
}

ConsoleMethod(PersistenceManager, setDirty, void, 3, 4,
              "(SimObject object, [filename])Mark an existing SimObject as dirty (will be written out when "
              "saveDirty() is called).")
{
   SimObject* target = methodObject(argv[0], argv[2]);
   if (!target)
      return;
   const char* fileName = argc > 3 && argv[3][0] ? argv[3] : nullptr;
   object->setDirty(target, fileName);
}

ConsoleMethod(PersistenceManager, removeDirty, void, 3, 3, "(SimObject object)Remove a SimObject from the dirty list.")
{
   if (SimObject* target = methodObject(argv[0], argv[2]))
      object->removeDirty(target);
}

ConsoleMethod(PersistenceManager, isDirty, bool, 3, 3,
              "(SimObject object)Returns true if the SimObject is on the dirty list.")
{
   SimObject* target = methodObject(argv[0], argv[2]);
   return target && object->isDirty(target);
}

ConsoleMethod(PersistenceManager, hasDirty, bool, 2, 2, "()Returns true if the manager has dirty objects to save.")
{
   return object->hasDirty();
}

ConsoleMethod(PersistenceManager, getDirtyObjectCount, S32, 2, 2, "()Returns the number of dirty objects.")
{
   return S32(object->getDirtyObjectCount());
}

ConsoleMethod(PersistenceManager, getDirtyObject, S32, 3, 3, "( index )Returns the ith dirty object.")
{
   const S32 index = dAtoi(argv[2]);
   if (index < 0 || index >= S32(object->getDirtyObjectCount()))
   {
      Con::warnf("PersistenceManager::getDirtyObject() - Index (%s) out of range.", argv[2]);
      return 0;
   }
   SimObject* dirty = object->getDirtyList()[index].object;
   return dirty ? S32(dirty->getId()) : 0;
}

ConsoleMethod(PersistenceManager, listDirty, void, 2, 2, "()Prints the dirty list to the console.")
{
   object->listDirty();
}

ConsoleMethod(PersistenceManager, saveDirty, void, 2, 2,
              "()Saves all of the SimObject's on the dirty list to their respective files.")
{
   object->saveDirty();
}

ConsoleMethod(PersistenceManager, saveDirtyObject, void, 3, 3, "(SimObject object)Save a dirty SimObject to it's file.")
{
   if (SimObject* target = methodObject(argv[0], argv[2]))
      object->saveDirtyObject(target);
}

ConsoleMethod(PersistenceManager, clearAll, void, 2, 2, "()Clears all the tracked objects without saving them.")
{
   object->clearAll();
}

ConsoleMethod(PersistenceManager, removeObjectFromFile, void, 3, 4,
              "(SimObject object, [filename])Remove an existing SimObject from a file (can optionally specify a "
              "different file than                the one it was created in.")
{
   SimObject* target = methodObject(argv[0], argv[2]);
   if (!target)
      return;
   const char* fileName = argc > 3 && argv[3][0] ? argv[3] : nullptr;
   object->removeObjectFromFile(target, fileName);
}

ConsoleMethod(PersistenceManager, removeField, void, 4, 4,
              "(SimObject object, string fieldName)Remove a specific field from an object declaration.")
{
   SimObject* target = methodObject(argv[0], argv[2]);
   if (target && argv[3][0])
      object->addRemoveField(target, argv[3]);
}
