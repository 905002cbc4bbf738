/*
 * Keeps the installed CBT hooks in one list, newest first, and runs them as a chain. RunCbtHooks
 * starts only the newest; an older hook runs when the one before it passes the call on through
 * CallNextHookEx, so the newest decides the final result.
 */
#include "hooks.h"

#include "system/diagnostics.h"
#include "system/object_handles.h"

#include <algorithm>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

struct Hook {
    HHOOK handle;
    HOOKPROC proc;
};

// Newest first. Never destroyed: hooks are removed by exit-time code.
std::vector<Hook>& Hooks() {
    static auto* hooks = new std::vector<Hook>;
    return *hooks;
}

std::vector<Hook>::iterator FindHook(HHOOK hook) {
    return std::find_if(Hooks().begin(), Hooks().end(),
                        [hook](const Hook& h) { return h.handle == hook; });
}

// The hook list may change while a hook runs, so each step looks its
// position up again.
LRESULT CallHookAt(size_t index, int code, WPARAM wParam, LPARAM lParam) {
    // The end of the chain, or an empty list, answers 0, which for a CBT hook lets the operation
    // go ahead.
    if (index >= Hooks().size()) {
        return 0;
    }
    // A copy, since the procedure may add or remove hooks and so move the list's elements.
    const Hook hook = Hooks()[index];
    return hook.proc(code, wParam, lParam);
}

} // namespace

namespace detail {

LRESULT RunCbtHooks(int code, WPARAM wParam, LPARAM lParam) {
    return CallHookAt(0, code, wParam, lParam);
}

void RemoveAllHooks() { Hooks().clear(); }

} // namespace detail

HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
    if (idHook != WH_CBT || proc == nullptr) {
        detail::DiagnoseOnce("hook-kind", "SetWindowsHookExA: only WH_CBT hooks exist");
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const HHOOK handle = detail::NewObjectHandle<HHOOK>();
    Hooks().insert(Hooks().begin(), Hook{handle, proc});
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    const auto found = FindHook(hook);
    if (found == Hooks().end()) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    Hooks().erase(found);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    const auto found = FindHook(hook);
    // A hook that removed itself before passing the call on ends the chain here.
    if (found == Hooks().end()) {
        return 0;
    }
    // With hooks B and A, B newest, B's handle is at 0 and leads to A at 1; A's leads to 2, past
    // the end.
    return CallHookAt(static_cast<size_t>(found - Hooks().begin()) + 1, code, wParam, lParam);
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(gettid()); }

} // namespace plat
