// MVEXP: the signage of the drawing, of a selection or of an area into a new exchange database
// with its workbook, or in place of an area's rows in an existing one.
#pragma once

// Talks to the user on the command line and in file dialogs and reports by itself.
void dbExport();
