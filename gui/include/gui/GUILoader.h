#pragma once

// The GUI document loader: it keeps a copy of the asset project's GUI
// theme, reads the theme's colour scheme, builds component trees from the
// GUI documents below the theme by caption or ID, and keeps captions in
// the current language. A caption may be a text ID into the text table
// (flag 0x1000), and any caption may hold "[key]" placeholders that show
// the settings registry's text for the key and follow its changes.
//
// It records the components it translates or builds and forgets each one
// when it raises OE_DESTROYED, in time proportional to what that component
// used; destroyed first, it takes its handlers and its registry listener
// with it.

#include "foundation/Service.h"
#include "foundation/VisitCounted.h"
#include "foundation/XML.h"
#include "foundation/XMLElement.h"
#include "frame/IGUIDocumentLoader.h"
#include "gui/CComponent.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CAbstractComponentDisplayer;

namespace VQ::IO {
struct IIOStream;
}

namespace GUI {

class Loader;

namespace test {
struct LoaderHoldings;
LoaderHoldings Holdings(const Loader& loader);
size_t MapVisits(const Loader& loader);
} // namespace test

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
    // With `remember`, the caption follows the keys its text holds: a text
    // ID's keys add to those it followed, and a caption text that holds
    // keys is kept in place of the one kept before.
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
    friend test::LoaderHoldings test::Holdings(const Loader& loader);
    friend size_t test::MapVisits(const Loader& loader);

    // What a built component's element said about its hottip, kept so
    // that no element of the documents is read after the build.
    struct Pending {
        CComponent* component = nullptr;
        bool hasHottip = false;
        int32_t hottipID = 0;
    };
    // Where a pending entry is: the root it is under, and its index there.
    using PendingPlace = std::pair<CComponent*, size_t>;
    // The uses of a key lie together, each key's in the order of the second
    // member, and are found by the key alone.
    struct KeyFirst {
        using is_transparent = void;
        template <typename Use> bool operator()(const Use& a, const Use& b) const {
            const int order = a.first.compare(b.first);
            return order != 0 ? order < 0 : std::less<>()(a.second, b.second);
        }
        template <typename Use> bool operator()(const Use& use, const std::string& key) const {
            return use.first < key;
        }
        template <typename Use> bool operator()(const std::string& key, const Use& use) const {
            return key < use.first;
        }
    };
    // A key and a caption that shows it, by the component's address.
    using CaptionUsers = VQ::VisitCounted<std::set<std::pair<std::string, CComponent*>, KeyFirst>>;
    // A key and its place in the order text IDs were last translated in,
    // with the component whose text shows it.
    using TextIdUsers =
        VQ::VisitCounted<std::map<std::pair<std::string, uint64_t>, CComponent*, KeyFirst>>;
    // What the loader holds of one component, so that it forgets the
    // component without looking at any other.
    struct Uses {
        // Its text ID's keys, each with its use.
        std::map<std::string, TextIdUsers::iterator> textIdKeys;
        // The caption as it was given, once for all of its keys' uses.
        std::string caption;
        std::vector<CaptionUsers::iterator> captionUses;
        std::vector<PendingPlace> pending;
        // The component whose hottip it is.
        CComponent* hottipOf = nullptr;
    };

    CComponent* Build(VQ::Strings::XMLElement* element);
    VQ::Strings::XMLElement* FindDocument(const std::string* caption, int32_t id);
    std::string Expand(const std::string& text, std::vector<std::string>* keys) const;
    void RecordTextUser(CComponent* component, const std::vector<std::string>& keys);
    void RecordCaptionUser(CComponent* component, const std::string& caption,
                           const std::vector<std::string>& keys);
    void ForgetCaption(Uses& uses);
    bool FollowsTextId(CComponent* component, const std::string& key) const;
    const std::string* CaptionFollowing(CComponent* component, const std::string& key) const;
    void PendUnder(CComponent* root);
    void ErasePending(CComponent* root);
    void CreateHottip(const Pending& entry);
    void DeleteHottipOf(CComponent* component);
    void Forget(CComponent* component);
    Uses& Watch(CComponent* component);
    void SetRegistry(VQ::LocalRegistry* registry);
    CComponent::Handler DestroyedHandler();
    CComponent::Handler AttachedHandler();

    VQ::Strings::XMLElement m_Theme;
    VQ::Strings::XML m_Document;
    VQ::Database::Table* m_pTexts = nullptr;
    VQ::LocalRegistry* m_pRegistry = nullptr;
    std::array<uint32_t, CComponent::kColorCount> m_Colors{};
    TextIdUsers m_TextIdUsers;
    uint64_t m_NextTextIdPlace = 0;
    CaptionUsers m_CaptionUsers;
    // Under the built root; under null while a document is being built.
    VQ::VisitCounted<std::map<CComponent*, std::vector<Pending>>> m_Pending;
    VQ::VisitCounted<std::map<CComponent*, CComponent*>> m_Hottips;
    // Every component that carries one of the loader's handlers, with what
    // the loader holds of it.
    VQ::VisitCounted<std::unordered_map<CComponent*, Uses>> m_Watched;
};

} // namespace GUI
