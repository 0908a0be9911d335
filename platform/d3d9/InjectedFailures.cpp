/*
 * Keeps one count and result per FailingCall in a static table: failNextCalls replaces a slot,
 * takeInjectedFailure uses it up call by call, and pendingFailures only reads it.
 */
#include "platform/d3d9/InjectedFailures.h"

namespace platform {

namespace {

struct Armed {
    int myCount = 0;
    HRESULT myResult = S_OK;
};

Armed locArmed[static_cast<int>(FailingCall::COUNT)];

// Null for a value outside the table, COUNT included; the callers treat that as nothing armed.
Armed* armed(FailingCall call) {
    const int i = static_cast<int>(call);
    return i >= 0 && i < static_cast<int>(FailingCall::COUNT) ? &locArmed[i] : nullptr;
}

}  // namespace

void failNextCalls(FailingCall call, int count, HRESULT result) {
    Armed* a = armed(call);
    if (!a) {
        return;
    }
    // A success code cannot make a call fail.
    if (count <= 0 || SUCCEEDED(result)) {
        *a = {};
        return;
    }
    *a = {count, result};
}

int pendingFailures(FailingCall call) {
    const Armed* a = armed(call);
    return a ? a->myCount : 0;
}

HRESULT takeInjectedFailure(FailingCall call) {
    Armed* a = armed(call);
    if (!a || a->myCount <= 0) {
        return S_OK;
    }
    // Copied first, since using the last failure clears the slot.
    const HRESULT result = a->myResult;
    if (--a->myCount == 0) {
        *a = {};
    }
    return result;
}

}  // namespace platform
