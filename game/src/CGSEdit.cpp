#include "game/CGSEdit.h"

#include "game/CGSMenu.h"
#include "game/CGameData.h"
#include "game/CLevel.h"
#include "game/CUnit.h"
#include "game/CellPicking.h"
#include "game/SceneLights.h"
#include "game/VisibleCells.h"

#include "foundation/AppPath.h"
#include "foundation/ByteBuffer.h"
#include "foundation/CCloneFactory.h"
#include "foundation/DebugLog.h"
#include "foundation/FileStream.h"
#include "foundation/MemoryStream.h"
#include "foundation/SaveReplacing.h"
#include "foundation/StringConversions.h"
#include "frame/BInput.h"
#include "frame/CBFrameApp.h"
#include "frame/Framework.h"
#include "gui/CGUIButton.h"
#include "gui/CGUICheckBox.h"
#include "gui/CGUIComboBox.h"
#include "gui/CGUIComponentDisplayer.h"
#include "gui/CGUIEdit.h"
#include "gui/CGUILabel.h"
#include "gui/CGUIPullIn.h"
#include "gui/CGUIScreen.h"
#include "math3d/matrix4.h"
#include "platform/error.h"
#include "platform/file.h"

#include <climits>
#include <iterator>
#include <string>

namespace {

// Keyboard scan codes.
constexpr int kEscape = 1;
constexpr int kMinus = 12;
constexpr int kBracket = 27;
constexpr int kCopy = 46;
constexpr int kPaste = 47;
constexpr int kSpace = 57;
constexpr int kF2 = 60;
constexpr int kUp = 200;
constexpr int kPageUp = 201;
constexpr int kLeft = 203;
constexpr int kRight = 205;
constexpr int kDown = 208;
constexpr int kPageDown = 209;
constexpr int kDelete = 211;
// 1 to 0 on the main row: each face's up and down keys, in face order.
constexpr int kFirstFaceKey = 2;
constexpr int kLastFaceKey = 11;

// In the order they act, so that a move applies to the keys after it.
constexpr int kEditKeys[] = {kSpace,  kDelete, kLeft, kRight, kUp,   kDown, kPageDown,
                             kPageUp, 2,       3,     4,      5,     6,     7,
                             8,       9,       10,    11,     kCopy, kPaste};

constexpr int32_t tLevelTile::*kFaces[] = {&tLevelTile::Floor, &tLevelTile::WallMinusY,
                                           &tLevelTile::WallPlusX, &tLevelTile::WallPlusY,
                                           &tLevelTile::WallMinusX};

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kOutlineColour = 0xFFFF00FF;

// The panel at the left edge, slid out to its full size; pulled in, only
// its strip shows at the edge.
constexpr int32_t kPanelWidth = 280;
constexpr int32_t kPanelHeight = 300;
// The status lines stand right of the panel's full width, where neither
// the strip nor the panel slid out ever covers them: "Hit" above "Sel.",
// ten pixels apart, "Level" on the first row far enough right that the
// longest cell ("Hit 4095,4095,4095") never reaches it.
constexpr int kStatusLeft = kPanelWidth + 10;
constexpr int kHitTop = 5;
constexpr int kSelectionTop = 15;
constexpr int kLevelLeft = kStatusLeft + 195;
// Label texts centred both ways.
constexpr uint32_t kCentred = 15;

// Enabled and disabled together, in this order.
constexpr int32_t kExtraEdits[] = {CGSEdit::kParam1EditId,  CGSEdit::kParam2EditId,
                                   CGSEdit::kTargetXEditId, CGSEdit::kTargetYEditId,
                                   CGSEdit::kTargetZEditId, CGSEdit::kTextEditId};

// The whole-number field an extra-data edit stands for; null for the text
// edit and for any other ID.
int32_t* NumberField(tExtraData& entry, int32_t id) {
    switch (id) {
    case CGSEdit::kParam1EditId:
        return &entry.Param1;
    case CGSEdit::kParam2EditId:
        return &entry.Param2;
    case CGSEdit::kTargetXEditId:
        return &entry.TargetPos.x;
    case CGSEdit::kTargetYEditId:
        return &entry.TargetPos.y;
    case CGSEdit::kTargetZEditId:
        return &entry.TargetPos.z;
    default:
        return nullptr;
    }
}

} // namespace

