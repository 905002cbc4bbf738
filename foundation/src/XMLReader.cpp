// Reading documents: splitting the text into tags, handling each tag,
// tokenizing attributes and taking over included files.

#include "foundation/XML.h"

#include "foundation/DebugLog.h"
#include "foundation/FileStream.h"
#include "foundation/IIOStream.h"
#include "foundation/PathUtils.h"
#include "foundation/StringConversions.h"
#include "foundation/XMLText.h"
#include "foundation/test/Seams.h"

#include "XMLKnownTypes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <set>
#include <string_view>

namespace VQ::Strings {

struct XML::Tag {
    bool instruction = false;
    bool closing = false;
    bool selfClosing = false;
};

namespace {

// Included files open inside each other at most this deep.
constexpr uint32_t kMaxIncludeNesting = 16;
// The first '<' or '>' at or after `at`, or the text's size: the first
// '>' before the next '<', which is kept in `nextOpen` (npos for none).
size_t TagEnd(std::string_view text, size_t at, size_t& nextOpen) {
    nextOpen = text.find('<', at);
    const size_t limit = nextOpen == std::string_view::npos ? text.size() : nextOpen;
    const auto* close = static_cast<const char*>(std::memchr(text.data() + at, '>', limit - at));
    return close != nullptr ? static_cast<size_t>(close - text.data()) : limit;
}

// What the markup readers give back once a tag has failed the parse.
constexpr size_t kParseFailed = std::string_view::npos;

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

bool BeginsWithText(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}

std::string_view StripQuotes(std::string_view text) {
    if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0]) {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

// What a byte means to the tag tokenizer, one bit per class.
enum ByteClass : uint8_t { kSpace = 1, kQuote = 2, kEquals = 4 };

constexpr std::array<uint8_t, 256> kByteClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (const unsigned char space : {' ', '\t', '\r', '\n'}) {
        classes[space] = kSpace;
    }
    classes['"'] = kQuote;
    classes['\''] = kQuote;
    classes['='] = kEquals;
    return classes;
}();

uint8_t ClassOf(char c) { return kByteClasses[static_cast<unsigned char>(c)]; }

// What a byte is to the one-pass reader of plain tags: a byte of a plain
// name, a space, or anything else ('<', '>', '/', '=', a quote).
enum PlainClass : uint8_t { kNameByte = 0, kSpaceByte = 1, kOtherByte = 2 };

constexpr std::array<uint8_t, 256> kPlainClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (const unsigned char space : {' ', '\t', '\r', '\n'}) {
        classes[space] = kSpaceByte;
    }
    for (const unsigned char other : {'<', '>', '/', '=', '"', '\''}) {
        classes[other] = kOtherByte;
    }
    return classes;
}();

uint8_t PlainClassOf(char c) { return kPlainClasses[static_cast<unsigned char>(c)]; }

// What a byte of a quoted value is: plain, one the encoder replaces, or
// one that ends the tag's text ('<', '>').
enum ValueClass : uint8_t { kPlainValueByte = 0, kEncodedValueByte = 1, kTagEndByte = 2 };

constexpr std::array<uint8_t, 256> kValueClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (const unsigned char c : {'&', '\'', '"'}) {
        classes[c] = kEncodedValueByte;
    }
    classes['<'] = kTagEndByte;
    classes['>'] = kTagEndByte;
    return classes;
}();

uint8_t ValueClassOf(char c) { return kValueClasses[static_cast<unsigned char>(c)]; }

// What the one-pass reader gives back for a tag of another shape.
constexpr size_t kNotPlain = std::string_view::npos - 1;

// The bytes the entity encoder replaces.
constexpr std::array<bool, 256> kEncodedBytes = [] {
    std::array<bool, 256> encoded{};
    for (const unsigned char c : {'&', '<', '>', '\'', '"'}) {
        encoded[c] = true;
    }
    return encoded;
}();

bool IsEncodedByte(char c) { return kEncodedBytes[static_cast<unsigned char>(c)]; }

// Whether decoding and encoding again gives the text back: no byte the
// encoder replaces, and every '&' starts a reference the encoder writes.
bool IsStoredForm(std::string_view raw) {
    static constexpr std::string_view kReferences[] = {"&lt;", "&gt;", "&amp;", "&apos;", "&quot;"};
    for (size_t at = 0; at < raw.size(); ++at) {
        const char c = raw[at];
        if (!IsEncodedByte(c)) {
            continue;
        }
        if (c != '&') {
            return false;
        }
        const std::string_view rest = raw.substr(at);
        if (std::none_of(std::begin(kReferences), std::end(kReferences),
                         [rest](std::string_view r) { return rest.substr(0, r.size()) == r; })) {
            return false;
        }
    }
    return true;
}

