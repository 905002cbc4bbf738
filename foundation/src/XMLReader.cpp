// Reading documents: splitting the text into tags, handling each tag,
// tokenizing attributes and taking over included files.

#include "foundation/XML.h"

#include "foundation/DebugLog.h"
#include "foundation/FileStream.h"
#include "foundation/IIOStream.h"
#include "foundation/PathUtils.h"
#include "foundation/StringConversions.h"
#include "foundation/XMLText.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <set>

namespace VQ::Strings {

struct XML::Tag {
    bool instruction = false;
    bool closing = false;
    bool selfClosing = false;
};

namespace {

// Deeper documents are refused rather than risking the trees' users.
constexpr uint32_t kMaxNesting = 256;
// Included files open inside each other at most this deep.
constexpr uint32_t kMaxIncludeNesting = 16;
constexpr uint32_t kMaxDocumentBytes = 64u * 1024 * 1024;

// Paths already taken over through "xs:include", whichever document asked.
std::set<std::string>& IncludedFiles() {
    static auto* const files = new std::set<std::string>;
    return *files;
}

// Files whose load runs right now, outermost first, with '/' for '\'.
std::vector<std::string>& PathsBeingLoaded() {
    static auto* const paths = new std::vector<std::string>;
    return *paths;
}

uint32_t& IncludeNesting() {
    static uint32_t nesting = 0;
    return nesting;
}

std::string ComparablePath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

class LoadingPath {
public:
    explicit LoadingPath(const std::string& path) {
        PathsBeingLoaded().push_back(ComparablePath(path));
    }
    ~LoadingPath() { PathsBeingLoaded().pop_back(); }
    LoadingPath(const LoadingPath&) = delete;
    LoadingPath& operator=(const LoadingPath&) = delete;
};

class IncludeLevel {
public:
    IncludeLevel() { ++IncludeNesting(); }
    ~IncludeLevel() { --IncludeNesting(); }
    IncludeLevel(const IncludeLevel&) = delete;
    IncludeLevel& operator=(const IncludeLevel&) = delete;
};

bool IsBeingLoaded(const std::string& path) {
    const std::vector<std::string>& paths = PathsBeingLoaded();
    return std::find(paths.begin(), paths.end(), ComparablePath(path)) != paths.end();
}

// A location that, joined to its folder, would point outside it.
bool LeavesItsFolder(const std::string& joined) {
    if (!joined.empty() && IsSeparator(joined[0])) {
        return true;
    }
    if (joined.size() >= 2 && joined[1] == ':') {
        return true;
    }
    size_t start = 0;
    while (start <= joined.size()) {
        const int next = FindSeparator(joined, static_cast<int>(start));
        const size_t end = next < 0 ? joined.size() : static_cast<size_t>(next);
        if (joined.compare(start, end - start, "..") == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::string TrimRight(const std::string& text, char byte) {
    const size_t last = text.find_last_not_of(byte);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string Trim(const std::string& text, char byte) {
    const size_t first = text.find_first_not_of(byte);
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(byte) + 1 - first);
}

bool BeginsWithText(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string StripQuotes(const std::string& text) {
    if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0]) {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

// The token tag[start, end) as name=value.
bool AddAttribute(const std::string& tag, size_t start, size_t end, XMLElement& element) {
    const size_t equals = tag.find('=', start);
    if (equals == std::string::npos) {
        LogToViewer("%s", "no param set (kein '=') ");
        return false;
    }
    if (equals >= end) {
        LogToViewer("%s", "no param set ('=' zuweit weg)");
        return false;
    }
    const std::string name = StripQuotes(tag.substr(start, equals - start));
    const std::string value = StripQuotes(tag.substr(equals + 1, end - equals - 1));
    element.SetAttribute(name, XMLDecode(value));
    return true;
}

// Only the space separates, outside quotes. The name ends at the first
// space; after it a run of spaces is one separator.
bool Tokenize(const std::string& tag, XMLElement& element) {
    char quote = 0;
    size_t nameEnd = std::string::npos;
    size_t tokenStart = 0;
    bool inRun = false;
    for (size_t i = 0; i < tag.size(); ++i) {
        const char c = tag[i];
        if (quote != 0 || c == '"' || c == '\'') {
            quote = quote == 0 ? c : (c == quote ? 0 : quote);
            inRun = false;
            continue;
        }
        if (c != ' ') {
            inRun = false;
            continue;
        }
        if (nameEnd == std::string::npos) {
            nameEnd = i;
        } else if (!inRun) {
            if (!AddAttribute(tag, tokenStart, i, element)) {
                return false;
            }
            inRun = true;
        }
        tokenStart = i + 1;
    }
    if (quote != 0) {
        LogToViewer("%s", "Parse error - no closing '\"'");
        return false;
    }
    element.SetName(tag.substr(0, nameEnd));
    if (nameEnd == std::string::npos || tokenStart >= tag.size()) {
        return true;
    }
    return AddAttribute(tag, tokenStart, tag.size(), element);
}

// The index of the '>' that ends a "<!" declaration starting at `from`
// (nested brackets counted), or `length` when the text ends first.
uint32_t DeclarationEnd(const char* bytes, uint32_t from, uint32_t length) {
    int64_t brackets = 0;
    for (uint32_t i = from; i < length; ++i) {
        if (bytes[i] == '[') {
            ++brackets;
        } else if (bytes[i] == ']') {
            --brackets;
        } else if (bytes[i] == '>' && brackets == 0) {
            return i;
        }
    }
    return length;
}

// Little-endian 16-bit units narrowed to 8-bit text; an odd last byte goes.
std::string Utf16ToText(const char* bytes, uint32_t size) {
    std::wstring wide;
    wide.reserve(size / 2);
    for (uint32_t i = 0; i + 1 < size; i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<unsigned char>(bytes[i + 1]);
        wide.push_back(static_cast<wchar_t>(static_cast<char16_t>(low | high << 8)));
    }
    return WStringToString(wide);
}

} // namespace

bool XML::Load(const std::string& fileName) {
    Clear();
    IO::FileStream file(fileName.c_str(), 1);
    if (!file.IsOpen()) {
        return false;
    }
    const LoadingPath loading(fileName);
    return LoadStream(file);
}

bool XML::LoadStream(IO::IIOStream& stream) {
    BeginLoad();
    if (!stream.IsOpen()) {
        return false;
    }
    const auto size = static_cast<uint32_t>(stream.GetSize());
    if (size > kMaxDocumentBytes) {
        LogToViewer("XML::LoadStream document too large (%u bytes)", size);
        stream.Close();
        return false;
    }
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (buffer == nullptr) {
        LogToViewer("XML::LoadStream out of memory (%u bytes)", size);
        stream.Close();
        return false;
    }
    const uint32_t arrived = std::min(stream.ReadBlock(buffer.get(), size), size);
    stream.Close();
    return ParseLoaded(buffer.get(), arrived);
}

bool XML::ParseText(const char* text, uint32_t length) {
    BeginLoad();
    if (text == nullptr) {
        return false;
    }
    ++m_LoadDepth;
    return FinishLoad(Parse(text, length));
}

void XML::BeginLoad() {
    Clear();
    m_OpenElement = nullptr;
    m_OpenDepth = 0;
    m_HeldElement.reset();
}

bool XML::ParseLoaded(const char* bytes, uint32_t length) {
    ++m_LoadDepth;
    if (length >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        const std::string text = Utf16ToText(bytes + 2, length - 2);
        return FinishLoad(Parse(text.data(), static_cast<uint32_t>(text.size())));
    }
    return FinishLoad(Parse(bytes, length));
}

bool XML::FinishLoad(bool parsed) {
    --m_LoadDepth;
    m_OpenElement = nullptr;
    m_OpenDepth = 0;
    m_PendingText.clear();
    if (!parsed) {
        m_HeldElement.reset();
        return false;
    }
    if (m_HeldElement != nullptr) {
        m_Root.AddChild(m_HeldElement.release());
    }
    return true;
}

bool XML::Parse(const char* bytes, uint32_t length) {
    m_PendingText.clear();
    bool tagOpen = false;
    uint32_t tagStart = 0;
    bool cdata = false;
    for (uint32_t i = 0; i < length; ++i) {
        const char c = bytes[i];
        if (cdata) {
            // The first "]]" closes the section; the second ']' stays tag text.
            cdata = !(c == ']' && i + 1 < length && bytes[i + 1] == ']');
            continue;
        }
        if (c == '!' && tagOpen && i == tagStart) {
            if (length - i >= 8 && std::memcmp(bytes + i, "![CDATA[", 8) == 0) {
                cdata = true;
                i += 7;
                continue;
            }
            const uint32_t end = DeclarationEnd(bytes, i, length);
            if (end == length) {
                m_Comments.emplace_back(bytes + i, length - i);
                break;
            }
            tagOpen = false;
            i = end;
            continue;
        }
        if (c == '<') {
            if (tagOpen) {
                const std::string text(bytes + tagStart, i - tagStart);
                LogToViewer("Parse Error: Tag not closed %s", text.c_str());
                return false;
            }
            tagOpen = true;
            tagStart = i + 1;
        } else if (c == '>' && tagOpen) {
            const std::string text(bytes + tagStart, i - tagStart);
            tagOpen = false;
            if (!ParseTag(text)) {
                LogToViewer("Error parsing tag (%s)", text.c_str());
                return false;
            }
            m_PendingText.clear();
        } else if (!tagOpen) {
            m_PendingText += c;
        }
    }
    m_PendingText = Trim(TrimRight(TrimRight(m_PendingText, '\n'), '\r'), ' ');
    if (m_OpenElement == nullptr && m_PendingText.empty()) {
        return true;
    }
    LogToViewer("%s", "TempTag Content is not empty");
    return false;
}

bool XML::ParseTag(const std::string& text) {
    if (text.empty()) {
        LogToViewer("%s", "XML::ParseTag empty tag");
        return false;
    }
    if (text.size() >= 3 && text.find("!--") != std::string::npos) {
        return true;
    }
    m_PendingText = TrimRight(TrimRight(Trim(m_PendingText, ' '), '\n'), '\r');

    Tag tag;
    std::string body = text;
    if (body[0] == '?') {
        tag.instruction = true;
        body = SubStr(body, 1, static_cast<uint32_t>(body.size()) - 2);
        if (!BeginsWithText(body, "xml")) {
            LogToViewer("%s", "XML::ParseTag no xml signature");
            return false;
        }
    } else if (body[0] == '/') {
        tag.closing = true;
        body.erase(0, 1);
    }
    if (!body.empty() && body.back() == '/') {
        tag.selfClosing = true;
        body.pop_back();
    }
    if (BeginsWithText(body, "![CDATA[")) {
        return ParseCDATA(body);
    }

    auto element = std::make_unique<XMLElement>();
    if (!Tokenize(body, *element)) {
        return false;
    }
    if (!IsKnownType(element.get())) {
        LogToViewer("Unknown element type %s", element->Name().c_str());
        return false;
    }
    if (tag.instruction) {
        m_Declaration = *element;
        return true;
    }
    return PlaceElement(tag, std::move(element));
}

bool XML::ParseCDATA(const std::string& text) {
    if (text.size() < 10 || text.compare(text.size() - 2, 2, "]]") != 0) {
        LogToViewer("%s", "XML::ParseTag CDATA not closed correctly");
        return false;
    }
    if (m_OpenElement == nullptr) {
        LogToViewer("%s", "XML::ParseTag CDATA without enclosing element");
        return false;
    }
    m_OpenElement->SetCDATA(text.substr(8, text.size() - 10));
    m_PendingText.clear();
    return true;
}

bool XML::PlaceElement(const Tag& tag, std::unique_ptr<XMLElement> element) {
    XMLElement* const placed = element.get();
    if (m_OpenElement == nullptr) {
        m_HeldElement = std::move(element);
        if (!tag.selfClosing) {
            m_OpenElement = placed;
            m_OpenDepth = 1;
        }
        AddKnownType(placed);
    } else if (tag.selfClosing || !tag.closing) {
        if (m_OpenDepth >= kMaxNesting) {
            LogToViewer("XML::ParseTag nesting deeper than %u levels", kMaxNesting);
            return false;
        }
        AddPendingText(*m_OpenElement);
        AddKnownType(placed);
        m_OpenElement->AddChild(element.release());
        if (!tag.selfClosing) {
            m_OpenElement = placed;
            ++m_OpenDepth;
        }
    } else {
        return CloseElement(placed->Name());
    }
    const std::string location = placed->GetAttribute("schemaLocation");
    if (placed->Name() == "xs:include" && !location.empty() && !IncludeSchema(location)) {
        LogToViewer("xs::include (%s) failed", location.c_str());
        return false;
    }
    return true;
}

bool XML::CloseElement(const std::string& name) {
    if (name != m_OpenElement->Name()) {
        LogToViewer("mismatching closed tag! (%s != %s)", m_OpenElement->Name().c_str(),
                    name.c_str());
        return false;
    }
    if (!m_OpenElement->IsCDATA() && !m_PendingText.empty()) {
        AddPendingText(*m_OpenElement);
    }
    m_OpenElement = m_OpenElement->Parent();
    --m_OpenDepth;
    return true;
}

void XML::AddPendingText(XMLElement& element) {
    element.AppendDecodedContent(m_PendingText);
    m_PendingText.clear();
}

bool XML::IncludeSchema(const std::string& location) {
    if (LeavesItsFolder(AppendPath(std::string(), location))) {
        LogToViewer("XML::IncludeSchema refused path (%s)", location.c_str());
        return false;
    }
    const std::string folder = m_BasePath.empty() ? std::string() : ParentPath(m_BasePath);
    const std::string path = AppendPath(folder, location);
    if (IncludedFiles().count(path) != 0) {
        return true;
    }
    // A file that is loading already would include itself without end.
    if (IsBeingLoaded(path) || IncludeNesting() >= kMaxIncludeNesting) {
        return false;
    }
    const IncludeLevel level;
    XML included(false);
    if (!included.Load(path)) {
        return false;
    }
    IncludedFiles().insert(path);
    included.m_Root.MoveChildrenTo(&m_Root);
    return true;
}

} // namespace VQ::Strings
