#pragma once

// Where the elements of a read document live: the reader copies the
// document's text into a store once, and builds the elements, their lists
// and the few texts it has to rewrite there, one after another. Names,
// values and contents point into the text until they change. The store is
// given back as a whole when the last element read into it goes, so
// elements may move to other trees and outlive their document.
//
// Like the elements, a store is used by one thread.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace VQ::Strings {

class XMLElement;

class XMLStore {
public:
    // A new store with one hold, the caller's; null when memory ran out.
    static XMLStore* Create();
    XMLStore(const XMLStore&) = delete;
    XMLStore& operator=(const XMLStore&) = delete;

    void Hold() { ++m_Holds; }
    // Frees the store with its last hold.
    void Release() {
        if (--m_Holds == 0) {
            delete this;
        }
    }

    // Room for `bytes` bytes, aligned for any element member; it stays
    // until the store goes.
    void* Allocate(size_t bytes) {
        bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
        if (bytes > m_Left) {
            return AllocateBlock(bytes);
        }
        void* const room = m_Next;
        m_Next += bytes;
        m_Left -= bytes;
        return room;
    }
    // A copy of the text inside the store.
    std::string_view Keep(std::string_view text);
    // The elements read into the store. While they all lie, untouched, in
    // the tree of the top one (the document element), deleting that one
    // gives the whole store back at once instead of element by element.
    void ElementMade() {
        ++m_Holds;
        ++m_Elements;
    }
    void ElementGone() {
        --m_Elements;
        Release();
    }
    void SetTop(const XMLElement* top) { m_Top = top; }
    bool IsWholeTreeOf(const XMLElement* element) const { return m_Whole && element == m_Top; }
    // A change of an element's texts or of the tree's shape: from then on
    // the elements go one by one.
    void Changed() { m_Whole = false; }
    // Elements whose content the reader had to join in memory of its own.
    void OwnsHeapText(XMLElement* element) { m_HeapTexts.push_back(element); }
    const std::vector<XMLElement*>& HeapTexts() const { return m_HeapTexts; }
    // The holds of all elements at once.
    void ReleaseElements() {
        m_Holds -= m_Elements;
        m_Elements = 0;
        if (m_Holds == 0) {
            delete this;
        }
    }
    // A block of its own for a document's text; null when memory ran out.
    char* AllocateText(size_t bytes);
    size_t TextBytes() const { return m_TextBytes; }
    // What the store and the reader's work on it took besides the texts:
    // every block, and what the reader reports of memory of its own
    // (joined contents, the scratch of the tag being read). Only added to,
    // so it is never less than what is held.
    size_t Charged() const { return m_Charged; }
    void Charge(size_t bytes) { m_Charged += bytes; }
    // The text the elements were read from, which tells their lines.
    void SetReadText(std::string_view text) { m_ReadText = text; }
    // The line, from 1, of the byte at `offset` of that text. The line
    // starts are found once, when the first line is asked for, so a load
    // costs nothing for lines nobody asks for.
    uint32_t LineAt(size_t offset);

private:
    static constexpr size_t kAlignment = 8;

    XMLStore() = default;
    ~XMLStore() = default;
    void* AllocateBlock(size_t bytes);

    std::vector<std::unique_ptr<char[]>> m_Blocks;
    std::string_view m_ReadText;
    const XMLElement* m_Top = nullptr;
    std::vector<XMLElement*> m_HeapTexts;
    size_t m_Elements = 0;
    bool m_Whole = true;
    // The offset of every line feed of the read text, once asked for.
    std::vector<uint32_t> m_LineFeeds;
    bool m_LineFeedsFound = false;
    char* m_Next = nullptr;
    size_t m_Left = 0;
    size_t m_BlockSize = 0;
    size_t m_Holds = 1;
    size_t m_TextBytes = 0;
    size_t m_Charged = 0;
};

// An attribute as the reader found it in a tag: the name and the value
// without their quotes, and whether the value is its own stored form, so
// that decoding and encoding it again would give it back.
// Kept in 24 bytes, the value by its distance from the name, since a tag
// of many attributes holds one of these for each until it is read.
class XMLReadAttribute {
public:
    XMLReadAttribute() = default;
    XMLReadAttribute(std::string_view name, std::string_view raw, bool stored)
        : m_Name(name.data()), m_NameSize(static_cast<uint32_t>(name.size())),
          m_RawSize(static_cast<uint32_t>(raw.size()) | (stored ? kStored : 0)),
          m_RawOffset(raw.data() - name.data()) {}

    std::string_view Name() const { return std::string_view(m_Name, m_NameSize); }
    std::string_view Raw() const {
        return std::string_view(m_Name + m_RawOffset, m_RawSize & ~kStored);
    }
    bool Stored() const { return (m_RawSize & kStored) != 0; }
    // The other's value, for a repeated name.
    void TakeValue(const XMLReadAttribute& other) {
        const std::string_view raw = other.Raw();
        m_RawSize = other.m_RawSize;
        m_RawOffset = raw.data() - m_Name;
    }

private:
    // Tags are far shorter than 2 GiB: the top bit of the size is free.
    static constexpr uint32_t kStored = 0x80000000u;

