#include "game/CGSMenu.h"

#include "game/CGSEdit.h"
#include "game/CGSGame.h"
#include "game/CGameData.h"
#include "game/GameApp.h"
#include "game/GameKeys.h"

#include "foundation/CCloneFactory.h"
#include "frame/CBFrameApp.h"
#include "gui/CGUIComponentDisplayer.h"
#include "gui/CGUIDialog.h"
#include "gui/CGUIVBViewer.h"

namespace {

constexpr const char* kName = "GSMenu";
// A caption bar, and dragging by it.
constexpr uint32_t kDialogStyle = 1;

} // namespace

VQ::ICloneAble* CGSMenu::Clone() const {
    auto* copy = new CGSMenu(*this);
    copy->SetName(kName);
    return copy;
}

// The dialog with the diamond turning in its viewer; without the diamond's
// mesh the viewer stays empty.
void CGSMenu::Init() {
    auto* dialog = new CGUIDialog(20, 20, 300, 300, "ViewerDialog", kDialogStyle, 0);
    CGUIComponentDisplayer::Instance().AddChild(dialog);
    auto* viewer = new CGUIVBViewer(20, 20, 200, 200, 1);
    dialog->AddChild(viewer);
    viewer->SetModel(CGameData::Instance().m_pDiamondBuffer, nullptr);
    matrix4 scaling;
    viewer->SetTransform(scaling.setScaling(2.0f, 2.0f, 2.0f));
    viewer->GetOrientation().Set(vector3(0.0f, 1.0f, -1.0f), vector3(0.0f, 0.0f, 0.0f),
                                 vector3(0.0f, 1.0f, 1.0f));
}

void CGSMenu::Exit() { CGUIComponentDisplayer::Instance().DeleteChildren(false); }

void CGSMenu::Render(Brakko::BRenderer* /*renderer*/) {}

// The first change pops this state, so the tests after it reach the input
// and the stack only through the application object. P and E in one step
// end in the editor, and an Escape in that step still quits.
void CGSMenu::FixedUpdate() {
    Brakko::CBFrameApp* app = GameApp();
    if (app == nullptr) {
        return;
    }
    if (GameKeyPressed(GameKeys::kP)) {
        app->ChangeState(new CGSGame);
    }
    if (GameKeyPressed(GameKeys::kE)) {
        app->ChangeState(new CGSEdit);
    }
    if (GameKeyPressed(GameKeys::kEscape)) {
        app->ShutDown(0);
    }
}

VQ::ICloneAble* CGSMenu::Create() {
    auto* menu = new CGSMenu;
    menu->SetName(kName);
    return menu;
}

void CGSMenu::Register() { VQ::GetGameStateFactory()->Register(kName, &CGSMenu::Create, true); }
