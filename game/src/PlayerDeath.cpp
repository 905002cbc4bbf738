#include "PlayerDeath.h"

#include "foundation/DebugLog.h"

void ReportPlayerDeath() { LogToViewer("Autsch!"); }
