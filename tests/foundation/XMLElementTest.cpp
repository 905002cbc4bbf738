/*
 * Tests XMLElement trees built by hand: how attributes and content are encoded and decoded, how
 * elements are found and walked, and how children are added, moved, copied and deleted. A parent
 * owns the children given to it, so most tests hold just the top element and pass new elements to
 * AddChild. Walks use XMLElementIterator, whose default-constructed value is the end. After copies
 * and moves the parent links are checked as well as the text, because the iterator depends on them
 * to leave a subtree.
 */
#include "foundation/XMLElement.h"
#include "XMLTestSupport.h"
#include "foundation/XMLText.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>

namespace VQ::Strings {
namespace {

// a(b(c), d(c2)), each child known by name.
std::unique_ptr<XMLElement> SampleTree() {
    // Only the top element needs an owner here: AddChild hands each raw pointer to its parent, and
    // the whole tree goes with the returned pointer.
    auto a = std::make_unique<XMLElement>("a");
    auto* b = new XMLElement("b");
    b->AddChild(new XMLElement("c", "in b"));
    auto* d = new XMLElement("d");
    d->SetAttribute("k", "v");
    d->AddChild(new XMLElement("c", "in d"));
    a->AddChild(b);
    a->AddChild(d);
    return a;
}

// The walk does not stop at the end of the start's own subtree but goes on through the rest of the
// tree, so starting at an inner element lists all that follows it. Content is added as
// name=content where there is some.
std::vector<std::string> PreOrder(XMLElement* start) {
    std::vector<std::string> names;
    for (XMLElementIterator it(start); it != XMLElementIterator(); ++it) {
        std::string entry = it->Name();
        if (!it->Content().empty()) {
            entry.append("=").append(it->Content());
        }
        names.push_back(entry);
    }
    return names;
}

// Every child's parent is the element whose list holds it.
void ExpectParentLinks(const XMLElement& top) {
    for (const XMLElement* child = top.FirstChild(); child != nullptr;) {
        EXPECT_EQ(child->Parent(), &top);
        ExpectParentLinks(*child);
        // The iterator takes a non-const element, hence the cast; nothing is changed through it.
        // The end iterator must not be dereferenced, so it is turned into null, which ends the
        // loop.
        XMLElementIterator next = XMLElementIterator(const_cast<XMLElement*>(child)).NextSibling();
        child = next != XMLElementIterator() ? &*next : nullptr;
    }
}

TEST(XMLElement, AttributesAreStoredEncodedAndReadDecoded) {
    XMLElement e("e");
    e.SetAttribute("T", "a<b & 'c'");
    e.SetAttribute("X", "1");
    // This value looks like a reference but is plain text: its ampersand is encoded, giving
    // &amp;gt; in the output, and reading returns the same four characters.
    e.SetAttribute("G", "&gt;");
    // Setting X again replaces the value where it stands, so X stays second and the count below is
    // 4, not 5.
    e.SetAttribute("X", "2");
    e.SetAttribute("E", "");
    EXPECT_EQ(e.ToString(0),
              "<e T=\"a&lt;b &amp; &apos;c&apos;\" X=\"2\" G=\"&amp;gt;\" E=\"\" />\r\n");
    EXPECT_EQ(e.GetAttribute("T"), "a<b & 'c'");
    EXPECT_EQ(e.GetAttribute("G"), "&gt;");
    ASSERT_EQ(e.AttributeCount(), 4u);
    EXPECT_EQ(e.AttributeName(1), "X");
    EXPECT_EQ(e.AttributeValue(1), "2");
    // Indexes run from 0 to 3; one past the end gives empty strings instead of failing.
    EXPECT_EQ(e.AttributeName(4), "");
    EXPECT_EQ(e.AttributeValue(4), "");
    EXPECT_TRUE(e.HasAttribute("E"));
    EXPECT_EQ(e.GetAttribute("E"), "");
    // A missing attribute and an empty one both read as "", so HasAttribute is needed to tell them
    // apart.
    EXPECT_FALSE(e.HasAttribute("missing"));
    EXPECT_EQ(e.GetAttribute("missing"), "");
}

TEST(XMLElement, ContentIsDecodedOnceAndAlwaysClearsTheCDATAMark) {
    struct Case {
        const char* text;
        bool decode;
        const char* content;
    };
    // Decoding runs once, so &amp;lt; becomes &lt; and not a bare bracket. An ampersand with no
    // semicolon after it drops the rest of the text: "AT&T" leaves "AT". A semicolon with no
    // ampersand before it is plain text, and an unknown reference such as &nbsp; stays as written.
    const Case cases[] = {
        {"x &amp;lt; y", true, "x &lt; y"},
        {"AT&T", true, "AT"},
        {"a;b &nbsp; c", true,
         "a;b &nbsp; c"}, // A second ampersand neither restarts the reference nor reaches the text.
        {"&a&lt;", true, "&a<"},
        {"&lt;b&gt;", false, "&lt;b&gt;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        XMLElement e("e");
        // The mark is set first so that SetContent has one to clear, whether it decodes or not.
        e.SetCDATA("old");
        e.SetContent(c.text, c.decode);
        EXPECT_EQ(e.Content(), c.content);
        EXPECT_FALSE(e.IsCDATA());
    }
}

// The decoding held against the plain way of reading each piece from an
// ampersand to the next semicolon: a blank's reference as a whole, else the
// five entities replaced one after another, over random texts of the
// references' own pieces.
TEST(XMLElement, DecodedContentMatchesTheReplacementsOfEachPiece) {
    // The model for the comparison. Everything before done is already in the result. For "x&lt;y&"
    // it copies "x", decodes the piece "&lt;" and sets done to 5, then copies "y", finds no
    // semicolon after the last ampersand and returns "x<y".
    const auto replaced = [](const std::string& text) {
        std::string result;
        size_t done = 0;
        for (size_t start = text.find('&'); start != std::string::npos;
             start = text.find('&', done)) {
            result += text.substr(done, start - done);
            const size_t end = text.find(';', start);
            if (end == std::string::npos) {
                return result;
            }
            const std::string piece = text.substr(start, end + 1 - start);
            // The blank's reference is tried first and must be the whole piece; the general
            // replacement is just the fallback.
            const std::optional<char> blank = XMLDecodeBlank(piece);
            result += blank ? std::string(1, *blank) : XMLDecode(piece);
            done = end + 1;
        }
        return result + text.substr(done);
    };
    const char* const pieces[] = {"&",   ";",   "lt",  "gt",  "amp", "apos", "quot", "LT",
                                  "aMp", "#10", "#32", "#13", "#9",  "x",    " "};
    // The fixed seed gives the same texts in each run, so a failure can be repeated. Taking the
    // remainder instead of a library distribution keeps them equal across standard libraries too.
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Up to seven pieces are joined, and none gives the empty text. The pieces hold no
        // complete reference, so those arise by chance, next to broken and nested ones.
        for (size_t n = random() % 8; n > 0; --n) {
            text += pieces[random() % std::size(pieces)];
        }
        SCOPED_TRACE(text);
        XMLElement e("e");
        e.SetContent(text, true);
        ASSERT_EQ(e.Content(), replaced(text));
    }
}

TEST(XMLElement, MarkupContentShowsCDATAOrTheEncodedText) {
    XMLElement e("e");
    e.SetCDATA("a<b");
    EXPECT_TRUE(e.IsCDATA());
    // The marked form comes without the outer angle brackets, the shape a tag's inside has when it
    // is read.
    EXPECT_EQ(e.Content(true), "![CDATA[a<b]]");
    EXPECT_EQ(e.Content(), "a<b");
    // Setting content clears the mark, so the same text is now shown with its bracket encoded.
    e.SetContent("a<b");
    EXPECT_EQ(e.Content(true), "a&lt;b");
}

TEST(XMLElement, FindElementPrefersItselfThenTheEarlierBranch) {
    auto a = SampleTree();
    EXPECT_EQ(a->FindElement("a"), a.get());
    ASSERT_NE(a->FindElement("c"), nullptr);
    EXPECT_EQ(a->FindElement("c")->Content(), "in b");
    // The "c" under "d" is no less deep, yet it comes later.
    XMLElement* d = a->FindElement("d");
    d->AddChild(new XMLElement("shallow"));
    // This one sits at depth 3 under b, the other at depth 2 under d. Finding the deeper one
    // proves that the search goes down each branch before the next, not level by level.
    a->FirstChild()->FirstChild()->AddChild(new XMLElement("shallow", "deep"));
    EXPECT_EQ(a->FindElement("shallow")->Content(), "deep");
    EXPECT_EQ(a->FindElement("none"), nullptr);
}

TEST(XMLElement, IteratorWalksTheWholeTreeInPreOrder) {
    auto a = SampleTree();
    EXPECT_EQ(PreOrder(a.get()), (std::vector<std::string>{"a", "b", "c=in b", "d", "c=in d"}));
    // From the last element of b's subtree the walk leaves that subtree.
    EXPECT_EQ(PreOrder(a->FindElement("c")), (std::vector<std::string>{"c=in b", "d", "c=in d"}));
    XMLElementIterator last(a->FindElement("d")->FirstChild());
    // The first step climbs from the last element through d and a and finds no sibling; the second
    // shows that stepping on from the end stays at the end.
    EXPECT_TRUE(++last == XMLElementIterator());
    EXPECT_TRUE(++last == XMLElementIterator());
}

TEST(XMLElement, NextSiblingEndsAtTheLastChildAndWithoutParent) {
    auto a = SampleTree();
    XMLElementIterator b(a->FirstChild());
    EXPECT_EQ(b.NextSibling()->Name(), "d");
    EXPECT_TRUE(b.NextSibling().NextSibling() == XMLElementIterator());
    // An element without a parent has no siblings, and the end iterator may be asked as well.
    EXPECT_TRUE(XMLElementIterator(a.get()).NextSibling() == XMLElementIterator());
    EXPECT_TRUE(XMLElementIterator().NextSibling() == XMLElementIterator());
}

// Sibling steps go from the element itself, so each change of a list
// must leave every later element's step right.
TEST(XMLElement, SiblingStepsFollowEveryChangeOfTheList) {
    // Walks by sibling steps alone, never by index, so a stale position inside an element shows up
    // as a missing or repeated letter.
    const auto names = [](XMLElement& parent) {
        std::string walked;
        for (XMLElementIterator it(parent.FirstChild()); it != XMLElementIterator();
             it = it.NextSibling()) {
            walked += it->Name();
        }
        return walked;
    };
    XMLElement list("list");
    for (const char* name : {"p", "q", "r", "s", "t"}) {
        list.AddChild(new XMLElement(name));
    }
    EXPECT_EQ(names(list), "pqrst");
    list.DeleteChild(list.Child(1));
    EXPECT_EQ(names(list), "prst");
    // The last child goes before the first, since deleting the first would shift the indexes:
    // "prst" loses t at 3, then p at 0.
    list.DeleteChild(list.Child(3));
    list.DeleteChild(list.Child(0));
    EXPECT_EQ(names(list), "rs");
    XMLElement target("target");
    target.AddChild(new XMLElement("o"));
    // The moved elements land behind "o", so their positions in the new list differ from those in
    // the old one.
    list.MoveChildrenTo(&target);
    target.AddChild(new XMLElement("u"));
    EXPECT_EQ(names(target), "orsu");
    EXPECT_EQ(names(list), "");
    XMLElement copy(target);
    EXPECT_EQ(names(copy), "orsu");
    std::unique_ptr<XMLElement> clone(target.Clone(true));
    EXPECT_EQ(names(*clone), "orsu");
    list = target;
    EXPECT_EQ(names(list), "orsu");
    EXPECT_TRUE(XMLElementIterator(target.Child(3)).NextSibling() == XMLElementIterator());
}

TEST(XMLElement, ClonesCopyTheSubtreeWithTheirOwnParentLinks) {
    auto a = SampleTree();
    a->SetCDATA("text");
    a->SetAttribute("x", "<1>");
    std::unique_ptr<XMLElement> deep(a->FirstChild()->Clone(true));
    // The original has a parent, its clone has none: a clone is the top of its own tree and
    // belongs to the caller.
    EXPECT_EQ(deep->Parent(), nullptr);
    EXPECT_EQ(deep->Depth(), 0u);
    std::unique_ptr<XMLElement> whole(a->Clone(true));
    EXPECT_EQ(whole->ToString(2), a->ToString(2));
    EXPECT_TRUE(whole->IsCDATA());
    ExpectParentLinks(*whole);
    EXPECT_EQ(whole->FindElement("c")->Depth(), 2u);
    // A shallow clone leaves out the children but keeps the attributes.
    std::unique_ptr<XMLElement> shallow(a->Clone(false));
    EXPECT_EQ(shallow->ChildCount(), 0u);
    EXPECT_EQ(shallow->GetAttribute("x"), "<1>");
    const XMLElement copy(*a);
    EXPECT_EQ(copy.ToString(2), a->ToString(2));
    ExpectParentLinks(copy);
}

TEST(XMLElement, AssignmentReplacesChildrenAndKeepsTheTargetsParent) {
    XMLElement holder("holder");
    auto* target = new XMLElement("t");
    holder.AddChild(target);
    for (const char* name : {"1", "2", "3"}) {
        target->AddChild(new XMLElement(name));
    }
    XMLElement source("s", "text");
    source.AddChild(new XMLElement("x"));
    // The three old children are replaced by two, so a leftover or a mere append would show in the
    // count.
    source.AddChild(new XMLElement("y"));
    *target = source;
    EXPECT_EQ(target->Parent(), &holder);
    EXPECT_EQ(target->Name(), "s");
    EXPECT_EQ(target->Content(), "text");
    ASSERT_EQ(target->ChildCount(), 2u);
    ExpectParentLinks(*target);
    // The children are copies; sharing them would give each child two owners.
    EXPECT_NE(target->FirstChild(), source.FirstChild());

    *target = *target;
    // Assigning an element to itself must not delete the children it is about to copy.
    EXPECT_EQ(target->ChildCount(), 2u);
    // A source inside the target is copied before the old children go.
    *target = *target->FirstChild();
    EXPECT_EQ(target->Name(), "x");
    EXPECT_EQ(target->ChildCount(), 0u);
}

TEST(XMLElement, ChildOperationsTouchOnlyTheirOwnList) {
    auto a = SampleTree();
    auto other = SampleTree();
    const std::string before = a->ToString(0);
    // Neither a child of another tree nor a grandchild is in a's own list, so both calls leave the
    // tree as it is.
    a->DeleteChild(other->FirstChild());
    a->DeleteChild(a->FirstChild()->FirstChild());
    EXPECT_EQ(a->ToString(0), before);
    a->DeleteChild(a->FirstChild());
    EXPECT_EQ(PreOrder(a.get()), (std::vector<std::string>{"a", "d", "c=in d"}));

    // Refused: a second owner, the element itself, null.
    a->AddChild(other->FirstChild());
    a->AddChild(a.get());
    a->AddChild(nullptr);
    // Had the borrowed child been accepted, both trees would delete it; had the element taken
    // itself, walks would not end.
    EXPECT_EQ(a->ChildCount(), 1u);

    XMLElement target("target");
    other->MoveChildrenTo(&target);
    other->MoveChildrenTo(nullptr);
    EXPECT_EQ(other->ChildCount(), 0u);
    EXPECT_EQ(PreOrder(&target),
              (std::vector<std::string>{"target", "b", "c=in b", "d", "c=in d"}));
    ExpectParentLinks(target);
    // Into its own subtree would make a cycle.
    target.MoveChildrenTo(target.FirstChild());
    EXPECT_EQ(target.ChildCount(), 2u);

    target.SetAttribute("k", "v");
    target.SetContent("kept");
    // Clear removes the children and the attributes but leaves the content.
    target.Clear();
    EXPECT_EQ(target.ChildCount(), 0u);
    EXPECT_EQ(target.AttributeCount(), 0u);
    EXPECT_EQ(target.Content(), "kept");
}

} // namespace
} // namespace VQ::Strings
