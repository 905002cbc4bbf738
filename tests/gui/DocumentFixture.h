#pragma once

// What the GUI documents' tests stand on besides the GUI fixture: an asset
// loader over a small project whose section and font assets are our own
// objects, a settings registry, a two-language text table, and a "Hottip"
// class that can be registered for a test.

#include "GuiFixture.h"
#include "ImageFiles.h"
#include "foundation/LocalRegistry.h"
#include "foundation/SimpleTable.h"
#include "foundation/XMLElement.h"
#include "frame/BAsset.h"
#include "frame/BAssetLoader.h"
#include "gui/GUILoader.h"
#include "support/TempDir.h"

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <strings.h>
#include <utility>

namespace quarnel::test {

// An image section or font asset: it answers its one key.
class KeyAsset : public Brakko::Asset::BAsset {
public:
    KeyAsset(const char* key, intptr_t value) : m_Key(key), m_Value(value) {}
    bool Reset() override { return false; }
    intptr_t Get(const char* key) override { return strcasecmp(key, m_Key) == 0 ? m_Value : 0; }

private:
    const char* m_Key;
    intptr_t m_Value;
};

// A hover tip that follows the output events of the component it is
// linked to; it counts how many of its kind are alive.
class TestHottip : public CGUIComponent, public GUI::IHottip {
public:
    TestHottip() : CGUIComponent(0) { ++s_Alive; }
    ~TestHottip() override {
        LinkTo(nullptr);
        --s_Alive;
    }
    void LinkTo(CComponent* target) override {
        if (m_pTarget != nullptr) {
            m_pTarget->VQ::EventProducer<COutputEvent>::RemoveListener(this);
        }
        m_pTarget = target;
        if (m_pTarget != nullptr) {
            m_pTarget->VQ::EventProducer<COutputEvent>::AddListener(this);
        }
        ++m_Links;
    }
    // A target that goes first is forgotten, as a loader's may outlive
    // the loader.
    using CGUIComponent::ProcessEvent;
    bool ProcessEvent(const COutputEvent& event) override {
        if (event.type == OE_DESTROYED && event.component == m_pTarget) {
            m_pTarget = nullptr;
        }
        return false;
    }
    static VQ::ICloneAble* Make() { return new TestHottip; }

    CComponent* m_pTarget = nullptr;
    int m_Links = 0;
    static inline int s_Alive = 0;
};

// A "Hottip" that is no hover tip.
inline VQ::ICloneAble* MakePlainHottip() { return new CGUIComponent(0); }

class DocumentTest : public GuiTest {
protected:
    static constexpr int32_t kSection = Brakko::Asset::kImageSection;
    static constexpr int32_t kFont = Brakko::Asset::kFont;

    DocumentTest() {
        const std::string project = m_Folder.File("project.xml");
        std::ofstream(project) << R"(<Game><AssetProject>
  <AssetGroup Type="ImageSection">
    <Section Name="frame"/><Section Name="knob"/><Section Name="hollow"/>
  </AssetGroup>
  <AssetGroup Type="Font"><Font Name="F"/><Font Name="GUI.Default"/><Font Name="hollow"/></AssetGroup>
  <AssetGroup Type="Image"><Image Name="backdrop"/></AssetGroup>
</AssetProject></Game>
)";
        Assets().LoadAssetProject(project.c_str());
        m_Fonts[0] = m_Renderer.LoadFont("f.tga", 34, 0);
        m_Fonts[1] = m_Renderer.LoadFont("default.tga", 34, 0);
        SetAsset(kSection, "frame", "Section", reinterpret_cast<intptr_t>(&m_FrameSection));
        SetAsset(kSection, "knob", "Section", reinterpret_cast<intptr_t>(&m_KnobSection));
        SetAsset(kSection, "hollow", "Section", 0);
        SetAsset(kFont, "F", "Font", reinterpret_cast<intptr_t>(m_Fonts[0]));
        SetAsset(kFont, "GUI.Default", "Font", reinterpret_cast<intptr_t>(m_Fonts[1]));
        m_Picture =
            WriteImageFile(m_Folder, "backdrop.tga", 300, 100, VQ::Graphic::ImageData::IF_A8R8G8B8);
        SetAsset(Brakko::Asset::kImage, "backdrop", "Texture",
                 reinterpret_cast<intptr_t>(m_Picture.c_str()));
        VQ::GetEnvironment()->SetService("AssetLoader", &Assets());
        m_Texts.AddKey(0, 0);
        m_Texts.AddKey(1, 0);
        // Text `id` of language `n` is "t<n><id>".
        const char* const texts[2][5] = {{"t00", "t01", "t02", "t03", "t04"},
                                         {"t10", "t11", "t12", "t13", "t14"}};
        for (uint32_t language = 0; language < 2; ++language) {
            m_Texts.SetCurrentKey(language);
            for (uint32_t id = 0; id < 5; ++id) {
                m_Texts.SetEntry(id, texts[language][id]);
            }
        }
        m_Texts.SetCurrentKey(0);
        m_Viewer.Clear();
    }
    ~DocumentTest() override {
        Manager().DeleteChildren(false);
        Manager().Register("Hottip", nullptr, true);
        VQ::GetEnvironment()->RemoveService("AssetLoader");
        for (const auto& [where, asset] : m_Assets) {
            Assets().SetHandle(where.first, where.second, nullptr);
        }
        Assets().ReleaseAll();
    }

    static Brakko::Asset::BAssetLoader& Assets() {
        return *Brakko::Asset::BAssetLoader::Instance();
    }

    // An element with the attributes, in order.
    static VQ::Strings::XMLElement
    Element(std::initializer_list<std::pair<const char*, const char*>> attributes,
            const char* name = "Component") {
        VQ::Strings::XMLElement element(name);
        for (const auto& [key, value] : attributes) {
            element.SetAttribute(key, value);
        }
        return element;
    }

    static std::vector<std::string> AttributeNames(const VQ::Strings::XMLElement& element) {
        std::vector<std::string> names;
        for (size_t i = 0; i < element.AttributeCount(); ++i) {
            names.push_back(element.AttributeName(i));
        }
        return names;
    }

    TempDir m_Folder;
    std::string m_Picture;
    TextureSection m_FrameSection{nullptr, 1, 2, 3, 4};
    TextureSection m_KnobSection{nullptr, 5, 6, 7, 8};
    Brakko::BFont* m_Fonts[2] = {nullptr, nullptr};
    VQ::LocalRegistry m_Registry;
    VQ::Database::SimpleTable m_Texts;

private:
    void SetAsset(int32_t kind, const std::string& name, const char* key, intptr_t value) {
        for (uint32_t index = 0; index < Assets().Count(kind); ++index) {
            if (name == Assets().AssetName(kind, index)) {
                auto& asset = m_Assets[{kind, index}];
                asset = std::make_unique<KeyAsset>(key, value);
                Assets().SetHandle(kind, index, asset.get());
            }
        }
    }

    std::map<std::pair<int32_t, uint32_t>, std::unique_ptr<KeyAsset>> m_Assets;
};

} // namespace quarnel::test