bool IsSpace(char c) { return ClassOf(c) == kSpace; }

// A tag text that tokenizes into its name alone.
bool IsPlainName(std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return IsSpace(c) || c == '"' || c == '\''; });
}

size_t SkipSpace(std::string_view tag, size_t at) {
    while (at < tag.size() && IsSpace(tag[at])) {
        ++at;
    }
    return at;
}

// The end of the token starting at `at`: the first space (or, with
// `toEquals`, '=') outside quotes; npos when a quote is still open at the
// end of the tag, with `openQuote` at that quote.
size_t TokenEnd(std::string_view tag, size_t at, bool toEquals, size_t& openQuote) {
    const uint8_t ends = toEquals ? kSpace | kEquals : kSpace;
    while (at < tag.size()) {
        const uint8_t byteClass = ClassOf(tag[at]);
        if ((byteClass & ends) != 0) {
            return at;
        }
        if (byteClass != kQuote) {
            ++at;
            continue;
        }
        // Only the same quote closes a quoted stretch.
        const size_t close = tag.find(tag[at], at + 1);
        if (close == std::string_view::npos) {
            LogToViewer("%s", "Parse error - no closing '\"'");
            openQuote = at;
            return std::string_view::npos;
        }
        at = close + 1;
    }
    return at;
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

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return IsSpace(c); });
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

// One name=value attribute from `at` on, with spaces allowed around the
// '='; the index after it, or npos when the tag fails.
size_t XML::ReadAttributeSlowly(std::string_view tag, size_t at, XMLReadAttribute& read) {
    size_t openQuote = 0;
    const size_t nameEnd = TokenEnd(tag, at, true, openQuote);
    if (nameEnd == std::string_view::npos) {
        NoteFault(tag.data() + openQuote, "quote not closed");
        return nameEnd;
    }
    const size_t equals = SkipSpace(tag, nameEnd);
    if (equals == tag.size() || tag[equals] != '=') {
        if (tag.find('=', equals) == std::string_view::npos) {
            LogToViewer("%s", "no param set (kein '=') ");
        } else {
            LogToViewer("%s", "no param set ('=' zuweit weg)");
        }
        NoteFault(tag.data() + at,
                  "attribute " + std::string(tag.substr(at, nameEnd - at)) + " has no value");
        return std::string_view::npos;
    }
    const size_t valueStart = SkipSpace(tag, equals + 1);
    const size_t valueEnd = TokenEnd(tag, valueStart, false, openQuote);
    if (valueEnd == std::string_view::npos) {
        NoteFault(tag.data() + openQuote, "quote not closed");
        return valueEnd;
    }
    const std::string_view raw = StripQuotes(tag.substr(valueStart, valueEnd - valueStart));
    read = XMLReadAttribute(StripQuotes(tag.substr(at, nameEnd - at)), raw, IsStoredForm(raw));
    return valueEnd;
}

// The usual form, a plain name, '=' and a quoted value followed by a space
// or the tag's end, is read in one pass; every other goes the slow way,
// which reads the same from it.
size_t XML::ReadAttribute(std::string_view tag, size_t at) {
    XMLReadAttribute read;
    size_t equals = at;
    while (equals < tag.size() && ClassOf(tag[equals]) == 0) {
        ++equals;
    }
    size_t end = std::string_view::npos;
    if (equals != at && equals + 1 < tag.size() && tag[equals] == '=' &&
        ClassOf(tag[equals + 1]) == kQuote) {
        const char quote = tag[equals + 1];
        bool plain = true;
        size_t close = equals + 2;
        for (; close < tag.size() && tag[close] != quote; ++close) {
            plain = plain && !IsEncodedByte(tag[close]);
        }
        if (close < tag.size() && (close + 1 == tag.size() || IsSpace(tag[close + 1]))) {
            const std::string_view raw = tag.substr(equals + 2, close - equals - 2);
            read = XMLReadAttribute(tag.substr(at, equals - at), raw, plain || IsStoredForm(raw));
            end = close + 1;
        }
    }
    if (end == std::string_view::npos) {
        end = ReadAttributeSlowly(tag, at, read);
        if (end == std::string_view::npos) {
            return end;
        }
    }
    return KeepReadAttribute(read) ? end : std::string_view::npos;
}

