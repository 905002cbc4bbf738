#include "game/CGSMenu.h"

#include "game/CGSEdit.h"
#include "game/CGSGame.h"
#include "game/GameApp.h"
#include "game/GameKeys.h"

#include "foundation/CCloneFactory.h"
#include "frame/CBFrameApp.h"
#include "gui/CGUIComponentDisplayer.h"

namespace {

constexpr const char* kName = "GSMenu";

} // namespace

VQ::ICloneAble* CGSMenu::Clone() const {
    auto* copy = new CGSMenu(*this);
    copy->SetName(kName);
    return copy;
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
