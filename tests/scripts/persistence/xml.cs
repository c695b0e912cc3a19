// An XML document built by a script, saved, loaded back and walked; settings kept in groups and written to
// an XML file.
%doc = new SimXMLDocument();
%doc.addHeader();
%doc.addComment("inventory of the cellar");
%doc.pushNewElement("Cellar");
%doc.setAttribute("owner", "M & M");
%doc.pushNewElement("Bottle");
%doc.setAttribute("year", "1999");
%doc.setAttribute("price", "12.5");
%doc.addText("red <dry>");
%doc.addNewElement("Bottle");
%doc.setAttribute("year", "2005");
%doc.popElement();
%doc.popElement();
echo("saved " @ %doc.saveFile("temp:/cellar.xml"));
%doc.delete();

%doc = new SimXMLDocument();
echo("loaded " @ %doc.loadFile("temp:/cellar.xml"));
echo("comment " @ %doc.readComment(1));
echo("cellar " @ %doc.pushFirstChildElement("Cellar") SPC %doc.attribute("owner"));
%found = %doc.pushFirstChildElement("Bottle");
while (%found)
{
   echo("bottle " @ %doc.attributeS32("year") SPC %doc.attributeF32("price") SPC %doc.getText());
   for (%name = %doc.firstAttribute(); %name !$= ""; %name = %doc.nextAttribute())
      echo("  attribute " @ %name);
   %found = %doc.nextSiblingElement("Bottle");
}
echo("after the last " @ %doc.elementValue() @ "|");
%doc.popElement();
echo("back at " @ %doc.elementValue());
echo("parse " @ %doc.parse("<broken>") SPC (%doc.getErrorDesc() !$= ""));
%doc.delete();

%prefs = new Settings(CellarPrefs) { file = "temp:/prefs.xml"; };
%prefs.beginGroup("Display");
%prefs.setValue("width", 1280);
%prefs.setDefaultValue("width", 800);
%prefs.beginGroup("Colours");
%prefs.setValue("sky", "blue");
echo("groups " @ %prefs.getCurrentGroups());
%prefs.endGroup();
echo("groups " @ %prefs.getCurrentGroups());
echo("width " @ %prefs.value("width", "640") SPC %prefs.value("height", "480"));
%prefs.clearGroups();
%prefs.setValue("volume", 0.5);
echo("written " @ %prefs.write());
%prefs.delete();

%prefs = new Settings(CellarPrefs) { file = "temp:/prefs.xml"; };
echo("read " @ %prefs.read());
echo("values " @ %prefs.value("Display/width") SPC %prefs.value("Display/Colours/sky") SPC %prefs.value("volume"));
echo("no default kept " @ %prefs.value("Display/width_default") @ "|");
%prefs.remove("Display");
echo("after removing the group " @ %prefs.value("Display/width") @ "|" @ %prefs.value("volume"));
%prefs.delete();

%other = new Settings(OtherPrefs) { file = "temp:/prefs.xml"; };
%other.setValue("kept", "yes");
echo("another object's file " @ %other.read() SPC %other.value("kept"));
%other.delete();