// The name runs to the first space outside quotes; attributes follow,
// separated by runs of spaces, tabs and line breaks.
bool XML::Tokenize(std::string_view tag, XMLElement& element) {
    size_t openQuote = 0;
    const size_t nameEnd = TokenEnd(tag, 0, false, openQuote);
    if (nameEnd == std::string_view::npos) {
        NoteFault(tag.data() + openQuote, "quote not closed");
        return false;
    }
    m_ReadAttributes.Clear();
    for (size_t at = SkipSpace(tag, nameEnd); at < tag.size(); at = SkipSpace(tag, at)) {
        at = ReadAttribute(tag, at);
        if (at == std::string_view::npos) {
            return false;
        }
    }
    if (const auto& read = m_ReadAttributes.Finish(); !read.empty()) {
        if (!MayStore(read, tag.data() + tag.size(), element.m_Store != nullptr)) {
            return false;
        }
        element.SetReadAttributes(read);
    }
    element.Hold(element.m_Name, tag.substr(0, nameEnd));
    return true;
}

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
    char* buffer = nullptr;
    XMLStore* const store = NewStore(size, buffer);
    if (store == nullptr) {
        stream.Close();
        return false;
    }
    const uint32_t arrived = std::min(stream.ReadBlock(buffer, size), size);
    stream.Close();
    return ParseLoaded(store, buffer, arrived);
}

bool XML::ParseText(const char* text, uint32_t length) {
    BeginLoad();
    if (text == nullptr) {
        return false;
    }
    char* copy = nullptr;
    XMLStore* const store = NewStore(length, copy);
    if (store == nullptr) {
        return false;
    }
    std::memcpy(copy, text, length);
    ++m_LoadDepth;
    return FinishLoad(ParseStored(store, copy, length, length));
}

XMLStore* XML::NewStore(uint32_t length, char*& text) {
    XMLStore* const store = XMLStore::Create();
    text = store != nullptr ? store->AllocateText(length) : nullptr;
    if (text == nullptr) {
        LogToViewer("XML out of memory (%u bytes)", length);
        if (store != nullptr) {
            store->Release();
        }
        return nullptr;
    }
    return store;
}

bool XML::ParseStored(XMLStore* store, const char* text, uint32_t length, size_t readBytes) {
    XMLStore* const outer = m_Store;
    const size_t outerScratch = m_ScratchCharged;
    m_Store = store;
    m_ScratchCharged = 0;
    store->SetReadText(std::string_view(text, length));
    const bool parsed = Parse(text, length);
    m_ReadBytes = parsed ? readBytes : 0;
    m_ScratchCharged = outerScratch;
    m_Store = outer;
    store->Release();
    return parsed;
}

void XML::BeginLoad() {
    Clear();
    m_ReadBytes = 0;
    m_OpenElement = nullptr;
    m_OpenDepth = 0;
    m_HeldElement.reset();
}

bool XML::ParseLoaded(XMLStore* store, const char* bytes, uint32_t length) {
    ++m_LoadDepth;
    if (length >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        const std::string text = Utf16ToText(bytes + 2, length - 2);
        char* narrow = store->AllocateText(text.size());
        if (narrow == nullptr) {
            LogToViewer("XML out of memory (%zu bytes)", text.size());
            store->Release();
            return FinishLoad(false);
        }
        std::memcpy(narrow, text.data(), text.size());
        return FinishLoad(ParseStored(store, narrow, static_cast<uint32_t>(text.size()), length));
    }
    return FinishLoad(ParseStored(store, bytes, length, length));
}

bool XML::FinishLoad(bool parsed) {
    --m_LoadDepth;
    m_OpenElement = nullptr;
    m_OpenDepth = 0;
    m_PendingText = std::string_view();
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
    m_PendingText = std::string_view();
    const std::string_view text(bytes, length);
    BeginScan(text);
    size_t at = 0;
    m_KnowsNextOpen = false;
    while (at < text.size()) {
        const size_t open = m_KnowsNextOpen ? m_NextOpen : text.find('<', at);
        m_KnowsNextOpen = false;
        if (open == std::string_view::npos) {
            AppendPendingText(text.substr(at));
            break;
        }
        AppendPendingText(text.substr(at, open - at));
        m_TagStart = open;
        at = SkipMarkup(text, open + 1);
        if (at != kParseFailed && !WithinReadBound(at)) {
            LogFault();
            at = kParseFailed;
        }
    }
    m_PendingText = XMLTrimContent(m_PendingText);
    const bool parsed = at != kParseFailed && FinishScan();
    m_Text = std::string_view();
    return parsed;
}

