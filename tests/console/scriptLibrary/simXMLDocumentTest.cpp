/*
 * Drives SimXMLDocument through its script methods and checks what it writes both with xmllint and
 * by loading it into a second document. The fixture mounts a temporary host directory as the
 * volume "xmltest", so "xmltest:/a.xml" in a script call and temp / "a.xml" on the host are the
 * same file. The document keeps a stack of elements, and calls such as setAttribute, addText and
 * getText act on its top, so the order of pushes and pops decides where data lands. Further tests
 * cover errors, the description of an object's fields, and documents built by evaluated script.
 */
#include "console/scriptLibrary/simXMLDocument.h"
#include "platform/platformVolume.h"
#include "console/simTestSupport.h"
#include "support/runTool.h"
#include "core/fsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace simtest;

namespace
{
   const char* const Xmllint = "/usr/bin/xmllint";

   class SimXMLDocumentTest : public SimTest
   {
   protected:
      void SetUp() override
      {
         // The base comes first because the document is made with its helper. TearDown goes the
         // other way and unmounts the volume before the base cleans up.
         SimTest::SetUp();
         disk = Platform::FS::createNativeFS(temp.path().c_str());
         Varnok::FS::Mount("xmltest", disk);
         doc = make<SimXMLDocument>();
      }
      void TearDown() override
      {
         Varnok::FS::Unmount(disk);
         SimTest::TearDown();
      }

      std::string run(std::vector<const char*> args) { return call(doc, std::move(args)); }

      /// The value of an XPath expression over a host file, as xmllint computes it.
      std::string xpath(const std::string& file, const std::string& expression)
      {
         ToolResult result = runTool({Xmllint, "--xpath", expression, temp / file});
         EXPECT_EQ(result.exitCode, 0) << expression;
         // xmllint ends its output with a newline that is not part of the value. One is removed,
         // so line ends inside the value survive.
         if (!result.output.empty() && result.output.back() == '\n')
            result.output.pop_back();
         return result.output;
      }

      // Destroyed with the fixture, after TearDown has unmounted the volume that points into it.
      fstest::TempDir temp;
      Varnok::FS::FileSystemRef disk;
      SimXMLDocument* doc = nullptr;
   };
}

