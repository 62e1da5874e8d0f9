// ShowOwnLook for the viewer template of documents without a look of their
// own: it sets nothing, and the optimiser drops its call.
#include "control/own_look.h"

void ShowOwnLook() {}
