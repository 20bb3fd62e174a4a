#include "frame/Events.h"

CoreEvents coreEvents;
