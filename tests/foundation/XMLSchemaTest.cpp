/*
 * Checks how XML documents made with the schema flag fill and consult one process-wide table of
 * type names. The cases parse short schema texts, then look at the table through static XML calls,
 * at the logged lines, or at the elements that CreateElement builds from a definition. The table
 * refers to elements that belong to a parsed document, so a definition is found only while that
 * document lives and keeps its content. This makes the scope of each document, and the order in
 * which documents are made and destroyed, part of what is tested.
 */
#include "XMLTestSupport.h"
#include "foundation/XML.h"
#include "foundation/test/Seams.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace VQ::Strings {
namespace {

using quarnel::test::ViewerLines;
using VQ::test::Logged;
using VQ::test::Parse;
using VQ::test::WriteXmlSeed;

using Lines = std::vector<std::string>;

// The known-type table lives as long as the process: each case defines
// type names of its own, and the fixture empties the table around it.
class XMLSchema : public ::testing::Test {
    // As a fixture member it is constructed before the test body and destroyed after the body's
    // local documents are gone.
    VQ::test::XMLReset m_Reset;
};

TEST_F(XMLSchema, WithoutTheFlagEveryNameIsAcceptedAndNothingRegistered) {
    ViewerLines log;
    XML document;
    EXPECT_FALSE(document.IsSchema());
    ASSERT_TRUE(Parse(document, "<r><xs:element name='PlainOnlyType'/><Anything/></r>"));
    EXPECT_TRUE(Logged(log).empty());
    EXPECT_EQ(XML::FindKnownType("PlainOnlyType"), nullptr);
    // Without the flag even a null name counts as known; a schema document answers false for the
    // same call.
    EXPECT_TRUE(document.IsKnownType(nullptr));
}

TEST_F(XMLSchema, ATypeIsKnownOnlyAfterItsDefiningTag) {
    {
        ViewerLines log;
        XML schema(true);
        EXPECT_TRUE(schema.IsSchema());
        EXPECT_FALSE(Parse(schema, "<Foo/>"));
        // The comparison is exact, so both the wording and the order of the three lines matter.
        EXPECT_EQ(Logged(log), (Lines{"Unknown element type Foo", "Error parsing tag (Foo/)",
                                      "XML: line 1, column 1: element <Foo> is not a known type"}));
    }
    ViewerLines log;
    XML schema(true);
    // Foo has to be defined before it is used. The nameless xs:element parses but registers
    // nothing, which is why a single AddKnownType line is expected.
    const std::string text = "<?xml version='1.0'?><xs:schema><xs:element name='Foo'/>"
                             "<xs:element/><Foo/></xs:schema>";
    ASSERT_TRUE(Parse(schema, text));
    EXPECT_EQ(Logged(log), Lines{"AddKnownType Foo"});
    EXPECT_NE(XML::FindKnownType("Foo"), nullptr);
    EXPECT_FALSE(schema.IsKnownType(nullptr));
    WriteXmlSeed("schema-foo", text);
    // Another document may use the type while its definition lives.
    XML other(true);
    EXPECT_TRUE(Parse(other, "<Foo/>"));
}

TEST_F(XMLSchema, BuiltInNamesHaveNoDefinition) {
    EXPECT_EQ(XML::CreateElement("NeverDefinedType"), nullptr);
    XML schema(true);
    // A built-in name is accepted while parsing, yet has no element to build from, so the result
    // is null just as for an unknown name.
    EXPECT_EQ(XML::CreateElement("xs:sequence"), nullptr);
    // A definition named like a built-in is dropped when the next schema
    // document is made.
    ASSERT_TRUE(Parse(schema, "<xs:element name='xs:length'/>"));
    // The defining document stays alive to the end of the case, so the later null comes from
    // constructing the next one, not from a deletion.
    EXPECT_NE(XML::FindKnownType("xs:length"), nullptr);
    const XML next(true);
    EXPECT_EQ(XML::FindKnownType("xs:length"), nullptr);
}

TEST_F(XMLSchema, CreateElementBuildsChildrenAndDefaultsFromTheDefinition) {
    const std::string text =
        "<xs:schema>"
        "<xs:simpleType name='ItemKind'><xs:restriction base='xs:string'>"
        "<xs:enumeration value='small'/><xs:enumeration value='big'/>"
        "</xs:restriction></xs:simpleType>"
        "<xs:element name='Item'><xs:complexType><xs:sequence>"
        "<xs:element name='Piece'/>"
        "</xs:sequence><xs:attribute name='kind' type='ItemKind'/></xs:complexType></xs:element>"
        "</xs:schema>";
    XML schema(true);
    ASSERT_TRUE(Parse(schema, text));
    WriteXmlSeed("schema-item", schema.ToString(2));
    // The caller owns the returned element.
    const std::unique_ptr<XMLElement> item(XML::CreateElement("Item"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Name(), "Item");
    // The attribute's type leads to ItemKind, whose enumerations are small and big; the first one
    // becomes the default.
    EXPECT_EQ(item->GetAttribute("kind"), "small");
    // Piece becomes a direct child: the complexType and sequence around it in the definition are
    // not copied.
    ASSERT_EQ(item->ChildCount(), 1u);
    EXPECT_EQ(item->FirstChild()->Name(), "Piece");
    EXPECT_EQ(item->FirstChild()->Parent(), item.get());
    EXPECT_EQ(item->ToString(0), "<Item kind=\"small\">\r\n<Piece />\r\n</Item>\r\n");
}

TEST_F(XMLSchema, DefaultsComeOnlyFromTheTypesOwnSubtree) {
    XML schema(true);
    ASSERT_TRUE(Parse(schema, "<xs:schema>"
                              "<xs:simpleType name='BareKind'><xs:restriction/></xs:simpleType>"
                              "<xs:simpleType name='RichKind'><xs:restriction>"
                              "<xs:enumeration value='later'/></xs:restriction></xs:simpleType>"
                              "<xs:element name='BareHolder'>"
                              "<xs:attribute name='k' type='BareKind'/>"
                              "<xs:attribute name='u' type='NoSuchKind'/></xs:element>"
                              "<xs:element name='TypedHolder' type='RichKind'/>"
                              "</xs:schema>"));
    const std::unique_ptr<XMLElement> bare(XML::CreateElement("BareHolder"));
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->HasAttribute("k"));
    // The restriction of BareKind is empty, while its next sibling RichKind offers "later". A
    // search running past BareKind's own subtree would return that value here.
    EXPECT_EQ(bare->GetAttribute("k"), "");
    // An undefined type does not stop the attribute from being created.
    EXPECT_TRUE(bare->HasAttribute("u"));
    // An element's own "type" is not followed.
    const std::unique_ptr<XMLElement> typed(XML::CreateElement("TypedHolder"));
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->AttributeCount(), 0u);
    EXPECT_EQ(typed->ChildCount(), 0u);
}

