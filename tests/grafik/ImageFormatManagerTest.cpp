/*
 * Checks how the format manager picks a plug-in to describe, load or save an image, and who owns
 * the images that come out. Fake plug-ins write each question they are asked into one shared
 * journal, so a test can compare the exact order of calls as a list. A test registers the fakes,
 * switches on some of their answers, calls the manager and then reads the journal. Later tests
 * cover the sets of frames that plug-ins return, the manager shared by the process and its lookup
 * as a service.
 */
#include "grafik/ImageFormatManager.h"
#include "foundation/Environment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace VQ::Graphic {
namespace {

using Journal = std::vector<std::string>;

// A plug-in that writes each call into a journal and answers as told.
class FakeFormat : public CAbstractFormat {
public:
    // The journal is held by reference, so it must outlive the plug-in.
    FakeFormat(const char* name, Journal& journal) : m_Name(name), m_Journal(journal) {}

    // All answers start as false: a fresh plug-in recognises, loads and saves nothing until a test
    // says otherwise.
    bool recognises = false;
    bool loads = false;
    bool canSave = false;
    bool saves = false;

    bool IsFileOfType(const char*) override { return Note("IsFileOfType", recognises); }
    bool CanSave(ImageData*) override { return Note("CanSave", canSave); }
    // Not noted in the journal, so the manager may ask for descriptions without disturbing the
    // expected lists.
    const char* GetDescription() override { return m_Name.c_str(); }
    const char* GetFilter() override { return "*.fake"; }
    ImageSet* LoadSet(const char*) override {
        Note("LoadSet", loads);
        if (!loads) {
            return nullptr;
        }
        // The set is new for each call and passes to the caller. Its image carries the first
        // letter of the plug-in's name as its flag, so a test can tell who loaded it: 'T' for TGA.
        auto* set = new ImageSet;
        auto* image = new ImageData;
        image->SetFlag(static_cast<uint8_t>(m_Name[0]));
        set->AddFrame(image, nullptr);
        return set;
    }
    bool Save(const char*, ImageData*, ImageData*) override { return Note("Save", saves); }

private:
    bool Note(const char* call, bool answer) {
        m_Journal.push_back(m_Name + " " + call);
        return answer;
    }

    std::string m_Name;
    Journal& m_Journal;
};

// The journal is declared before the plug-ins that refer to it, and the manager after them.
// Destruction runs the other way, so the manager goes before the plug-ins it points to.
class Manager : public ::testing::Test {
protected:
    // Registers in the reverse of alphabetical order, so that a walk in order of registration
    // would fail the journal checks.
    void RegisterAll() {
        m_Manager.RegisterFormat("TGA Image", &m_Tga);
        m_Manager.RegisterFormat("IGF Image", &m_Igf);
        m_Manager.RegisterFormat("BMP Image", &m_Bmp);
    }

