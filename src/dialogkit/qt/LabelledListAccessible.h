#pragma once

// Screen readers on this desktop hear a drop-down list named by the value chosen in it, and
// its label only through a relation that not every reader follows. A list given an accessible
// name (its label's text) is named by that instead, like any other field, its value still its
// value. Installs itself with the accessibility framework once; later calls do nothing.
void NameListsByTheirLabels();