bool XML::RefuseOverBound(size_t at, size_t more) {
    const size_t charged = m_Store->Charged() + more;
    NoteFaultAt(m_TagStart, "document refused: what it holds would take more than " +
                                std::to_string(kMaxReadFactor) + " times its size in memory (" +
                                std::to_string(charged) + " bytes for its first " +
                                std::to_string(at) + ")");
    return false;
}

bool XML::ChargeGrownScratch(const XMLReadAttribute& read) {
    ChargeScratch();
    return WithinReadBound(OffsetOf(read.Raw().data()));
}

// The list of the tag's attributes the element is about to take.
// What the element takes for the tag's attributes: their list, and for
// a value not in its stored form its copy, encoded again (up to 6 bytes a
// byte), with the texts it is made through. An element outside the store
// (a declaration, a closing tag's stand-in) copies every name and value,
// and a declaration is copied once more.
bool XML::MayStore(const std::vector<XMLReadAttribute>& read, const char* tagEnd, bool inStore) {
    constexpr size_t kReencodedPerByte = 14;
    constexpr size_t kOwnTextBytes = 2 * 32;
    size_t more = read.size() * XMLElement::kAttributeBytes;
    for (const XMLReadAttribute& attribute : read) {
        if (!attribute.Stored()) {
            more += kReencodedPerByte * attribute.Raw().size();
        }
        if (!inStore) {
            more += 2 * (kOwnTextBytes + attribute.Name().size() + attribute.Raw().size());
        }
    }
    ChargeScratch();
    return WithinReadBound(OffsetOf(tagEnd), more);
}

void XML::ChargeScratch() {
    const size_t held = m_ReadAttributes.HeldBytes() + m_JoinedText.capacity();
    if (held > m_ScratchCharged) {
        m_Store->Charge(held - m_ScratchCharged);
        m_ScratchCharged = held;
    }
}

void XML::BeginScan(std::string_view text) {
    m_Text = text;
    m_Fault = Fault();
    m_CutAt = std::string_view::npos;
    m_CutWhat = nullptr;
    m_FirstElementAt = std::string_view::npos;
    m_OpenTagStarts.clear();
    m_DocumentElementFromClosingTag = false;
    m_Counted = Counted();
}

// The scan went to the end of the text: what is left decides.
bool XML::FinishScan() {
    if (m_CutAt != std::string_view::npos) {
        const Position cut = PositionAt(m_CutAt);
        LogToViewer("XML: document ends inside a tag at line %zu, column %zu", cut.line,
                    cut.column);
    }
    if (m_OpenElement == nullptr && m_PendingText.empty()) {
        // A document cut before its first element holds none.
        return m_CutAt == std::string_view::npos || m_HeldElement != nullptr;
    }
    LogToViewer("%s", "TempTag Content is not empty");
    NoteLeftoverFault();
    LogFault();
    return false;
}

// Why content is left: a cut construct inside an open element, a NUL byte
// before the first element (UTF-16 without its mark), a closing tag that
// found nothing open, an element not closed, or text after the last element.
void XML::NoteLeftoverFault() {
    const size_t beforeFirst = std::min(m_FirstElementAt, m_Text.size());
    const size_t nul = m_Text.substr(0, beforeFirst).find('\0');
    if (m_OpenElement != nullptr && m_CutAt != std::string_view::npos) {
        NoteFaultAt(m_CutAt, m_CutWhat);
    } else if (nul != std::string_view::npos) {
        NoteFaultAt(nul, "NUL byte before the first element");
    } else if (!NoteStrayClosingTag()) {
        NoteUnclosedOrTrailing();
    }
}

void XML::NoteUnclosedOrTrailing() {
    if (m_OpenElement != nullptr) {
        NoteFaultAt(m_OpenTagStarts.empty() ? m_TagStart : m_OpenTagStarts.back(),
                    "element <" + m_OpenElement->Name() + "> not closed");
    } else if (IsBlank(m_PendingText)) {
        NoteFaultAt(LeftoverStart(false), m_HeldElement == nullptr
                                              ? "line breaks or tabs but no element"
                                              : "line breaks or tabs after the last element");
    } else {
        NoteFaultAt(LeftoverStart(true), m_HeldElement == nullptr ? "text outside any element"
                                                                  : "text after the last element");
    }
}

// While the open document element stands for a closing tag that found
// nothing open, that tag comes before every other fault in the text.
bool XML::NoteStrayClosingTag() {
    if (m_OpenElement == nullptr || !m_DocumentElementFromClosingTag || m_HeldElement == nullptr) {
        return false;
    }
    NoteFaultAt(m_OpenTagStarts.empty() ? m_TagStart : m_OpenTagStarts.front(),
                "closing tag </" + m_HeldElement->Name() + "> without an open element");
    return true;
}

