/*
 * Turns on viewer output for channels named in "/log:" arguments: "/log:Net,Sound" switches on Net
 * and Sound, blanks are not trimmed, and "/log:" alone switches on nothing.
 */
#include "frame/LogSwitches.h"

#include "StateText.h"

namespace Brakko {

void SwitchOnLogChannels(const std::vector<std::string>& arguments, VQ::IDebugService& logger) {
    static const std::string kSwitch = "/log:";
    for (const std::string& argument : arguments) {
        if (argument.compare(0, kSwitch.size(), kSwitch) != 0) {
            continue;
        }
        for (const std::string& channel : SplitAtCommas(argument.substr(kSwitch.size()))) {
            logger.SetViewerOutput(channel, true);
        }
    }
}

} // namespace Brakko
