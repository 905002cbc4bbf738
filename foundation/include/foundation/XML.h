#pragma once

// The XML document: top-level elements under an unnamed root, the last XML
// declaration read and a list of comments for the writer. It reads a small
// dialect from files, streams and memory (8-bit text, or UTF-16LE after the
// mark FF FE): tags, attributes in either quote or none, the five
// predefined entities, CDATA sections, "<?xml" processing instructions, and
// "<!" declarations, which are skipped. It writes documents back with the
// header line and CR LF line ends.
//
// Limits: elements nest at most 256 deep; an "xs:include" location must lie
// inside the folder it is resolved against, includes nest at most 16 files
// deep and a file being loaded cannot be included again; a stream holds at
// most 64 MiB.
//
// In schema mode every element name must be a known type: the built-in
// "xs:" names and those defined by "xs:element" and "xs:simpleType" tags
// read so far, which can then be made with CreateElement.

#include "foundation/XMLElement.h"
#include "foundation/XMLReadAttributes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace VQ::IO {
struct IIOStream;
}

namespace VQ::Strings {

class XML {
public:
    // Deeper documents are refused rather than risking the trees' users;
    // the document element is the first level.
    static constexpr uint32_t kMaxNesting = 256;
    // The most a stream may hold, and so the most a document may write.
    static constexpr uint32_t kMaxDocumentBytes = 64u * 1024 * 1024;
    // A load holds at most this many times its text, plus kReadAllowance:
    // the text once, and what it builds (elements, their lists, the texts
    // it rewrites, the scratch of the tag being read), charged as it is
    // made, at most one less times the text read so far. A document of
    // many tiny elements would take dozens of times its size; it is
    // refused with a line once the charge passes that.
    static constexpr size_t kMaxReadFactor = 8;
    static constexpr size_t kReadAllowance = 1024 * 1024;

    // With `schema` the built-in type names are (re)registered without a
    // definition.
    explicit XML(bool schema = false);
    // Takes the base path, schema flag, root attributes and deep copies of
    // the top-level elements; not the comments or the declaration.
    XML(const XML& other);
    XML& operator=(const XML& other);
    ~XML();

    // Deletes the top-level elements and empties the declaration; comments,
    // base path and root attributes stay.
    void Clear();

    // Appends a top-level element; the document owns it.
    void AddElement(XMLElement* element);
    // Runs the schema hook, then appends to `parent`. Without one, to the
    // document element; without that, the element becomes it (and, outside
    // a load, a top-level element).
    void AddElement(XMLElement* parent, XMLElement* element);
    XMLElement* FirstElement();
    XMLElementIterator Begin() { return XMLElementIterator(FirstElement()); }
    XMLElementIterator End() { return XMLElementIterator(); }
    // The first match in the top-level elements and their subtrees.
    XMLElement* FindElement(const std::string& name);
    // The last processing instruction read, as an element named after its
    // target.
    const XMLElement& Declaration() const { return m_Declaration; }

    void AddComment(const std::string& text) { m_Comments.push_back(text); }
    // "" when the index is not below the count.
    std::string Comment(size_t index) const;
    void RemoveComment(size_t index);
    size_t CommentCount() const { return m_Comments.size(); }

    // Each clears the document first and is false, with the reason logged,
    // when the input is not a document of the dialect; a failed load keeps
    // no partial tree. A file that cannot be opened is false without a line.
    bool Load(const std::string& fileName);
    // Reads the whole stream and closes it.
    bool LoadStream(IO::IIOStream& stream);
    bool ParseText(const char* text, uint32_t length);
    // The bytes of text the last successful load read, by which a caller
    // that builds more from it (the settings' keys) bounds what it builds;
    // 0 after any other.
    size_t ReadBytes() const { return m_ReadBytes; }