TEST_F(SimXMLDocumentTest, ADocumentBuiltFromScriptIsValidXmlAndReadsBack)
{
   ASSERT_TRUE(toolAvailable(Xmllint));
   run({"addHeader"});
   run({"addComment", "made by a test"});
   run({"pushNewElement", "Library"});
   // Characters with a meaning in XML are passed raw here and in the calls below; the document has
   // to escape them when saving, and both readers must get the original text back.
   run({"setAttribute", "owner", "Ada & <Co>"});
   run({"pushNewElement", "Book"});
   run({"setAttribute", "title", "First \"one\""});
   run({"setAttribute", "pages", "120"});
   run({"addText", "text with <markup> & ampersands"});
   // Takes the place of the first Book on the stack, so the depth stays 2. Note raises it to 3,
   // and the three pops bring it back to 0.
   run({"addNewElement", "Book"});
   run({"setAttribute", "title", "Second"});
   run({"setAttribute", "weight", "1.25"});
   run({"pushNewElement", "Note"});
   run({"addText", "nested"});
   run({"popElement"});
   run({"popElement"});
   run({"popElement"});
   EXPECT_EQ(doc->getStackSize(), 0u);
   EXPECT_EQ(run({"saveFile", "xmltest:/library.xml"}), "1");

   EXPECT_EQ(runTool({Xmllint, "--noout", temp / "library.xml"}).exitCode, 0);
   EXPECT_EQ(xpath("library.xml", "string(/Library/@owner)"), "Ada & <Co>");
   EXPECT_EQ(xpath("library.xml", "count(/Library/Book)"), "2");
   EXPECT_EQ(xpath("library.xml", "string(/Library/Book[1]/@title)"), "First \"one\"");
   EXPECT_EQ(xpath("library.xml", "string(/Library/Book[1])"), "text with <markup> & ampersands");
   EXPECT_EQ(xpath("library.xml", "string(/Library/Book[2]/Note)"), "nested");
   EXPECT_EQ(xpath("library.xml", "string(/comment())"), "made by a test");
   // rfind with position 0 matches at the start of the text or not at all, so the header must be
   // the very first thing in the file.
   EXPECT_EQ(fstest::readHostFile(temp / "library.xml").rfind("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>", 0),
             0u);

   SimXMLDocument* read = make<SimXMLDocument>();
   EXPECT_EQ(call(read, {"loadFile", "xmltest:/library.xml"}), "1");
   // The index counts nodes of any kind, not just comments: the header is node 0 and the comment
   // node 1.
   EXPECT_EQ(call(read, {"readComment", "1"}), "made by a test");
   EXPECT_EQ(call(read, {"pushFirstChildElement", "Library"}), "1");
   EXPECT_EQ(call(read, {"attribute", "owner"}), "Ada & <Co>");
   EXPECT_EQ(call(read, {"pushFirstChildElement", "Book"}), "1");
   EXPECT_EQ(call(read, {"getText"}), "text with <markup> & ampersands");
   EXPECT_EQ(call(read, {"attributeS32", "pages"}), "120");
   // The attribute calls share one position: next moves past "pages" and gives an empty name, last
   // sets the position at the end again, and prev steps back from there to "title".
   EXPECT_EQ(call(read, {"firstAttribute"}), "title");
   EXPECT_EQ(call(read, {"nextAttribute"}), "pages");
   EXPECT_EQ(call(read, {"nextAttribute"}), "");
   EXPECT_EQ(call(read, {"lastAttribute"}), "pages");
   EXPECT_EQ(call(read, {"prevAttribute"}), "title");
   // Replaces the top with the second Book instead of adding to the stack, which is why "weight"
   // is found next and "pages" is not.
   EXPECT_EQ(call(read, {"nextSiblingElement", "Book"}), "1");
   EXPECT_EQ(call(read, {"attributeF32", "weight"}), "1.25");
   EXPECT_EQ(call(read, {"attributeExists", "pages"}), "0");
   EXPECT_EQ(call(read, {"pushChildElement", "0"}), "1");
   EXPECT_EQ(call(read, {"elementValue"}), "Note");
   EXPECT_EQ(call(read, {"getData"}), "nested");
   call(read, {"removeText"});
   EXPECT_EQ(call(read, {"getText"}), "");
}

TEST_F(SimXMLDocumentTest, TheElementStack)
{
   // A fresh document has nothing to push.
   EXPECT_EQ(run({"pushFirstChildElement", "Anything"}), "0");
   EXPECT_EQ(doc->getStackSize(), 0u);

   // pushNewElement nests, addNewElement makes a sibling that replaces the top.
   run({"pushNewElement", "A"});
   run({"pushNewElement", "B"});
   run({"addNewElement", "C"});
   EXPECT_EQ(run({"elementValue"}), "C");
   EXPECT_EQ(doc->getStackSize(), 2u);
   run({"popElement"});
   // Children are counted from 0, so B is 0 and C is 1. Index 2 is past the end and -1 before the
   // start; both are refused without a push.
   EXPECT_EQ(run({"pushChildElement", "1"}), "1");
   EXPECT_EQ(run({"elementValue"}), "C");
   run({"popElement"});
   EXPECT_EQ(run({"pushChildElement", "2"}), "0");
   EXPECT_EQ(run({"pushChildElement", "-1"}), "0");

   // A failed nextSiblingElement leaves a null top until it is popped.
   EXPECT_EQ(run({"pushFirstChildElement", "B"}), "1");
   EXPECT_EQ(run({"nextSiblingElement", "B"}), "0");
   EXPECT_EQ(doc->getStackSize(), 2u);
   EXPECT_EQ(run({"elementValue"}), "");
   EXPECT_EQ(run({"pushFirstChildElement", "B"}), "0");
   EXPECT_EQ(run({"nextSiblingElement", "B"}), "0");
   // With a null top these writes go nowhere. They must neither crash nor reach A, the element
   // below.
   run({"setAttribute", "x", "1"});
   run({"addText", "lost"});
   run({"popElement"});
   EXPECT_EQ(doc->getStackSize(), 1u);
   EXPECT_EQ(run({"elementValue"}), "A");
   run({"popElement"});
   // The first pop already emptied the stack; a further one must do nothing, not take the size
   // below zero.
   run({"popElement"});
   EXPECT_EQ(doc->getStackSize(), 0u);

   // Top-level addNewElement with fewer than two entries pushes a new top-level element.
   run({"addNewElement", "Second"});
   EXPECT_EQ(doc->getStackSize(), 1u);
   run({"popElement"});

   // The header goes at the end of the document, wherever the stack points.
   run({"pushFirstChildElement", "A"});
   run({"addHeader"});
   run({"saveFile", "xmltest:/stack.xml"});
   const std::string text = fstest::readHostFile(temp / "stack.xml");
   // The header was added while A was on top of the stack, yet it comes after A's tag in the saved
   // text.
   EXPECT_LT(text.find("<A>"), text.find("<?xml"));
   EXPECT_NE(text.find("<Second />"), std::string::npos);
}

