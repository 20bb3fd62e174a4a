#include "frame/Events.h"

namespace camduel::frame {

CoreEvents coreEvents;

}  // namespace camduel::frame
