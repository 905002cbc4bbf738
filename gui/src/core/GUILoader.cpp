/*
 * Builds component trees from an XML document, gives them theme colours and hottips, and expands
 * their captions again when the registry changes. Build collects one entry per created component
 * through a hook, first under a null root, then under the finished one; the root's attached event
 * turns those entries into hottips and colours. Each followed component has a record in m_Watched
 * naming its places in the other tables, so that its destruction can clear them. Callbacks may
 * destroy components in mid-work, so loops run on copies or look entries up again.
 */
#include "gui/GUILoader.h"

#include "foundation/DebugLog.h"
#include "foundation/LocalRegistry.h"
#include "foundation/StringConversions.h"
#include "foundation/Table.h"
#include "gui/CGUIComponentDisplayer.h"

#include <algorithm>
#include <memory>

namespace GUI {

namespace {

using VQ::Strings::XMLElement;

// In the index order of the colour table; the theme's own names.
constexpr std::array<const char*, CComponent::kColorCount> kThemeColors = {
    "Color.SCROLLBAR",
    "Color.BACKGROUND",
    "Color.ACTIVECAPTION",
    "Color.INACTIVECAPTION",
    "Color.MENU",
    "Color.WINDOW",
    "Color.WINDOWFRAME",
    "Color.MENUTEXT",
    "Color.WINDOWTEXT",
    "Color.CAPTIONTEXT",
    "Color.ACTIVEBORDER",
    "Color.INACTIVEBORDER",
    "Color.APPWORKSPACE",
    "Color.HIGHLIGHT",
    "Color.HIGHLIGHTTEXT",
    "Color.BTNFACE",
    "Color.BTNSHADOW",
    "Color.GRAYTEXT",
    "Color.BTNTEXT",
    "Color.INACTIVECAPTIONTEXT",
    "Color.BTNHIGHLIGHT",
    "Color.THREEDDKSHADOW",
    "Color.THREEDDLIGHT",
    "Color.INFOTEXT",
    "Color.INFOBK",
    "Color.HOTLIGHT",
    "Color.GRADIENTACTIVECAPTION",
    "Color.GRADIENTINACTIVECAPTION",
    "Color.MENUHILIGHT",
    "Color.MENUBAR",
    "Color.NC_AREA",
    "Color.THIN_BORDER",
    "Color.CURSOR",
    "Color.HOTLIGHTTEXT"};

// HottipID is read unsigned and cast, so "4294967295" becomes this value and the component gets no
// hottip.
constexpr int32_t kNoHottip = -1;

CGUIComponentDisplayer& Manager() { return CGUIComponentDisplayer::Instance(); }

// Calls change(places, index) with the places a watched component keeps of
// its pending entries, for each entry that still has its component.
template <typename Watched, typename Entries, typename Change>
void ForEachPlace(Watched& watched, const Entries& entries, Change change) {
    for (size_t index = 0; index < entries.size(); ++index) {
        const auto found = watched.find(entries[index].component);
        // Entries emptied by Forget have a null component, and a component that is no longer
        // watched has no places left to change.
        if (entries[index].component != nullptr && found != watched.end()) {
            change(found->second.pending, index);
        }
    }
}

// The users of the key, in the order its uses lie in.
template <typename Users>
std::vector<CComponent*> UsersOfKey(const Users& users, const std::string& key) {
    std::vector<CComponent*> found;
    // The search passes the bare key although the containers are ordered by key and a second part,
    // so their comparators must accept a plain string.
    const auto [first, last] = users.equal_range(key);
    for (auto use = first; use != last; ++use) {
        found.push_back(use->second);
    }
    return found;
}

// The element's children by index: a walk by sibling steps would search
// the parent's list at every step.
template <typename Match> XMLElement* FirstChildWhere(XMLElement* parent, Match match) {
    for (size_t index = 0; parent != nullptr && index < parent->ChildCount(); ++index) {
        XMLElement* child = parent->Child(index);
        if (match(*child)) {
            return child;
        }
    }
    return nullptr;
}

} // namespace

// Fills the colour table before the first Load, so GetColor and ApplyColors have values to work
// with.
Loader::Loader() { ReadColors(); }

// Takes back every callback that points at this loader, since an event arriving later would call
// into a destroyed object. The registry must therefore still exist here, while the displayer may
// already be gone.
Loader::~Loader() {
    // Attached handlers sit on roots only, but Build also watches each root, so this walk reaches
    // them all.
    for (const auto& [component, uses] : m_Watched) {
        component->RemoveHandler(OE_DESTROYED, DestroyedHandler());
        component->RemoveHandler(OE_ATTACHED, AttachedHandler());
    }
    SetRegistry(nullptr);
    if (CGUIComponentDisplayer* manager = CGUIComponentDisplayer::Existing()) {
        manager->RemoveCreationHook(
            CAbstractComponentDisplayer::CreationHook(this, &Loader::OnComponentCreated));
    }
}

// Adding and removing each pass a fresh handler, so removal relies on handlers with the same
// object and method comparing equal.
CComponent::Handler Loader::DestroyedHandler() {
    return CComponent::Handler(this, &Loader::OnComponentDestroyed);
}

CComponent::Handler Loader::AttachedHandler() {
    return CComponent::Handler(this, &Loader::OnComponentAttached);
}

// The theme's children become the top-level elements of the document, and its own attributes
// supply the colours. A null theme gives an empty document and default colours. Texts and registry
// are kept as pointers, so they must stay alive while the loader uses them.
bool Loader::Load(const XMLElement* theme, VQ::Database::Table* texts,
                  VQ::LocalRegistry* registry) {
    m_Document.Clear();
    m_Theme = theme != nullptr ? *theme : XMLElement();
    for (size_t index = 0; index < m_Theme.ChildCount(); ++index) {
        // m_Theme keeps its own children, so the document receives deep clones.
        m_Document.AddElement(m_Theme.Child(index)->Clone(true));
    }
    m_pTexts = texts;
    SetRegistry(registry);
    ReadColors();
    return true;
}

bool Loader::LoadFile(VQ::IO::IIOStream& stream, VQ::Database::Table* texts,
                      VQ::LocalRegistry* registry) {
    // A failed load returns before the texts and registry are exchanged, so the earlier ones stay
    // in use. The theme colours are left alone in either case.
    if (!m_Document.LoadStream(stream)) {
        return false;
    }
    m_pTexts = texts;
    SetRegistry(registry);
    return true;
}

bool Loader::LoadXML(VQ::IO::IIOStream& stream) { return m_Document.LoadStream(stream); }

// The listener leaves the registry it was added to.
void Loader::SetRegistry(VQ::LocalRegistry* registry) {
    const VQ::RegistryListener listener(this, &Loader::OnRegistryChanged);
    if (m_pRegistry != nullptr && m_pRegistry != registry) {
        m_pRegistry->RemoveListener(listener);
    }
    m_pRegistry = registry;
    if (m_pRegistry != nullptr) {
        m_pRegistry->AddListener(listener);
    }
}

void Loader::ReadColors() {
    for (uint32_t index = 0; index < CComponent::kColorCount; ++index) {
        // The default goes in first, so a colour the theme leaves out does not keep the value of
        // an earlier theme. Theme values are hexadecimal: "00FF80" gives 65408.
        m_Colors[index] = CGUIComponentDisplayer::DefaultColor(index);
        if (m_Theme.HasAttribute(kThemeColors[index])) {
            m_Colors[index] = static_cast<uint32_t>(
                VQ::StringToInt(m_Theme.GetAttribute(kThemeColors[index]), 16));
        }
    }
}

uint32_t Loader::GetColor(uint32_t index) const {
    return index < CComponent::kColorCount ? m_Colors[index] : 0;
}

// Without a table the message itself is returned and so appears on screen. Placeholders in the
// entry are not expanded here.
std::string Loader::GetText(int32_t id) const {
    if (m_pTexts == nullptr) {
        return "GUILoader: No Table set";
    }
    return m_pTexts->Entry(static_cast<uint32_t>(id));
}

// A "GUIDocument" anywhere holds the documents as its "Component"
// children; otherwise every top-level element is one.
XMLElement* Loader::FindDocument(const std::string* caption, int32_t id) {
    // A non-null caption decides the match and the ID is then ignored; with a null caption only
    // the ID counts.
    const auto idMatches = [id](const XMLElement& element) {
        return VQ::StandardToInt(element.GetAttribute("ID")) == id;
    };
    // Once a "GUIDocument" is found the search stays inside it: without a matching child the
    // result is null, and the top-level elements are not tried. Here the caption is compared with
    // "Caption", at the top level with "Name".
    if (XMLElement* documents = m_Document.FindElement("GUIDocument")) {
        return FirstChildWhere(documents, [&](const XMLElement& element) {
            return element.Name() == "Component" &&
                   (caption != nullptr ? element.GetAttribute("Caption") == *caption
                                       : idMatches(element));
        });
    }
    // The top-level elements are reached through the parent of the first one; an empty document
    // gives a null parent, which FirstChildWhere answers with null.
    XMLElement* first = m_Document.FirstElement();
    return FirstChildWhere(first != nullptr ? first->Parent() : nullptr,
                           [&](const XMLElement& element) {
                               return caption != nullptr ? element.GetAttribute("Name") == *caption
                                                         : idMatches(element);
                           });
}

CComponent* Loader::CreateByCaption(const std::string& caption) {
    return Build(FindDocument(&caption, 0));
}

CComponent* Loader::CreateByID(int32_t id) { return Build(FindDocument(nullptr, id)); }

// The hook is registered only for the duration of one build, so components created elsewhere are
// not recorded. Hottips and colours wait until the root is attached.
CComponent* Loader::Build(XMLElement* element) {
    if (element == nullptr) {
        return nullptr;
    }
    const CAbstractComponentDisplayer::CreationHook hook(this, &Loader::OnComponentCreated);
    // Places are indexes into the list under null, so it has to start empty for each build.
    ErasePending(nullptr);
    Manager().AddCreationHook(hook);
    CComponent* root = Manager().ComponentFromXML(element);
    if (root != nullptr) {
        TranslateTree(root);
    }
    Manager().RemoveCreationHook(hook);
    if (root == nullptr) {
        // Components made before the failure may have left entries; dropping them also removes the
        // matching places from their records.
        ErasePending(nullptr);
        return nullptr;
    }
    // The handler goes on the root alone, as its attached event handles the entries of the whole
    // tree.
    root->AddHandler(OE_ATTACHED, AttachedHandler());
    Watch(root);
    PendUnder(root);
    return root;
}

void Loader::OnComponentCreated(XMLElement* element, CComponent* component) {
    Pending entry;
    entry.component = component;
    entry.hasHottip = element->HasAttribute("HottipID");
    entry.hottipID = static_cast<int32_t>(VQ::StringToUInt(element->GetAttribute("HottipID"), 10));
    std::vector<Pending>& building = m_Pending[nullptr];
    // The place is taken before the entry is pushed, so the current size is the index the entry
    // will have: the third component gets (nullptr, 2). The root is unknown until the whole tree
    // exists, hence the null.
    Watch(component).pending.emplace_back(nullptr, building.size());
    building.push_back(entry);
}

// The entries built under null move under their root; whatever the root
// had before goes.
void Loader::PendUnder(CComponent* root) {
    std::vector<Pending> built;
    if (const auto found = m_Pending.find(nullptr); found != m_Pending.end()) {
        built = std::move(found->second);
        m_Pending.erase(found);
    }
    ErasePending(root);
    // The indexes stay the same and only the root changes: (nullptr, 1) becomes (root, 1). Places
    // and entries must always agree, since Forget finds a component's entries through its places
    // alone.
    ForEachPlace(m_Watched, built, [root](std::vector<PendingPlace>& places, size_t index) {
        std::replace(places.begin(), places.end(), PendingPlace(nullptr, index),
                     PendingPlace(root, index));
    });
    // emplace would keep an existing list, so the root's old one must be erased before this.
    m_Pending.emplace(root, std::move(built));
}

// Removes a root's list together with the places that point into it. A null root means the list
// still being built, and a root without a list is ignored.
void Loader::ErasePending(CComponent* root) {
    const auto found = m_Pending.find(root);
    if (found == m_Pending.end()) {
        return;
    }
    const std::vector<Pending> entries = std::move(found->second);
    m_Pending.erase(found);
    ForEachPlace(m_Watched, entries, [root](std::vector<PendingPlace>& places, size_t index) {
        std::erase(places, PendingPlace(root, index));
    });
}

// CreateHottips erases the root's list when it is done, so attaching the same root again finds
// nothing to do.
int Loader::OnComponentAttached(const COutputEvent& event) {
    CreateHottips(event.component);
    return 0;
}

// Entries are re-read at every step: making and adding a hottip flushes the
// manager, and a destroyed component leaves its entry empty or the root's
// list gone.
void Loader::CreateHottips(CComponent* root) {
    if (root == nullptr) {
        return;
    }
    for (size_t index = 0;; ++index) {
        const auto found = m_Pending.find(root);
        if (found == m_Pending.end() || index >= found->second.size()) {
            break;
        }
        // A copy, because the list may be erased while the hottip is being made.
        const Pending entry = found->second[index];
        if (entry.component == nullptr) {
            continue;
        }
        if (entry.hasHottip && entry.hottipID != kNoHottip) {
            CreateHottip(entry);
        }
        // Making the hottip may have destroyed the component. The lookup compares only the
        // pointer, so it can be asked without touching the object.
        if (m_Watched.count(entry.component) != 0) {
            ApplyColors(entry.component);
        }
    }
    ErasePending(root);
}

void Loader::CreateHottip(const Pending& entry) {
    // The new object belongs to the unique_ptr until both casts have succeeded, so each early
    // return deletes it.
    std::unique_ptr<VQ::ICloneAble> made(Manager().Create("Hottip"));
    if (made == nullptr) {
        return;
    }
    auto* tip = dynamic_cast<IHottip*>(made.get());
    auto* tipComponent = dynamic_cast<CComponent*>(made.get());
    if (tip == nullptr || tipComponent == nullptr) {
        LogToViewer("GUI::Loader Hottip class cannot be linked");
        return;
    }
    made.release();
    CComponent* owner = entry.component;
    // An owner has at most one hottip, so the previous one goes before the new one is recorded.
    DeleteHottipOf(owner);
    // The link is kept both ways, here from owner to tip and in hottipOf from tip to owner, so
    // whichever is destroyed first can clear the other's record.
    m_Hottips[owner] = tipComponent;
    tip->LinkTo(owner);
    tipComponent->SetCaption(GetText(entry.hottipID));
    Watch(tipComponent).hottipOf = owner;
    Manager().AddChild(tipComponent);
    // AddChild may have destroyed the owner, and calling Watch on it then would use a dead
    // pointer. If it is still there, watching it again moves the loader's handler behind handlers
    // added while linking.
    if (m_Watched.count(owner) != 0) {
        Watch(owner);
    }
}

// Both records of the link are cleared before DeleteChild, because destroying the tip comes back
// through OnComponentDestroyed, which must then find no link to undo.
void Loader::DeleteHottipOf(CComponent* component) {
    const auto found = m_Hottips.find(component);
    if (found == m_Hottips.end()) {
        return;
    }
    CComponent* tip = found->second;
    m_Hottips.erase(found);
    if (const auto watched = m_Watched.find(tip); watched != m_Watched.end()) {
        watched->second.hottipOf = nullptr;
    }
    if (auto* link = dynamic_cast<IHottip*>(tip)) {
        link->LinkTo(nullptr);
    }
    Manager().DeleteChild(tip);
}

void Loader::ApplyColors(CComponent* component) {
    for (uint32_t index = 0; index < CComponent::kColorCount; ++index) {
        // Only colours the component has not set for itself are taken from the theme.
        if (!component->HasCustomColor(index)) {
            component->SetColor(index, m_Colors[index], true);
        }
    }
}

int Loader::OnComponentDestroyed(const COutputEvent& event) {
    CComponent* component = event.component;
    // The component may own a hottip, which is deleted first; Forget then drops its own record
    // and, if it is a hottip itself, its owner's link to it.
    DeleteHottipOf(component);
    Forget(component);
    return 0;
}

// Only what the component's own record names: its entries under another
// root are emptied, not erased, since CreateHottips walks a root's list by
// index while making hottips may destroy the components in it.
void Loader::Forget(CComponent* component) {
    const auto found = m_Watched.find(component);
    if (found == m_Watched.end()) {
        return;
    }
    Uses& uses = found->second;
    // The owner may already have another hottip, so the link is erased only if it still names this
    // component.
    if (uses.hottipOf != nullptr) {
        if (const auto tip = m_Hottips.find(uses.hottipOf);
            tip != m_Hottips.end() && tip->second == component) {
            m_Hottips.erase(tip);
        }
    }
    // The record stores iterators into m_TextIdUsers, so each use is erased directly. They must
    // stay valid until then, which is why RecordTextUser replaces the stored iterator whenever it
    // erases a use.
    for (const auto& [key, use] : uses.textIdKeys) {
        m_TextIdUsers.erase(use);
    }
    ForgetCaption(uses);
    // Root, index and component are all checked, so an entry that has since gone or belongs to
    // another component is left untouched.
    for (const auto& [root, index] : uses.pending) {
        if (const auto list = m_Pending.find(root); list != m_Pending.end() &&
                                                    index < list->second.size() &&
                                                    list->second[index].component == component) {
            list->second[index].component = nullptr;
        }
    }
    // This ends the life of uses, so it comes after everything that reads it. The component may
    // also be a root, and the call below drops the list kept under it.
    m_Watched.erase(found);
    ErasePending(component);
}

// Removed first, so that the handler is there once and runs last.
Loader::Uses& Loader::Watch(CComponent* component) {
    component->RemoveHandler(OE_DESTROYED, DestroyedHandler());
    component->AddHandler(OE_DESTROYED, DestroyedHandler());
    // Creates an empty record when the component has none, and otherwise returns the existing one
    // unchanged.
    return m_Watched[component];
}

void Loader::TranslateAll(CAbstractComponentDisplayer& manager) {
    if (m_pTexts == nullptr) {
        return;
    }
    // A caption change may alter the child list, so the loop runs on a copy. IsChild comes first
    // because it needs only the pointer; IsBeingDeleted touches the object, which may be gone.
    for (CComponent* component : std::vector<CComponent*>(manager.GetChildren())) {
        if (manager.IsChild(component) && !component->IsBeingDeleted()) {
            TranslateTree(component);
        }
    }
}

void Loader::TranslateTree(CComponent* component) {
    if (component == nullptr || m_pTexts == nullptr) {
        return;
    }
    // With the flag set, the component's ID selects its text in the table. Otherwise its current
    // caption is the text, and any placeholders in it are expanded and remembered.
    if ((component->GetFlags() & CComponent::kCaptionIsTextId) != 0) {
        TranslateComponent(component, true);
    } else {
        SetComponentText(component, component->GetCaption(), true);
    }
    for (CComponent* child : std::vector<CComponent*>(component->GetChildren())) {
        if (component->IsChild(child)) {
            TranslateTree(child);
        }
    }
}

// With remember false no keys are collected, so RecordTextUser returns at once and the component
// keeps following what it followed before.
void Loader::TranslateComponent(CComponent* component, bool remember) {
    if (m_pTexts == nullptr) {
        return;
    }
    const std::string text = m_pTexts->Entry(static_cast<uint32_t>(component->GetID()));
    std::vector<std::string> keys;
    const std::string shown = Expand(text, remember ? &keys : nullptr);
    // Recorded before the caption is set: SetCaption may destroy the component, and recording
    // afterwards would watch a dead pointer.
    RecordTextUser(component, keys);
    component->SetCaption(shown);
}

// The record keeps the text with its placeholders, the component shows the expanded one: if
// "points" is "12", "Score [points]" is kept and "Score 12" shown.
void Loader::SetComponentText(CComponent* component, const std::string& text, bool remember) {
    std::vector<std::string> keys;
    const std::string shown = Expand(text, remember ? &keys : nullptr);
    RecordCaptionUser(component, text, keys);
    component->SetCaption(shown);
}

// Each key moves the component to the end of the key's update order.
void Loader::RecordTextUser(CComponent* component, const std::vector<std::string>& keys) {
    if (keys.empty()) {
        return;
    }
    Uses& uses = Watch(component);
    for (const std::string& key : keys) {
        // A key followed already gives up its old place for the next number. With A at 0 and B at
        // 1, translating A again puts it at 2, and updates then run B, A. A key occurring twice in
        // one text takes the same path.
        const auto [kept, added] = uses.textIdKeys.try_emplace(key);
        if (!added) {
            m_TextIdUsers.erase(kept->second);
        }
        kept->second = m_TextIdUsers.emplace(std::pair(key, m_NextTextIdPlace++), component).first;
    }
}

// The caption is kept once, as it was given, so that a change of any of its
// keys expands it afresh. A text without keys (a caption already expanded,
// as a language change passes it) leaves what the component follows; one
// with keys replaces it.
void Loader::RecordCaptionUser(CComponent* component, const std::string& caption,
                               const std::vector<std::string>& keys) {
    if (keys.empty()) {
        return;
    }
    Uses& uses = Watch(component);
    // Clears uses.caption as well, so the caption passed in must not be a reference to that same
    // string.
    ForgetCaption(uses);
    uses.caption = caption;
    for (const std::string& key : keys) {
        // A key occurring twice in the caption is inserted only once. Storing its iterator a
        // second time would make ForgetCaption erase it twice.
        if (const auto [use, added] = m_CaptionUsers.emplace(key, component); added) {
            uses.captionUses.push_back(use);
        }
    }
}

void Loader::ForgetCaption(Uses& uses) {
    for (const CaptionUsers::iterator& use : uses.captionUses) {
        m_CaptionUsers.erase(use);
    }
    uses.captionUses.clear();
    uses.caption.clear();
}

// Compares the pointer without using the object, so it may be asked about a component already
// destroyed.
bool Loader::FollowsTextId(CComponent* component, const std::string& key) const {
    const auto found = m_Watched.find(component);
    return found != m_Watched.end() && found->second.textIdKeys.count(key) != 0;
}

// The caption the component keeps, where it follows the key.
const std::string* Loader::CaptionFollowing(CComponent* component, const std::string& key) const {
    const auto watched = m_Watched.find(component);
    if (watched == m_Watched.end() || m_CaptionUsers.count(std::pair(key, component)) == 0) {
        return nullptr;
    }
    // Points into the component's record, so it is valid only until the caption is replaced or the
    // component forgotten.
    return &watched->second.caption;
}

// Each "[key]" from the start becomes the registry's text, so that a value
// holding a placeholder is expanded too; a value holding its own key is
// stopped by the bounds.
std::string Loader::Expand(const std::string& original, std::vector<std::string>* keys) const {
    // Without a registry the placeholders stay visible and no keys are collected, so the component
    // will not follow them.
    if (m_pRegistry == nullptr) {
        return original;
    }
    std::string text = original;
    for (size_t substitutions = 0;; ++substitutions) {
        // Searching from the start again picks up placeholders brought in by a value: with a =
        // "[b]!" and b = "x", "[a]" becomes "[b]!" and then "x!", and both keys are collected.
        const size_t open = text.find('[');
        if (open == std::string::npos) {
            break;
        }
        // The first closing bracket ends the key, so "[a[b]" asks for "a[b". An opening bracket
        // that is never closed ends the expansion and stays in the text.
        const size_t close = text.find(']', open + 1);
        if (close == std::string::npos) {
            break;
        }
        const std::string key = text.substr(open + 1, close - open - 1);
        // Collected before the bounds are checked, so the component also follows the key at which
        // expansion stopped.
        if (keys != nullptr) {
            keys->push_back(key);
        }
        const std::string value = m_pRegistry->GetString(key);
        // The second test is on the length after replacement: "HP [hp]!" with "100" gives 8 - 4 +
        // 3 = 7. The subtraction cannot wrap, as the placeholder is part of the text. When a bound
        // is hit, the placeholder stays in place.
        if (substitutions == kMaxSubstitutions ||
            text.size() - (close + 1 - open) + value.size() > kMaxExpandedBytes) {
            LogToViewer("GUI::Loader placeholder expansion stopped (%s)", key.c_str());
            break;
        }
        text.replace(open, close + 1 - open, value);
    }
    return text;
}

// The key's users are copied first and each is checked again before its
// update: a caption's change may destroy components or change what they
// follow.
void Loader::OnRegistryChanged(int /*code*/, const std::string& key) {
    if (key == "GUI.Language" && m_pTexts != nullptr && m_pRegistry != nullptr) {
        // The table changes language before the components are translated, since their texts are
        // read from it. Followers of "GUI.Language" itself are still updated below.
        m_pTexts->SetCurrentKey(m_pRegistry->GetUInt("GUI.Language"));
        TranslateAll(Manager());
    }
    // Passing false here and in the loop below leaves the recorded keys and the update order as
    // they are.
    for (CComponent* component : UsersOfKey(m_TextIdUsers, key)) {
        if (FollowsTextId(component, key)) {
            TranslateComponent(component, false);
        }
    }
    // Collected after the first loop, so changes that loop made to the caption users are already
    // included. Expansion starts from the kept caption, as the one on display no longer has its
    // placeholders.
    for (CComponent* component : UsersOfKey(m_CaptionUsers, key)) {
        if (const std::string* kept = CaptionFollowing(component, key)) {
            const std::string caption = *kept;
            SetComponentText(component, caption, false);
        }
    }
}

} // namespace GUI
