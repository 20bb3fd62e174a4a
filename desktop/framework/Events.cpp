/*
 * Defines the one coreEvents object that notifiers and listeners share.
 */
#include "framework/Events.h"

namespace camduel::framework {

CoreEvents coreEvents;

}  // namespace camduel::framework
