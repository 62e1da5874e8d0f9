// The Windows side of a DOS box, as the multiplex interrupt 2Fh reaches
// it: the critical section (its begin and end calls nest) and the focus.
// Its functions return nothing the program looks at.
#pragma once

#include "platform/machine.h"

class WindowsModel {
public:
    // Interrupt 2Fh with `r`.
    void Call(const Registers& r);

    bool InCriticalSection() const { return CriticalSectionDepth > 0; }
    bool FocusRequested() const { return FocusIsRequested; }

private:
    // Begin Critical Section calls not yet ended; never below 0.
    int CriticalSectionDepth = 0;
    bool FocusIsRequested = false;
};
