// Writing trees and documents back as text, the diagnostic dump, and the
// xs:dateTime text of the local time.

#include "foundation/DebugLog.h"
#include "foundation/Formatter.h"
#include "foundation/IIOStream.h"
#include "foundation/SaveReplacing.h"
#include "foundation/XML.h"
#include "foundation/XMLText.h"
#include "platform/localtime.h"

#include <cinttypes>
#include <cstdint>

namespace VQ::Strings {
namespace {

// Shared by every document; made once and never destroyed, since settings
// may still be saved while the program's statics go.
struct WriterTexts {
    std::string header = "<?xml version='1.0' encoding='ISO-8859-1'?>";
    std::string lineEnd = "\r\n";
};

WriterTexts& Texts() {
    static auto* const texts = new WriterTexts;
    return *texts;
}

// Depths 0 and 1 get no indent; depth 3 with width 2 gets 4 spaces.
void AppendIndent(std::string& out, size_t depth, size_t width) {
    if (depth > 1) {
        out += RepeatChar(' ', (depth - 1) * width);
    }
}

} // namespace

std::string XML::HeaderLine() { return Texts().header + Texts().lineEnd; }
// Takes effect for every document written afterwards. HeaderLine adds the line end, so the text
// needs none of its own.
void XML::SetHeader(const std::string& text) { Texts().header = text; }
void XML::SetLineEnd(const std::string& text) { Texts().lineEnd = text; }

// The opening tag; for an empty element the whole element. True when a
// closing tag must follow.
bool XMLElement::AppendOpening(std::string& out, size_t depth, size_t width) const {
    const std::string& lineEnd = Texts().lineEnd;
    AppendIndent(out, depth, width);
    out += '<';
    out += m_Name.View();
    for (size_t i = 0; i < m_Attributes.size(); ++i) {
        // The separating blank is left out only before the first attribute of an element without a
        // name.
        if (i > 0 || !m_Name.Empty()) {
            out += ' ';
        }
        out += m_Attributes[i].name.View();
        out += "=\"";
        out += m_Attributes[i].value.View();
        out += '"';
    }
    if (m_Children.empty() && m_Content.Empty()) {
        out += " />" + lineEnd;
        return false;
    }
    out += '>';
    out += EncodedContent();
    // Having passed the check above, this holds exactly when there are children. An element with
    // content alone stays on one line, as in <a>text</a>, because a line end before the closing
    // tag would become part of its content.
    if (m_Content.Empty() || !m_Children.empty()) {
        out += lineEnd;
    }
    return true;
}

void XMLElement::AppendClosing(std::string& out, size_t depth, size_t width) const {
    // Without children the closing tag directly follows the content on the same line, so an indent
    // here would add blanks to that content.
    if (!m_Children.empty()) {
        AppendIndent(out, depth, width);
    }
    out += "</";
    out += m_Name.View();
    out += ">" + Texts().lineEnd;
}

// Walks the tree depth first with a stack of its own instead of recursion, so deep nesting does
// not use up the call stack. Each frame remembers the next child to write; an element is pushed
// only when AppendOpening says that a closing tag is due.
std::string XMLElement::ToString(size_t indentWidth) const {
    struct Frame {
        const XMLElement* element;
        size_t next;
        size_t depth;
    };
    std::string out;
    std::vector<Frame> frames;
    // Indentation starts from the element's own depth in its tree, so a subtree written alone
    // keeps the indent it has within the whole.
    const size_t depth = Depth();
    if (AppendOpening(out, depth, indentWidth)) {
        frames.push_back({this, 0, depth});
    }
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next < frame.element->m_Children.size()) {
            const XMLElement& child = *frame.element->m_Children[frame.next++];
            // Taken before the push below, which may move the frames and leave the reference to
            // the current one dangling.
            const size_t childDepth = frame.depth + 1;
            if (child.AppendOpening(out, childDepth, indentWidth)) {
                frames.push_back({&child, 0, childDepth});
            }
        } else {
            frame.element->AppendClosing(out, frame.depth, indentWidth);
            frames.pop_back();
        }
    }
    return out;
}

std::string XMLElement::ToDocumentString(size_t indentWidth) const {
    return XML::HeaderLine() + ToString(indentWidth);
}

void XMLElement::DumpOpening(const std::string& prefix) const {
    LogToViewer("%s", prefix.c_str());
    LogToViewer("Element %s (%" PRIxPTR ")", Name().c_str(), reinterpret_cast<uintptr_t>(this));
    if (!m_Content.Empty()) {
        LogToViewer("   Content %s", Content().c_str());
    }
    for (const Attribute& attribute : m_Attributes) {
        // A view need not end in a null byte, which "%s" relies on, hence the temporary strings.
        // They live until the call is done.
        LogToViewer(" %s=%s", std::string(attribute.name.View()).c_str(),
                    std::string(attribute.value.View()).c_str());
    }
    LogToViewer("%s", "");
}