CGSEdit::CGSEdit() : m_ClipboardTile(-1, -1, -1, -1, -1) {}

CGSEdit::CGSEdit(const CGSEdit& other)
    : IGameState(other), m_Camera(other.m_Camera), m_PickStart(other.m_PickStart),
      m_PickEnd(other.m_PickEnd), m_HoverCell(other.m_HoverCell),
      m_SelectedCell(other.m_SelectedCell), m_pBrushUnit(CreateUnit(other.m_BrushType)),
      m_LevelNumber(other.m_LevelNumber), m_BrushType(other.m_BrushType),
      m_ClipboardTile(other.m_ClipboardTile), m_KeepUnreadableFile(other.m_KeepUnreadableFile) {}

// The brush unit belongs to Exit, which a state off the stack never ran.
CGSEdit::~CGSEdit() = default;

VQ::ICloneAble* CGSEdit::Clone() const {
    auto* copy = new CGSEdit(*this);
    copy->SetName("GSEdit");
    return copy;
}

VQ::ICloneAble* CGSEdit::Create() {
    auto* state = new CGSEdit();
    state->SetName("GSEdit");
    return state;
}

void CGSEdit::Register() { VQ::GetGameStateFactory()->Register("GSEdit", &CGSEdit::Create, true); }

int32_t CGSEdit::FaceUp(int32_t value, size_t sections) {
    // Unsigned, so that -1 wraps to 0 and no value overflows.
    const uint32_t count = static_cast<uint32_t>(sections);
    const int32_t up = static_cast<int32_t>((static_cast<uint32_t>(value) + 1u) % (count + 1u));
    return up == static_cast<int32_t>(count) ? -1 : up;
}

int32_t CGSEdit::FaceDown(int32_t value, size_t sections) {
    const int64_t down = int64_t{value} - 1;
    return down < -1 ? static_cast<int32_t>(sections) - 1 : static_cast<int32_t>(down);
}

CLevel& CGSEdit::Level() { return CGameData::Instance().m_Level; }

Brakko::BInput* CGSEdit::Input() const {
    const auto* framework = dynamic_cast<const VQ::Gamebase::Framework*>(m_pManager);
    return framework != nullptr ? framework->GetInput() : nullptr;
}

void CGSEdit::Init() {
    BuildPanel();
    SetBrushType(1);
    m_LevelNumber = 1;
    m_Camera.Set(vector3(10.0f, 10.0f, 6.0f), vector3(10.0f, 10.0f, 0.0f),
                 vector3(0.0f, -1.0f, 0.0f));
    m_HoverCell = vector3i(-1, -1, -1);
    m_SelectedCell = vector3i(-1, -1, -1);
    SetLights();
    LoadLevel();
}

void CGSEdit::SetLights() const {
    const auto* app = dynamic_cast<const Brakko::CBFrameApp*>(m_pManager);
    Brakko::BRenderer* renderer = app != nullptr ? app->GetRenderer() : nullptr;
    if (renderer == nullptr) {
        return;
    }
    SetSceneLights(*renderer);
}

// The panel goes first, while the brush it shows still exists.
void CGSEdit::Exit() {
    CGUIComponentDisplayer::Instance().DeleteChildren(false);
    delete m_pBrushUnit;
    m_pBrushUnit = nullptr;
}

void CGSEdit::SetBrushType(int32_t type) {
    m_BrushType = type;
    delete m_pBrushUnit;
    m_pBrushUnit = CreateUnit(type);
}

void CGSEdit::Update(float seconds) {
    Brakko::BInput* input = Input();
    if (input == nullptr) {
        return;
    }
    if (input->ModifierDown() && !PanelHasKeys()) {
        MoveCamera(*input, seconds);
    }
    EditSelection(*input);
}