TEST_F(XMLSchema, ADeletedDefinitionLeavesItsNameWithoutElement) {
    auto schema = std::make_unique<XML>(true);
    ASSERT_TRUE(
        Parse(*schema, "<xs:element name='GoneType'><xs:attribute name='a'/></xs:element>"));
    ASSERT_NE(XML::FindKnownType("GoneType"), nullptr);
    // A copy of the definition is no definition.
    XML copy(*schema);
    // The copy is still alive here, so the null results show that the table pointed into the
    // original.
    schema.reset();
    EXPECT_EQ(XML::FindKnownType("GoneType"), nullptr);
    EXPECT_EQ(XML::CreateElement("GoneType"), nullptr);
    XML user(true);
    // The name itself stays known after its definition is gone, so this parses where a never
    // defined name would fail.
    EXPECT_TRUE(Parse(user, "<GoneType/>"));
    // Clearing deletes definitions the same way.
    ASSERT_TRUE(Parse(user, "<xs:simpleType name='ClearedType'/>"));
    ASSERT_NE(XML::FindKnownType("ClearedType"), nullptr);
    user.Clear();
    EXPECT_EQ(XML::FindKnownType("ClearedType"), nullptr);
}

TEST_F(XMLSchema, AddedElementsAreRegisteredButIncludedOnesAreNot) {
    VQ::test::FixtureFolder folder;
    ASSERT_TRUE(
        quarnel::test::WriteFileBytes("schema_included.xml", "<xs:element name='IncludedType'/>"));
    XML schema(true);
    ASSERT_TRUE(Parse(schema, "<xs:schema><xs:include schemaLocation='schema_included.xml'/>"
                              "</xs:schema>"));
    EXPECT_EQ(XML::FindKnownType("IncludedType"), nullptr);
    // Started after the include is parsed, so the log check covers AddElement alone.
    ViewerLines log;
    auto* added = new XMLElement("xs:simpleType");
    // The name must be set before AddElement, which registers the type during the call.
    added->SetAttribute("name", "AddedType");
    schema.AddElement(nullptr, added);
    EXPECT_EQ(XML::FindKnownType("AddedType"), added);
    EXPECT_EQ(Logged(log), Lines{"AddKnownType AddedType"});
}

} // namespace
} // namespace VQ::Strings
