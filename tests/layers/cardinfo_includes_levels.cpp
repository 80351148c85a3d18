// Compiled with the include path of ll_cardinfo: the levels lie above the card dialogs, so this
// include must not be found.
#include "levels/level2_controller.h"