void CGSEdit::MoveCamera(const Brakko::BInput& input, float seconds) {
    const float s = static_cast<float>(20.0 * static_cast<double>(seconds));
    const struct {
        int code;
        vector3 offset;
    } moves[] = {{kUp, vector3(0.0f, -s, 0.0f)},    {kDown, vector3(0.0f, s, 0.0f)},
                 {kLeft, vector3(-s, 0.0f, 0.0f)},  {kRight, vector3(s, 0.0f, 0.0f)},
                 {kPageUp, vector3(0.0f, 0.0f, s)}, {kPageDown, vector3(0.0f, 0.0f, -s)}};
    for (const auto& move : moves) {
        if (input.KeyDown(move.code)) {
            m_Camera.Move(move.offset);
        }
    }
}

// Every key is asked on every update, so that a press made while the keys
// are blocked is used up then and cannot act later.
// Once the keys have acted, the panel shows the selection they leave, so
// that what is typed there goes into the entry it shows.
void CGSEdit::EditSelection(Brakko::BInput& input) {
    const bool blocked = input.ModifierDown() || PanelHasKeys();
    bool acted = false;
    for (const int code : kEditKeys) {
        if (input.KeyPressed(code) && !blocked && m_SelectedCell.x != -1) {
            EditKey(code);
            acted = true;
        }
    }
    if (acted) {
        ShowSelectionData();
    }
}

void CGSEdit::EditKey(int code) {
    CLevel& level = Level();
    const vector3i& cell = m_SelectedCell;
    switch (code) {
    case kSpace:
        PlaceUnit();
        break;
    case kDelete:
        RemoveUnit();
        break;
    case kCopy:
        m_ClipboardTile = level.GetTile(cell);
        break;
    case kPaste:
        // Outside the grid GetTile hands out the default cell itself.
        if (level.IsInside(cell.x, cell.y, cell.z)) {
            level.GetTile(cell) = m_ClipboardTile;
        }
        break;
    default:
        if (code >= kFirstFaceKey && code <= kLastFaceKey) {
            StepFace(code);
        } else {
            MoveSelection(code);
        }
        break;
    }
}

void CGSEdit::StepFace(int code) {
    CLevel& level = Level();
    const vector3i& cell = m_SelectedCell;
    if (!level.IsInside(cell.x, cell.y, cell.z)) {
        return;
    }
    const size_t sections = CGameData::Instance().m_Sections.size();
    const int index = code - kFirstFaceKey;
    int32_t& face = level.GetTile(cell).*kFaces[index / 2];
    face = index % 2 == 0 ? FaceUp(face, sections) : FaceDown(face, sections);
}

// A unit stands on the floor of the cell below its own; the bottom layer
// has none, and a unit there would stand inside the ground, out of sight.
void CGSEdit::PlaceUnit() {
    CUnit* unit = CreateUnit(m_BrushType);
    if (unit == nullptr) {
        return;
    }
    const vector3i& cell = m_SelectedCell;
    if (cell.z == 0) {
        delete unit;
        LogToViewer("CGSEdit: units stand on the floor below; Page Up selects the cell above");
        return;
    }
    unit->SetPosition(static_cast<float>(cell.x + 0.5), static_cast<float>(cell.y + 0.5),
                      static_cast<float>(cell.z - 1));
    unit->m_Tile = cell;
    Level().m_Units.push_back(unit);
}

void CGSEdit::RemoveUnit() {
    CUnit* unit = Level().UnitAt(m_SelectedCell);
    if (unit != nullptr) {
        Level().RemoveUnit(unit);
        delete unit;
    }
}

void CGSEdit::MoveSelection(int code) {
    const CLevel& level = Level();
    vector3i& cell = m_SelectedCell;
    switch (code) {
    case kLeft:
        cell.x -= cell.x > 0 ? 1 : 0;
        break;
    case kRight:
        cell.x += cell.x < level.Width() - 1 ? 1 : 0;
        break;
    case kUp:
        cell.y -= cell.y > 0 ? 1 : 0;
        break;
    case kDown:
        cell.y += cell.y < level.Height() - 1 ? 1 : 0;
        break;
    case kPageDown:
        cell.z -= cell.z > 0 ? 1 : 0;
        break;
    case kPageUp:
        cell.z += cell.z < level.Depth() - 1 ? 1 : 0;
        break;
    default:
        break;
    }
}

