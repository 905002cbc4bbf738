#pragma once

// The readable form of a level (docs/levels.md): a text read straight into
// the game's own level, its units made and placed as the editor places
// them, so that saving it gives the same file the editor would write.

#include "leveltext/Solution.h"

#include <string>
#include <string_view>
#include <vector>

class CLevel;

struct tLevelTextError {
    int line = 0; // 1-based; 0 when the fault is the file as a whole
    std::string message;
};

class LevelText {
public:
    // Replaces the level's contents by the text's. False on the first fault,
    // described by Error(); the level then holds what was read before it.
    bool Read(std::string_view text, CLevel& level);

    // The steps of every "solution" line, in file order.
    const std::vector<tSolutionStep>& Solution() const { return m_Solution; }
    const tLevelTextError& Error() const { return m_Error; }

private:
    std::vector<tSolutionStep> m_Solution;
    tLevelTextError m_Error;
};

// Level files are named "NN-name.txt" and become levels 1, 2, ... in the
// order of NN. False when a name does not fit or two share a number.
bool OrderLevelFiles(const std::vector<std::string>& paths, std::vector<std::string>& ordered,
                     std::string& error);