    bool IsSchema() const { return m_Schema; }
    // True without the schema flag; else whether the name is a known type.
    bool IsKnownType(const XMLElement* element) const;
    // In schema mode, registers an "xs:element" or "xs:simpleType" that has
    // a "name" as the definition of that type.
    void AddKnownType(XMLElement* element);
    // The definition registered for the name; null for a built-in, an
    // unknown name, or a definition that has been deleted.
    static const XMLElement* FindKnownType(const std::string& typeName);
    // A new element of the type, with child elements and defaulted
    // attributes from its definition; null without one. The caller owns it.
    static XMLElement* CreateElement(const std::string& typeName);
    static void FillFromType(XMLElement* element, const XMLElement* definition);

    // "" for a document without top-level elements.
    std::string ToString(size_t indentWidth) const;
    // One block write of ToString(2); false for an empty document, a closed
    // stream or a short write.
    bool WriteTo(IO::IIOStream& stream) const;
    // Replaces the file only when the whole text was written; an empty
    // document leaves it alone and is false.
    bool Save(const std::string& fileName) const;
    void DumpTree() const;

    // The header and line end of every document written.
    static std::string HeaderLine();
    static void SetHeader(const std::string& text);
    static void SetLineEnd(const std::string& text);

private:
    // A tag's text and what its first and last bytes made of it.
    struct Tag;

    static void RegisterBuiltInTypes();
    void BeginLoad();
    // A new store holding a block for `length` bytes of text; null, with
    // the reason logged, when memory ran out.
    static XMLStore* NewStore(uint32_t length, char*& text);
    // Parses the text, which lies in the store, and gives up the reader's
    // hold on the store.
    bool ParseStored(XMLStore* store, const char* text, uint32_t length, size_t readBytes);
    bool ParseLoaded(XMLStore* store, const char* bytes, uint32_t length);
    bool FinishLoad(bool parsed);
    // Splits the text into tags and the text between them.
    bool Parse(const char* bytes, uint32_t length);
    // Whether what the load built, charged to the store, and `more` lie
    // within the bound of the text read up to `at`; false, with the fault
    // noted, when not. Asked at every tag, so the test is inline.
    bool WithinReadBound(size_t at, size_t more = 0) {
        return m_Store->Charged() + more <= (kMaxReadFactor - 1) * at + kReadAllowance ||
               RefuseOverBound(at, more);
    }
    bool RefuseOverBound(size_t at, size_t more);
    // Adds a read attribute; false once the scratch passes the bound.
    bool KeepReadAttribute(const XMLReadAttribute& read) {
        m_ReadAttributes.Add(read);
        return m_ReadAttributes.HeldBytes() + m_JoinedText.capacity() <= m_ScratchCharged ||
               ChargeGrownScratch(read);
    }
    bool ChargeGrownScratch(const XMLReadAttribute& read);
    bool MayStore(const std::vector<XMLReadAttribute>& read, const char* tagEnd, bool inStore);
    // Charges the growth of the scratch memory of tags and texts.
    void ChargeScratch();
    // Reads the markup after a '<' at `start`; the index after it, or npos
    // when the parse fails.
    size_t SkipMarkup(std::string_view text, size_t start);
    size_t SkipDeclaration(std::string_view text, size_t start);
    size_t SkipComment(std::string_view text, size_t start);
    size_t ReadTagUpTo(std::string_view text, size_t start, std::string_view terminator,
                       size_t kept, const char* cutWhat);
    bool ReadTag(std::string_view tag);
    // Logs a failed tag's lines; false.
    bool FailTag(std::string_view tag);
    size_t ReadPlainTag(std::string_view text, size_t start);
    size_t ReadPlainAttribute(std::string_view text, size_t at);
    size_t FinishPlainTag(std::string_view text, size_t start, size_t end, bool done);
    bool ParseTag(std::string_view text);
    bool ParseCDATA(std::string_view text);
    bool CheckKnownType(const XMLElement& element);
    bool Tokenize(std::string_view tag, XMLElement& element);
    // One name=value attribute from `at` on into the read attributes; the
    // index after it, or npos when the tag fails.
    size_t ReadAttribute(std::string_view tag, size_t at);
    size_t ReadAttributeSlowly(std::string_view tag, size_t at, XMLReadAttribute& read);
    bool PlaceElement(const Tag& tag, std::unique_ptr<XMLElement> element);
    bool CloseElement(std::string_view name);
    void AppendPendingText(std::string_view text);
    void AddPendingText(XMLElement& element);
    // Takes over the top-level elements of the file at `location`, once per
    // process.
    bool IncludeSchema(const std::string& location);
    bool IsAddedElementTopLevel() const;