// The first byte of the pending text that its trimming keeps, or with
// `visible` its first byte that is no space, tab or line break: blanks
// and the declarations between its pieces are passed over.
size_t XML::LeftoverStart(bool visible) const {
    size_t at = m_PendingOffset;
    while (at < m_Text.size()) {
        const std::string_view rest = m_Text.substr(at);
        if (rest[0] == ' ' || (visible && IsSpace(rest[0]))) {
            ++at;
        } else if (BeginsWithText(rest, "<!--")) {
            at = std::min(m_Text.find("-->", at + 4), m_Text.size() - 3) + 3;
        } else if (BeginsWithText(rest, "<!")) {
            at = DeclarationEnd(m_Text.data(), static_cast<uint32_t>(at + 1),
                                static_cast<uint32_t>(m_Text.size())) +
                 1;
        } else {
            return at;
        }
    }
    return m_PendingOffset;
}

size_t XML::OffsetOf(const char* at) const {
    const bool inText = at >= m_Text.data() && at <= m_Text.data() + m_Text.size();
    return inText ? static_cast<size_t>(at - m_Text.data()) : m_TagStart;
}

void XML::NoteFault(const char* at, std::string what) {
    NoteFaultAt(OffsetOf(at), std::move(what));
}

// The first fault noted is the one the position line tells.
void XML::NoteFaultAt(size_t offset, std::string what) {
    if (m_Fault.offset == std::string_view::npos) {
        m_Fault.offset = offset;
        m_Fault.what = std::move(what);
    }
}

void XML::LogFault() {
    if (m_Fault.offset == std::string_view::npos) {
        return;
    }
    const Position position = PositionAt(m_Fault.offset);
    LogToViewer("XML: line %zu, column %zu: %s", position.line, position.column,
                m_Fault.what.c_str());
}

// Counted on from the last position asked for when the byte lies after it,
// so the positions of a scan, asked in the order of the text, cost one pass
// over it in all; an earlier byte counts again from the start.
XML::Position XML::PositionAt(size_t offset) {
    offset = std::min(offset, m_Text.size());
    if (offset < m_Counted.offset) {
        m_Counted = Counted();
    }
    const std::string_view between = m_Text.substr(m_Counted.offset, offset - m_Counted.offset);
    for (size_t feed = between.find('\n'); feed != std::string_view::npos;
         feed = between.find('\n', feed + 1)) {
        ++m_Counted.line;
        m_Counted.lineStart = m_Counted.offset + feed + 1;
    }
    m_Counted.offset = offset;
    Position position;
    position.line = m_Counted.line;
    position.column = offset - m_Counted.lineStart + 1;
    return position;
}

void XML::NoteCut(size_t at, const char* what) {
    m_CutAt = at;
    m_CutWhat = what;
}

size_t XML::SkipMarkup(std::string_view text, size_t start) {
    const char first = start < text.size() ? text[start] : '\0';
    if (first == '!') {
        return SkipDeclaration(text, start);
    }
    if (first == '?') {
        return ReadTagUpTo(text, start, "?>", 1, "processing instruction not closed");
    }
    if (const size_t read = ReadPlainTag(text, start); read != kNotPlain) {
        return read;
    }
    size_t nextOpen = 0;
    const size_t end = TagEnd(text, start, nextOpen);
    if (end == text.size()) {
        NoteCut(m_TagStart, "tag not closed");
        return end;
    }
    if (text[end] == '<') {
        const std::string tag(text.substr(start, end - start));
        LogToViewer("Parse Error: Tag not closed %s", tag.c_str());
        NoteFaultAt(m_TagStart, "tag not closed before the next '<'");
        LogFault();
        return kParseFailed;
    }
    if (!ReadTag(text.substr(start, end - start))) {
        return kParseFailed;
    }
    // No '<' lies between the tag's end and that one: the next search is done.
    m_NextOpen = nextOpen;
    m_KnowsNextOpen = true;
    return end + 1;
}

// After "<!": a comment, a CDATA section, or a declaration that keeps
// count of its brackets.
size_t XML::SkipDeclaration(std::string_view text, size_t start) {
    const std::string_view rest = text.substr(start);
    if (BeginsWithText(rest, "!--")) {
        return SkipComment(text, start);
    }
    if (BeginsWithText(rest, "![CDATA[")) {
        return ReadTagUpTo(text, start, "]]>", 2, "CDATA section not closed");
    }
    const auto end = DeclarationEnd(text.data(), static_cast<uint32_t>(start),
                                    static_cast<uint32_t>(text.size()));
    if (end == text.size()) {
        m_Comments.emplace_back(rest);
        NoteCut(m_TagStart, "declaration not closed");
    }
    return end + 1;
}

