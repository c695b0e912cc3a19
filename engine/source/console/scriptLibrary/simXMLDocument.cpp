// SimXMLDocument over TinyXML: the element stack, attribute walking, building, and file input and output
// through the virtual file system.
#include "console/scriptLibrary/simXMLDocument.h"

#include "console/consoleTypes.h"
#include "core/replaceFile.h"
#include "core/volume.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Lets console scripts walk, build, load and save one TinyXML document through a cursor. The
// console methods at the end pass script arguments to members of the object, which act on the top
// of a shared element stack or on the document itself. The stack and the current attribute hold
// borrowed pointers into nodes the document owns, so they must be dropped before those nodes are
// destroyed. Loading and parsing both start by clearing the document, then scan the raw text for
// nesting depth before the library parses it. Scripts normally push an element first, then read or
// change its attributes and text, then pop it.
IMPLEMENT_CONOBJECT(SimXMLDocument);

namespace
{
   // A copy of text in a 256-byte return buffer, cut to 255 characters.
   const char* shortResult(const char* text)
   {
      char* buffer = Con::getReturnBuffer(256);
      // The text is passed as an argument and not as the format, so percent signs in XML content
      // are copied literally. The last of the 256 bytes holds the terminator.
      dSprintf(buffer, 256, "%s", text ? text : "");
      return buffer;
   }

   const char* orEmpty(const char* text)
   {
      return text ? text : "";
   }

   // Deeper element nesting is refused before the library sees the text: its parser, printer and
   // destructor recurse once per level, so a hostile file could exhaust the call stack.
   constexpr U32 sMaxElementDepth = 256;

   // The position just past the next occurrence of marker at or after from, or size when there is none.
   size_t pastMarker(const char* text, size_t size, size_t from, const char* marker)
   {
      // The search is bounded by size and not by a terminator, because loaded file data arrives as
      // a pointer and a length.
      const size_t length = dStrlen(marker);
      // A marker at the very end of the text makes from equal to size. Returning here also keeps
      // size - from from wrapping around.
      if (from >= size)
         return size;
      const void* found = memmem(text + from, size - from, marker, length);
      return found ? size_t(static_cast<const char*>(found) - text) + length : size;
   }

   bool startsWith(const char* text, size_t size, size_t at, const char* prefix)
   {
      const size_t length = dStrlen(prefix);
      // The length test comes first so that the comparison stays inside the buffer. With size 10
      // and at 8, a four-character prefix fails without reading text.
      return at + length <= size && dStrncmp(text + at, prefix, length) == 0;
   }

   // Walks the text once without recursion, counting open elements and jumping over markup that
   // cannot nest. Text without any tags, including empty text, gives false.
   bool nestsTooDeep(const char* text, size_t size)
   {
      U32 depth = 0;
      size_t i = 0;
      while (i < size)
      {
         if (text[i] != '<')
         {
            ++i;
            continue;
         }
         // The comment and CDATA tests must precede the general "<!" test, which would stop at the
         // first '>' inside them and count the tags that follow as real elements. The offsets 4
         // and 9 are the prefix lengths, so the closing marker is searched for only after the
         // opening one.
         if (startsWith(text, size, i, "<!--"))
            i = pastMarker(text, size, i + 4, "-->");
         else if (startsWith(text, size, i, "<![CDATA["))
            i = pastMarker(text, size, i + 9, "]]>");
         else if (startsWith(text, size, i, "<?"))
            i = pastMarker(text, size, i + 2, "?>");
         else if (startsWith(text, size, i, "<!"))
            i = pastMarker(text, size, i + 2, ">");
         else if (startsWith(text, size, i, "</"))
         {
            // A stray end tag at depth 0 is ignored. Without the test the unsigned counter would
            // wrap to a huge value and the next start tags would be counted wrongly.
            if (depth > 0)
               --depth;
            i = pastMarker(text, size, i + 2, ">");
         }
         else
         {
            // A start tag ends at the first '>' outside quoted attribute values.
            size_t j = i + 1;
            // Holds the quote character that opened the current value, or 0 outside one. In <a
            // b="x>y"> the first '>' is skipped because quote is '"', and a single quote inside
            // that value would not close it.
            char quote = 0;
            for (; j < size; ++j)
            {
               const char c = text[j];
               if (quote)
               {
                  if (c == quote)
                     quote = 0;
               }
               else if (c == '"' || c == '\'')
                  quote = c;
               else if (c == '>')
                  break;
            }
            if (j >= size)
               return false;
            // A '/' just before the '>' marks a self-closing tag, and the short-circuit then
            // leaves depth alone. For <a><b/></a> depth goes 1, 1, 0. The 256th open level is
            // accepted, and the 257th makes depth 257 and returns true.
            if (text[j - 1] != '/' && ++depth > sMaxElementDepth)
               return true;
            i = j + 1;
         }
      }
      return false;
   }

