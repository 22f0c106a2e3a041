// The table-order check of MVELL.
#pragma once

class CCheckProgressDialog;

// Runs the check with its progress dialog and hands the dialog back: it stays open while it
// lists rows, and nobody owns it after the command (tests read it).
CCheckProgressDialog* CheckTableOrder();