// A comment ends at "-->" and is dropped; one the text cuts off is kept.
size_t XML::SkipComment(std::string_view text, size_t start) {
    const size_t end = text.find("-->", start + 3);
    if (end == std::string_view::npos) {
        m_Comments.emplace_back(text.substr(start));
        NoteCut(m_TagStart, "comment not closed");
        return text.size();
    }
    return end + 3;
}

// The tag from `start` to `terminator`, of which the first `kept` bytes
// stay tag text; a tag the text cuts off is dropped.
size_t XML::ReadTagUpTo(std::string_view text, size_t start, std::string_view terminator,
                        size_t kept, const char* cutWhat) {
    const size_t end = text.find(terminator, start);
    if (end == std::string_view::npos) {
        NoteCut(m_TagStart, cutWhat);
        return text.size();
    }
    const size_t tagEnd = end + kept;
    return ReadTag(text.substr(start, tagEnd - start)) ? end + terminator.size() : kParseFailed;
}

bool XML::ReadTag(std::string_view tag) {
    if (!ParseTag(tag)) {
        return FailTag(tag);
    }
    m_PendingText = std::string_view();
    return true;
}

bool XML::FailTag(std::string_view tag) {
    // The log takes no more of a line than this.
    constexpr size_t kLoggedBytes = 4999;
    const std::string text(tag.substr(0, kLoggedBytes));
    LogToViewer("Error parsing tag (%s)", text.c_str());
    NoteFaultAt(m_TagStart, "tag cannot be read");
    LogFault();
    return false;
}

// The usual tags in one walk over their bytes: a plain name, then
// attributes of a plain name, '=' and a quoted value, each after spaces,
// then '>' or "/>"; and closing tags of a plain name. They read exactly as
// the general path reads them, which takes every other shape (kNotPlain)
// and every tag of a schema document.
size_t XML::ReadPlainTag(std::string_view text, size_t start) {
    const char* const bytes = text.data();
    const size_t size = text.size();
    size_t at = start;
    const bool closing = at < size && bytes[at] == '/';
    at += closing ? 1 : 0;
    const size_t nameStart = at;
    while (at < size && PlainClassOf(bytes[at]) == kNameByte) {
        ++at;
    }
    if (m_Schema || at == nameStart || at == size || bytes[nameStart] == '!') {
        return kNotPlain;
    }
    const std::string_view name(bytes + nameStart, at - nameStart);
    if (closing) {
        while (at < size && PlainClassOf(bytes[at]) == kSpaceByte) {
            ++at;
        }
        if (at == size || bytes[at] != '>' || m_OpenElement == nullptr) {
            return kNotPlain;
        }
        m_PendingText = XMLTrimContent(m_PendingText);
        return FinishPlainTag(text, start, at, CloseElement(name));
    }
    m_ReadAttributes.Clear();
    bool selfClosing = false;
    for (;;) {
        if (at == size) {
            return kNotPlain;
        }
        if (bytes[at] == '>') {
            break;
        }
        if (bytes[at] == '/') {
            if (at + 1 == size || bytes[at + 1] != '>') {
                return kNotPlain;
            }
            selfClosing = true;
            ++at;
            break;
        }
        if (PlainClassOf(bytes[at]) != kSpaceByte) {
            return kNotPlain;
        }
        while (++at < size && PlainClassOf(bytes[at]) == kSpaceByte) {
        }
        if (at < size && (bytes[at] == '>' || bytes[at] == '/')) {
            continue;
        }
        const size_t attributeAt = at;
        at = ReadPlainAttribute(text, at);
        if (at == kNotPlain) {
            return kNotPlain;
        }
        if (at == kParseFailed) {
            return FinishPlainTag(text, start, attributeAt, false);
        }
    }
    m_PendingText = XMLTrimContent(m_PendingText);
    std::unique_ptr<XMLElement> element(XMLElement::NewIn(m_Store));
    if (const auto& read = m_ReadAttributes.Finish(); !read.empty()) {
        if (!MayStore(read, bytes + at, true)) {
            return FinishPlainTag(text, start, at, false);
        }
        element->SetReadAttributes(read);
    }
    element->Hold(element->m_Name, name);
    element->m_ReadAt = static_cast<uint32_t>(m_TagStart + 1);
    Tag tag;
    tag.selfClosing = selfClosing;
    return FinishPlainTag(text, start, at, PlaceElement(tag, std::move(element)));
}

