// The prologue column of the command table and the dispatch that applies it: the command stack
// calls a row's dispatcher, which runs the row's prologue and then its handler, so handlers
// never repeat the prologue.
#pragma once
#include "StdAfx.h"

struct CommandRow;

// What a command does before its work: nothing; A, automatic scaling on; A and then T, the
// module folder added to TRUSTEDPATHS while start-up or an earlier command found it missing.
enum class CommandPrologue : Adesk::UInt8 { kNone, kAutoScale, kAutoScaleTrustedPath };

// The function that the command stack calls for a row of the table.
AcRxFunctionPtr commandDispatcher(const CommandRow& row);
// The row's prologue, then its handler.
void runCommandRow(const CommandRow& row);