void XMLElement::DumpClosing(const std::string& prefix) const {
    LogToViewer("%s", prefix.c_str());
    LogToViewer("/Element %s", Name().c_str());
}

// The same walk as ToString, but every element gets a frame, since even an empty one logs a
// closing line. One prefix string is shared by all levels: it grows by two blanks on the way down
// and shrinks by two on the way up.
void XMLElement::Dump(const std::string& prefix) const {
    struct Frame {
        const XMLElement* element;
        size_t next;
    };
    std::string current = prefix;
    std::vector<Frame> frames{{this, 0}};
    DumpOpening(current);
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next < frame.element->m_Children.size()) {
            const XMLElement& child = *frame.element->m_Children[frame.next++];
            current += "  ";
            child.DumpOpening(current);
            frames.push_back({&child, 0});
            // The push may have moved the frames, so the loop fetches its reference anew before
            // using it again.
            continue;
        }
        frame.element->DumpClosing(current);
        frames.pop_back();
        // The starting element added no blanks to the prefix, so nothing is removed after it
        // closes.
        if (!frames.empty()) {
            current.resize(current.size() - 2);
        }
    }
}

// A document without elements gives an empty string, with neither header nor comments. Otherwise
// the order is header, comments, then each top-level element; the holding m_Root itself is not
// written.
std::string XML::ToString(size_t indentWidth) const {
    if (m_Root.m_Children.empty()) {
        return std::string();
    }
    std::string out = HeaderLine();
    for (const std::string& comment : m_Comments) {
        out += "<!-- " + comment + " -->" + Texts().lineEnd;
    }
    for (const std::unique_ptr<XMLElement>& element : m_Root.m_Children) {
        out += element->ToString(indentWidth);
    }
    return out;
}

// Builds the complete text in memory before touching the stream, so a document that is too large
// is refused before a single byte is written.
bool XML::WriteTo(IO::IIOStream& stream) const {
    if (m_Root.m_Children.empty() || !stream.IsOpen()) {
        return false;
    }
    const std::string text = ToString(2);
    // More than a load reads would make a file that no load takes back.
    if (text.size() > kMaxDocumentBytes) {
        LogToViewer("XML::WriteTo document too large (%zu bytes)", text.size());
        return false;
    }
    const auto size = static_cast<uint32_t>(text.size());
    const uint32_t written = stream.WriteBlock(text.data(), size);
    // A partial write counts as a failure, which Save passes on through the result of its
    // callback.
    if (written != size) {
        LogToViewer("XML::WriteTo wrote %u of %u bytes", written, size);
        return false;
    }
    return true;
}

bool XML::Save(const std::string& fileName) const {
    // Checked before SaveReplacing is called, so an empty document never starts a save.
    if (m_Root.m_Children.empty()) {
        LogToViewer("XML::Save empty document (%s)", fileName.c_str());
        return false;
    }
    if (!IO::SaveReplacing(fileName, [this](IO::IIOStream& stream) { return WriteTo(stream); })) {
        LogToViewer("XML::Save failed (%s)", fileName.c_str());
        return false;
    }
    return true;
}

void XML::DumpTree() const {
    LogToViewer("%s", "XML-Tree-Dump:\n============\n");
    // Starts at the holding element, so the dump shows one level more than ToString writes.
    m_Root.Dump(std::string());
}

// Gives the local date and time followed by its offset from UTC. A Bias of -60 yields "+01:00",
// one of 210 yields "-03:30", and a failed zone query counts as offset 0.
std::string XMLDateTime() {
    plat::SYSTEMTIME now{};
    plat::GetLocalTime(&now);
    plat::TIME_ZONE_INFORMATION zone{};
    // UTC = local + Bias, so the local time is ahead of UTC by -Bias.
    const int32_t ahead =
        plat::GetTimeZoneInformation(&zone) == plat::TIME_ZONE_ID_INVALID ? 0 : -zone.Bias;
    Formatter date = MakeFormatter("%01:4%-%02:2%-%03:2%T%04:2%:%05:2%:%06:2%");
    // The order of these values must match the numbers 01 to 06 in the format.
    for (const int part : {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond}) {
        date = FormatArg(date, part);
    }
    // The sign goes into the format text and the numbers are formatted from the magnitude. An
    // offset of -30 minutes has 0 whole hours, so a sign carried by the hour value would be lost;
    // this way it becomes "-00:30".
    const int32_t magnitude = ahead < 0 ? -ahead : ahead;
    const Formatter offset = FormatArg(
        FormatArg(MakeFormatter(ahead >= 0 ? "+%01:2%:%02:2%" : "-%01:2%:%02:2%"), magnitude / 60),
        magnitude % 60);
    return date.Result() + offset.Result();
}

} // namespace VQ::Strings
