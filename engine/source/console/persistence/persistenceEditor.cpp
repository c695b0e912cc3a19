// PersistenceManager's in-place editor: token replacements, line insertions and removals in the line
// buffer, with the recorded positions of every declaration kept in step.
#include "console/persistence/persistenceManager.h"

#include "console/objects/simDatablock.h"
#include "console/objects/simSet.h"
#include "console/persistence/persistenceSyntax.h"

using namespace PersistenceSyntax;

namespace
{
   // A number literal that may stand in a script without quotes.
   bool isPlainNumber(const String& text)
   {
      // Accepts an optional minus, digits and an optional fraction that needs digits of its own:
      // "-5" and "12.50" pass, while "", "+5", ".5", "5." and "1e5" fail and get quoted by
      // replaceValue.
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

   bool isSingletonClass(SimObject* object)
   {
      static const char* const classes[] = {"Material", "CustomMaterial", "GuiControlProfile"};
      for (const char* name : classes)
         if (AbstractClassRep* rep = AbstractClassRep::findClassRep(name))
            if (object->getClassRep() && object->getClassRep()->isClass(rep))
               return true;
      return false;
   }
}

// --- editing the line buffer -------------------------------------------------------------------------------

void PersistenceManager::updateToken(S32 line, S32 position, const String& oldText, const String& newText)
{
   // A request that doesn't fit the line leaves both text and positions alone, without a message;
   // a caller that must know has to check the line itself, as updateObject does for names.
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

   // Replacing 2 characters at position 8 with 5 gives a delta of 3 and an end of 10: a recorded
   // 10 becomes 13, 9 falls back to 8, and 8 stays.
   const S32 delta = S32(newText.length()) - oldLength;
   if (delta == 0)
      return;
   // Positions after the replaced text move with it; those inside removed text collapse to its start.
   const S32 end = position + oldLength;
   auto shift = [&](S32 recordedLine, S32& recorded) {
      if (recordedLine != line)
         return;
      // With empty oldText, end equals position, so a record exactly at the insertion point moves
      // as well; replaceValue and updateObject set their own start again afterwards.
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
   // A positive count stands for lines inserted at line, -1 for the one line removed there. Only
   // the records are adjusted here; the caller changes mLineBuffer.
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
   // Rebases records at or after position on the old line: with position 15 and offset 5, a
   // recorded 16 becomes 6. The new line's insertion must already be recorded, or its shift would
   // move these records a second time.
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
   // Both ends are inclusive and must name an existing character, so a block can't start or end on
   // an empty line.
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
      // The end is inclusive, hence the + 1: positions 4 to 9 cover 6 characters.
      const String removed = mLineBuffer[startLine].substr(U32(startPosition), U32(endPosition - startPosition + 1));
      updateToken(startLine, startPosition, removed, String());
      if (leftEmpty(startLine))
         removeLine(startLine);
      return;
   }

   // Works from the bottom up, so removing a line doesn't renumber those still to be handled. Text
   // after endPosition stays on the end line, and its records shift left through updateToken.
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
   // The entry is flagged, not erased, so pointers to other properties in the vector stay valid
   // while updateObject runs; its searches pass over flagged entries.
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
            // The walk climbs the whole parent chain, so grandchildren are flagged too. Flagging
            // them before the text is cut keeps the position updates off records whose text is
            // about to go.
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
   // Only spaces count; a tab ends the indent, so a line that starts with a tab gives an empty
   // one.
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
   // For "   new X(name); // note" the semicolon is at 14 and the indent is 3: records from 15 on
   // move to 5, just past "};". This also carries along an enclosing declaration that closes on
   // the same line.
   moveTail(line, semicolon + 1, line + 2, S32(indent.length()) + 2);

   // The semicolon itself was not part of the moved tail, so the end is set by hand, along with
   // the closing brace that has just come into being. With an indent of 3 they sit at 4 and 3.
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
   // Splitting "   a = 1; };" at 10 with an indent of 3 leaves "   a = 1;" and makes "   };", so a
   // closing position of 10 becomes 3 on the next line.
   moveTail(line, position, line + 1, S32(indent.length()));
   return true;
}

void PersistenceManager::closeOnOwnLine(ParsedObject* parsed)
{
   splitLine(parsed->closeLine, parsed->closePosition, getObjectIndent(parsed));
}

// Picks the buffer line at which new fields go in: after the last remaining field and ahead of
// nested declarations. The closing brace should already stand on its own line, so updateObject
// runs openBlock and closeOnOwnLine first.
S32 PersistenceManager::newFieldIndex(ParsedObject* parsed)
{
   auto before = [](S32 lineA, S32 positionA, S32 lineB, S32 positionB) {
      return lineA != lineB ? lineA < lineB : positionA < positionB;
   };
   const ParsedProperty* last = nullptr;
   for (const ParsedProperty& property : parsed->properties)
      if (!property.removed)
         last = &property;
   // Found by position, not by order in mObjectBuffer, since createNewObject appends its records
   // at the end of that buffer wherever their text goes.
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
   // Read again after splitLine, whose moveTail has updated it if the member moved down.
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
   // Taken from the saved position: for an empty old value updateToken counts the value's own
   // start as text after the insertion and moves it. A bare true at 10 changed to blue gets
   // quotes, and its value then starts at 11.
   property.valuePosition = position + (becomesQuoted ? 1 : 0);
   property.quoted = property.quoted || becomesQuoted;
   // Must match the file's characters, escapes included, since the next replaceValue compares
   // against it.
   property.rawValue = property.quoted ? Con::escapedText(value.utf8()) : value;
   property.value = value;
}

U32 PersistenceManager::writeNewFields(ParsedObject* parsed, const Vector<NewField>& fields, S32 index,
                                       const String& indent)
{
   if (fields.empty())
      return 0;
   const String prefix = indent + "   ";
   // Kept apart until updatePositions has run: these records already hold their final lines and
   // would be shifted a second time if they were in parsed.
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
      // The 4 covers space, equals sign, space and quote. With a prefix of 3, a field size with
      // the value 10 starts at 3, its value at 11, and its semicolon is at 14.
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
   // Without a given parent, the object's group serves if this file declares it; otherwise the new
   // declaration goes to the end of the file.
   if (!parentObject && object->getGroup())
      parentObject = findParsedObject(object->getGroup(), nullptr);

   S32 index = S32(mLineBuffer.size());
   String indent;
   if (parentObject && parentObject->endLine >= 0)
   {
      // Both calls may move the closing brace, so closeLine is read only after them.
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
   // The 2 covers the space and the "(": in "new X(name)" the name starts at 3 + 1 + 2 = 6, or at
   // 7 when quoted.
   parsed->namePosition =
      S32(indent.length() + dStrlen(keyword) + dStrlen(object->getClassName())) + 2 + (parsed->nameQuoted ? 1 : 0);
   parsed->closeLine = parsed->endLine = index + 3;
   parsed->closePosition = S32(indent.length());
   parsed->endPosition = S32(indent.length()) + 1;
   // Keeps updateObject's sweep over the parent's members from removing what was just written.
   parsed->updated = true;

   mLineBuffer.insert(U32(index), String());
   mLineBuffer.insert(U32(index) + 1, indent + String::ToString("%s %s(%s)", keyword, object->getClassName(),
                                                                  declaredName(name).utf8()));
   mLineBuffer.insert(U32(index) + 2, indent + "{");
   mLineBuffer.insert(U32(index) + 3, indent + "};");
   // Runs before the new record joins the buffer, as that already holds its final lines.
   // writeNewFields comes after, so that its shift moves the new closing brace: with index 20 it
   // goes from 23 to 25 for two fields.
   updatePositions(index, 4);
   mObjectBuffer.push_back(parsed);
   writeNewFields(parsed, fields, parsed->closeLine, indent);

   object->setOriginalName(name);
   // Buffer lines count from 0, declaration lines from 1. endLine is read here, after the fields
   // have pushed it down.
   object->setDeclarationLine(parsed->endLine + 1);
   if (mCurrentFile)
      object->setFilename(mCurrentFile);
   return parsed;
}