   // Records the refusal as a parsing error, so callers see it through the same error description
   // as the library's own failures.
   void refuseDeepNesting(TiXmlDocument* document)
   {
      // TinyXML keeps the first error it is given and ignores later ones, so an old error has to
      // be cleared before a new one can be set.
      document->ClearError();
      document->SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
   }
}

SimXMLDocument::SimXMLDocument() = default;

// Covers an object destroyed while it still has a document. After onRemove the pointer is already
// null and the delete does nothing.
SimXMLDocument::~SimXMLDocument()
{
   delete mDocument;
   mDocument = nullptr;
}

bool SimXMLDocument::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The document is created only after the parent has accepted the registration. Until then
   // mDocument is null, which is why the other methods test it.
   if (!mDocument)
      mDocument = new TiXmlDocument;
   return true;
}

void SimXMLDocument::onRemove()
{
   Parent::onRemove();
   // The stack and current attribute point into the document's nodes, so they are forgotten before
   // the document is deleted.
   emptyStack();
   delete mDocument;
   mDocument = nullptr;
}

TiXmlElement* SimXMLDocument::top() const
{
   return mElementStack.empty() ? nullptr : mElementStack.last();
}

TiXmlNode* SimXMLDocument::parentNode() const
{
   // Only an empty stack falls back to the document. A null top entry is returned as null, so
   // after a failed sibling step new children are refused instead of landing at the top level.
   if (mElementStack.empty())
      return mDocument;
   return mElementStack.last();
}

void SimXMLDocument::emptyStack()
{
   mElementStack.clear();
   mCurrentAttribute = nullptr;
}

// --- the whole document ------------------------------------------------------------------------------------

void SimXMLDocument::reset()
{
   // Clear destroys the nodes that the stack entries and current attribute point to, so the cursor
   // is emptied along with them.
   emptyStack();
   if (mDocument)
      mDocument->Clear();
}

bool SimXMLDocument::loadFile(const char* fileName)
{
   // The old content goes before the arguments are checked, so a load that fails for any reason
   // still leaves the previous document discarded.
   reset();
   if (!mDocument || !fileName)
      return false;

   // The file comes through the virtual file system; the library reads it from memory exactly as it
   // reads a file (encoding detection, line-end normalisation).
   void* data = nullptr;
   U32 size = 0;
   if (!Varnok::FS::ReadFile(fileName, data, size, false))
   {
      mDocument->ClearError();
      mDocument->SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
      return false;
   }
   // Stores the file name as the document node's own value, which is where TinyXML keeps a
   // document's name.
   mDocument->SetValue(fileName);
   bool loaded = false;
   if (nestsTooDeep(static_cast<const char*>(data), size))
      refuseDeepNesting(mDocument);
   else if (size == 0)
      loaded = mDocument->Parse("") != nullptr && !mDocument->Error();
   else if (FILE* memory = fmemopen(data, size, "rb"))
   {
      loaded = mDocument->LoadFile(memory);
      // The stream reads directly from data, so it is closed before the buffer is freed below.
      // Closing it does not free the buffer.
      fclose(memory);
   }
   else
   {
      mDocument->ClearError();
      mDocument->SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
   }
   dFree(data);
   return loaded;
}