void CGSEdit::FixedUpdate() {
    Brakko::BInput* input = Input();
    if (input == nullptr) {
        return;
    }
    const bool modifier = input->ModifierDown();
    if (input->KeyPressed(kF2)) {
        SaveLevel();
    }
    if (input->KeyPressed(kEscape)) {
        // The change deletes this state once the step has returned.
        m_pManager->ChangeState(new CGSMenu);
        return;
    }
    // Asked even while the panel has the keys, so that its typing cannot
    // act once the focus has gone.
    const bool panelKeys = PanelHasKeys();
    if (input->KeyPressed(kBracket) && !panelKeys) {
        if (modifier) {
            SwitchLevel(m_LevelNumber < INT32_MAX ? m_LevelNumber + 1 : m_LevelNumber);
        } else {
            SetBrushType((m_BrushType + 1) % kBrushTypes);
        }
    }
    if (input->KeyPressed(kMinus) && !panelKeys) {
        if (!modifier) {
            SetBrushType((m_BrushType + kBrushTypes - 1) % kBrushTypes);
        } else if (m_LevelNumber > 1) {
            SwitchLevel(m_LevelNumber - 1);
        }
    }
}

// The selection stays where it was, in the cells of the level now in hand.
void CGSEdit::SwitchLevel(int32_t number) {
    m_LevelNumber = number;
    LoadLevel();
    ShowSelectionData();
}

std::string CGSEdit::LevelPath() const {
    return VQ::AppPathString("data\\level%d.dat", m_LevelNumber);
}

// Only a file that is not there is a new level; one that is there but
// cannot be opened or read, or is damaged, must survive the next save.
void CGSEdit::LoadLevel() {
    VQ::IO::FileStream stream(LevelPath().c_str(), 1);
    const bool loaded = Level().Load(stream);
    const uint32_t error = stream.GetLastErrorCode();
    stream.Close();
    const bool missing = error == plat::ERROR_FILE_NOT_FOUND || error == plat::ERROR_PATH_NOT_FOUND;
    const bool unreadable = error != plat::ERROR_SUCCESS && !missing;
    if (unreadable) {
        LogToViewer("CGSEdit::LoadLevel Level %d could not be read", m_LevelNumber);
    }
    if (!loaded) {
        LogToViewer("CGSEdit::LoadLevel Level %d incomplete", m_LevelNumber);
    }
    m_KeepUnreadableFile = unreadable || !loaded;
    ShowLevelSize();
}

// The move needs no read access, so even a file nobody may read is kept.
// A file gone since it was loaded leaves nothing to keep.
bool CGSEdit::KeepUnreadableFile(const std::string& path) {
    const std::string kept = path + ".bak";
    if (!plat::MoveFileExA(path.c_str(), kept.c_str(), plat::MOVEFILE_REPLACE_EXISTING)) {
        const plat::DWORD error = plat::GetLastError();
        if (error != plat::ERROR_FILE_NOT_FOUND && error != plat::ERROR_PATH_NOT_FOUND) {
            LogToViewer("CGSEdit::SaveLevel Could not keep the unreadable level as %s: %s",
                        kept.c_str(), plat::ErrorText(error).c_str());
            return false;
        }
    } else {
        LogToViewer("CGSEdit::SaveLevel kept the unreadable level as %s", kept.c_str());
    }
    m_KeepUnreadableFile = false;
    return true;
}

bool CGSEdit::SaveLevel() {
    const std::string path = LevelPath();
    if (m_KeepUnreadableFile && !KeepUnreadableFile(path)) {
        return false;
    }
    VQ::IO::MemoryStream memory;
    memory.Open(2);
    Level().Save(memory);
    const VQ::ByteBuffer bytes = memory.ToByteBuffer();
    std::string reason;
    const bool saved = VQ::IO::SaveReplacing(
        path,
        [&bytes](VQ::IO::IIOStream& file) {
            return file.WriteBlock(bytes.Data(), bytes.Size()) == bytes.Size();
        },
        &reason);
    if (!saved) {
        LogToViewer("CGSEdit::SaveLevel Could not write %s (%s)", path.c_str(), reason.c_str());
    }
    return saved;
}

