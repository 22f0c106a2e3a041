// The modules the host has loaded and the messages it sends them (inside the host only).
#pragma once
#include <string>

#include "AcRx.h"

// Sends a message to every loaded module, in load order, each as the current application.
void hostBroadcast(AcRx::AppMsgCode msg, void* pkt);
