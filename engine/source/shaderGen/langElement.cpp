// Shader language elements (the process-wide element list, names, texture units, printing)
#include "shaderGen/langElement.h"

#include "console/console.h"
#include "core/stream/stream.h"

#include <cstring>

namespace
{
   Vector<LangElement*>& elementList()
   {
      static Vector<LangElement*> list;
      return list;
   }

   // Never reset: every element ever made takes the next number.
   U32 gTempNameCounter = 0;
   U32 gCurTexUnit = 0;
}

LangElement::LangElement()
{
   elementList().push_back(this);
   // The number keeps default names distinct even after deleteElements. Elements that are renamed
   // afterwards have used one up as well.
   name = String::ToString("tempName%u", gTempNameCounter++);
}

void LangElement::print(Stream&) const
{
}

LangElement* LangElement::find(const char* text)
{
   if (!text)
      return nullptr;
   // A linear search from the oldest element: when two share a name, the newer one is never found.
   for (LangElement* element : elementList())
      if (element->name == text)
         return element;
   return nullptr;
}

void LangElement::deleteElements()
{
   // Taken out first, so an element's destructor never sees a half-emptied list.
   Vector<LangElement*> doomed(std::move(elementList()));
   elementList().clear();
   for (LangElement* element : doomed)
      delete element;
}

const Vector<LangElement*>& LangElement::getElementList()
{
   return elementList();
}

void LangElement::writeText(Stream& stream, const char* text)
{
   stream.writeBytes(U32(std::strlen(text)), text);
}

void LangElement::writeText(Stream& stream, const String& text)
{
   stream.writeBytes(text.length(), text.utf8());
}

Var::Var() = default;

Var::Var(const char* inName, const char* inType)
{
   setName(inName);
   setType(inType);
}

void Var::print(Stream& stream) const
{
   if (!structName.isEmpty())
   {
      writeText(stream, structName);
      writeText(stream, ".");
   }
   writeText(stream, name);
}

U32 Var::takeTextureUnits(U32 count)
{
   // Returns the first unit of the range: with the counter at 3, a request for 2 units returns 3
   // and the next request returns 5.
   const U32 unit = gCurTexUnit;
   gCurTexUnit += count;
   return unit;
}

void Var::resetTextureUnits()
{
   gCurTexUnit = 0;
}

void MultiLine::print(Stream& stream) const
{
   for (LangElement* statement : mStatementList)
      if (statement)
         statement->print(stream);
}

void DecOp::print(Stream& stream) const
{
   if (!mVar)
      return;
   // Only the type and the variable come out, as in "float4 OUT.hpos"; a semicolon or an array
   // size has to come from the surrounding statement.
   writeText(stream, mVar->type);
   writeText(stream, " ");
   mVar->print(stream);
}

void EchoOp::print(Stream& stream) const
{
   writeText(stream, mText);
}

GenOp::GenOp(const char* format, std::initializer_list<LangElement*> elements)
{
   if (!format)
      format = "";
   LangElement* const* arg = elements.begin();
   bool missing = false;
   const char* pos = format;
   // Cuts the format at each "@": "@ = @;" with a and b becomes a, " = ", b and ";".
   while (const char* at = std::strchr(pos, '@'))
   {
      if (at != pos)
         mElemList.push_back(new EchoOp(String(pos, String::SizeType(at - pos)).utf8()));
      // A null argument is stored too, so it uses up its placeholder and later arguments keep
      // their places; print skips it.
      if (arg != elements.end())
         mElemList.push_back(*arg++);
      else
      {
         mElemList.push_back(new EchoOp("@"));
         missing = true;
      }
      pos = at + 1;
   }
   // The text after the last "@", or the whole format when it has none.
   if (*pos)
      mElemList.push_back(new EchoOp(pos));

   // Reported once per format, after the loop. The two cases exclude each other, because a
   // placeholder goes missing only when every argument has been taken.
   if (missing)
      Con::errorf("GenOp - the format \"%s\" has more placeholders than the %u elements given", format,
                  U32(elements.size()));
   else if (arg != elements.end())
      Con::errorf("GenOp - the format \"%s\" leaves %u of its elements unused", format, U32(elements.end() - arg));
}

void GenOp::print(Stream& stream) const
{
   for (LangElement* element : mElemList)
      if (element)
         element->print(stream);
}
