// A small level of engine classes.
datablock SimDataBlock(CrateData) {
   mass = 10;
};
singleton ScriptObject(Settings1) { volume = 0.5; };
new SimGroup(Level) {
   name2 = "level one";
   new ScriptObject(Crate) {
      class = "CrateClass";
      label = "heavy \"oak\"";
      slots[1] = 2;
   };
   new SimSet(Pickups) {
      new SimObject() { weight = 1; };
      new SimObject(Coin);
   };
   new SimGroup() {
      new ScriptObject(Deep) { a = 1; b = 2; };
   };
};
%obj = new ScriptObject(Loose);
function makeOne() { return new SimObject(Made) { x = 1; }; }