bool CGSEdit::OnGUIEvent(const COutputEvent& event) {
    switch (event.type) {
    case OE_MOUSE_MOVE:
        if (event.componentId == kPickScreenId) {
            PickFromScreen(event);
        }
        break;
    case OE_ACTIVATED:
        OnActivated(event);
        break;
    case OE_TEXT_CHANGED:
        if (event.component != nullptr) {
            StoreExtraText(event.componentId, event.component->GetCaption());
        }
        break;
    default:
        break;
    }
    return false;
}

// A move over a control that lets it pass still reaches the screen; the
// level there is hidden behind the panel.
void CGSEdit::PickFromScreen(const COutputEvent& event) {
    const Point point(static_cast<int32_t>(event.param1), static_cast<int32_t>(event.param2));
    if (event.component != nullptr && event.component->ComponentAt(point, false, true) != nullptr) {
        return;
    }
    PickHoverCell();
    const Brakko::BInput* input = Input();
    if (input != nullptr && input->KeyDown(kSelectCode)) {
        m_SelectedCell = m_HoverCell;
        ShowSelectionData();
    }
}

void CGSEdit::OnActivated(const COutputEvent& event) {
    switch (event.componentId) {
    case kApplySizeId:
        ApplySize();
        break;
    case kRaiseLevelId:
        RaiseLevel();
        break;
    case kLowerLevelId:
        LowerLevel();
        break;
    case kExtraDataBoxId:
        ToggleExtraData(event.param1 != 0);
        break;
    default:
        break;
    }
}

void CGSEdit::PickHoverCell() { m_HoverCell = PickCell(Level(), m_PickStart, m_PickEnd); }

void CGSEdit::Render(Brakko::BRenderer* renderer) {
    if (renderer == nullptr) {
        return;
    }
    const struct {
        int id;
        uint32_t value;
        int stage;
    } states[] = {{13, 7, 0}, {0, 0, 0}, {25, 0, 0}, {25, 0, 1}, {2, 0, 0}, {16, 0xFF808080, 0}};
    for (const auto& state : states) {
        renderer->SetState(state.id, state.value, state.stage);
    }
    matrix4 world;
    world.setIdentity();
    matrix4 projection;
    projection.setPerspectiveFov(
        90.0f,
        static_cast<float>(static_cast<double>(unsigned(renderer->Width())) /
                           static_cast<double>(unsigned(renderer->Height()))),
        1.0f, 50.0f);
    const matrix4 view = m_Camera.GetViewMatrix();
    renderer->SetTransform(0, world);
    renderer->SetTransform(1, projection);
    renderer->SetTransform(2, view);
    // Without input the ray of the last frame stays.
    if (const Brakko::BInput* input = Input()) {
        renderer->GetPickRay(input->MouseX(), input->MouseY(), m_PickStart, m_PickEnd, 0.1f);
    }
    renderer->SetRenderMode(1);
    m_Visible.See(Level(), view, projection);
    Level().Draw(renderer, m_Visible);
    if (m_pBrushUnit != nullptr) {
        m_pBrushUnit->SetPosition(m_Camera.GetTarget() + vector3(-3.0f, -2.0f, -3.0f));
        m_pBrushUnit->Render(renderer);
    }
    renderer->SetTransform(0, world);
    renderer->SetState(2, 1, 0);
    const vector3i& cell = m_SelectedCell;
    if (cell.x != -1) {
        renderer->DrawBoxOutline(vector3(static_cast<float>(cell.x), static_cast<float>(cell.y),
                                         static_cast<float>(cell.z - 1)),
                                 vector3(static_cast<float>(cell.x + 1),
                                         static_cast<float>(cell.y + 1),
                                         static_cast<float>(cell.z)),
                                 kOutlineColour);
    }
    renderer->SetRenderMode(3);
    DrawTexts(*renderer);
}

