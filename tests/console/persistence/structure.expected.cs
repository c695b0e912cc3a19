// Structural edits: a block for a blockless declaration, members added and removed, a rename.
new PersistTestObject(Plain)
{
   label = "new";
};   // no block yet

new SimGroup(Room) {
   new PersistTestObject(Chair) {
      count = 6;
      slots[0] = 1;
      colour = "red";     // a dynamic field
      legs = "4";
   };
   new PersistTestObject(Desk) { count = 9; };

   new PersistTestObject(Lamp2)
   {
      count = "3";
   };
};

new PersistTestObject(Named) {   // unnamed, matched by its line
   count = 10;
};
