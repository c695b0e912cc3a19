// SimXMLDocument: script access to one XML document (TinyXML's node model, parser and printer) through a
// cursor: a stack of elements whose top is the current element, and a current attribute of that element.
// Navigation pushes, replaces or pops stack entries; reads and writes act on the top of the stack, or on
// the document itself while the stack is empty. An entry may be null after a failed nextSiblingElement;
// until it is popped every operation on the top then does nothing.
//
// The document exists while the object is registered. Files are read and written through the virtual
// file system; a saved file replaces the old one only once it is complete.
#pragma once

#include "console/objects/simObject.h"

class TiXmlDocument;
class TiXmlElement;
class TiXmlAttribute;
class TiXmlNode;

class SimXMLDocument : public SimObject
{
   typedef SimObject Parent;

public:
   SimXMLDocument();
   ~SimXMLDocument() override;

   bool onAdd() override;
   void onRemove() override;

   // --- the whole document (each empties the stack and forgets the current attribute)
   void reset();
   /// Loads and parses a file (its encoding detected from its first bytes); false on failure, with the
   /// reason in the error description.
   bool loadFile(const char* fileName);
   bool saveFile(const char* fileName);
   /// Parses text into the document; errors show only in the error description.
   void parse(const char* text);
   /// The error description, or "No document".
   const char* getErrorDesc() const;
   void clearError();

   // --- navigation
   bool pushFirstChildElement(const char* name);
   bool pushChildElement(S32 index);
   bool nextSiblingElement(const char* name);
   void popElement();
   /// The top element's tag, "" without one.
   const char* elementValue() const;

   // --- attributes of the top element ("" or false without one)
   const char* attribute(const char* name) const;
   F32 attributeF32(const char* name) const;
   S32 attributeS32(const char* name) const;
   bool attributeExists(const char* name) const;
   const char* firstAttribute();
   const char* lastAttribute();
   const char* nextAttribute();
   const char* prevAttribute();
   void setAttribute(const char* name, const char* value);
   /// Names the object on the top element ("Name") and appends one "Property" element (name, type, data)
   /// per single-element declared field that the object agrees to write.
   void setObjectAttributes(const char* objectName);

   // --- building
   /// A new last child of the top element (of the document with an empty stack), pushed.
   void pushNewElement(const char* name);
   /// A new sibling of the top element that replaces it on the stack (a new top-level element pushed
   /// while fewer than two entries are stacked).
   void addNewElement(const char* name);
   /// Appends the declaration version "1.0", encoding "utf-8", standalone "yes" to the document.
   void addHeader();
   /// Appends a comment to the document itself, whatever the stack holds.
   void addComment(const char* text);
   /// The text of the index-th child node of the top element (any kind counts) when it is a comment.
   const char* readComment(S32 index);
   void addText(const char* text);
   /// The text of the top element's first child when that is a text node.
   const char* getText() const;
   void removeText();

   TiXmlDocument* getDocument() const { return mDocument; }
   U32 getStackSize() const { return mElementStack.size(); }

   DECLARE_CONOBJECT(SimXMLDocument);

private:
   /// The top element; null for an empty stack or a null entry.
   TiXmlElement* top() const;
   /// Where children are read or added: the top element, or the document while the stack is empty; null
   /// when the top entry is null or there is no document.
   TiXmlNode* parentNode() const;
   void emptyStack();

   TiXmlDocument* mDocument = nullptr;
   Vector<TiXmlElement*> mElementStack;
   TiXmlAttribute* mCurrentAttribute = nullptr;
};
