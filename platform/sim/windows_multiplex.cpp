/*
 * Keeps the critical section depth and the focus request from the function number in AX alone; any
 * other function leaves both as they were.
 */
#include "platform/sim/windows_multiplex.h"

#include <algorithm>

#include "platform/multiplex.h"

void WindowsModel::Call(const Registers& r) {
    switch (r.Ax) {
    case WindowsBeginCriticalSection:
        ++CriticalSectionDepth;
        break;
    case WindowsEndCriticalSection:
        CriticalSectionDepth = std::max(0, CriticalSectionDepth - 1);
        break;
    case WindowsSetFocus:
        FocusIsRequested = true;
        break;
    default:
        break;
    }
}
