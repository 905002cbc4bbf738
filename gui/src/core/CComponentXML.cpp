// Reading a component's attributes from a GUI document element and writing
// them back.

#include "foundation/DebugLog.h"
#include "foundation/StringConversions.h"
#include "foundation/XMLElement.h"
#include "frame/BAsset.h"
#include "frame/BAssetLoader.h"
#include "gui/CGUIComponent.h"
#include "gui/CGUIComponentDisplayer.h"

#include <algorithm>
#include <array>
#include <string>
#include <strings.h>
#include <utility>

namespace {

using VQ::Strings::XMLElement;

// In the order of the component's colour table.
constexpr std::array<const char*, CComponent::kColorCount> kColorNames = {"Scrollbar",
                                                                          "Background",
                                                                          "ActiveCaption",
                                                                          "InactiveCaption",
                                                                          "Menu",
                                                                          "Window",
                                                                          "WindowFrame",
                                                                          "MenuText",
                                                                          "WindowText",
                                                                          "CaptionText",
                                                                          "ActiveBorder",
                                                                          "InactiveBorder",
                                                                          "AppWorkspace",
                                                                          "Highlight",
                                                                          "HighlightText",
                                                                          "ButtonFace",
                                                                          "ButtonShadow",
                                                                          "GrayText",
                                                                          "ButtonText",
                                                                          "InactiveCaptionText",
                                                                          "ButtonHighlight",
                                                                          "3dDarkShadow",
                                                                          "3dLight",
                                                                          "InfoText",
                                                                          "InfoBack",
                                                                          "Hotlight",
                                                                          "GradientActiveCaption",
                                                                          "GradientInactiveCaption",
                                                                          "MenuHighlight",
                                                                          "MenuBar",
                                                                          "NCArea",
                                                                          "ThinBorder",
                                                                          "Cursor",
                                                                          "HotlightText"};

// The custom sections a document can name, in the order they are read.
constexpr std::pair<const char*, int32_t> kCustomSections[] = {
    {"Button", 10},           {"ButtonMouseOver", 11},   {"ButtonPushed", 12},
    {"ButtonDisabled", 16},   {"ToggleMinus", 4},        {"TogglePlus", 5},
    {"ArrowUp", 0},           {"ArrowUpMouseOver", 17},  {"ArrowUpPushed", 18},
    {"ArrowUpDisabled", 19},  {"ArrowDown", 1},          {"ArrowDownMouseOver", 20},
    {"ArrowDownPushed", 21},  {"ArrowDownDisabled", 22}, {"CheckboxChecked", 7},
    {"CheckboxUnchecked", 6}, {"CheckboxCheck", 8},      {"RadioChecked", 15},
    {"RadioUnchecked", 14}};

constexpr int32_t kFontKind = Brakko::Asset::kFont;
constexpr int32_t kSectionKind = Brakko::Asset::kImageSection;

// Focus, dragging and deletion belong to the running GUI: a document
// neither sets nor clears them (a stored deletion mark would leave a
// component no deletion ever takes).
constexpr uint32_t kRuntimeFlags =
    CComponent::kFocused | CComponent::kDragging | CComponent::kDeleting;

int32_t SignedAttribute(const XMLElement& element, const char* name) {
    return VQ::StringToInt(element.GetAttribute(name), 10);
}

// The text is read as an unsigned number and then taken as 32 signed bits, so a position stored as
// 4294967286 comes back as -10.
int32_t UnsignedAttribute(const XMLElement& element, const char* name) {
    return static_cast<int32_t>(VQ::StringToUInt(element.GetAttribute(name), 10));
}

// Positions and sizes from a document are held within 2^28 pixels either
// way: every sum the layout and the drawing make of a few of them then
// stays inside 32 bits, and no real screen comes near the bound.
constexpr int32_t kGeometryBound = 1 << 28;

// Values inside the bound pass unchanged, and 300000000 becomes 268435456. Seven values at the
// bound add up to 1879048192, which still fits a signed 32-bit integer; eight would not.
int32_t Geometry(int32_t value) { return std::clamp(value, -kGeometryBound, kGeometryBound); }

// Only these words switch a component off; anything else leaves it.
bool SaysNo(const XMLElement& element, const char* name) {
    const std::string value = element.GetAttribute(name);
    // The whole value is compared without regard to case, so "no" and "False" match while "0" and
    // "NOT" do not.
    for (const char* word : {"FALSE", "NO", "N"}) {
        if (strcasecmp(value.c_str(), word) == 0) {
            return true;
        }
    }
    return false;
}

// Numbers go out as signed decimal text. A bit mask with its top bit set therefore becomes
// negative, 0x80000000 being written as -2147483648, and ParseXML reads the masks through
// SignedAttribute to match.
void SetNumber(XMLElement& element, const char* name, int32_t value) {
    element.SetAttribute(name, std::to_string(value));
}

// The asset's value for the key; 0 for a missing asset.
intptr_t AssetValue(Brakko::Asset::IAssetLoader& loader, int32_t kind, const std::string& name,
                    const char* key) {
    // Zero also comes back when the asset exists but has zero under the key. For fonts and
    // sections the number is an address, which the caller casts to a pointer.
    Brakko::Asset::BAsset* asset = loader.HandleByName(kind, name.c_str());
    return asset != nullptr ? asset->Get(key) : 0;
}

} // namespace