// Leaves the stack and current attribute as they were, so a script can save in the middle of
// building.
bool SimXMLDocument::saveFile(const char* fileName)
{
   if (!mDocument || !fileName || !fileName[0])
      return false;

   // Printed by the library into memory, then written beside the old file and renamed over it.
   char* text = nullptr;
   size_t length = 0;
   FILE* memory = open_memstream(&text, &length);
   if (!memory)
      return false;
   const bool printed = mDocument->SaveFile(memory);
   // open_memstream guarantees text and length only after a flush or close, so the stream must be
   // closed before they are read.
   fclose(memory);
   // A failed print short-circuits the replacement, so the existing file is not touched with
   // incomplete output.
   const bool saved = printed && Varnok::FS::ReplaceFile(String(fileName), text, U32(length));
   // The buffer was allocated by the C library for open_memstream, so it is released with free and
   // not dFree.
   free(text);
   return saved;
}

void SimXMLDocument::parse(const char* text)
{
   reset();
   if (!mDocument)
      return;
   if (!text)
      text = "";
   // Refused text leaves the document empty with only the error set.
   if (nestsTooDeep(text, dStrlen(text)))
      refuseDeepNesting(mDocument);
   else
      mDocument->Parse(text);
}

const char* SimXMLDocument::getErrorDesc() const
{
   return mDocument ? mDocument->ErrorDesc() : "No document";
}

void SimXMLDocument::clearError()
{
   if (mDocument)
      mDocument->ClearError();
}

// --- navigation ----------------------------------------------------------------------------------------------

bool SimXMLDocument::pushFirstChildElement(const char* name)
{
   // The current attribute is forgotten even when the push fails. The stack itself changes only on
   // success, so a script should pop only after a true result.
   mCurrentAttribute = nullptr;
   TiXmlNode* parent = parentNode();
   if (!parent || !name)
      return false;
   TiXmlElement* element = parent->FirstChildElement(name);
   if (!element)
      return false;
   mElementStack.push_back(element);
   return true;
}

// Counts child elements only, from 0. With children comment, <a>, <b>, index 1 pushes <b>; an
// index past the last element returns false and leaves the stack unchanged.
bool SimXMLDocument::pushChildElement(S32 index)
{
   mCurrentAttribute = nullptr;
   TiXmlNode* parent = parentNode();
   if (!parent || index < 0)
      return false;
   TiXmlElement* element = parent->FirstChildElement();
   for (S32 i = 0; element && i < index; ++i)
      element = element->NextSiblingElement();
   if (!element)
      return false;
   mElementStack.push_back(element);
   return true;
}

bool SimXMLDocument::nextSiblingElement(const char* name)
{
   mCurrentAttribute = nullptr;
   if (mElementStack.empty() || !mElementStack.last() || !name)
      return false;
   // The reference makes the assignment overwrite the stack slot itself, with null when no sibling
   // matches. The stack depth is the same either way, so a loop that pushes once and steps until
   // false still needs exactly one popElement.
   TiXmlElement*& entry = mElementStack.last();
   entry = entry->NextSiblingElement(name);
   return entry != nullptr;
}

void SimXMLDocument::popElement()
{
   if (!mElementStack.empty())
      mElementStack.pop_back();
}

const char* SimXMLDocument::elementValue() const
{
   TiXmlElement* element = top();
   return element ? element->Value() : "";
}

// --- attributes ---------------------------------------------------------------------------------------------

const char* SimXMLDocument::attribute(const char* name) const
{
   TiXmlElement* element = top();
   if (!element || !name)
      return "";
   return orEmpty(element->Attribute(name));
}

// Goes through attribute, so a missing name converts an empty string. Use attributeExists to tell
// that from a value really present.
F32 SimXMLDocument::attributeF32(const char* name) const
{
   return F32(dAtof(attribute(name)));
}

S32 SimXMLDocument::attributeS32(const char* name) const
{
   return dAtoi(attribute(name));
}

bool SimXMLDocument::attributeExists(const char* name) const
{
   TiXmlElement* element = top();
   // Tests the pointer and not the text, so an attribute with an empty value counts as existing.
   return element && name && element->Attribute(name) != nullptr;
}

const char* SimXMLDocument::firstAttribute()
{
   TiXmlElement* element = top();
   mCurrentAttribute = element ? element->FirstAttribute() : nullptr;
   return mCurrentAttribute ? mCurrentAttribute->Name() : "";
}

