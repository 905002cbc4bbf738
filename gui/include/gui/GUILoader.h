#pragma once

// The GUI document loader: it keeps a copy of the asset project's GUI
// theme, reads the theme's colour scheme, builds component trees from the
// GUI documents below the theme by caption or ID, and keeps captions in
// the current language. A caption may be a text ID into the text table
// (flag 0x1000), and any caption may hold "[key]" placeholders that show
// the settings registry's text for the key and follow its changes.
//
// It records the components it translates or builds and forgets each one
// when it raises OE_DESTROYED; destroyed first, it takes its handlers and
// its registry listener with it.

#include "foundation/Service.h"
#include "foundation/XML.h"
#include "foundation/XMLElement.h"
#include "frame/IGUIDocumentLoader.h"
#include "gui/CComponent.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class CAbstractComponentDisplayer;

namespace VQ::IO {
struct IIOStream;
}

namespace GUI {

// What the class a program registers as "Hottip" offers besides being a
// component.
class IHottip {
public:
    // Stops following the output events of the component it followed,
    // follows those of the target (none for null) and applies its own font
    // again.
    virtual void LinkTo(CComponent* target) = 0;

    virtual ~IHottip() = default;
};

class Loader : public VQ::Service::Service, public Brakko::IGUIDocumentLoader {
public:
    // Placeholder expansion stops after this many substitutions, or before
    // a caption grows beyond this many bytes.
    static constexpr size_t kMaxSubstitutions = 1024;
    static constexpr size_t kMaxExpandedBytes = 65536;

    Loader();
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;
    ~Loader() override;

    // The theme's copy and its children as the documents, the table and
    // the registry, the colours; always true.
    bool Load(const VQ::Strings::XMLElement* theme, VQ::Database::Table* texts,
              VQ::LocalRegistry* registry) override;
    // The documents from the stream, keeping theme and colours; false (and
    // no documents) when the stream is no document.
    bool LoadFile(VQ::IO::IIOStream& stream, VQ::Database::Table* texts,
                  VQ::LocalRegistry* registry);
    bool LoadXML(VQ::IO::IIOStream& stream);

    // The tree of the first matching document, translated; null without
    // one. It is the caller's; its hottips and colours follow when it is
    // added to a parent.
    CComponent* CreateByCaption(const std::string& caption);
    CComponent* CreateByID(int32_t id);

    std::string GetText(int32_t id) const;
    const VQ::Strings::XMLElement& GetTheme() const { return m_Theme; }
    uint32_t GetColor(uint32_t index) const;

    void OnRegistryChanged(int code, const std::string& key);
    void TranslateAll(CAbstractComponentDisplayer& manager);
    void TranslateTree(CComponent* component);
    void TranslateComponent(CComponent* component, bool remember);
    void SetComponentText(CComponent* component, const std::string& text, bool remember);

    int OnComponentDestroyed(const COutputEvent& event);
    int OnComponentAttached(const COutputEvent& event);
    void OnComponentCreated(VQ::Strings::XMLElement* element, CComponent* component);
    void CreateHottips(CComponent* root);
    // The scheme's colour as a default wherever the component has none of
    // its own.
    void ApplyColors(CComponent* component);
    void ReadColors();

private:
    // What a built component's element said about its hottip, kept so
    // that no element of the documents is read after the build.
    struct Pending {
        CComponent* component = nullptr;
        bool hasHottip = false;
        int32_t hottipID = 0;
    };
    using KeySeen = void (Loader::*)(CComponent*, const std::string& key,
                                     const std::string& original);

    CComponent* Build(VQ::Strings::XMLElement* element);
    VQ::Strings::XMLElement* FindDocument(const std::string* caption, int32_t id);
    std::string Expand(CComponent* component, const std::string& text, KeySeen seen);
    void RecordTextUser(CComponent* component, const std::string& key, const std::string& original);
    void RecordCaptionUser(CComponent* component, const std::string& key,
                           const std::string& original);
    void CreateHottip(const Pending& entry);
    void DeleteHottipOf(CComponent* component);
    void Forget(CComponent* component);
    void Watch(CComponent* component);
    void SetRegistry(VQ::LocalRegistry* registry);
    CComponent::Handler DestroyedHandler();
    CComponent::Handler AttachedHandler();

    VQ::Strings::XMLElement m_Theme;
    VQ::Strings::XML m_Document;
    VQ::Database::Table* m_pTexts = nullptr;
    VQ::LocalRegistry* m_pRegistry = nullptr;
    std::array<uint32_t, CComponent::kColorCount> m_Colors{};
    std::map<std::string, std::vector<CComponent*>> m_TextIdUsers;
    std::map<std::string, std::map<CComponent*, std::string>> m_CaptionUsers;
    // Under the built root; under null while a document is being built.
    std::map<CComponent*, std::vector<Pending>> m_Pending;
    std::map<CComponent*, CComponent*> m_Hottips;
    // Every component that carries one of the loader's handlers.
    std::set<CComponent*> m_Watched;
};

} // namespace GUI