// Position and size are set first, then caption, numbers and masks, then the words that switch the
// component off, and last the colours. Only the choice between W and Width and the colours ask
// whether an attribute is there. A null element changes nothing.
void CComponent::ParseXML(VQ::Strings::XMLElement* element) {
    if (element == nullptr) {
        return;
    }
    const XMLElement& e = *element;
    SetPosition(Geometry(UnsignedAttribute(e, "X")), Geometry(UnsignedAttribute(e, "Y")));
    // The presence of W alone decides which pair is read: with W given, the height comes from H
    // even if the element also has a Height.
    if (e.HasAttribute("W")) {
        SetSize(Geometry(SignedAttribute(e, "W")), Geometry(SignedAttribute(e, "H")));
    } else {
        SetSize(Geometry(SignedAttribute(e, "Width")), Geometry(SignedAttribute(e, "Height")));
    }
    SetCaption(e.GetAttribute("Caption"));
    SetID(VQ::StandardToInt(e.GetAttribute("ID")));
    SetHottipID(UnsignedAttribute(e, "HottipID"));
    ModifyEdge(static_cast<uint32_t>(SignedAttribute(e, "Edge")), ~0u);
    // The running GUI's bits are missing from both arguments: from the new bits, so that they are
    // not set, and from the mask, so that they are not cleared.
    ModifyFlags(static_cast<uint32_t>(SignedAttribute(e, "Flags")) & ~kRuntimeFlags,
                ~kRuntimeFlags);
    ModifyStyle(static_cast<uint32_t>(SignedAttribute(e, "Style")), ~0u);
    SetTextAlignment(static_cast<uint32_t>(SignedAttribute(e, "TextAlignment")));
    // There is no word that switches a component on: "TRUE" or "YES" leaves it as it was.
    if (SaysNo(e, "Enabled")) {
        Enable(false);
    }
    if (SaysNo(e, "Visible")) {
        SetVisible(false);
    }
    // Every override lays itself out again with its final attributes.
    SetSize(m_Width, m_Height);
    // The position in kColorNames is the index in the colour table, so "Color.ButtonFace" sets
    // colour 15. The value is hexadecimal with the alpha in its top byte: "FF8000" gives
    // 0x00FF8000, while "FFFF8000" is opaque. A colour the element does not name keeps its present
    // value.
    for (uint32_t index = 0; index < kColorCount; ++index) {
        const std::string name = std::string("Color.") + kColorNames[index];
        if (e.HasAttribute(name)) {
            SetColor(index, VQ::StringToUInt(e.GetAttribute(name), 16), false);
        }
    }
}

// Values are written as they stand, under attribute names that ParseXML reads, with the size as
// Width and Height. Colours, font and sections are not written here.
void CComponent::SaveXML(VQ::Strings::XMLElement* element) {
    if (element == nullptr) {
        return;
    }
    XMLElement& e = *element;
    SetNumber(e, "ID", m_ID);
    SetNumber(e, "HottipID", m_HottipID);
    // A class name already in the element is kept, so a caller can put its own there before this
    // runs.
    if (e.GetAttribute("Class").empty()) {
        e.SetAttribute("Class", "Component");
    }
    SetNumber(e, "X", m_Position.x);
    SetNumber(e, "Y", m_Position.y);
    SetNumber(e, "Width", m_Width);
    SetNumber(e, "Height", m_Height);
    e.SetAttribute("Caption", GetCaption());
    SetNumber(e, "Edge", static_cast<int32_t>(m_Edge));
    SetNumber(e, "Style", static_cast<int32_t>(m_Style));
    // The running GUI's bits are written along with the rest; ParseXML masks them out again on
    // reading.
    SetNumber(e, "Flags", static_cast<int32_t>(m_Flags));
    SetNumber(e, "TextAlignment", static_cast<int32_t>(m_TextAlignment));
}

// The plain attributes come first, then the theme. The base returns quietly on a null element, so
// the test is repeated here before the element is dereferenced. Without an asset loader the font
// and the sections stay as they were.
void CGUIComponent::ParseXML(VQ::Strings::XMLElement* element) {
    CComponent::ParseXML(element);
    if (element == nullptr) {
        return;
    }
    if (Brakko::Asset::IAssetLoader* loader =
            CGUIComponentDisplayer::Instance().FindAssetLoader()) {
        ReadTheme(*element, *loader);
    }
}

void CGUIComponent::ReadTheme(const VQ::Strings::XMLElement& element,
                              Brakko::Asset::IAssetLoader& loader) {
    if (element.HasAttribute("Font")) {
        const std::string name = element.GetAttribute("Font");
        // A font that is not found is logged and leaves the present one in place.
        if (const intptr_t font = AssetValue(loader, kFontKind, name, "Font")) {
            SetFont(reinterpret_cast<Brakko::BFont*>(font));
        } else {
            LogToViewer("CGUIComponent::ParseXML Font (%s) not found", name.c_str());
        }
    }
    // Unlike the font, a section that is named but not found still replaces the old one, because
    // Section then hands back a default one.
    if (element.HasAttribute("Background")) {
        SetSection(kBackground, Section(&loader, element.GetAttribute("Background")));
    }
    // "CustomSection.ArrowUp", for instance, is stored under key 0. Sections the element does not
    // name keep their present entry.
    for (const auto& [name, key] : kCustomSections) {
        const std::string attribute = std::string("CustomSection.") + name;
        if (element.HasAttribute(attribute)) {
            SetCustomSection(key, Section(&loader, element.GetAttribute(attribute)));
        }
    }
}

TextureSection CGUIComponent::Section(Brakko::Asset::IAssetLoader* loader,
                                      const std::string& name) {
    // A missing loader, a missing asset and a zero value all end in the same log line and a
    // default section.
    const intptr_t section =
        loader != nullptr ? AssetValue(*loader, kSectionKind, name, "Section") : 0;
    if (section == 0) {
        LogToViewer("CGUIComponent::Section Section (%s) not found", name.c_str());
        return TextureSection();
    }
    return *reinterpret_cast<const TextureSection*>(section);
}