const char* SimXMLDocument::lastAttribute()
{
   TiXmlElement* element = top();
   mCurrentAttribute = element ? element->LastAttribute() : nullptr;
   return mCurrentAttribute ? mCurrentAttribute->Name() : "";
}

const char* SimXMLDocument::nextAttribute()
{
   if (!mCurrentAttribute)
      return "";
   // Stepping past the end leaves the current attribute null. With attributes a and b,
   // firstAttribute gives a, then nextAttribute gives b and then "". From there prevAttribute also
   // gives "", until firstAttribute or lastAttribute starts a new walk.
   mCurrentAttribute = mCurrentAttribute->Next();
   return mCurrentAttribute ? mCurrentAttribute->Name() : "";
}

const char* SimXMLDocument::prevAttribute()
{
   if (!mCurrentAttribute)
      return "";
   mCurrentAttribute = mCurrentAttribute->Previous();
   return mCurrentAttribute ? mCurrentAttribute->Name() : "";
}

void SimXMLDocument::setAttribute(const char* name, const char* value)
{
   TiXmlElement* element = top();
   if (!element || !name)
      return;
   // Overwrites an attribute of the same name or adds a new one; a null value is stored as empty
   // text.
   element->SetAttribute(name, value ? value : "");
}

void SimXMLDocument::setObjectAttributes(const char* objectName)
{
   if (!objectName || !objectName[0])
      return;
   TiXmlElement* element = top();
   if (!element)
      return;
   SimObject* object = Sim::findObject(objectName);
   if (!object)
      return;

   // Setting "Name" replaces an earlier value, but the Property elements below are appended, so a
   // second call on the same element adds a second set.
   element->SetAttribute("Name", object->getName() ? object->getName() : "");

   for (const AbstractClassRep::Field& field : object->getFieldList())
   {
      // Marker entries are not values, and array fields are skipped because only element 0 is read
      // below.
      if (AbstractClassRep::isMarkerType(field.type) || field.elementCount != 1)
         continue;
      const char* text = Con::getData(field.type, reinterpret_cast<U8*>(object) + field.offset, 0, field.table,
                                      field.flag);
      if (!text)
         continue;
      // The value may sit in a return buffer that writeField's callers reuse.
      const String value(text);
      // The field is offered to the object twice, first with its plain text and then with the
      // escaped text. It is written out only if both calls agree.
      if (!object->writeField(field.pFieldname, value.utf8()))
         continue;
      const String escaped = Con::escapedText(value.utf8());
      if (object->writeField(field.pFieldname, escaped.utf8()))
      {
         ConsoleBaseType* type = ConsoleBaseType::getType(field.type);
         TiXmlElement property("Property");
         property.SetAttribute("name", field.pFieldname);
         property.SetAttribute("type", type ? type->getTypeName() : "TypeString");
         property.SetAttribute("data", escaped.utf8());
         // InsertEndChild stores a copy, so the local property element may go out of scope on each
         // pass.
         element->InsertEndChild(property);
      }
   }
}

// --- building -------------------------------------------------------------------------------------------------

void SimXMLDocument::pushNewElement(const char* name)
{
   TiXmlNode* parent = parentNode();
   if (!parent || !name)
      return;
   // The library inserts a copy of the temporary and returns that copy. The returned node is the
   // one to push, since the temporary dies at the end of the statement.
   TiXmlNode* added = parent->InsertEndChild(TiXmlElement(name));
   if (TiXmlElement* element = added ? added->ToElement() : nullptr)
      mElementStack.push_back(element);
}

void SimXMLDocument::addNewElement(const char* name)
{
   if (!mDocument || !name)
      return;
   // With only [a] stacked, adding b makes it another top-level element and the stack grows to [a,
   // b].
   if (mElementStack.size() < 2)
   {
      TiXmlNode* added = mDocument->InsertEndChild(TiXmlElement(name));
      if (TiXmlElement* element = added ? added->ToElement() : nullptr)
         mElementStack.push_back(element);
      return;
   }
   TiXmlElement* parent = mElementStack[mElementStack.size() - 2];
   // The entry below the top can be null: a failed nextSiblingElement nulls a lone entry, and the
   // next addNewElement pushes a new element above it.
   if (!parent)
      return;
   TiXmlNode* added = parent->InsertEndChild(TiXmlElement(name));
   // The top slot is replaced, not pushed: [root, a] becomes [root, b] with b appended under root.
   // A null top is replaced in the same way, so adding works after a failed sibling step.
   if (TiXmlElement* element = added ? added->ToElement() : nullptr)
      mElementStack.last() = element;
}