    Journal m_Journal;
    FakeFormat m_Bmp{"BMP", m_Journal};
    FakeFormat m_Igf{"IGF", m_Journal};
    FakeFormat m_Tga{"TGA", m_Journal};
    ImageFormatManager m_Manager;
};

TEST_F(Manager, AnEmptyManagerKnowsNothing) {
    ImageData image;
    EXPECT_EQ(m_Manager.GetDescription("a.bmp"), "Unknown");
    EXPECT_EQ(m_Manager.LoadImage("a.bmp"), nullptr);
    EXPECT_EQ(m_Manager.LoadImageSet("a.bmp"), nullptr);
    EXPECT_FALSE(m_Manager.SaveImage("a.bmp", &image));
}

TEST_F(Manager, PluginsAreAskedInDescriptionOrder) {
    RegisterAll();
    EXPECT_EQ(m_Manager.GetDescription("x"), "Unknown");
    EXPECT_EQ(m_Journal, (Journal{"BMP IsFileOfType", "IGF IsFileOfType", "TGA IsFileOfType"}));
    // Two plug-ins now recognise the file. The walk stops at IGF, the earlier of them by
    // description.
    m_Igf.recognises = true;
    m_Tga.recognises = true;
    EXPECT_EQ(m_Manager.GetDescription("x"), "IGF");
}

TEST_F(Manager, ARecognisingPluginThatFailsDoesNotStopTheWalk) {
    RegisterAll();
    // BMP claims the file but its LoadSet gives null, so the walk must go on. IGF claims nothing
    // and is therefore not asked to load. TGA then delivers, and `used` reports it.
    m_Bmp.recognises = true;
    m_Tga.recognises = true;
    m_Tga.loads = true;
    CAbstractFormat* used = nullptr;
    const std::unique_ptr<ImageData> image(m_Manager.LoadImage("x", &used));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetFlag(), 'T');
    EXPECT_EQ(used, &m_Tga);
    EXPECT_EQ(m_Journal, (Journal{"BMP IsFileOfType", "BMP LoadSet", "IGF IsFileOfType",
                                  "TGA IsFileOfType", "TGA LoadSet"}));
    // Cleared so that the second loader shows its own calls; both loaders must walk alike.
    m_Journal.clear();
    const std::unique_ptr<ImageSet> set(m_Manager.LoadImageSet("x"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->FrameImage(0, 0)->GetFlag(), 'T');
    EXPECT_EQ(m_Journal, (Journal{"BMP IsFileOfType", "BMP LoadSet", "IGF IsFileOfType",
                                  "TGA IsFileOfType", "TGA LoadSet"}));
}

TEST_F(Manager, ASecondRegistrationReplacesTheFirst) {
    RegisterAll();
    FakeFormat other("OTHER", m_Journal);
    other.recognises = true;
    m_Manager.RegisterFormat("BMP Image", &other);
    // The description is the key, so the count stays at three. The newcomer takes the place of BMP
    // at the front and, recognising the file, ends the walk there.
    EXPECT_EQ(m_Manager.Formats().size(), 3u);
    EXPECT_EQ(m_Manager.GetDescription("x"), "OTHER");
    EXPECT_EQ(m_Journal, (Journal{"OTHER IsFileOfType"}));
}

TEST_F(Manager, SaveImageTakesTheFirstPluginThatAcceptsAndSaves) {
    RegisterAll();
    ImageData image;
    // A null image is turned down before any plug-in is asked, as the empty journal shows.
    EXPECT_FALSE(m_Manager.SaveImage("x", nullptr));
    EXPECT_TRUE(m_Journal.empty());
    // BMP accepts the image but fails to save it, which must not end the search.
    m_Bmp.canSave = true;
    m_Tga.canSave = true;
    m_Tga.saves = true;
    EXPECT_TRUE(m_Manager.SaveImage("shot1.tga", &image));
    EXPECT_EQ(m_Journal,
              (Journal{"BMP CanSave", "BMP Save", "IGF CanSave", "TGA CanSave", "TGA Save"}));
    // Now BMP is the one plug-in that accepts, and its Save still fails, so the whole call fails.
    m_Tga.canSave = false;
    EXPECT_FALSE(m_Manager.SaveImage("shot1.tga", &image));
}

TEST(AbstractFormat, LoadImageKeepsTheFirstImageAndFreesTheSet) {
    Journal journal;
    FakeFormat fake("F", journal);
    fake.loads = true;
    const std::unique_ptr<ImageData> image(fake.LoadImage("x"));
    ASSERT_NE(image, nullptr);
    // Freed by the set's deletion, this read would fail under ASan.
    EXPECT_EQ(image->GetFlag(), 'F');
    fake.loads = false;
    EXPECT_EQ(fake.LoadImage("x"), nullptr);
    EXPECT_FALSE(fake.CanSaveSet(nullptr));
    EXPECT_FALSE(fake.SaveSet("x", nullptr));
    // The qualified call goes past the override to the base class's own text.
    EXPECT_STREQ(fake.CAbstractFormat::GetDescription(), "Abstract Plugin Base");
}

TEST(ImageSet, IndexesOutOfRangeGiveNull) {
    ImageSet set;
    EXPECT_EQ(set.Frame(0), nullptr);
    EXPECT_EQ(set.DetachImage(0, 0), nullptr);
    auto* image = new ImageData;
    auto* mask = new ImageData;
    ImageSetFrame* frame = set.AddFrame(image, mask);
    EXPECT_EQ(set.FrameCount(), 1u);
    EXPECT_EQ(set.Frame(0), frame);
    EXPECT_EQ(frame->delay, 0u);
    EXPECT_EQ(set.FrameImage(0, 0), image);
    EXPECT_EQ(frame->layers[0]->mask, mask);
    EXPECT_EQ(set.FrameImage(0, 1), nullptr);
    EXPECT_EQ(set.FrameImage(1, 0), nullptr);
    EXPECT_EQ(set.DetachImage(0, 1), nullptr);
    // Detaching hands the image to the caller and leaves null in its place, so the test deletes it
    // below. The mask was not detached and stays with the set.
    EXPECT_EQ(set.DetachImage(0, 0), image);
    EXPECT_EQ(set.FrameImage(0, 0), nullptr);
    delete image;
}

TEST(ImageLoader, TheProcessManagerHoldsTheBuiltInPlugins) {
    const ImageFormatManager::FormatMap& formats = ImageFormatManager::Instance()->Formats();
    EXPECT_EQ(ImageFormatManager::Instance(), ImageFormatManager::Instance());
    for (const char* description : {"BMP Image", "TGA Image"}) {
        SCOPED_TRACE(description);
        const auto found = formats.find(description);
        ASSERT_NE(found, formats.end());
        EXPECT_STREQ(found->second->GetDescription(), description);
    }
}

TEST(ImageLoader, TheManagerIsFoundAsAServiceByItsInterface) {
    VQ::Service::Environment environment;
    ImageFormatManager manager;
    environment.SetService("ImageLoader", &manager);
    // The environment hands back a general service, and the cast gives null if the object doesn't
    // also offer the manager's interface.
    auto* found = dynamic_cast<IImageFormatManager*>(environment.GetService("ImageLoader"));
    EXPECT_EQ(found, &manager);
    EXPECT_EQ(found->GetDescription("x"), "Unknown");
    // The manager is destroyed before the environment, being declared later, so it is taken out
    // while it still exists.
    environment.RemoveService("ImageLoader");
}

} // namespace
} // namespace VQ::Graphic
