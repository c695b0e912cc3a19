// PersistenceManager's reader: the open file's line buffer, its tokens, and the declarations found in
// them with the line and column of every name, field and brace, linked to the live objects they made.
#include "console/persistence/persistenceManager.h"

#include "console/objects/simSet.h"
#include "console/persistence/persistenceSyntax.h"
#include "core/strings/textLines.h"
#include "core/volume.h"
#include "platform/platformVolume.h"

#include <algorithm>
#include <unordered_set>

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

using namespace PersistenceSyntax;

namespace
{
   const char* const sSingleTokens = "(){};=";

   // The value of a string literal's characters; the characters themselves when an escape is malformed.
   String collapsed(const String& raw)
   {
      char* buffer = static_cast<char*>(dMalloc(raw.length() + 1));
      dMemcpy(buffer, raw.utf8(), raw.length() + 1);
      String result = Con::collapseEscape(buffer) ? String(buffer) : raw;
      dFree(buffer);
      return result;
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