void SimXMLDocument::addHeader()
{
   if (mDocument)
      mDocument->InsertEndChild(TiXmlDeclaration("1.0", "utf-8", "yes"));
}

void SimXMLDocument::addComment(const char* text)
{
   if (mDocument)
      mDocument->InsertEndChild(TiXmlComment(text ? text : ""));
}

const char* SimXMLDocument::readComment(S32 index)
{
   mCurrentAttribute = nullptr;
   TiXmlNode* parent = parentNode();
   if (!parent || index < 0)
      return "";
   TiXmlNode* node = parent->FirstChild();
   // Steps over nodes of every kind, unlike pushChildElement. With children comment, <a>, comment,
   // index 2 finds the second comment and index 1 gives "".
   for (S32 i = 0; node && i < index; ++i)
      node = node->NextSibling();
   if (!node || !node->ToComment())
      return "";
   return node->Value();
}

void SimXMLDocument::addText(const char* text)
{
   TiXmlElement* element = top();
   if (!element)
      return;
   // Adds a separate text node after the existing children. getText looks only at the first child,
   // so text added after a child element is not returned by it.
   element->InsertEndChild(TiXmlText(text ? text : ""));
}

const char* SimXMLDocument::getText() const
{
   TiXmlElement* element = top();
   TiXmlNode* first = element ? element->FirstChild() : nullptr;
   if (!first || !first->ToText())
      return "";
   return first->Value();
}

void SimXMLDocument::removeText()
{
   TiXmlElement* element = top();
   TiXmlNode* first = element ? element->FirstChild() : nullptr;
   // Removes a single node: the first child, if it is text. Text after a child element stays. The
   // node is destroyed, so a pointer obtained from getText must not be used afterwards.
   if (first && first->ToText())
      element->RemoveChild(first);
}

// --- console methods -----------------------------------------------------------------------------------------

ConsoleMethod(SimXMLDocument, reset, void, 2, 2, "Set this to default state at construction.")
{
   // Script arguments start at argv[2], and the two counts in each declaration include the two
   // entries before it, so 2, 2 means no arguments.
   object->reset();
}

ConsoleMethod(SimXMLDocument, clear, void, 2, 2, "Clear contents of XML document.")
{
   object->reset();
}

ConsoleMethod(SimXMLDocument, loadFile, S32, 3, 3, "Load file from given filename.")
{
   return object->loadFile(argv[2]) ? 1 : 0;
}

ConsoleMethod(SimXMLDocument, saveFile, S32, 3, 3, "Save file to given filename.")
{
   return object->saveFile(argv[2]) ? 1 : 0;
}

ConsoleMethod(SimXMLDocument, parse, S32, 3, 3, "Create document from XML string.")
{
   object->parse(argv[2]);
   // The result is 1 even when parsing fails; a script has to check getErrorDesc.
   return 1;
}

ConsoleMethod(SimXMLDocument, getErrorDesc, const char*, 2, 2, "Get current error description.")
{
   // Returned through shortResult, so scripts see at most 255 characters, as with elementValue and
   // attribute.
   return shortResult(object->getErrorDesc());
}

ConsoleMethod(SimXMLDocument, clearError, void, 2, 2, "Clear error description.")
{
   object->clearError();
}

ConsoleMethod(SimXMLDocument, pushFirstChildElement, bool, 3, 3,
              "Push first child element with given name onto stack.")
{
   return object->pushFirstChildElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, pushChildElement, bool, 3, 3, "Push the child element at the given index onto stack.")
{
   return object->pushChildElement(dAtoi(argv[2]));
}