// One attribute of a plain name and a quoted value from `at`, kept with
// the read ones; the byte after its closing quote, or kNotPlain.
size_t XML::ReadPlainAttribute(std::string_view text, size_t at) {
    const char* const bytes = text.data();
    const size_t size = text.size();
    const size_t nameStart = at;
    while (at < size && PlainClassOf(bytes[at]) == kNameByte) {
        ++at;
    }
    if (at == nameStart || at + 1 >= size || bytes[at] != '=' ||
        (bytes[at + 1] != '"' && bytes[at + 1] != '\'')) {
        return kNotPlain;
    }
    const char quote = bytes[at + 1];
    const size_t valueStart = at + 2;
    bool plain = true;
    for (at = valueStart; at < size && bytes[at] != quote; ++at) {
        const uint8_t byteClass = ValueClassOf(bytes[at]);
        if (byteClass == kTagEndByte) {
            return kNotPlain;
        }
        plain = plain && byteClass == kPlainValueByte;
    }
    if (at == size) {
        return kNotPlain;
    }
    const std::string_view raw(bytes + valueStart, at - valueStart);
    const XMLReadAttribute read(std::string_view(bytes + nameStart, valueStart - 2 - nameStart),
                                raw, plain || IsStoredForm(raw));
    return KeepReadAttribute(read) ? at + 1 : kParseFailed;
}

// After a plain tag ending at `end`: its text fails as the general path
// fails it, or the reading goes on after the '>'.
size_t XML::FinishPlainTag(std::string_view text, size_t start, size_t end, bool done) {
    if (!done) {
        FailTag(text.substr(start, end - start));
        return kParseFailed;
    }
    m_PendingText = std::string_view();
    return end + 1;
}

