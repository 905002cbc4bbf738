#include "frame/IFrameGUI.h"

namespace Brakko {
namespace {

// Constant-initialised, so a provider stored by another library's static
// initialiser is never overwritten by this one's.
FrameGUIProvider s_Provider = nullptr;

} // namespace

void SetFrameGUIProvider(FrameGUIProvider provider) { s_Provider = provider; }

IFrameGUI* GetFrameGUI() { return s_Provider != nullptr ? &s_Provider() : nullptr; }

} // namespace Brakko