    const char* m_Name = nullptr;
    uint32_t m_NameSize = 0;
    uint32_t m_RawSize = 0;
    std::ptrdiff_t m_RawOffset = 0;
};
static_assert(sizeof(XMLReadAttribute) <= 24);

// A list allocator that takes from a store, or from the heap without one.
// Copies of a list go to the heap.
template <class T> class XMLStoreAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::false_type;
    using propagate_on_container_swap = std::false_type;
    using is_always_equal = std::false_type;

    XMLStoreAllocator() = default;
    explicit XMLStoreAllocator(XMLStore* store) : m_Store(store) {}
    template <class U>
    XMLStoreAllocator(const XMLStoreAllocator<U>& other) : m_Store(other.Store()) {}

    T* allocate(size_t count) {
        if (m_Store == nullptr) {
            return std::allocator<T>().allocate(count);
        }
        static_assert(alignof(T) <= 8);
        return static_cast<T*>(m_Store->Allocate(count * sizeof(T)));
    }
    void deallocate(T* items, size_t count) {
        if (m_Store == nullptr) {
            std::allocator<T>().deallocate(items, count);
        }
    }
    XMLStoreAllocator select_on_container_copy_construction() const { return XMLStoreAllocator(); }
    XMLStore* Store() const { return m_Store; }
    template <class U> bool operator==(const XMLStoreAllocator<U>& other) const {
        return m_Store == other.Store();
    }

private:
    XMLStore* m_Store = nullptr;
};

// A text an element holds: its own copy, or a part of the store the
// element lives in. Copies always own their bytes. Two words: the room of
// bytes of its own is kept in front of them, where only a text built piece
// by piece needs it.
class XMLStoredText {
public:
    XMLStoredText() = default;
    explicit XMLStoredText(std::string_view text) { Assign(text); }
    XMLStoredText(const XMLStoredText& other) { Assign(other.View()); }
    XMLStoredText(XMLStoredText&& other) noexcept { Take(other); }
    XMLStoredText& operator=(const XMLStoredText& other) {
        Assign(other.View());
        return *this;
    }
    XMLStoredText& operator=(XMLStoredText&& other) noexcept {
        if (&other != this) {
            Free();
            Take(other);
        }
        return *this;
    }
    ~XMLStoredText() { Free(); }

    std::string_view View() const { return std::string_view(m_Data, Size()); }
    bool Empty() const { return Size() == 0; }
    bool OwnsBytes() const { return (m_Size & kOwned) != 0; }
    // The heap bytes a text of its own holds; 0 for one in a store.
    size_t HeldBytes() const { return OwnsBytes() ? Room() + kRoomBytes : 0; }
    // Keeps a copy; the text may be a part of this one.
    void Assign(std::string_view text) {
        XMLStoredText copy;
        copy.Append(text);
        *this = std::move(copy);
    }
    // Owns the joined text from then on; room grows by doubling, so texts
    // built piece by piece take linear time.
    void Append(std::string_view text) {
        const size_t had = Size();
        // No text in memory comes near the flag bit; the test tells the
        // compiler so.
        if (text.empty() || text.size() >= kOwned - had) {
            return;
        }
        const size_t size = had + text.size();
        if (size > Room()) {
            const size_t room = std::max(size, 2 * Room());
            char* const block = new char[kRoomBytes + room];
            std::memcpy(block, &room, kRoomBytes);
            char* const grown = block + kRoomBytes;
            if (had > 0) {
                std::memcpy(grown, m_Data, had);
            }
            std::memcpy(grown + had, text.data(), text.size());
            Free();
            m_Data = grown;
        } else {
            std::memcpy(const_cast<char*>(m_Data) + had, text.data(), text.size());
        }
        m_Size = size | kOwned;
    }
    // Points at text that stays as long as the element: a part of its store.
    void Refer(std::string_view text) {
        Free();
        m_Data = text.data();
        m_Size = text.size();
    }

private:
    // The top bit of the size word: the bytes are the text's own.
    static constexpr size_t kOwned = ~(~size_t{0} >> 1);
    static constexpr size_t kRoomBytes = sizeof(size_t);

    size_t Size() const { return m_Size & ~kOwned; }
    // The bytes a text of its own has room for; 0 for any other.
    size_t Room() const {
        size_t room = 0;
        if (OwnsBytes()) {
            std::memcpy(&room, m_Data - kRoomBytes, kRoomBytes);
        }
        return room;
    }
    void Free() {
        if (OwnsBytes()) {
            delete[](m_Data - kRoomBytes);
        }
    }
    void Take(XMLStoredText& other) {
        m_Data = other.m_Data;
        m_Size = other.m_Size;
        other.m_Data = nullptr;
        other.m_Size = 0;
    }

    const char* m_Data = nullptr;
    size_t m_Size = 0;
};

} // namespace VQ::Strings
