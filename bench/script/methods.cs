// Method calls: 200,000 calls of a two-argument method on a script object.
enableWinConsole(true);
function Counter::add(%this, %a, %b)
{
   return (%a + %b) % 1000;
}
function methods()
{
   %counter = new ScriptObject() { class = Counter; };
   %total = 0;
   for (%i = 0; %i < 200000; %i++)
      %total = %counter.add(%total, %i % 7);
   %counter.delete();
   return %total;
}
echo("methods = " @ methods());
quit();