TEST_F(SimXMLDocumentTest, CommentsByIndexAndLongAttributes)
{
   // R has four child nodes: an element, two comments and a text. Only indices 1 and 2 give a
   // comment; 0 and 3 are nodes of another kind and 9 does not exist, and these give an empty
   // string.
   EXPECT_EQ(run({"parse", "<R><child/><!--second--><!--third-->text</R>"}), "1");
   run({"pushFirstChildElement", "R"});
   EXPECT_EQ(run({"readComment", "0"}), "");
   EXPECT_EQ(run({"readComment", "1"}), "second");
   EXPECT_EQ(run({"readComment", "2"}), "third");
   EXPECT_EQ(run({"readComment", "3"}), "");
   EXPECT_EQ(run({"readComment", "9"}), "");

   const std::string longValue(300, 'v');
   run({"setAttribute", "long", longValue.c_str()});
   // The script method returns at most 255 characters, while the C++ call below returns the stored
   // value whole.
   EXPECT_EQ(run({"attribute", "long"}), longValue.substr(0, 255));
   EXPECT_EQ(std::string(doc->attribute("long")), longValue);
   EXPECT_EQ(run({"attribute", "missing"}), "");
   // A missing attribute reads as 0, the same as one that holds "0"; attributeExists tells them
   // apart.
   EXPECT_EQ(run({"attributeS32", "missing"}), "0");
}

TEST_F(SimXMLDocumentTest, ErrorsShowInTheDescription)
{
   // parse returns 1 even for broken markup, so a caller has to look at getErrorDesc. loadFile,
   // below, does report failure in its result.
   EXPECT_EQ(run({"parse", "<open><unclosed></open>"}), "1");
   EXPECT_NE(run({"getErrorDesc"}), "");
   run({"clearError"});
   EXPECT_EQ(run({"getErrorDesc"}), "");

   EXPECT_EQ(run({"loadFile", "xmltest:/missing.xml"}), "0");
   EXPECT_EQ(run({"getErrorDesc"}), "Failed to open file");

   fstest::writeHostFile(temp / "empty.xml", "");
   EXPECT_EQ(run({"loadFile", "xmltest:/empty.xml"}), "0");
   EXPECT_EQ(run({"getErrorDesc"}), "Error document empty.");

   // Nesting deep enough to exhaust the library's recursion is refused before it parses.
   std::string deep;
   for (int i = 0; i < 100000; ++i)
      deep += "<d>";
   fstest::writeHostFile(temp / "deep.xml", deep);
   EXPECT_EQ(run({"loadFile", "xmltest:/deep.xml"}), "0");
   EXPECT_EQ(run({"getErrorDesc"}), "Error parsing Element.");
   // parse again returns 1 for the refused text, but the document holds no element: the push on
   // the next line fails.
   EXPECT_EQ(run({"parse", deep.c_str()}), "1");
   EXPECT_EQ(run({"pushFirstChildElement", "d"}), "0");

   // Moderate nesting, self-closed elements and markup inside comments are fine.
   std::string fine = "<!-- <x><x><x> --><r a=\"<b>\">";
   for (int i = 0; i < 200; ++i)
      fine += "<n><e/>";
   for (int i = 0; i < 200; ++i)
      fine += "</n>";
   fine += "</r>";
   EXPECT_EQ(run({"parse", fine.c_str()}), "1");
   EXPECT_EQ(run({"pushFirstChildElement", "r"}), "1");
   EXPECT_EQ(run({"attribute", "a"}), "<b>");

   // Never registered, so it has no XML document behind it. The methods must answer with an error
   // text or false instead of using a null pointer.
   SimXMLDocument unregistered;
   EXPECT_STREQ(unregistered.getErrorDesc(), "No document");
   EXPECT_FALSE(unregistered.pushFirstChildElement("x"));
}