void CGSEdit::DrawTexts(Brakko::BRenderer& renderer) const {
    Brakko::BFont* font = CGameData::Instance().m_pGuiFont;
    const vector3i& hover = m_HoverCell;
    const vector3i& cell = m_SelectedCell;
    renderer.DrawText(font, kStatusLeft, kHitTop,
                      VQ::FormatStatic("Hit %d,%d,%d", hover.x, hover.y, hover.z), kWhite, 0.0f);
    renderer.DrawText(font, kLevelLeft, kHitTop, VQ::FormatStatic("Level %d", m_LevelNumber),
                      kWhite, 0.0f);
    renderer.DrawText(font, kStatusLeft, kSelectionTop,
                      VQ::FormatStatic("Sel. %d,%d,%d", cell.x, cell.y, cell.z), kWhite, 0.0f);
}

CComponent* CGSEdit::Control(int32_t id) {
    return CGUIComponentDisplayer::Instance().FindComponentByID(id);
}

bool CGSEdit::PanelHasKeys() {
    CGUIComponentDisplayer& gui = CGUIComponentDisplayer::Instance();
    const CComponent* focus = gui.GetFocus();
    const CComponent* panel = gui.FindComponentByID(kPanelId);
    return focus != nullptr && panel != nullptr && focus->IsEnabled() && focus->IsChildOf(panel);
}

// The children go in before their parent joins the manager, so that
// attaching places the whole panel at once.
void CGSEdit::BuildPanel() {
    auto* panel =
        new CGUIPullIn(0, 0, kPanelWidth, kPanelHeight, "Level", CGUIPullIn::kLeft, kPanelId);
    const auto label = [panel](int32_t y, const char* text) {
        panel->AddChild(new CGUILabel(0, y, 60, 20, kCentred, text, 0));
    };
    const auto edit = [panel](int32_t x, int32_t y, int32_t width, uint32_t style, int32_t id) {
        panel->AddChild(new CGUIEdit(x, y, width, 20, style, id));
    };
    const auto numberEdit = [&edit](int32_t x, int32_t y, int32_t width, int32_t id) {
        edit(x, y, width, CGUIEdit::kWholeNumber, id);
    };
    const auto button = [panel](int32_t y, const char* text, int32_t id) {
        panel->AddChild(new CGUIButton(0, y, 120, 20, text, id, 0));
    };
    label(0, "Width");
    label(20, "Height");
    label(40, "Depth");
    numberEdit(60, 0, 120, kWidthEditId);
    numberEdit(60, 20, 120, kHeightEditId);
    numberEdit(60, 40, 120, kDepthEditId);
    button(60, "Apply Size", kApplySizeId);
    button(80, "Raise Level", kRaiseLevelId);
    button(100, "Lower Level", kLowerLevelId);
    panel->AddChild(new CGUICheckBox(0, 140, 120, 20, "Extradata", 0, kExtraDataBoxId));
    // The extra data's kinds, their numbers as item data.
    auto* kindList = new CGUIComboBox(120, 140, 120, 20, 0, kKindListId);
    const char* const kinds[] = {"None", "Level Mission", "Text", "Target Pos"};
    for (int32_t kind = 0; kind < static_cast<int32_t>(std::size(kinds)); ++kind) {
        kindList->AddString(kinds[kind], kind);
    }
    panel->AddChild(kindList);
    label(160, "Param 1");
    numberEdit(60, 160, 120, kParam1EditId);
    label(180, "Param 2");
    numberEdit(60, 180, 120, kParam2EditId);
    label(200, "Text:");
    edit(60, 200, 120, CGUIEdit::kFollowCaret, kTextEditId);
    numberEdit(0, 220, 75, kTargetXEditId);
    numberEdit(80, 220, 75, kTargetYEditId);
    numberEdit(160, 220, 75, kTargetZEditId);
    auto* screen = new CGUIScreen(0, 0, 640, 480, kPickScreenId);
    screen->AddChild(panel);
    CGUIComponentDisplayer::Instance().AddChild(screen);
    EnableExtraEdits(false);
}

