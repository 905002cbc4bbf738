/*
 * Writes the log line, then sends the state change as an event.
 */
#include "PlayerDeath.h"

#include "foundation/CEventQueue.h"
#include "foundation/DebugLog.h"

void ReportPlayerDeath() {
    LogToViewer("Autsch!");
    VQ::GetEventQueue()->SendEvent("App.ChangeState", "GSMenu", 0, 0, 0, 0);
}
