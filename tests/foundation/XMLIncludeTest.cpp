/*
 * Tests xs:include, which loads a second file while a document is being read and puts its elements
 * before the document's own. A file included with success is remembered for the process and
 * skipped the next time, while a failed one may be tried again. Failures run outward from the
 * innermost file, each level adding its own group of log lines. Paths are resolved within the
 * fixture folder, which has to live as long as the test's loads.
 */
#include "XMLTestSupport.h"
#include "foundation/XML.h"
#include "foundation/test/Seams.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace VQ::Strings {
namespace {

using quarnel::test::ViewerLines;
using quarnel::test::WriteFileBytes;
using VQ::test::FixtureFolder;
using VQ::test::Logged;
using VQ::test::Parse;
using VQ::test::TopLevelNames;

using Lines = std::vector<std::string>;

// Included paths are remembered for the whole process: every case uses
// file names of its own, and the fixture forgets them around it.
class XMLInclude : public ::testing::Test {
    VQ::test::XMLReset m_Reset;
};

// The include tag follows the opening tag directly, so its column is the length of the name plus
// 3.
std::string Including(const std::string& name, const std::string& location) {
    return "<" + name + "><xs:include schemaLocation='" + location + "'/></" + name + ">";
}

// The tag's failure line, then where it stands in Including's text.
std::string IncludeTag(const std::string& location) {
    return "Error parsing tag (xs:include schemaLocation='" + location + "'/)";
}

// Column 4 holds for names of one letter, as in "<a>"; a case that uses this helper has to keep to
// them.
std::string IncludeWhere(const std::string& location) {
    return "XML: line 1, column 4: included file " + location + " cannot be read";
}

TEST_F(XMLInclude, AFileIsTakenOverOncePerProcess) {
    FixtureFolder folder;
    ASSERT_TRUE(WriteFileBytes("once_defs.xml", "<defs><d/></defs>"));
    XML first;
    ASSERT_TRUE(Parse(first, Including("a", "once_defs.xml")));
    // The included elements stand before the including document's own.
    EXPECT_EQ(TopLevelNames(first), (Lines{"defs", "a"}));
    XML second;
    // The include of a known file succeeds without adding anything, which is why "defs" does not
    // turn up again.
    ASSERT_TRUE(Parse(second, Including("b", "once_defs.xml")));
    EXPECT_EQ(TopLevelNames(second), Lines{"b"});
}

TEST_F(XMLInclude, AFailedIncludeFailsTheLoadAndIsTriedAgainLater) {
    FixtureFolder folder;
    ViewerLines log;
    XML document;
    EXPECT_FALSE(Parse(document, Including("a", "later_defs.xml")));
    // The include reports first, then the tag that holds it, then the position.
    EXPECT_EQ(Logged(log), (Lines{"xs::include (later_defs.xml) failed",
                                  IncludeTag("later_defs.xml"), IncludeWhere("later_defs.xml")}));
    // Now that the file exists the same location loads, so the failure above was not remembered as
    // done.
    ASSERT_TRUE(WriteFileBytes("later_defs.xml", "<d/>"));
    ASSERT_TRUE(Parse(document, Including("a", "later_defs.xml")));
    EXPECT_EQ(TopLevelNames(document), (Lines{"d", "a"}));
}

TEST_F(XMLInclude, IncludedElementsSurviveAFailedLoad) {
    FixtureFolder folder;
    ASSERT_TRUE(WriteFileBytes("survive_defs.xml", "<d/>"));
    XML document;
    // The file is taken over before the mismatched closing tag is met. The failure drops the
    // document's own tree but not the elements already included.
    EXPECT_FALSE(Parse(document, "<a><xs:include schemaLocation='survive_defs.xml'/><b></a>"));
    EXPECT_EQ(TopLevelNames(document), Lines{"d"});
}

TEST_F(XMLInclude, CyclesFailWithoutLoadingAgainAndAgain) {
    FixtureFolder folder;
    // Two files that include each other, and below them one that includes itself.
    ASSERT_TRUE(WriteFileBytes("cycle_a.xml", Including("a", "cycle_b.xml")));
    ASSERT_TRUE(WriteFileBytes("cycle_b.xml", Including("b", "cycle_a.xml")));
    ASSERT_TRUE(WriteFileBytes("cycle_self.xml", Including("s", "cycle_self.xml")));
    {
        ViewerLines log;
        XML document;
        EXPECT_FALSE(document.Load("cycle_a.xml"));
        // cycle_a is still loading when cycle_b asks for it, so that include fails at once. Its
        // three lines come first, then the three for cycle_b as the failure passes outward; a
        // second round would add more.
        EXPECT_EQ(Logged(log),
                  (Lines{"xs::include (cycle_a.xml) failed", IncludeTag("cycle_a.xml"),
                         IncludeWhere("cycle_a.xml"), "xs::include (cycle_b.xml) failed",
                         IncludeTag("cycle_b.xml"), IncludeWhere("cycle_b.xml")}));
        EXPECT_EQ(document.FirstElement(), nullptr);
    }
    ViewerLines log;
    XML document;
    EXPECT_FALSE(document.Load("cycle_self.xml"));
    EXPECT_EQ(Logged(log), (Lines{"xs::include (cycle_self.xml) failed",
                                  IncludeTag("cycle_self.xml"), IncludeWhere("cycle_self.xml")}));
    // Through a text in memory the file meets itself one level further in.
    log.Clear();
    EXPECT_FALSE(Parse(document, Including("t", "cycle_self.xml")));
    // The text includes the file, which is then refused as its own include: two levels with three
    // lines each.
    EXPECT_EQ(Logged(log).size(), 6u);
}

TEST_F(XMLInclude, IncludesNestAtMostSixteenFilesDeep) {
    struct Case {
        const char* prefix;
        int files;
        bool loads;
    };
    // The first file is loaded, not included, so 17 files make 16 includes and 18 make one too
    // many. The prefixes differ because names loaded in the first round are still remembered in
    // the second.
    const Case cases[] = {{"nest", 17, true}, {"deep", 18, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        FixtureFolder folder;
        const auto name = [&c](int i) {
            return std::string(c.prefix).append(std::to_string(i)).append(".xml");
        };
        // Writes all files but the last, each including the next; the last one ends the chain.
        for (int i = 0; i + 1 < c.files; ++i) {
            ASSERT_TRUE(WriteFileBytes(
                name(i), Including(std::string("e").append(std::to_string(i)), name(i + 1))));
        }
        ASSERT_TRUE(WriteFileBytes(name(c.files - 1), "<end/>"));
        ViewerLines log;
        XML document;
        EXPECT_EQ(document.Load(name(0)), c.loads);
        if (c.loads) {
            // Each file gives one top-level element. Since included ones go first at each level,
            // the innermost, "end", comes out in front.
            EXPECT_EQ(TopLevelNames(document).size(), 17u);
            EXPECT_EQ(document.FirstElement()->Name(), "end");
        } else {
            ASSERT_FALSE(Logged(log).empty());
            // The first line names the last file, so the other 16 includes were entered before the
            // limit struck.
            EXPECT_EQ(Logged(log)[0], "xs::include (" + name(c.files - 1) + ") failed");
        }
    }
}

TEST_F(XMLInclude, LocationsOutsideTheirFolderAreRefused) {
    FixtureFolder folder;
    std::filesystem::create_directories("inner");
    // The file does exist in the folder, so stripping both separators from "//outside.xml" would
    // find it; the refusal must come from the path's form.
    ASSERT_TRUE(WriteFileBytes("outside.xml", "<never/>"));
    // Steps to a parent folder count with either separator, in the middle and at the end. Two
    // leading separators and a drive letter, with or without a separator after it, are refused as
    // well.
    for (const char* location :
         {"../outside.xml", "inner/../../outside.xml", "..\\outside.xml", "inner\\..",
          "//outside.xml", "\\\\outside.xml", "C:\\outside.xml", "c:outside.xml"}) {
        SCOPED_TRACE(location);
        ViewerLines log;
        XML document;
        EXPECT_FALSE(Parse(document, Including("a", location)));
        // A refused path adds one line in front of the usual three and then fails like a file that
        // cannot be read.
        EXPECT_EQ(Logged(log),
                  (Lines{std::string("XML::IncludeSchema refused path (") + location + ")",
                         std::string("xs::include (") + location + ") failed", IncludeTag(location),
                         IncludeWhere(location)}));
    }
}

TEST_F(XMLInclude, OneLeadingSeparatorIsDroppedAndBackslashesSeparate) {
    FixtureFolder folder;
    std::filesystem::create_directories("sub");
    ASSERT_TRUE(WriteFileBytes("sub/lead_defs.xml", "<lead/>"));
    ASSERT_TRUE(WriteFileBytes("sub/back_defs.xml", "<back/>"));
    XML document;
    // The leading separator does not mean the root: the rest is looked up like any relative path.
    ASSERT_TRUE(Parse(document, Including("a", "/sub/lead_defs.xml")));
    EXPECT_EQ(TopLevelNames(document), (Lines{"lead", "a"}));
    ASSERT_TRUE(Parse(document, Including("a", "sub\\back_defs.xml")));
    EXPECT_EQ(TopLevelNames(document), (Lines{"back", "a"}));
}

} // namespace
} // namespace VQ::Strings