TEST_F(SimXMLDocumentTest, SetObjectAttributesDescribesTheWrittenFields)
{
   SimObject* object = make<SimObject>("Described");
   object->setInternalName("inner \"name\"");
   object->setDataField(ste("dynamicOne"), nullptr, "not described");
   run({"pushNewElement", "Object"});
   run({"setObjectAttributes", "Described"});
   // An unknown name must add nothing to the element; the count of three properties below would
   // show it.
   run({"setObjectAttributes", "NoSuchObject"});
   run({"saveFile", "xmltest:/object.xml"});

   EXPECT_EQ(xpath("object.xml", "string(/Object/@Name)"), "Described");
   // The name (never written), empty values and dynamic fields are left out.
   EXPECT_EQ(xpath("object.xml", "count(/Object/Property)"), "3");
   // Quotes in a value are escaped for script with a backslash before the XML is written, so the
   // backslashes are part of the attribute's value.
   EXPECT_EQ(xpath("object.xml", "string(/Object/Property[@name='internalName']/@data)"), "inner \\\"name\\\"");
   EXPECT_EQ(xpath("object.xml", "string(/Object/Property[@name='internalName']/@type)"), "TypeString");
   EXPECT_EQ(xpath("object.xml", "string(/Object/Property[@name='canSaveDynamicFields']/@type)"), "TypeBool");
   EXPECT_EQ(xpath("object.xml", "string(/Object/Property[@name='Enabled']/@data)"), "1");
}

TEST_F(SimXMLDocumentTest, ScriptBuiltDocumentsAndSettingsPassXmllint)
{
   ASSERT_TRUE(toolAvailable(Xmllint));
   // rank is %i + 1, so the element with rank 3 was made with %i = 2 and holds "player 2". The
   // second group is begun inside "Net" without closing it, and write must still produce
   // well-formed XML.
   Con::evaluate("%doc = new SimXMLDocument();"
                 "%doc.addHeader();"
                 "%doc.pushNewElement(\"Scores\");"
                 "for (%i = 0; %i < 3; %i++) {"
                 "   %doc.pushNewElement(\"Score\");"
                 "   %doc.setAttribute(\"rank\", %i + 1);"
                 "   %doc.addText(\"player \" @ %i @ \" <&>\");"
                 "   %doc.popElement();"
                 "}"
                 "%doc.saveFile(\"xmltest:/scores.xml\");"
                 "%doc.delete();"
                 "%prefs = new Settings(ScriptPrefs) { file = \"xmltest:/prefs.xml\"; };"
                 "%prefs.beginGroup(\"Net\");"
                 "%prefs.setValue(\"port\", 28000);"
                 "%prefs.beginGroup(\"Master \\\"list\\\"\");"
                 "%prefs.setValue(\"address\", \"a&b\");"
                 "%prefs.write();"
                 "%prefs.delete();");
   EXPECT_EQ(runTool({Xmllint, "--noout", temp / "scores.xml"}).exitCode, 0);
   EXPECT_EQ(xpath("scores.xml", "string(/Scores/Score[@rank='3'])"), "player 2 <&>");
   EXPECT_EQ(runTool({Xmllint, "--noout", temp / "prefs.xml"}).exitCode, 0);
   EXPECT_EQ(xpath("prefs.xml", "string(/ScriptPrefs/Group[@name='Net']/Setting[@name='port'])"), "28000");
   // The leading // finds the group at whatever depth it was written. Its quoted name and the
   // ampersand in the value must both come back unescaped.
   EXPECT_EQ(xpath("prefs.xml", "string(//Group[@name='Master \"list\"']/Setting[@name='address'])"), "a&b");
}