bool XML::ParseTag(std::string_view text) {
    if (text.empty()) {
        LogToViewer("%s", "XML::ParseTag empty tag");
        NoteFaultAt(m_TagStart, "empty tag");
        return false;
    }
    m_PendingText = XMLTrimContent(m_PendingText);

    Tag tag;
    std::string_view body = text;
    std::string instruction;
    if (body[0] == '?') {
        tag.instruction = true;
        constexpr size_t kLongestChecked = 999999;
        if (body.size() < 2 || body.size() - 2 > kLongestChecked) {
            // What the checked substring says of these.
            instruction = SubStr(std::string(body), 1, static_cast<uint32_t>(body.size()) - 2);
            body = instruction;
        } else {
            body = body.substr(1, body.size() - 2);
        }
        if (!BeginsWithText(body, "xml")) {
            LogToViewer("%s", "XML::ParseTag no xml signature");
            NoteFaultAt(m_TagStart, "processing instruction that is not an XML declaration");
            return false;
        }
    } else if (body[0] == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    if (!body.empty() && body.back() == '/') {
        tag.selfClosing = true;
        body.remove_suffix(1);
    }
    if (BeginsWithText(body, "![CDATA[")) {
        return ParseCDATA(body);
    }
    if (tag.closing && !tag.selfClosing && m_OpenElement != nullptr) {
        // The open element's own name tokenizes into just that name.
        if (!m_Schema && (body == m_OpenElement->m_Name.View() || IsPlainName(body))) {
            return CloseElement(body);
        }
        // Attributes of a closing tag are read and then ignored.
        XMLElement closing;
        return Tokenize(body, closing) && CheckKnownType(closing) &&
               CloseElement(closing.m_Name.View());
    }
    // An instruction's text is a copy of its own, so its element copies too.
    std::unique_ptr<XMLElement> element(tag.instruction ? new XMLElement()
                                                        : XMLElement::NewIn(m_Store));
    if (!Tokenize(body, *element) || !CheckKnownType(*element)) {
        return false;
    }
    if (tag.instruction) {
        element->m_Line = static_cast<uint32_t>(PositionAt(m_TagStart).line);
        m_Declaration = *element;
        return true;
    }
    element->m_ReadAt = static_cast<uint32_t>(m_TagStart + 1);
    return PlaceElement(tag, std::move(element));
}

bool XML::CheckKnownType(const XMLElement& element) {
    if (m_Schema && !IsKnownType(&element)) {
        LogToViewer("Unknown element type %s", element.Name().c_str());
        NoteFaultAt(m_TagStart, "element <" + element.Name() + "> is not a known type");
        return false;
    }
    return true;
}

bool XML::ParseCDATA(std::string_view text) {
    if (text.size() < 10 || text.substr(text.size() - 2) != "]]") {
        LogToViewer("%s", "XML::ParseTag CDATA not closed correctly");
        NoteFaultAt(m_TagStart, "CDATA section not closed");
        return false;
    }
    if (m_OpenElement == nullptr) {
        LogToViewer("%s", "XML::ParseTag CDATA without enclosing element");
        NoteFaultAt(m_TagStart, "CDATA section outside any element");
        return false;
    }
    // The section's text lies in the store: the element points at it.
    m_OpenElement->m_CDATA = true;
    m_OpenElement->Hold(m_OpenElement->m_Content, text.substr(8, text.size() - 10));
    m_PendingText = std::string_view();
    return true;
}

bool XML::PlaceElement(const Tag& tag, std::unique_ptr<XMLElement> element) {
    XMLElement* const placed = element.get();
    if (m_OpenElement == nullptr) {
        // Set first: the earlier document element, if any, goes by itself.
        m_Store->SetTop(placed);
        m_HeldElement = std::move(element);
        m_FirstElementAt = std::min(m_FirstElementAt, m_TagStart);
        // A closing tag with nothing open stands for the document element.
        m_DocumentElementFromClosingTag = tag.closing && !tag.selfClosing;
        if (!tag.selfClosing) {
            m_OpenElement = placed;
            m_OpenDepth = 1;
            m_OpenTagStarts.push_back(m_TagStart);
        }
        if (m_Schema) {
            AddKnownType(placed);
        }
    } else {
        if (m_OpenDepth >= kMaxNesting) {
            LogToViewer("XML::ParseTag nesting deeper than %u levels", kMaxNesting);
            NoteFaultAt(m_TagStart, "elements nested deeper than 256 levels");
            return false;
        }
        AddPendingText(*m_OpenElement);
        if (m_Schema) {
            AddKnownType(placed);
        }
        m_OpenElement->AppendChild(element.release());
        if (!tag.selfClosing) {
            m_OpenElement = placed;
            ++m_OpenDepth;
            m_OpenTagStarts.push_back(m_TagStart);
        }
    }
    if (placed->m_Name.View() != "xs:include") {
        return true;
    }
    const std::string location = placed->GetAttribute("schemaLocation");
    if (!location.empty() && !IncludeSchema(location)) {
        LogToViewer("xs::include (%s) failed", location.c_str());
        NoteFaultAt(m_TagStart, "included file " + location + " cannot be read");
        return false;
    }
    return true;
}

bool XML::CloseElement(std::string_view name) {
    if (name != m_OpenElement->m_Name.View()) {
        const std::string closing(name);
        LogToViewer("mismatching closed tag! (%s != %s)", m_OpenElement->Name().c_str(),
                    closing.c_str());
        NoteStrayClosingTag();
        NoteFaultAt(m_TagStart, "closing tag </" + closing + "> does not match <" +
                                    m_OpenElement->Name() + ">");
        return false;
    }
    if (!m_OpenElement->IsCDATA() && !m_PendingText.empty()) {
        AddPendingText(*m_OpenElement);
    }
    m_OpenElement = m_OpenElement->Parent();
    --m_OpenDepth;
    if (!m_OpenTagStarts.empty()) {
        m_OpenTagStarts.pop_back();
    }
    return true;
}

void XML::AppendPendingText(std::string_view text) {
    if (text.empty()) {
        return;
    }
    if (m_PendingText.empty()) {
        m_PendingText = text;
        m_PendingJoined = false;
        m_PendingOffset = static_cast<size_t>(text.data() - m_Text.data());
        return;
    }
    if (m_PendingJoined) {
        // The pending text is a part of the joined one: keep just that part.
        const auto end =
            static_cast<size_t>(m_PendingText.data() - m_JoinedText.data()) + m_PendingText.size();
        m_JoinedText.erase(end);
        m_JoinedText.erase(0, static_cast<size_t>(m_PendingText.data() - m_JoinedText.data()));
    } else {
        m_JoinedText.assign(m_PendingText);
    }
    m_JoinedText.append(text);
    m_PendingText = m_JoinedText;
    m_PendingJoined = true;
    ChargeScratch();
}

void XML::AddPendingText(XMLElement& element) {
    if (m_PendingText.empty()) {
        // What appending nothing does.
        element.m_CDATA = false;
        return;
    }
    // Joined text goes away with the next join; the element keeps a copy.
    const bool copy = m_PendingJoined && !m_PendingText.empty() && m_Store != nullptr;
    element.AppendDecodedContent(copy ? m_Store->Keep(m_PendingText) : m_PendingText);
    m_PendingText = std::string_view();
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

namespace VQ::test {

void ResetXML() {
    Strings::IncludedFiles().clear();
    Strings::ForgetKnownTypes();
}

} // namespace VQ::test