ConsoleMethod(SimXMLDocument, nextSiblingElement, bool, 3, 3,
              "Set top element on stack to next element with given name.")
{
   return object->nextSiblingElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, elementValue, const char*, 2, 2, "Get element value if it exists (string).")
{
   return shortResult(object->elementValue());
}

ConsoleMethod(SimXMLDocument, popElement, void, 2, 2, "Pop last element off of stack.")
{
   object->popElement();
}

ConsoleMethod(SimXMLDocument, attribute, const char*, 3, 3, "Get attribute value if it exists (string).")
{
   // A longer attribute value is cut here for scripts, while C++ callers of the member get it
   // whole.
   return shortResult(object->attribute(argv[2]));
}

ConsoleMethod(SimXMLDocument, attributeF32, F32, 3, 3, "Get attribute value if it exists (float).")
{
   return object->attributeF32(argv[2]);
}

ConsoleMethod(SimXMLDocument, attributeS32, S32, 3, 3, "Get attribute value if it exists (int).")
{
   return object->attributeS32(argv[2]);
}

ConsoleMethod(SimXMLDocument, attributeExists, bool, 3, 3, "Get true if named attribute exists.")
{
   return object->attributeExists(argv[2]);
}

ConsoleMethod(SimXMLDocument, firstAttribute, const char*, 2, 2,
              "Obtain the name of the current element's first attribute.")
{
   return Con::getReturnBuffer(object->firstAttribute());
}

ConsoleMethod(SimXMLDocument, lastAttribute, const char*, 2, 2,
              "Obtain the name of the current element's last attribute.")
{
   return Con::getReturnBuffer(object->lastAttribute());
}

ConsoleMethod(SimXMLDocument, nextAttribute, const char*, 2, 2,
              "Get the name of the next attribute for the current element after a call to firstAttribute().")
{
   return Con::getReturnBuffer(object->nextAttribute());
}

ConsoleMethod(SimXMLDocument, prevAttribute, const char*, 2, 2,
              "Get the name of the previous attribute for the current element after a call to lastAttribute().")
{
   return Con::getReturnBuffer(object->prevAttribute());
}

ConsoleMethod(SimXMLDocument, setAttribute, void, 4, 4, "Set attribute of top stack element to given value.")
{
   object->setAttribute(argv[2], argv[3]);
}

ConsoleMethod(SimXMLDocument, setObjectAttributes, void, 3, 3, "Set attribute of top stack element to given value.")
{
   object->setObjectAttributes(argv[2]);
}

ConsoleMethod(SimXMLDocument, pushNewElement, void, 3, 3,
              "Create new element as child of current stack element and push new element on to stack.")
{
   object->pushNewElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, addNewElement, void, 3, 3,
              "Create new element as child of current stack element and push new element on to stack.")
{
   object->addNewElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, addHeader, void, 2, 2, "Add XML header to document.")
{
   object->addHeader();
}

ConsoleMethod(SimXMLDocument, addComment, void, 3, 3, "Add the given comment as a child of current stack element.")
{
   object->addComment(argv[2]);
}

ConsoleMethod(SimXMLDocument, readComment, const char*, 3, 3, "Returns the comment at the specified index.")
{
   // Does not pass through shortResult, so its 255-character cut does not apply to comments, nor
   // to text or attribute names.
   return Con::getReturnBuffer(object->readComment(dAtoi(argv[2])));
}

ConsoleMethod(SimXMLDocument, addText, void, 3, 3, "Add the given text as a child of current stack element.")
{
   object->addText(argv[2]);
}

ConsoleMethod(SimXMLDocument, addData, void, 3, 3, "Add the given text as a child of current stack element.")
{
   // Same operation as the addText console method; the text is added as an ordinary text node.
   object->addText(argv[2]);
}

ConsoleMethod(SimXMLDocument, getText, const char*, 2, 2, "Gets the text from the current stack element.")
{
   return Con::getReturnBuffer(object->getText());
}

ConsoleMethod(SimXMLDocument, getData, const char*, 2, 2, "Gets the text from the current stack element.")
{
   return Con::getReturnBuffer(object->getText());
}

ConsoleMethod(SimXMLDocument, removeText, void, 2, 2, "Remove any text on the current stack element.")
{
   object->removeText();
}
