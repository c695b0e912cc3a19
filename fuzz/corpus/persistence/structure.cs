// Structural edits: a block for a blockless declaration, members added and removed, a rename.
new PersistTestObject(Plain);   // no block yet

new SimGroup(Room) {
   new PersistTestObject(Chair) {
      count = 1;
      slots[0] = 1;
      slots[2] = 3;
      colour = "red";     // a dynamic field
   };
   new PersistTestObject(Table) { count = 2; };
   new PersistTestObject(Stool) {
      count = 5;
   };
};

new PersistTestObject() {   // unnamed, matched by its line
   count = 8;
};
