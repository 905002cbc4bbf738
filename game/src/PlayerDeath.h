#pragma once

// Logs the death and asks the frame for a new menu state. The change runs
// from the global queue after the level's update has returned, because
// changing state at once would clear the level while its units are walked.
void ReportPlayerDeath();
