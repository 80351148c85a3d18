// Compiled with the include path of ll_engine: the engine depends on nothing of the application.
#include "tracking/cards_tracker.h"
