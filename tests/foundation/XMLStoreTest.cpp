#include "foundation/XMLStore.h"
#include "foundation/XMLReadAttributes.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace VQ::Strings {
namespace {

// A tag's attributes as the plain rule reads them: a name seen before
// keeps its first place and takes the new value.
std::vector<std::pair<std::string, std::string>>
Reference(const std::vector<std::pair<std::string, std::string>>& given) {
    std::vector<std::pair<std::string, std::string>> kept;
    for (const auto& [name, value] : given) {
        bool found = false;
        for (auto& known : kept) {
            if (known.first == name) {
                known.second = value;
                found = true;
                break;
            }
        }
        if (!found) {
            kept.emplace_back(name, value);
        }
    }
    return kept;
}

// Counts on both sides of the names compared one by one, of a batch and
// of the table's doublings, with names repeated inside a batch, across
// batches, from the first few, and one name given over and over.
TEST(XMLReadAttributes, RepeatedNamesKeepTheirFirstPlaceAndTakeTheLastValue) {
    const size_t counts[] = {XMLReadAttributes::kComparedOneByOne,
                             XMLReadAttributes::kComparedOneByOne + 1,
                             XMLReadAttributes::kComparedOneByOne + XMLReadAttributes::kBatch - 1,
                             XMLReadAttributes::kComparedOneByOne + XMLReadAttributes::kBatch,
                             XMLReadAttributes::kComparedOneByOne + XMLReadAttributes::kBatch + 1,
                             63,
                             64,
                             65,
                             129,
                             5000};
    XMLReadAttributes attributes;
    for (const size_t count : counts) {
        SCOPED_TRACE(count);
        // The views point into these, which stay where they are.
        std::deque<std::string> texts;
        std::vector<std::pair<std::string, std::string>> given;
        attributes.Clear();
        for (size_t i = 0; i < count; ++i) {
            size_t id = i;
            if (i % 7 == 3) {
                id = (i * 31) % (i + 1);
            } else if (i % 11 == 5) {
                id = i - 1;
            } else if (i > count / 2 && i < count / 2 + 40) {
                id = 2;
            }
            const std::string& name = texts.emplace_back("n" + std::to_string(id));
            const std::string& value = texts.emplace_back(std::to_string(i));
            given.emplace_back(name, value);
            attributes.Add(XMLReadAttribute(name, value, i % 2 == 0));
        }
        std::vector<std::pair<std::string, std::string>> read;
        for (const XMLReadAttribute& attribute : attributes.Finish()) {
            read.emplace_back(std::string(attribute.Name()), std::string(attribute.Raw()));
            EXPECT_EQ(attribute.Stored(), std::stoul(std::string(attribute.Raw())) % 2 == 0);
        }
        EXPECT_EQ(read, Reference(given));
    }
}

TEST(XMLStoredText, AppendedTextGrowsMovesAndGivesWayToAReference) {
    XMLStoredText text;
    EXPECT_TRUE(text.Empty());
    EXPECT_FALSE(text.OwnsBytes());
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        const std::string piece(static_cast<size_t>(i % 5 + 1), static_cast<char>('a' + i % 26));
        text.Append(piece);
        expected += piece;
        ASSERT_EQ(text.View(), expected);
    }
    EXPECT_TRUE(text.OwnsBytes());
    // A part of itself.
    text.Assign(text.View().substr(2, 10));
    EXPECT_EQ(text.View(), expected.substr(2, 10));
    XMLStoredText moved(std::move(text));
    EXPECT_EQ(moved.View(), expected.substr(2, 10));
    EXPECT_TRUE(text.Empty());
    const XMLStoredText copy(moved);
    EXPECT_TRUE(copy.OwnsBytes());
    const std::string kept = "kept elsewhere";
    moved.Refer(kept);
    EXPECT_FALSE(moved.OwnsBytes());
    EXPECT_EQ(moved.View().data(), kept.data());
    EXPECT_EQ(copy.View(), expected.substr(2, 10));
    moved.Append("!");
    EXPECT_TRUE(moved.OwnsBytes());
    EXPECT_EQ(moved.View(), kept + "!");
}

} // namespace
} // namespace VQ::Strings
