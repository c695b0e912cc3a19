// A named object's namespace follows its class: when the name comes back with another class, method calls,
// calls through the name's namespace and isMethod all see the new chain, also from code that ran before.
function RelinkFirst::greet(%this)
{
   return "first";
}
function RelinkSecond::greet(%this)
{
   return "second";
}
function RelinkSecond::onlySecond(%this)
{
   return "only second";
}
function greetThroughName(%object)
{
   return RelinkThing::greet(%object);
}
function greetThroughMethod(%object)
{
   return %object.greet();
}

%thing = new ScriptObject(RelinkThing) { class = RelinkFirst; };
echo("first: " @ greetThroughMethod(%thing) SPC greetThroughName(%thing) SPC RelinkThing.isMethod("onlySecond"));
%thing.delete();
echo("deleted: " @ isObject(RelinkThing));

%thing = new ScriptObject(RelinkThing) { class = RelinkSecond; };
echo("second: " @ greetThroughMethod(%thing) SPC greetThroughName(%thing) SPC RelinkThing.isMethod("onlySecond"));

// Other named objects coming and going leave the chain alone.
for (%i = 0; %i < 50; %i++)
   new ScriptObject("RelinkOther" @ %i) { class = RelinkFirst; };
for (%i = 0; %i < 50; %i++)
   ("RelinkOther" @ %i).delete();
echo("still second: " @ greetThroughMethod(%thing) SPC greetThroughName(%thing));

// A method defined on the name itself comes before the class's.
function RelinkThing::greet(%this)
{
   return "own";
}
echo("own: " @ greetThroughMethod(%thing) SPC greetThroughName(%thing));
%thing.delete();