void CGSEdit::ShowLevelSize() {
    const CLevel& level = Level();
    const struct {
        int32_t id;
        int value;
    } sizes[] = {{kWidthEditId, level.Width()},
                 {kHeightEditId, level.Height()},
                 {kDepthEditId, level.Depth()}};
    for (const auto& size : sizes) {
        if (CComponent* edit = Control(size.id)) {
            edit->SetCaption(VQ::FormatStatic("%d", size.value));
        }
    }
}

void CGSEdit::ShowSelectionData() {
    const vector3i& cell = m_SelectedCell;
    tExtraData* entry = Level().ExtraDataAt(cell.x, cell.y, cell.z);
    if (auto* box = dynamic_cast<CGUICheckBox*>(Control(kExtraDataBoxId))) {
        box->SetChecked(entry != nullptr);
    }
    if (entry == nullptr) {
        EnableExtraEdits(false);
        return;
    }
    for (const int32_t id : kExtraEdits) {
        CComponent* edit = Control(id);
        if (edit == nullptr) {
            continue;
        }
        edit->Enable(true);
        const int32_t* number = NumberField(*entry, id);
        edit->SetCaption(number != nullptr ? VQ::FormatStatic("%d", *number) : entry->Text.c_str());
    }
}

void CGSEdit::EnableExtraEdits(bool enable) {
    for (const int32_t id : kExtraEdits) {
        if (CComponent* edit = Control(id)) {
            edit->Enable(enable);
        }
    }
}

void CGSEdit::ApplySize() {
    const CComponent* width = Control(kWidthEditId);
    const CComponent* height = Control(kHeightEditId);
    const CComponent* depth = Control(kDepthEditId);
    if (width == nullptr || height == nullptr || depth == nullptr) {
        return;
    }
    Level().Resize(VQ::StandardToInt(width->GetCaption()), VQ::StandardToInt(height->GetCaption()),
                   VQ::StandardToInt(depth->GetCaption()));
    ShowSelectionData();
}

void CGSEdit::RaiseLevel() { ShiftLayers(1); }

void CGSEdit::LowerLevel() { ShiftLayers(-1); }

// Each layer takes the one below (up) or above (down); walking against the
// shift reads every source before it is overwritten. The source beyond the
// grid is the default cell, only read.
void CGSEdit::ShiftLayers(int up) {
    CLevel& level = Level();
    const int depth = level.Depth();
    for (int step = 0; step < depth; ++step) {
        const int z = up > 0 ? depth - 1 - step : step;
        for (int x = 0; x < level.Width(); ++x) {
            for (int y = 0; y < level.Height(); ++y) {
                level.SetTile(x, y, z, level.GetTile(x, y, z - up));
            }
        }
    }
    for (CUnit* unit : level.m_Units) {
        unit->Move(0.0f, 0.0f, static_cast<float>(up));
        unit->m_Tile.z += up;
    }
    // Another cell's content now lies at the selection.
    ShowSelectionData();
}

void CGSEdit::ToggleExtraData(bool checked) {
    CLevel& level = Level();
    const vector3i& cell = m_SelectedCell;
    if (!level.IsInside(cell.x, cell.y, cell.z)) {
        return;
    }
    CUnit* unit = level.UnitAt(cell);
    int32_t& id = unit != nullptr ? unit->ExtraDataId : level.GetTile(cell).ExtraDataId;
    if (checked) {
        id = level.NewExtraDataId();
    } else {
        level.RemoveExtraData(id);
        id = 0;
    }
    EnableExtraEdits(checked);
}

// The entry of the cell selected now, the one the panel shows.
void CGSEdit::StoreExtraText(int32_t id, const std::string& text) {
    const vector3i& cell = m_SelectedCell;
    tExtraData* entry = Level().ExtraDataAt(cell.x, cell.y, cell.z);
    if (entry == nullptr) {
        return;
    }
    if (id == kTextEditId) {
        entry->Text = text;
    } else if (int32_t* number = NumberField(*entry, id)) {
        *number = VQ::StandardToInt(text);
    }
}
