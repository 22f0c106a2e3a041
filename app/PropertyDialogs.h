// The property dialogs live above the entities that open them: each dialog registers how it
// runs on a copy of its entity, and an entity asks for its class's dialog by name.
#pragma once
#include "StdAfx.h"

// Runs the dialog modally on the copy, opening the tab, and closes its page before it returns.
using PropertyDialogRunner = INT_PTR (*)(AcDbEntity* copy, int tab);

void registerPropertyDialog(const wchar_t* className, PropertyDialogRunner runner);
void unregisterPropertyDialogs();
// The dialog's result, or -1 when no dialog is registered for the copy's class.
INT_PTR runPropertyDialog(AcDbEntity* copy, int tab);
// The entity's dialog (the entity open for write) on a deep-cloned copy, which is copied back
// on OK and deleted; true when it was taken back.
bool editPropertiesOnCopy(AcDbEntity* entity, int tab);
