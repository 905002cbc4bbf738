#pragma once

// Named log channels, each switched on or off for the viewer window and for
// "log.txt" in the program folder. The frame registers one as "Logger" and
// switches channels on from "/log:" arguments.

#include "foundation/GlobalAllocator.h"
#include "foundation/Service.h"

#include <map>
#include <string>
#include <string_view>

namespace VQ {

class IDebugService : public Service::Service {
public:
    // Each creates the channel when it is new (viewer on, file off), then
    // sets its one switch.
    virtual void SetViewerOutput(const std::string& channel, bool on) = 0;
    virtual void SetFileOutput(const std::string& channel, bool on) = 0;
    // False for a channel that does not exist; neither creates one.
    virtual bool IsViewerOutput(const std::string& channel) const = 0;
    virtual bool IsFileOutput(const std::string& channel) const = 0;
    // The text goes out verbatim: a '%' in it arrives as it is.
    virtual void Log(const std::string& channel, const std::string& text) = 0;
    // Formats (at most 4999 characters) only when the channel has an output.
    virtual void LogFormat(const std::string& channel, const char* format, ...)
        __attribute__((format(printf, 3, 4))) = 0;
};

class DebugService : public IDebugService {
public:
    void SetViewerOutput(const std::string& channel, bool on) override;
    void SetFileOutput(const std::string& channel, bool on) override;
    bool IsViewerOutput(const std::string& channel) const override;
    bool IsFileOutput(const std::string& channel) const override;
    // A viewer line is cut to 4999 characters like every viewer line; the
    // file gets the whole text and CR LF, the file opened and closed for
    // each line. A file that cannot be opened drops the line silently.
    void Log(const std::string& channel, const std::string& text) override;
    void LogFormat(const std::string& channel, const char* format, ...) override
        __attribute__((format(printf, 3, 4)));

private:
    struct Switches {
        bool viewer = true;
        bool file = false;
    };
    using Name = std::basic_string<char, std::char_traits<char>, GlobalAllocator<char>>;
    // Compares a channel name of either allocator without copying it.
    struct NameLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a < b; }
    };
    using ChannelMap =
        std::map<Name, Switches, NameLess, GlobalAllocator<std::pair<const Name, Switches>>>;

    Switches& Channel(const std::string& channel);
    const Switches* FindChannel(const std::string& channel) const;

    ChannelMap m_Channels;
};

} // namespace VQ
