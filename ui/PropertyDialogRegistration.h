// Registers every property dialog of the module with the entities that open them.
#pragma once

void registerModulePropertyDialogs();
