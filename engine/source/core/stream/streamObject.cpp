// The script methods of stream objects; without a stream they do nothing.
#include "core/stream/streamObject.h"

#include "console/console.h"

// Exposes a native stream to script by forwarding each console call to the Stream that the object
// points to. Every method fetches that pointer anew and falls back to an empty string, zero, false
// or no action when it is null, except the two end tests, which then answer true. Text results go
// back in a console return buffer or, for readSTString, as an interned string. Position and status
// belong to the stream itself, so native code using the same stream sees each move a script makes.
IMPLEMENT_CONOBJECT(StreamObject);

bool StreamObject::onAdd()
{
   // A default-constructed object has no stream, so native code must pass one to the constructor
   // or call setStream before registering the object.
   if (!mStream)
   {
      Con::errorf("StreamObject::onAdd - StreamObject can not be instantiated from script.");
      return false;
   }
   return Parent::onAdd();
}

//-----------------------------------------------------------------------------
// StreamObject methods

ConsoleMethod(StreamObject, getStatus, const char*, 2, 2, "()")
{
   Stream* stream = object->getStream();
   return stream ? Stream::getStatusString(stream->getStatus()) : "";
}

ConsoleMethod(StreamObject, isEOS, bool, 2, 2, "() Test for end of stream")
{
   Stream* stream = object->getStream();
   // Having no stream counts as the end, so a script loop that reads until the end stops instead
   // of spinning.
   return !stream || stream->getStatus() == Stream::EOS;
}

ConsoleMethod(StreamObject, isEOF, bool, 2, 2, "() Test for end of stream")
{
   Stream* stream = object->getStream();
   return !stream || stream->getStatus() == Stream::EOS;
}

ConsoleMethod(StreamObject, getPosition, S32, 2, 2, "()")
{
   Stream* stream = object->getStream();
   return stream ? S32(stream->getPosition()) : 0;
}

ConsoleMethod(StreamObject, setPosition, bool, 3, 3, "(newPosition)")
{
   Stream* stream = object->getStream();
   return stream && stream->setPosition(U32(dAtoi(argv[2])));
}

ConsoleMethod(StreamObject, getStreamSize, S32, 2, 2, "()")
{
   Stream* stream = object->getStream();
   return stream ? S32(stream->getStreamSize()) : 0;
}

ConsoleMethod(StreamObject, readLine, const char*, 2, 2, "()")
{
   Stream* stream = object->getStream();
   if (!stream)
      return "";
   char* buffer = Con::getReturnBuffer(256);
   buffer[0] = 0;
   // At most 255 characters come back per call; a longer line continues with the next call.
   stream->readLine(reinterpret_cast<U8*>(buffer), 256);
   return buffer;
}

ConsoleMethod(StreamObject, writeLine, void, 3, 3, "(line)")
{
   if (Stream* stream = object->getStream())
      stream->writeLine(argv[2]);
}

ConsoleMethod(StreamObject, readSTString, const char*, 2, 3, "([caseSensitive = false])")
{
   Stream* stream = object->getStream();
   if (!stream)
      return "";
   // The interned text outlives this call, so no return buffer is needed.
   return stream->readSTString(argc > 2 ? stringToBool(argv[2]) : false);
}

ConsoleMethod(StreamObject, readString, const char*, 2, 2, "()")
{
   Stream* stream = object->getStream();
   if (!stream)
      return "";
   char* buffer = Con::getReturnBuffer(256);
   buffer[0] = 0;
   stream->readString(buffer);
   return buffer;
}

ConsoleMethod(StreamObject, readLongString, const char*, 3, 3, "(maxLength)")
{
   Stream* stream = object->getStream();
   if (!stream)
      return "";
   // No text can be longer than what the stream still holds, whatever maxLength says.
   const S32 asked = dAtoi(argv[2]);
   const U32 size = stream->getStreamSize();
   const U32 position = stream->getPosition();
   const U32 left = position < size ? size - position : 0;
   // A negative request becomes 0. Asking for 1,000 with 40 bytes left gives a limit of 40 and a
   // buffer of 41, the extra byte being for the terminator.
   const U32 maxLength = asked < 0 ? 0 : (U32(asked) < left ? U32(asked) : left);
   char* buffer = Con::getReturnBuffer(maxLength + 1);
   // readLongString does not touch the buffer when the stored length exceeds the limit, so this
   // terminator is what makes the result an empty string.
   buffer[0] = 0;
   stream->readLongString(maxLength, buffer);
   return buffer;
}

ConsoleMethod(StreamObject, writeLongString, void, 4, 4, "(maxLength, string)")
{
   if (Stream* stream = object->getStream())
   {
      const S32 maxLength = dAtoi(argv[2]);
      stream->writeLongString(maxLength < 0 ? 0 : U32(maxLength), argv[3]);
   }
}

ConsoleMethod(StreamObject, writeString, void, 3, 4, "(string, [maxLength = 255])")
{
   // The script's limit needs no check here, because Stream::writeString clamps it to 0 through
   // 255.
   if (Stream* stream = object->getStream())
      stream->writeString(argv[2], argc > 3 ? dAtoi(argv[3]) : 255);
}

ConsoleMethod(StreamObject, copyFrom, bool, 3, 3, "(StreamObject other)")
{
   // An object of another class casts to null and is refused like one without a stream.
   StreamObject* other = dynamic_cast<StreamObject*>(Sim::findObject(argv[2]));
   if (!other || !object->getStream() || !other->getStream())
      return false;
   return object->getStream()->copyFrom(other->getStream());
}