    // Where a failure lies: every failing parse ends with a line giving the
    // line and column of the first fault noted and what it is.
    struct Fault {
        size_t offset = std::string_view::npos;
        std::string what;
    };
    void BeginScan(std::string_view text);
    bool FinishScan();
    void NoteLeftoverFault();
    bool NoteStrayClosingTag();
    void NoteUnclosedOrTrailing();
    size_t LeftoverStart(bool visible) const;
    // The offset of a byte of the text; for a byte of a copy of a tag's
    // text, the tag's.
    size_t OffsetOf(const char* at) const;
    // At a byte of the text; a copy of a tag's text stands for the tag.
    void NoteFault(const char* at, std::string what);
    void NoteFaultAt(size_t offset, std::string what);
    void LogFault();
    // Line and column of a byte of the text, both from 1, as editors count them.
    struct Position {
        size_t line = 1;
        size_t column = 1;
    };
    Position PositionAt(size_t offset);
    // The text ends inside the construct starting at `at`.
    void NoteCut(size_t at, const char* what);

    std::string m_BasePath;
    XMLElement m_Root;
    // The element whose closing tag the reader expects next.
    XMLElement* m_OpenElement = nullptr;
    // The document element of the running load, held aside until it succeeds.
    std::unique_ptr<XMLElement> m_HeldElement;
    // The element parentless additions go to outside a load: one of the
    // root's children, compared by address only.
    XMLElement* m_AddedElement = nullptr;
    XMLElement m_Declaration;
    uint32_t m_LoadDepth = 0;
    // How many elements are open, the document element included.
    uint32_t m_OpenDepth = 0;
    bool m_Schema = false;
    // The store the running load builds its elements in.
    XMLStore* m_Store = nullptr;
    // The bytes read since the last tag: a part of the text, or of the
    // joined text when markup stood between them.
    std::string_view m_PendingText;
    std::string m_JoinedText;
    bool m_PendingJoined = false;
    // The first '<' after the tag just read, when its search found it.
    size_t m_NextOpen = 0;
    bool m_KnowsNextOpen = false;
    // The attributes of the tag being read.
    XMLReadAttributes m_ReadAttributes;
    // What the running load has charged for that scratch and the joined text.
    size_t m_ScratchCharged = 0;
    size_t m_ReadBytes = 0;
    // The text being parsed and the '<' of the tag being read in it.
    std::string_view m_Text;
    size_t m_TagStart = 0;
    Fault m_Fault;
    // Where the text ends inside a tag or declaration, and what it cut.
    size_t m_CutAt = std::string_view::npos;
    const char* m_CutWhat = nullptr;
    // Where the pending text began.
    size_t m_PendingOffset = 0;
    size_t m_FirstElementAt = std::string_view::npos;
    // The '<' of each open element, outermost first.
    std::vector<size_t> m_OpenTagStarts;
    // Whether the open document element stands for a closing tag that
    // found nothing open.
    bool m_DocumentElementFromClosingTag = false;
    // The last position asked for: its byte, its line and where that starts.
    struct Counted {
        size_t offset = 0;
        size_t line = 1;
        size_t lineStart = 0;
    };
    Counted m_Counted;

    std::vector<std::string> m_Comments;
};

// The local time as an xs:dateTime text with its offset from UTC,
// "2024-03-07T09:05:02+01:00".
std::string XMLDateTime();

} // namespace VQ::Strings
