// The module's ten custom entity classes: registered at start-up in table order, deleted at
// shut-down with every derived class before its parent.
#pragma once
#include "ClassAppName.h"

class AcRxClass;

struct CustomClassRow {
    const wchar_t* name;
    const wchar_t* parent;
    // Filled in by the entity that the row names, once it exists; a row without them is not
    // registered yet.
    void (*rxInit)();
    AcRxClass* (*desc)();
};

constexpr int kCustomClassCount = 10;
extern const CustomClassRow kCustomClasses[kCustomClassCount];
// Class names in the order of deletion: every derived class before its parent.
extern const wchar_t* const kCustomClassDeleteOrder[kCustomClassCount];

// Registration through each class's rxInit, in table order, then one hierarchy rebuild.
void registerCustomClasses();
void unregisterCustomClasses();
