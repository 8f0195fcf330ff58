// The backend chosen at start. See backend.h.
#include "platform/backend.h"

namespace vlma1 {

std::unique_ptr<Backend> ActiveBackend;

}  // namespace vlma1
